// What was received, in one place: the receive text (the field m_strReceive),
// the budget it is kept within and its trim notice, and the one way in for the
// port's bytes and the console's own notice lines. Whatever shows or reads the
// received text subscribes to it: the view through the field exchange, the
// capture, the receive tools, and every panel that reads answers.
#pragma once

#include "base/TextCodec.h"
#include "console/FieldExchange.h"
#include "console/ReceiveHistory.h"
#include "console/TextField.h"
#include "serial/Arrivals.h"

#include <QObject>

namespace console {

class ReceiveLog : public QObject {
    Q_OBJECT
public:
    // held is the receive text, bound in exchange to the receive view; budget:
    // the memory it may take (0: measured when first needed, ReceiveLimit.h).
    ReceiveLog(TextField &held, FieldExchange &exchange, qint64 budget = 0);

    // Bytes from the line: told (received) before anything else, then held,
    // without their zero bytes, and shown.
    void receive(const QByteArray &bytes, const serial::Arrivals &arrivals);
    // A line of the console's own, on a line of its own: held and shown, but
    // not received, so neither captured nor timed.
    void notice(const QString &text);
    void clear();
    // The device's encoding: the held bytes are shown anew in it.
    void recode(const QByteArray &encoding);

    // What the receive text holds, an edit of it in the view included.
    const QByteArray &bytes() const;
    // The same bytes, the view's edit left where it is: for a view that keeps
    // them to read from. Taking the edit in is for a reader's first step;
    // merely being made (a window opening) must not give the field a text
    // that the next bytes would otherwise replace.
    const QByteArray &heldWithoutTakingEdit() const { return m_held.bytes(); }
    const base::TextCodec &codec() const { return m_exchange.codec(); }
    qint64 dropped() const { return m_history.dropped(); }

    // The front of the text gave way to the trim notice: in bytes, and in the
    // characters the view shows of them.
    struct FrontDrop {
        qsizetype removedBytes;
        qsizetype insertedBytes;
        qsizetype removedCharacters;
        qsizetype insertedCharacters;
    };

signals:
    // Every byte from the line, zero bytes and all, before it is held.
    void received(QByteArrayView bytes, const serial::Arrivals &arrivals);
    // The text grew at its end and shows so.
    void appended();
    void frontDropped(const console::ReceiveLog::FrontDrop &drop);
    // The text was set anew (cleared, recoded, an edit in the view given up):
    // positions from before mean nothing now.
    void reset();

private:
    void hold(const QByteArray &bytes);
    void keepWithinLimit();

    TextField &m_held;
    FieldExchange &m_exchange;
    ReceiveHistory m_history;
};

} // namespace console
