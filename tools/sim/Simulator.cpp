/*
 * Plays a serial device on the master side of a pseudo-terminal and answers what a program writes
 * to the other side. start() opens and publishes the terminal; after that, timers and socket
 * notifiers on the Qt event loop drive the work. Input gathers in m_pending until the line falls
 * idle, then passes through finishCommand() to answer(), and replies leave by way of m_outbox in
 * send() and flushOutput(). With a capture file, input is discarded and a Replay feeds send()
 * instead, started by openings of the port.
 */
#include "tools/sim/Simulator.h"

#include <QDateTime>

#include "serial/PortDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <numbers>
#include <pty.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

constexpr int kRestartSilenceMs = 500;
constexpr qsizetype kMaxOutboxBytes = 1024 * 1024;

// What a module at the wrong baud rate seems to say: bytes that form nothing.
QByteArray garbage(const QByteArray &command)
{
    // The command's own bytes seed the generator, so the same command gets the same noise and a
    // test can repeat it. The length runs from 8 to 23 bytes: a 20-byte command gives 8 + 4 = 12.
    // The top bit is set in each byte, so no ASCII character or line end can turn up.
    QByteArray noise;
    quint32 state = 2166136261u;
    for (const char c : command)
        state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    const qsizetype length = 8 + command.size() % 16;
    for (qsizetype i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        noise.append(static_cast<char>(0x80 | (state >> 24)));
    }
    return noise;
}

// Appends the line whole, or nothing of it: readers take the log one JSON
// object a line. 0, or the errno of the write that failed.
int appendWholeLine(int fd, QByteArrayView line)
{
    // Where the log stood before this line, for cutting a partial one off again. A log that cannot
    // seek, such as a pipe, gives -1 and is not cut back.
    const off_t before = ::lseek(fd, 0, SEEK_END);
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Saved before ftruncate() can overwrite errno. A write that takes nothing sets no
            // errno, so it is reported as a full disk.
            const int error = n < 0 ? errno : ENOSPC;
            if (before >= 0 && written > 0 && ::ftruncate(fd, before) != 0)
                std::fprintf(stderr, "kelvaro-sim: cannot take back a cut line of the log: %s\n", std::strerror(errno));
            return error;
        }
        written += n;
    }
    return 0;
}

int baudOf(speed_t speed)
{
    // The B constants are codes, not rates, on Linux. A rate outside this list gives 0, which
    // answer() takes as no mismatch and lineBytesPerSecond() replaces with 9600.
    switch (speed) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

} // namespace

Simulator::Simulator(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    m_gap.setSingleShot(true);
    m_gap.setInterval(kCommandGapMs);
    connect(&m_gap, &QTimer::timeout, this, &Simulator::finishCommand);
    // The motion is logged even while the link is cut: the car drives on, only its status is held
    // back.
    connect(&m_telemetry, &QTimer::timeout, this, [this] {
        if (!m_cut)
            send(m_car.status(m_clock.elapsed()));
        logMotion();
    });
    m_motionEnd.setSingleShot(true);
    m_motionEnd.setTimerType(Qt::PreciseTimer);
    connect(&m_motionEnd, &QTimer::timeout, this, &Simulator::logMotion);
    m_clock.start();
    m_epochAtStart = QDateTime::currentMSecsSinceEpoch();
}

Simulator::~Simulator()
{
    // The name goes first, so that no one is led to a terminal about to close. Each notifier goes
    // before the descriptor it watches is closed.
    m_link.withdraw();
    m_readable.reset();
    m_writable.reset();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_logFd >= 0)
        ::close(m_logFd);
    m_opened.reset();
    if (m_openWatch >= 0)
        ::close(m_openWatch);
}

