#pragma once
// A real SMTP server for the mail tests: tests/mail/smtp_sink.py run by Debian's own
// interpreter (aiosmtpd comes from a Debian package), on a free port of 127.0.0.1.
#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class SmtpSink {
public:
    // extra: "--refuse", "a@b.c", "--silent", "--drop-in-data" or "--silent-after-data"
    explicit SmtpSink(const QStringList& extra = {});
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    bool ok() const { return m_port > 0; }
    QString problem() const { return m_problem; }
    int port() const { return m_port; }
    QString folder() const { return m_dir.path(); }

    int connections() const;
    int messages() const;
    // Envelope and Python's reading of message n (from 1).
    QJsonObject message(int n) const;
    QByteArray raw(int n) const;
    // What a "--silent-after-data" server received on connection n (from 1) after DATA.
    QByteArray dataReceived(int connection) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_problem;
};

// A port of 127.0.0.1 held bound but not listening while the object lives, so that
// connections to it are refused and nobody else takes it meanwhile.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return m_port; }
private:
    int m_fd = -1;
    int m_port = 0;
};
