// The received bytes as text lines, for what reads answers (the module
// panel): every byte the line gave, split at CR, LF or CR LF, whatever the
// reads it came in. A line longer than kMostBytes is no answer of anything:
// it is passed on cut short, marked so, and the rest up to its end skipped.
#pragma once

#include "console/ReceiveLog.h"

#include <QByteArray>
#include <QObject>

namespace console {

class ReceivedLines : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMostBytes = 4096;

    explicit ReceivedLines(ReceiveLog &log, QObject *parent = nullptr);
    // Bytes as the log tells them (what the constructor connects), with
    // their arrival times where known.
    void take(QByteArrayView bytes, const serial::Arrivals &arrivals = {});
    // A line begun before now is nobody's answer (a banner without a line
    // end, bytes at another rate before a reopening): dropped, so that the
    // next line starts with the next byte.
    void restart();

signals:
    // A whole line, without its line end; cut: longer than kMostBytes;
    // endedMsecs: when its line end arrived (since the epoch; 0 if unknown).
    void line(const QByteArray &text, bool cut, qint64 endedMsecs);

private:
    QByteArray m_pending;
    bool m_cut = false;
    bool m_afterCr = false;
};

} // namespace console
