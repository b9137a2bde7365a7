/*
 * Takes in the port's bytes and the console's own notices, holds them in one field and tells
 * subscribers what changed. Both ways in end in hold(), which appends, shows, trims to the budget
 * and then signals. The history counts along with the field, so appending, trimming and clearing
 * have to tell it as well.
 */
#include "console/ReceiveLog.h"

namespace console {
namespace {

// Bytes of value 0 never enter the receive text.
QByteArray withoutZeroBytes(QByteArray bytes)
{
    if (bytes.contains('\0'))
        bytes.removeIf([](char c) { return c == '\0'; });
    return bytes;
}

} // namespace

ReceiveLog::ReceiveLog(TextField &held, FieldExchange &exchange, qint64 budget)
    : m_held(held)
    , m_exchange(exchange)
    , m_history(budget)
{
}

const QByteArray &ReceiveLog::bytes() const
{
    // An edit made in the view is taken into the field first, so the caller reads what the user
    // sees.
    m_exchange.pull(m_held);
    return m_held.bytes();
}

void ReceiveLog::receive(const QByteArray &bytes, const serial::Arrivals &arrivals)
{
    emit received(bytes, arrivals);
    hold(withoutZeroBytes(bytes));
}

void ReceiveLog::notice(const QString &text)
{
    const QByteArray &held = m_held.bytes();
    // The line break in front is added where the last line is still open: after "abc" the notice
    // starts with CR LF, after "abc\n" or in an empty text it does not.
    const QByteArray line = (held.isEmpty() || held.endsWith('\n') ? QByteArray() : QByteArray("\r\n"))
        + codec().encode(tr("【%1】").arg(text)) + "\r\n";
    hold(line);
}

// Appended and shown, as every field is shown after a receive event; an edit
// of the view's text gives way to the field, which never took it.
void ReceiveLog::hold(const QByteArray &bytes)
{
    m_held.append(bytes);
    m_history.appended(bytes);
    const FieldExchange::Shown shown = m_exchange.push(m_held);
    m_exchange.pushAll();
    if (shown == FieldExchange::Shown::Anew)
        emit reset();
    // Trimming comes before appended(), so whoever handles that signal finds the text at its final
    // size.
    keepWithinLimit();
    emit appended();
}

void ReceiveLog::keepWithinLimit()
{
    const qsizetype cut = m_history.cutFor(m_held.bytes(), codec());
    if (cut == 0)
        return;
    // cutFor() has already added this cut to dropped(), so the number includes the bytes about to
    // go.
    const QByteArray notice =
        codec().encode(
            tr("【接收窗口只保留最近接收的内容：较早的 %1 字节已丢弃，以免内存耗尽】").arg(m_history.dropped()))
        + "\r\n";
    const FieldExchange::FrontReplaced replaced = m_exchange.replaceFront(m_held, cut, notice);
    // The history must learn the notice's size, or the next cut would count the notice among the
    // received bytes dropped: cutting 1000 bytes headed by an 80-byte notice adds 920.
    m_history.headedBy(notice.size());
    emit frontDropped({cut, notice.size(), replaced.removedCharacters, replaced.insertedCharacters});
}

void ReceiveLog::clear()
{
    m_held = QByteArray();
    m_history.cleared();
    m_exchange.pushAll();
    emit reset();
}

void ReceiveLog::recode(const QByteArray &encoding)
{
    m_exchange.setCodec(base::TextCodec(encoding), m_held);
    emit reset();
}

} // namespace console
