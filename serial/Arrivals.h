// When received bytes arrived: the reader stamps each read from the device
// with the wall-clock time, so that the times shown and captured are those of
// the arrival, not of when the window's thread got round to the bytes.
#pragma once

#include <QByteArrayView>
#include <QList>

#include <deque>

namespace serial {

struct Arrival {
    qsizetype offset = 0; // where the bytes of this read begin, in what one take returned
    qint64 msecs = 0; // since the epoch
};
using Arrivals = QList<Arrival>;

// The stamps of the bytes that wait to be taken, in order.
class ArrivalStamps {
public:
    void arrived(qsizetype count, qint64 msecs);
    // The stamps of the next count bytes, offsets from 0; they are forgotten.
    Arrivals take(qsizetype count);
    void clear();

private:
    struct Read {
        qsizetype left; // of its bytes not yet taken
        qint64 msecs;
    };
    std::deque<Read> m_reads;
};

// The time of the byte at offset, of the stamps of one take.
qint64 arrivalOf(const Arrivals &arrivals, qsizetype offset);

} // namespace serial
