// The serial port on a thread of its own. The window's thread can be blocked
// for seconds (a clipboard owner that does not answer, a font lookup, a large
// paste), and a UART without flow control keeps only about 4 KiB in the kernel
// before it drops bytes: so the port is read here, whatever the window does,
// and the bytes wait in order in an inbox until the port control takes them.
// Everything else that touches the port (opening, settings, writes, closing)
// runs here too, called from the control's thread and waited for, so that the
// control sees one port in one state.
#pragma once

#include "serial/Arrivals.h"
#include "serial/PortSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace serial {

class PollReader;
class UnplugWatch;

// What the inbox holds at the most: past it the reader stops reading the
// device, so that the kernel throttles the line rather than memory running out.
// The console gives it less where its memory for what was received is smaller
// (setInboxLimit): bytes waiting here count against that memory too.
inline constexpr qsizetype kMaxInboxBytes = 64 * 1024 * 1024;

class PortReader : public QObject {
    Q_OBJECT
public:
    PortReader();
    ~PortReader() override; // closes the port and ends the thread

    struct Opening {
        QSerialPort::SerialPortError error = QSerialPort::NoError; // NoError: open
        QString reason;
        quint64 session = 0; // what the signals of this opening carry
    };
    // A new session: the inbox is emptied, and what waited on the line dropped.
    Opening open(const QString &device, const LineSettings &line);
    // The reason when the port did not take them.
    std::optional<QString> applySettings(const LineSettings &line);
    // Returns what the port had not written yet, which closing drops. (The
    // system's own transmit buffer still goes out as the device closes, unless
    // the line has stopped taking it: then it is dropped and counted too.)
    qint64 close();

    struct Written {
        bool queueWasEmpty = false; // nothing of an earlier write was still waiting
        qint64 written = 0; // -1: refused
        QString reason; // of a refusal
        bool gone = false; // the device went away during the write
        QString goneReason;
        qint64 unsent = 0; // with gone: what never left
    };
    Written write(QByteArrayView bytes);

    // The modem control lines the terminal drives, as the port reads them back.
    struct ControlLines {
        bool dataTerminalReady = false;
        bool requestToSend = false;
    };
    enum class ControlLine {
        DataTerminalReady,
        RequestToSend
    };
    // Nothing, with the system's reason, where the device has no such lines (a
    // pseudo-terminal) or the port is closed.
    std::optional<ControlLines> controlLines(QString *reason = nullptr) const;
    // The reason when the device did not take it.
    std::optional<QString> setControlLine(ControlLine line, bool on);
    // Bytes written that the port has not handed to the system yet.
    qint64 bytesToWrite() const;

    // The bytes written every intervalMs by a precise timer of this thread,
    // so that a busy window stretches no gap, until stopRepeating(), a close
    // or a write that fails (told by repeatStopped). A turn that finds the
    // last write still unsent is skipped, so that a line slower than the
    // period does not pile the writes up.
    void startRepeating(const QByteArray &bytes, int intervalMs);
    void stopRepeating();
    // At most kMaxInboxBytes; from the next read on.
    void setInboxLimit(qsizetype bytes) { m_inboxLimit.store(std::clamp<qsizetype>(bytes, 1, kMaxInboxBytes)); }
    struct Repeats {
        quint64 written = 0;
        quint64 skipped = 0;
    };
    Repeats repeats() const { return {m_repeatsWritten.load(), m_repeatsSkipped.load()}; }

    // From any thread: the bytes received and not taken yet, in order (all of
    // them where most is 0), and how many wait after them; with when they
    // arrived, where arrivals is given.
    QByteArray take(qsizetype most, qsizetype *left, Arrivals *arrivals = nullptr);
    qsizetype waiting() const;
    // The control has seen the last announcement: the next bytes are announced.
    void arrivalSeen() { m_announced.store(false); }
    // How the arrivals of a stream are told (serial/ArrivalPacing.h): at most
    // every waitMs (0: each at once), at once when fullBytes wait.
    void setPacing(int waitMs, qsizetype fullBytes)
    {
        m_paceMs.store(waitMs);
        m_fullBytes.store(fullBytes);
    }
    // Bytes wait in the inbox for their announcement's time.
    bool waitsToAnnounce() const { return m_announceDue.load(); }
    // How many signals of the port the reader has handled, to show that nothing
    // spins on a dead line.
    quint64 portSignals() const { return m_portSignals.load(); }

signals:
    // Bytes came into the inbox; raised once until the control calls
    // arrivalSeen(), so that a blocked window does not gather a queue of them.
    void arrived(quint64 session);
    // The device went away (unplugged, or the far end hung up): the reader has
    // stopped listening and taken in what had come before.
    void gone(quint64 session, const QString &reason, qint64 unsent);
    // Repeating stopped by itself: the write failed, or the port closed.
    void repeatStopped(quint64 session, const QString &reason);

private:
    template<typename Run> auto onThread(const Run &run) const;
    void drain();
    qsizetype takeIn(QByteArrayView bytes);
    int paceAnnouncement(qsizetype waiting);
    void announce();
    void startReadingDirectly();
    void stopReadingDirectly();
    static QByteArray readWhatIsLeftOf(const QSerialPort &port);
    void onError(QSerialPort::SerialPortError error);
    void stopListening(const QString &reason);
    void repeat();

    QThread m_thread;
    // Lives on m_thread; created and destroyed there.
    QSerialPort *m_port = nullptr;
    QTimer *m_repeat = nullptr; // of the thread too
    QByteArray m_repeated;
    // Each write is due at a whole number of periods from the first, so that
    // the rounding of the timer to milliseconds never adds up to a drift.
    QElapsedTimer m_repeatClock;
    qint64 m_repeatPeriodNs = 0;
    qint64 m_repeatTurn = 0;
    std::atomic<quint64> m_repeatsWritten{0};
    std::atomic<quint64> m_repeatsSkipped{0};
    mutable QMutex m_inboxLock;
    QByteArray m_inbox;
    std::atomic<qsizetype> m_inboxLimit{kMaxInboxBytes};
    ArrivalStamps m_stamps; // of the inbox's bytes, under m_inboxLock
    std::atomic<bool> m_announced{false};
    // Pacing, on the reader's thread.
    QTimer *m_announce = nullptr;
    QElapsedTimer m_lastArrival;
    QElapsedTimer m_streamBegan;
    std::atomic<int> m_paceMs{0};
    std::atomic<qsizetype> m_fullBytes{0};
    std::atomic<bool> m_announceDue{false};
    // The descriptor read by a thread of its own (Unix: PollReader.h), while
    // the port is open; made and ended on the reader's thread, woken from the
    // control's under m_pollLock.
    std::atomic<bool> m_direct{false};
#ifdef Q_OS_UNIX
    QMutex m_pollLock;
    std::unique_ptr<PollReader> m_poll;
#endif
    std::atomic<quint64> m_portSignals{0};
    quint64 m_session = 0;
    // Of the reader's thread.
    bool m_writing = false;
    mutable QString m_lastRefusal; // the text of the port's last error, kept past onError

    bool m_closePending = false; // the device went during a write: close after it
    bool m_goneDuringWrite = false;
    QString m_goneReason;
    qint64 m_goneUnsent = 0;
    UnplugWatch *m_unplugWatch = nullptr; // a child of m_port
};

} // namespace serial
