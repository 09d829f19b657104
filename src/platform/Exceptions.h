#pragma once
// Failures are exceptions carrying a user-readable text (UTF-8 in memory).
#include <QString>
#include <QByteArray>
#include <exception>

namespace plat {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
private:
    QString m_message;
    QByteArray m_utf8;
};

// The text of any exception, for messages and details.
QString exceptionText(const std::exception& e);
QString currentExceptionText(std::exception_ptr p);

} // namespace plat

// Declares an exception class derived from another one with the same constructor.
#define DEX_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base { public: explicit Name(QString m) : Base(std::move(m)) {} };
