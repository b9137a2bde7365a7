// What the console holds of the received text, and when it lets the oldest go.
// The text may take at most a budget of memory (ReceiveLimit.h), counted from
// its bytes and its lines: a flood of short lines costs far more than its bytes.
// Past the budget the oldest lines go, down to three quarters of it, so that
// the cost per byte stays flat; one notice line at the front says how many
// received bytes went. Pure: it decides, the window edits.
#pragma once

#include "base/TextCodec.h"

#include <QByteArrayView>

namespace console {

class ReceiveHistory {
public:
    // budget: the memory the text may take; 0: measured when first needed.
    explicit ReceiveHistory(qint64 budget = 0)
        : m_budget(budget)
    {
    }

    // Bytes were appended to the text.
    void appended(QByteArrayView bytes);
    // How many bytes at the front of held to drop so that it fits its budget;
    // 0 when it fits. The window then puts the notice in their place and
    // calls headedBy.
    qsizetype cutFor(QByteArrayView held, const base::TextCodec &codec);
    // The notice line of that many bytes (its line break included) heads the text now.
    void headedBy(qsizetype noticeBytes);
    // The text was emptied.
    void cleared();

    // Received bytes dropped so far (the notice not among them).
    qint64 dropped() const { return m_dropped; }
    qint64 budget() const { return m_budget; }

private:
    qint64 m_budget;
    qsizetype m_lines = 0; // line breaks held, as far as appends tell
    qint64 m_dropped = 0;
    qsizetype m_notice = 0; // bytes of the notice at the front
};

} // namespace console