bool Simulator::start(QString *error)
{
    // The capture is looked at before the port is published: one that cannot
    // be played never leaves a link behind.
    std::unique_ptr<RecordingReader> recording;
    if (!m_options.replayFile.isEmpty()) {
        recording = RecordingReader::open(m_options.replayFile, m_options.replayTimes, error);
        if (!recording)
            return false;
    }
    char name[256] = {};
    termios raw{};
    // Raw mode passes bytes on unchanged and at once; with line editing on, a command without a
    // line end would never reach its reader. The speed set here holds until the far end sets its
    // own.
    cfmakeraw(&raw);
    cfsetspeed(&raw, B115200);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_devicePath = QString::fromLocal8Bit(name);

    m_port = m_options.port;
    const QList<serial::PortAssignment> ports = serial::PortDirectory().refresh();
    // Port 0 takes the first free number: with devices on COM1 and COM2 it becomes COM3. For a
    // given number the range is checked before the list is indexed with m_port - 1.
    if (m_port == 0) {
        for (const serial::PortAssignment &port : ports) {
            if (port.device.isEmpty()) {
                m_port = port.number;
                break;
            }
        }
        if (m_port == 0) {
            *error = QStringLiteral("COM1 to COM16 all name devices already; choose one with --port N");
            return false;
        }
    } else if (m_port < 1 || m_port > serial::kPortCount) {
        *error = QStringLiteral("--port takes 1 to %1").arg(serial::kPortCount);
        return false;
    } else if (const serial::PortAssignment &taken = ports.at(m_port - 1); !taken.link.isEmpty()) {
        // A link of the user's own, whether its device is plugged in or not, is
        // theirs to keep: the simulator never replaces it.
        *error = QFileInfo::exists(serial::companionOf(taken.link))
            ? QStringLiteral("COM%1 is published by another simulator that is still running").arg(m_port)
            : QStringLiteral("COM%1 is taken by a link of your own: %2 names %3")
                  .arg(m_port)
                  .arg(taken.link, taken.device);
        return false;
    }

    const QString folder = serial::portLinkFolder();
    if (folder.isEmpty()) {
        *error = QStringLiteral("no usable runtime folder for the port links: set XDG_RUNTIME_DIR to a folder "
                                "of your own with mode 0700");
        return false;
    }
    QDir().mkpath(folder);
    m_linkPath = folder + QStringLiteral("/COM%1").arg(m_port);
    if (!m_link.publish(m_linkPath, m_devicePath, error)) {
        m_linkPath.clear();
        return false;
    }

    // A failure from here on comes after the link is published; the destructor withdraws it and
    // closes what is open.
    if (!m_options.logFile.isEmpty()) {
        m_logFd =
            ::open(QFile::encodeName(m_options.logFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (m_logFd < 0) {
            *error = QStringLiteral("cannot write the log %1: %2")
                         .arg(m_options.logFile, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    m_readable = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_readable.get(), &QSocketNotifier::activated, this, &Simulator::readLine);
    m_writable = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write);
    // A line with room is ready for writing all the time, so this notifier would fire without end
    // if left on. flushOutput() turns it on while bytes are waiting.
    m_writable->setEnabled(false);
    connect(m_writable.get(), &QSocketNotifier::activated, this, &Simulator::flushOutput);
    if (m_options.telemetryMs > 0)
        m_telemetry.start(m_options.telemetryMs);
    if (m_options.waves > 0) {
        m_wavesClock.setTimerType(Qt::PreciseTimer);
        connect(&m_wavesClock, &QTimer::timeout, this, &Simulator::sendWaves);
        // The tick is held between 1 and 10 ms, and sendWaves() works out how many lines are due.
        // At 100 lines a second it is 10 ms; at 2000 the division gives 0, so it is 1 ms with
        // about two lines a tick.
        m_wavesClock.start(std::max(1, std::min(10, 1000 / std::max(1, m_options.wavesPerSecond))));
    }
    return !recording || startReplay(std::move(recording), error);
}

bool Simulator::startReplay(std::unique_ptr<RecordingReader> recording, QString *error)
{
    // The rate is handed over as a function, so it is read from the line when asked for and
    // follows what the console sets. 0.0 stands for recorded times.
    m_replay = std::make_unique<Replay>(
        std::move(recording), [this] { return m_options.replayTimes ? 0.0 : lineBytesPerSecond(); },
        [this](QByteArrayView bytes) { send(bytes.toByteArray()); });
    connect(m_replay.get(), &Replay::finished, this, &Simulator::replayFinished);
    // The port's openings are seen through inotify; the simulator's own hold
    // on the line, taken before, is not one of them.
    m_openWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_openWatch < 0
        || ::inotify_add_watch(m_openWatch, QFile::encodeName(m_devicePath).constData(), IN_OPEN | IN_CLOSE) < 0) {
        *error = QStringLiteral("cannot watch %1 for openings: %2")
                     .arg(m_devicePath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_opened = std::make_unique<QSocketNotifier>(m_openWatch, QSocketNotifier::Read);
    connect(m_opened.get(), &QSocketNotifier::activated, this, &Simulator::watchOpenings);
    // The console opens a port more than once as it checks it, and empties
    // what waits on the line as it opens it: play once the openings are done.
    m_settle.setSingleShot(true);
    m_settle.setInterval(250);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        m_replay->start();
        emit replayStarted(m_replay->size(), m_options.replayTimes ? 0.0 : lineBytesPerSecond());
    });
    return true;
}

void Simulator::watchOpenings()
{
    // Aligned because the events are read in place. One read can return several events, each
    // followed by event->len bytes of name, so the step is the header plus that length.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_openWatch, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->mask & IN_OPEN)
                ++m_openers;
            // Kept from going below 0, so that a closing whose opening was not counted cannot hide
            // the next opening.
            if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE))
                m_openers = std::max(0, m_openers - 1);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    // Judged once all waiting events are counted: open, close, open ends at 1 and starts a single
    // wait. While anyone holds the port, new events stop the playing and begin the wait again.
    if (m_openers > 0) {
        m_replay->stop();
        m_settle.start(); // from the start for each new opening
    } else {
        m_settle.stop();
        m_replay->stop();
        m_outbox.clear(); // no one hears it
    }
}

