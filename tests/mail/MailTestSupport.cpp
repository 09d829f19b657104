/*
 * Starts a Python SMTP sink process that writes into a private temporary folder, and learns its
 * port from the first line the sink prints on standard output. The query methods count and read
 * the files the sink leaves in that folder, so they reflect only what the sink has written so far.
 * The destructor closes the sink's standard input to end it and kills it if it lingers. ClosedPort
 * binds a loopback socket to a port chosen by the kernel without ever listening on it.
 */
#include "MailTestSupport.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

SmtpSink::SmtpSink(const QStringList& extra)
{
    // Debian's interpreter: a python3 found earlier on PATH may not see Debian's packages.
    const QString python = QStringLiteral("/usr/bin/python3");
    const QString script = testsupport::sourceDir() + QStringLiteral("/tests/mail/smtp_sink.py");
    // Standard output is kept apart from standard error, so the port line is not mixed with
    // diagnostics; standard error is added only to the failure text.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(python, QStringList{script, QStringLiteral("--dir"), m_dir.path()} + extra);
    if (!m_process.waitForStarted(5000)) {
        m_problem = QStringLiteral("cannot start ") + python + QStringLiteral(": ") + m_process.errorString();
        return;
    }
    QByteArray out;
    const QDeadlineTimer limite(10000);
    // One 10-second budget covers the whole loop, so several partial reads cannot wait longer than
    // that in total.
    while (!out.contains('\n') && !limite.hasExpired()) {
        if (!m_process.waitForReadyRead(int(limite.remainingTime()))) break;
        out += m_process.readAllStandardOutput();
    }
    const QByteArray linha = out.left(out.indexOf('\n')).trimmed();
    // For example, the line "PORT 2525" gives m_port 2525; any other first line leaves 0, so ok()
    // reports false and problem() holds the output.
    if (linha.startsWith("PORT ")) m_port = linha.mid(5).toInt();
    if (m_port <= 0)
        m_problem = QStringLiteral("SMTP sink did not start: ") + QString::fromUtf8(out + m_process.readAllStandardError());
}

SmtpSink::~SmtpSink()
{
    // A sink that never started, or has already ended, needs no shutdown.
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.closeWriteChannel();      // the sink ends when its input closes
    // The sink gets 3 seconds to end on its own before it is killed, and the kill gets another 3.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

int SmtpSink::connections() const
{
    return int(QDir(m_dir.path()).entryList({QStringLiteral("conn-*")}, QDir::Files).size());
}

int SmtpSink::messages() const
{
    return int(QDir(m_dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size());
}

QJsonObject SmtpSink::message(int n) const
{
    // Messages are numbered from 1; content that fails to parse, or is not a JSON object, yields
    // an empty object.
    return QJsonDocument::fromJson(testsupport::readFile(m_dir.path() + QStringLiteral("/%1.json").arg(n))).object();
}

QByteArray SmtpSink::raw(int n) const
{
    return testsupport::readFile(m_dir.path() + QStringLiteral("/%1.eml").arg(n));
}

QByteArray SmtpSink::dataReceived(int connection) const
{
    const QString f = m_dir.path() + QStringLiteral("/data-%1").arg(connection);
    // A connection with no data file yields an empty array instead of a read of a missing file.
    return QFile::exists(f) ? testsupport::readFile(f) : QByteArray();
}

ClosedPort::ClosedPort()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the kernel for any free port; getsockname then reads back the port it
    // picked.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // If socket, bind or getsockname fails, m_port stays 0 for the caller to detect; with no
    // listen, a connection to a bound port is refused.
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        m_port = ntohs(a.sin_port);
}

ClosedPort::~ClosedPort()
{
    if (m_fd >= 0) ::close(m_fd);
}
