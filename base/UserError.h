// The base of every error that ends a handler and reaches the user as a message
// box: it carries the message. The console's handler dispatch catches it; so do
// what writes on a clock of its own (the command runner, the drive panel), which
// say it where they show their state rather than in a box per write.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class UserError : public std::exception {
public:
    explicit UserError(QString message)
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