double Simulator::lineBytesPerSecond() const
{
    termios settings{};
    if (::tcgetattr(m_slave, &settings) != 0)
        return 9600.0 / 10;
    // The two ends share one set of terminal settings, so the held slave shows what the console
    // chose. A rate from --baud replaces the speed only; the bits per byte still come from the
    // line. 115200 baud at 10 bits a byte makes 11520 bytes a second.
    const int baud = m_options.replayBaud > 0 ? m_options.replayBaud : baudOf(cfgetospeed(&settings));
    return double(baud > 0 ? baud : 9600) / bitsPerByte(settings.c_cflag);
}

int Simulator::lineBaudRate() const
{
    termios settings{};
    if (::tcgetattr(m_slave, &settings) != 0)
        return 0;
    return baudOf(cfgetospeed(&settings));
}

void Simulator::readLine()
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (m_replay)
            continue; // a capture answers nothing
        if (m_pending.isEmpty())
            m_commandBegan = m_clock.elapsed();
        // Bytes past the limit are read and dropped, so the line keeps draining. With 4000 bytes
        // pending and 200 read, room is 96: those are kept and the command is marked too long.
        // Exactly 4096 bytes still pass.
        const qsizetype room = kMaxCommandBytes - m_pending.size();
        if (n > room)
            m_tooLong = true;
        m_pending.append(buffer, std::max<qsizetype>(0, std::min<qsizetype>(n, room)));
    }
    // Each arrival starts the wait anew, so a command that comes in several pieces is joined as
    // long as the pauses stay under kCommandGapMs.
    m_gap.start(); // complete once the line falls idle
}

void Simulator::finishCommand()
{
    if (m_replay)
        return;
    const QByteArray command = std::exchange(m_pending, {});
    // m_tooLong is cleared only after this call, which reads it.
    answer(command);
    m_tooLong = false;
}

