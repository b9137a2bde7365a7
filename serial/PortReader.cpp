#include "serial/PortReader.h"

#include "serial/ArrivalPacing.h"
#include "serial/PortDevice.h"
#ifdef Q_OS_UNIX
#include "serial/PollReader.h"

#include <QSocketNotifier>
#endif

#include <QDateTime>
#include <QMetaObject>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace serial {
namespace {

// What QSerialPort reads from the device at a time; it stops reading the
// device while this much waits in it, which the inbox's limit relies on.
constexpr qint64 kReadChunkBytes = 64 * 1024;

// Closing a device lets the system's transmit queue go out first, and on
// Linux waits for it up to the driver's closing_wait, 30 s: with a far end
// that takes nothing (flow control held, a stalled device) the port, and the
// window that closes it, would stand that long. So the queue is waited for
// while it moves, and dropped once it has stood still for longer than 1 KiB
// takes at the line's rate (at least 500 ms). Returns what was dropped.
qint64 letSystemQueueOut(QSerialPort &port)
{
    constexpr qint64 kStillAtLeastMs = 500;
    const qint64 stillForMs = std::max(kStillAtLeastMs, 1024 * 10 * 1000 / std::max<qint64>(port.baudRate(), 1));
    qint64 queued = systemOutputQueue(port);
    QElapsedTimer still;
    still.start();
    while (queued > 0) {
        QThread::msleep(10);
        if (const qint64 now = systemOutputQueue(port); now < queued) {
            queued = now;
            still.restart();
        } else if (still.elapsed() >= stillForMs) {
            port.clear(QSerialPort::Output);
            return queued;
        }
    }
    return 0;
}

bool apply(QSerialPort &port, const LineSettings &line)
{
    return port.setBaudRate(line.baudRate) && port.setParity(line.parity) && port.setDataBits(line.dataBits)
        && port.setStopBits(line.stopBits) && port.setFlowControl(line.flowControl);
}

} // namespace

PortReader::PortReader()
    : m_port(new QSerialPort)
{
    m_thread.setObjectName(QStringLiteral("serial port reader"));
    m_port->setReadBufferSize(kReadChunkBytes);
    m_repeat = new QTimer(m_port);
    m_repeat->setTimerType(Qt::PreciseTimer);
    m_repeat->setSingleShot(true);
    connect(m_repeat, &QTimer::timeout, m_port, [this] { repeat(); });
    m_announce = new QTimer(m_port);
    m_announce->setTimerType(Qt::PreciseTimer);
    m_announce->setSingleShot(true);
    connect(m_announce, &QTimer::timeout, m_port, [this] { announce(); });
    m_unplugWatch = new UnplugWatch(m_port, [this](const QString &reason) { stopListening(reason); });
    m_port->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_port, &QObject::deleteLater);
    connect(m_port, &QSerialPort::readyRead, m_port, [this] {
        ++m_portSignals;
        drain();
    });
    connect(m_port, &QSerialPort::errorOccurred, m_port, [this](QSerialPort::SerialPortError error) {
        ++m_portSignals;
        if (error != QSerialPort::NoError)
            m_lastRefusal = m_port->errorString(); // onError may clear it
        onError(error);
    });
    m_thread.start();
}

PortReader::~PortReader()
{
    close();
    m_thread.quit();
    m_thread.wait();
}

