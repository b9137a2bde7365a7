// One of the console's text fields: 8-bit text in the locale's encoding, which
// knows when it last changed, so that the exchange with the screen rewrites a
// box only when its field really changed and, for the receive text, appends only
// what is new.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace console {

class TextField {
public:
    TextField() = default;
    explicit TextField(QByteArray initial)
        : m_bytes(std::move(initial))
    {
    }

    TextField &operator=(QByteArray bytes)
    {
        m_bytes = std::move(bytes);
        m_lastReplacement = ++m_revision;
        return *this;
    }

    void append(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        m_bytes.append(bytes);
        ++m_revision;
    }

    // Replaces the first length bytes: how the receive text lets its oldest go.
    void replaceFront(qsizetype length, QByteArrayView with)
    {
        m_bytes.replace(0, length, with);
        m_lastReplacement = ++m_revision;
    }

    const QByteArray &bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

    // Grows with every change; equal revisions mean equal contents.
    quint64 revision() const { return m_revision; }
    // The revision of the last assignment: changes after it were appends only.
    quint64 lastReplacement() const { return m_lastReplacement; }

private:
    QByteArray m_bytes;
    quint64 m_revision = 0;
    quint64 m_lastReplacement = 0;
};

} // namespace console