void Simulator::answer(const QByteArray &command)
{
    // The order of the checks matters: a restarting module hears nothing, and one at another baud
    // rate cannot make out the text, so both come before any look at the content. The refusal
    // comes before the AT and car branches and so covers both.
    const qint64 now = m_clock.elapsed();
    QByteArray reply;
    const int lineBaud = lineBaudRate();
    if (now < m_silentUntil) {
        reply = {}; // restarting: it hears nothing
    } else if (lineBaud != 0 && lineBaud != m_module.settings().baudRate) {
        reply = garbage(command);
    } else if (m_tooLong) {
        reply = "ERROR: command too long (more than " + QByteArray::number(kMaxCommandBytes) + " bytes)\r\n";
    } else if (!m_options.refuse.isEmpty() && command.startsWith(m_options.refuse)) {
        reply = "ERROR: refused (--refuse)\r\n";
    } else if (command.startsWith("AT")) {
        const ModuleModel::Reply module = m_module.handle(command);
        reply = module.now;
        if (!module.afterRestart.isEmpty()) {
            // A restart at 2000 ms leaves commands unheard up to 2499 ms; at 2500 they are
            // answered again. The line sent after the restart is not part of the logged reply.
            m_silentUntil = now + kRestartSilenceMs;
            QTimer::singleShot(kRestartSilenceMs, this, [this, line = module.afterRestart] { send(line); });
        }
    } else if (command.startsWith('{')) {
        reply = m_car.handle(command, now);
        // Called before log(), so a motion this command sets off stands in the file ahead of the
        // command's own entry. It also sets the timer for the end of the move.
        logMotion();
        if (m_options.latencyMs > 0) {
            // Over the radio hop: the answer leaves later, in order.
            QTimer::singleShot(m_options.latencyMs, Qt::PreciseTimer, this, [this, reply] {
                if (!m_cut)
                    send(reply);
            });
            log(command, reply, now + m_options.latencyMs);
            emit handled(command, reply);
            return;
        }
    } else {
        reply = "ERROR: not understood: neither an AT command nor a JSON car command\r\n";
    }
    send(reply);
    log(command, reply, now);
    emit handled(command, reply);
}

void Simulator::sendWaves()
{
    // Every line that is due by now, at its own time: w1 is a sine of 0.5 Hz,
    // w2 of 1 Hz and so on, each with a little noise.
    const qint64 now = m_clock.elapsed();
    // Counted from the clock rather than from ticks, so a late tick catches up. At 100 lines a
    // second, 1234 ms makes 123 lines due; if 120 have gone, numbers 120 to 122 follow, with times
    // 1.20 to 1.22 s.
    const qint64 due = now * m_options.wavesPerSecond / 1000;
    QByteArray lines;
    for (; m_wavesSent < due; ++m_wavesSent) {
        const double t = double(m_wavesSent) / m_options.wavesPerSecond;
        for (int i = 1; i <= m_options.waves; ++i) {
            m_noise = m_noise * 1664525u + 1013904223u;
            // The upper 24 bits scale to a noise from -0.05 to just under 0.05. The generator
            // starts from a fixed value, so each run has the same noise.
            const double noise = (double(m_noise >> 8) / double(1u << 24) - 0.5) * 0.1;
            const double value = 10.0 * i * std::sin(2 * std::numbers::pi * 0.5 * i * t) + noise;
            lines += 'w' + QByteArray::number(i) + ':' + QByteArray::number(value, 'f', 3);
            lines += i < m_options.waves ? ',' : '\r';
        }
        lines += '\n';
    }
    // Lines that fall due during a cut are counted as sent and lost, not saved up for later.
    if (!lines.isEmpty() && !m_cut)
        send(lines);
}