// Runs on the reader's thread and waits for it. The reader never waits for
// the control's thread, so this cannot deadlock.
template<typename Run> auto PortReader::onThread(const Run &run) const
{
    using Result = decltype(run());
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(m_port, run, Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            m_port, [&] { result = run(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

PortReader::Opening PortReader::open(const QString &device, const LineSettings &line)
{
    return onThread([&] {
        Opening opening;
        {
            const QMutexLocker locker(&m_inboxLock);
            m_inbox.clear();
            m_stamps.clear();
        }
        opening.session = ++m_session;
        m_goneDuringWrite = false;
        m_closePending = false;
        m_port->setPortName(device);
        apply(*m_port, line);
        if (!m_port->open(QIODevice::ReadWrite)) {
            opening.error = m_port->error();
            opening.reason = m_port->errorString();
            m_port->clearError();
            return opening;
        }
        // What waited on the line before this opening belongs to no one. (A
        // read also starts the port's reading on Windows, where QSerialPort
        // otherwise waits for a first event that Wine never gives a
        // pseudo-terminal.)
        m_port->clear(QSerialPort::Input);
        (void)m_port->readAll();
        m_unplugWatch->portOpened();
        startReadingDirectly();
        return opening;
    });
}

std::optional<QString> PortReader::applySettings(const LineSettings &line)
{
    return onThread([&]() -> std::optional<QString> {
        if (apply(*m_port, line) || !m_port->isOpen())
            return std::nullopt;
        return m_port->errorString();
    });
}

std::optional<PortReader::ControlLines> PortReader::controlLines(QString *reason) const
{
    QString refused;
    const std::optional<ControlLines> lines = onThread([&]() -> std::optional<ControlLines> {
        if (!m_port->isOpen())
            return std::nullopt;
        m_lastRefusal.clear();
        const QSerialPort::PinoutSignals pins = m_port->pinoutSignals();
        if (!m_lastRefusal.isEmpty()) {
            refused = m_lastRefusal;
            return std::nullopt;
        }
        return ControlLines{pins.testFlag(QSerialPort::DataTerminalReadySignal),
                            pins.testFlag(QSerialPort::RequestToSendSignal)};
    });
    if (reason)
        *reason = refused;
    return lines;
}

std::optional<QString> PortReader::setControlLine(ControlLine line, bool on)
{
    return onThread([&]() -> std::optional<QString> {
        if (!m_port->isOpen())
            return std::nullopt;
        m_lastRefusal.clear();
        const bool done =
            line == ControlLine::DataTerminalReady ? m_port->setDataTerminalReady(on) : m_port->setRequestToSend(on);
        if (done)
            return std::nullopt;
        return m_lastRefusal.isEmpty() ? m_port->errorString() : m_lastRefusal;
    });
}

qint64 PortReader::close()
{
    const qint64 dropped = onThread([this] {
        stopReadingDirectly(); // first: its thread paces with what follows
        m_repeat->stop();
        m_announce->stop();
        m_announceDue.store(false);
        m_lastArrival.invalidate();
        qint64 unwritten = 0;
        if (m_port->isOpen()) {
            unwritten = m_port->bytesToWrite();
            unwritten += letSystemQueueOut(*m_port);
            m_port->close();
        }
        m_unplugWatch->portClosed();
        m_port->clearError();
        ++m_session; // what the closed port still reports is of no one's session
        const QMutexLocker locker(&m_inboxLock);
        m_inbox.clear();
        m_stamps.clear();
        return unwritten;
    });
    m_announced.store(false);
    return dropped;
}

PortReader::Written PortReader::write(QByteArrayView bytes)
{
    return onThread([&] {
        Written result;
        if (!m_port->isOpen()) {
            result.written = -1;
            result.reason = m_port->errorString();
            return result;
        }
        result.queueWasEmpty = m_port->bytesToWrite() == 0;
        m_writing = true;
        m_goneDuringWrite = false;
        result.written = m_port->write(bytes.data(), bytes.size());
        if (result.written == bytes.size())
            m_port->flush();
        else
            result.reason = m_port->errorString();
        m_writing = false;
        if (m_closePending) {
            m_closePending = false;
            m_port->close();
        }
        if (m_goneDuringWrite) {
            result.gone = true;
            result.goneReason = m_goneReason;
            result.unsent = m_goneUnsent;
        }
        return result;
    });
}

void PortReader::startRepeating(const QByteArray &bytes, int intervalMs)
{
    onThread([&] {
        m_repeated = bytes;
        m_repeatsWritten.store(0);
        m_repeatsSkipped.store(0);
        m_repeatPeriodNs = qint64(intervalMs) * 1000000;
        m_repeatTurn = 0;
        m_repeatClock.start();
        repeat(); // the first at once, as a click writes
    });
}

void PortReader::stopRepeating()
{
    onThread([this] { m_repeat->stop(); });
}

void PortReader::repeat()
{
    if (!m_port->isOpen()) {
        m_repeat->stop();
        emit repeatStopped(m_session, m_port->errorString());
        return;
    }
    if (m_port->bytesToWrite() > 0) {
        ++m_repeatsSkipped;
    } else if (m_port->write(m_repeated) != m_repeated.size()) {
        emit repeatStopped(m_session, m_port->errorString());
        return;
    } else {
        m_port->flush();
        ++m_repeatsWritten;
    }
    // The next turn that is still to come; turns the thread slept through are skipped.
    const qint64 now = m_repeatClock.nsecsElapsed();
    ++m_repeatTurn;
    if (const qint64 behind = now / m_repeatPeriodNs - m_repeatTurn; behind >= 0) {
        m_repeatsSkipped += quint64(behind + 1);
        m_repeatTurn += behind + 1;
    }
    const qint64 waitNs = m_repeatTurn * m_repeatPeriodNs - now;
    m_repeat->start(int((waitNs + 500000) / 1000000));
}

qint64 PortReader::bytesToWrite() const
{
    return onThread([this] { return m_port->bytesToWrite(); });
}

QByteArray PortReader::take(qsizetype most, qsizetype *left, Arrivals *arrivals)
{
    QByteArray bytes;
    bool wasFull = false;
    {
        const QMutexLocker locker(&m_inboxLock);
        wasFull = m_inbox.size() >= m_inboxLimit.load();
        if (most <= 0 || most >= m_inbox.size()) {
            bytes.swap(m_inbox);
        } else {
            bytes = m_inbox.first(most);
            m_inbox.remove(0, most);
        }
        *left = m_inbox.size();
        Arrivals stamps = m_stamps.take(bytes.size());
        if (arrivals)
            *arrivals = std::move(stamps);
    }
    if (wasFull) { // it stopped reading the device: go on
#ifdef Q_OS_UNIX
        const QMutexLocker locker(&m_pollLock);
        if (m_poll) {
            m_poll->wake();
            return bytes;
        }
#endif
        QMetaObject::invokeMethod(
            m_port, [this] { drain(); }, Qt::QueuedConnection);
    }
    return bytes;
}

qsizetype PortReader::waiting() const
{
    const QMutexLocker locker(&m_inboxLock);
    return m_inbox.size();
}

void PortReader::drain()
{
    if (!m_port->isOpen())
        return;
    qint64 room = 0;
    {
        const QMutexLocker locker(&m_inboxLock);
        room = m_inboxLimit.load() - m_inbox.size();
    }
    if (room <= 0)
        return; // QSerialPort's buffer fills, and it stops reading the device
    qsizetype waiting = -1;
    try {
        // Looked at first and taken once the inbox has it: where memory runs
        // out the bytes stay in QSerialPort's buffer, and the next arrival
        // tries again. (peek(n) allocates n bytes: never more than waits.)
        const QByteArray read = m_port->peek(std::min(room, m_port->bytesAvailable()));
        waiting = takeIn(read);
        if (waiting >= 0)
            m_port->skip(read.size());
    } catch (const std::bad_alloc &) {
    }
    if (waiting < 0)
        return;
    if (const int waitMs = paceAnnouncement(waiting); waitMs < 0)
        m_announce->stop();
    else if (!m_announce->isActive())
        m_announce->start(waitMs);
}

// Bytes into the inbox, with when they came: how many wait then, or -1 where
// memory ran out and they were not taken.
qsizetype PortReader::takeIn(QByteArrayView bytes)
{
    try {
        const QMutexLocker locker(&m_inboxLock);
        m_inbox += bytes;
        m_stamps.arrived(bytes.size(), QDateTime::currentMSecsSinceEpoch());
        return m_inbox.size();
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

// A lone answer after a quiet line, or a full read buffer, is told at once;
// the rest of a stream gathers until its announcement is due. Returns how long
// it may wait (ms), or -1 when it has been made.
int PortReader::paceAnnouncement(qsizetype waiting)
{
    const bool afterQuiet = !m_lastArrival.isValid() || m_lastArrival.elapsed() > kQuietLineMs;
    if (afterQuiet)
        m_streamBegan.start();
    m_lastArrival.start();
    if (m_announced.load())
        return -1; // told, and not yet taken: the control takes all that waits
    int paceMs = m_paceMs.load();
    if (paceMs > 0 && m_streamBegan.elapsed() >= kSteadyStreamAfterMs)
        paceMs = std::max(paceMs, kSteadyAnnounceMs);
    const qsizetype fullBytes = m_fullBytes.load();
    if (afterQuiet || paceMs == 0 || (fullBytes > 0 && waiting >= fullBytes)) {
        announce();
        return -1;
    }
    m_announceDue.store(true);
    return paceMs;
}

// From the reader's thread or the poll thread: QSerialPort's timer is not touched here.
void PortReader::announce()
{
    m_announceDue.store(false);
    if (!m_announced.exchange(true))
        emit arrived(m_session);
}

void PortReader::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
    case QSerialPort::WriteError:
    // Windows reports a device that goes as any of these: a failed read as a
    // read error or a resource error, a failed overlapped operation with the
    // system's code as it is (ERROR_ACCESS_DENIED a permission error,
    // ERROR_GEN_FAILURE and ERROR_BROKEN_PIPE unknown).
    case QSerialPort::PermissionError:
    case QSerialPort::UnknownError:
        if (!m_port->isOpen())
            return; // of an opening, which open() returns
        if (const std::optional<QString> reason = goneReason(*m_port))
            stopListening(*reason);
        else
            m_port->clearError(); // a full transmit queue: the bytes go when the line takes them
        return;
    case QSerialPort::NoError: // reported at the start of every opening
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::OpenError:
    case QSerialPort::NotOpenError:
    case QSerialPort::UnsupportedOperationError:
    case QSerialPort::TimeoutError:
        // Errors of an opening are returned by open(); the others leave the line as it is.
        return;
    }
}

// The device went away: stop listening at once (Qt reports the hang-up again on
// every turn of the event loop otherwise). Bytes that came before it are kept
// and announced first.
void PortReader::stopListening(const QString &reason)
{
    m_unplugWatch->portClosed();
    const qint64 unsent = m_port->bytesToWrite() + (m_port->bytesToWrite() > 0 ? systemOutputQueue(*m_port) : 0);
    // What came before the hang-up: in QSerialPort's buffer, or still in the
    // descriptor for the direct reading, which stops first.
    const bool direct = m_direct.load();
    stopReadingDirectly();
    (void)takeIn(direct ? readWhatIsLeftOf(*m_port) : m_port->readAll());
    m_announce->stop();
    announce();
    if (m_writing) {
        // QSerialPort is in the middle of the write: close after it
        m_closePending = true;
        m_goneDuringWrite = true;
        m_goneReason = reason;
        m_goneUnsent = unsent;
    } else {
        m_port->close();
    }
    emit gone(m_session, reason, unsent);
}

// Reading the descriptor directly needs QSerialPort's own reading left off:
// its notifier, a child of the port, is disabled, and nothing here reads the
// port through QSerialPort while it is. Where that cannot be (Windows, or a
// QSerialPort without the notifier), QSerialPort reads as before.
void PortReader::startReadingDirectly()
{
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsSet("KELVARO_QSERIALPORT_READING"))
        return; // for comparison, in the benchmarks
    QSocketNotifier *qtReading = nullptr;
    for (QSocketNotifier *notifier : m_port->findChildren<QSocketNotifier *>()) {
        if (notifier->type() == QSocketNotifier::Read && notifier->socket() == m_port->handle())
            qtReading = notifier;
    }
    if (!qtReading)
        return;
    qtReading->setEnabled(false);
    const quint64 session = m_session;
    PollReader::Hooks hooks;
    hooks.room = [this] {
        const QMutexLocker locker(&m_inboxLock);
        return m_inboxLimit.load() - m_inbox.size();
    };
    hooks.arrived = [this](const char *bytes, qsizetype size) {
        const qsizetype waiting = takeIn(QByteArrayView(bytes, size));
        return waiting < 0 ? PollReader::kNotTaken : paceAnnouncement(waiting);
    };
    hooks.due = [this] { announce(); };
    hooks.hungUp = [this, session](const QString &reason) {
        QMetaObject::invokeMethod(
            m_port,
            [this, session, reason] {
                if (session == m_session && m_port->isOpen() && m_direct.load())
                    stopListening(reason);
            },
            Qt::QueuedConnection);
    };
    m_direct.store(true);
    auto poll = std::make_unique<PollReader>(int(m_port->handle()), std::move(hooks));
    const QMutexLocker locker(&m_pollLock);
    m_poll = std::move(poll);
#endif
}

void PortReader::stopReadingDirectly()
{
#ifdef Q_OS_UNIX
    m_direct.store(false);
    std::unique_ptr<PollReader> ending;
    {
        const QMutexLocker locker(&m_pollLock);
        ending = std::move(m_poll);
    }
    ending.reset(); // its thread ends here, outside the lock its wake takes
#endif
}

QByteArray PortReader::readWhatIsLeftOf(const QSerialPort &port)
{
#ifdef Q_OS_UNIX
    return port.isOpen() ? readWhatIsLeft(int(port.handle())) : QByteArray();
#else
    Q_UNUSED(port);
    return {};
#endif
}

} // namespace serial
