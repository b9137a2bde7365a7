// Refusal of a command because of what the user entered: a selector without a
// selected item, a box with characters that cannot be written. It carries the
// message for the user; the console's handler dispatch shows it.
#pragma once

#include <QString>

#include <exception>

namespace console {

class InputError : public std::exception {
public:
    explicit InputError(QString message)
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

} // namespace console
