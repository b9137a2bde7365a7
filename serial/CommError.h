// An error raised by the port control where the call that failed cannot go on:
// it carries the message for the user. The console's handler dispatch is the
// one place that catches it.
#pragma once

#include <QString>

#include <exception>

class CommError : public std::exception {
public:
    explicit CommError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