void Simulator::logMotion()
{
    const qint64 now = m_clock.elapsed();
    m_car.settle(now);
    for (const CarModel::MotionChange &change : m_car.takeChanges())
        logEntry({{QStringLiteral("ms"), change.atMs},
                  {QStringLiteral("epoch_ms"), m_epochAtStart + change.atMs},
                  {QStringLiteral("car"), change.motion}});
    // While the car moves, the timer is set for what is left of the move, so its end is logged
    // without waiting for a command or a status tick. With until at 5000 and now at 3800 that is
    // 1200 ms.
    if (m_car.state().motion == QStringLiteral("Stopped"))
        m_motionEnd.stop();
    else
        m_motionEnd.start(int(std::max<qint64>(0, m_car.state().until - now)));
}

void Simulator::setCut(bool cut)
{
    if (m_cut == cut)
        return;
    m_cut = cut;
    if (m_readable)
        m_readable->setEnabled(!cut);
    // A half-received command and unsent answers are lost with the cut, while bytes still unread
    // in the terminal stay there for readLine().
    if (cut) {
        m_gap.stop();
        m_pending.clear();
        m_outbox.clear();
    } else {
        readLine();
    }
    const qint64 now = m_clock.elapsed();
    logEntry({{QStringLiteral("ms"), now},
              {QStringLiteral("epoch_ms"), m_epochAtStart + now},
              {QStringLiteral("link"), cut ? QStringLiteral("cut") : QStringLiteral("restored")}});
}

void Simulator::send(const QByteArray &bytes)
{
    if (m_cut)
        return;
    // Dropped whole, so no message is queued in part. With 1048000 bytes waiting, 1000 more would
    // pass the limit of 1048576 and are dropped, while 500 still fit.
    if (m_outbox.size() + bytes.size() > kMaxOutboxBytes)
        return; // the console has not read for a long while: what it missed is lost
    m_outbox += bytes;
    flushOutput();
}

void Simulator::flushOutput()
{
    while (!m_outbox.isEmpty()) {
        // The master does not block, so a full line ends the loop; the rest stays in m_outbox and
        // the write notifier calls back here.
        const ssize_t n = ::write(m_master, m_outbox.constData(), static_cast<size_t>(m_outbox.size()));
        if (n <= 0)
            break;
        m_outbox.remove(0, n);
    }
    if (m_writable)
        m_writable->setEnabled(!m_outbox.isEmpty());
}

// epoch_ms belongs to the command's first byte, not to the moment of logging. Hex keeps bytes that
// are not text, such as the noise of a wrong baud rate, intact in JSON. The module's settings and
// the car's state are those left after the command was handled.
void Simulator::log(const QByteArray &command, const QByteArray &reply, qint64 repliedMs)
{
    logEntry({
        {QStringLiteral("ms"), m_clock.elapsed()},
        {QStringLiteral("received_ms"), m_commandBegan},
        {QStringLiteral("replied_ms"), repliedMs},
        {QStringLiteral("epoch_ms"), m_epochAtStart + m_commandBegan},
        {QStringLiteral("command_hex"), QString::fromLatin1(command.toHex())},
        {QStringLiteral("reply_hex"), QString::fromLatin1(reply.toHex())},
        {QStringLiteral("uart"), m_module.settings().baudRate},
        {QStringLiteral("channel"), m_module.settings().channel},
        {QStringLiteral("panid"), QString::fromLatin1(m_module.settings().panId)},
        {QStringLiteral("motion"), m_car.state().motion},
        {QStringLiteral("left"), m_car.state().leftSpeed},
        {QStringLiteral("right"), m_car.state().rightSpeed},
    });
}

void Simulator::logEntry(QJsonObject entry)
{
    if (m_logFd < 0)
        return;
    // Compact JSON escapes line breaks inside strings, so the one added here is the only one in
    // the entry.
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    const int failure = appendWholeLine(m_logFd, line);
    if (failure != 0 && !m_logFailed) {
        // Said once; the module and the car answer on.
        m_logFailed = true;
        std::fprintf(stderr, "kelvaro-sim: cannot write the log %s further: %s; the answers go on\n",
                     qUtf8Printable(m_options.logFile), std::strerror(failure));
    }
}

} // namespace sim
