/*
 * Reads a capture in pieces and writes them out from a timer. RecordingReader cuts the device's
 * bytes into pieces, taking off the stamps that stampAt() recognises and turning their differences
 * into times from the start. Replay holds one piece at a time and compares it with an elapsed
 * clock, by a byte budget or by the piece's time. check() belongs before the first next(), as it
 * looks at the first bytes without consuming them. readRecording() runs the same reader over
 * memory.
 */
#include "tools/sim/Replay.h"

#include <QBuffer>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace sim {
namespace {

// How often the line is fed; each time with what the clock says is due.
constexpr int kTickMs = 5;
// What is read at once: a slice of a capture without times, or of one endless line.
constexpr qint64 kSliceBytes = 64 * 1024;

// The digits at text[from, from + count), or -1.
int number(QByteArrayView text, qsizetype from, qsizetype count)
{
    // The caller must have checked that the range lies within text. A sign or a space counts as no
    // digit, so "+5" gives -1.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day last. For 1970-01-01 the year becomes
    // 1969, era 4, year 369 of it and day 306: 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<Stamp> stampAt(QByteArrayView line)
{
    // "[yyyy-MM-dd HH:mm:ss.zzz] " or "[yyyy-MM-dd HH:mm:ss.zzz+hh:mm] "
    constexpr qsizetype kBare = 26;
    constexpr qsizetype kWithOffset = 32;
    // The size is tested first, since the fixed positions up to 25 are read without a further
    // check.
    if (line.size() < kBare || line[0] != '[' || line[5] != '-' || line[8] != '-' || line[11] != ' ' || line[14] != ':'
        || line[17] != ':' || line[20] != '.')
        return std::nullopt;
    const int year = number(line, 1, 4), month = number(line, 6, 2), day = number(line, 9, 2);
    const int hour = number(line, 12, 2), minute = number(line, 15, 2), second = number(line, 18, 2);
    const int millis = number(line, 21, 3);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 60 || millis < 0)
        return std::nullopt;
    qint64 msecs = ((daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60'000 + second * 1000 + millis;
    if (line.size() >= kBare && line[24] == ']' && line[25] == ' ')
        return Stamp{msecs, kBare}; // local time, its offset unknown
    if (line.size() < kWithOffset || (line[24] != '+' && line[24] != '-') || line[27] != ':' || line[30] != ']'
        || line[31] != ' ')
        return std::nullopt;
    const int offsetHours = number(line, 25, 2), offsetMinutes = number(line, 28, 2);
    if (offsetHours < 0 || offsetHours > 14 || offsetMinutes < 0 || offsetMinutes > 59)
        return std::nullopt;
    const qint64 offset = (offsetHours * 60 + offsetMinutes) * 60'000;
    // An offset ahead of UTC is taken off: 14:00+02:00 becomes 12:00.
    msecs -= line[24] == '+' ? offset : -offset;
    return Stamp{msecs, kWithOffset};
}

RecordingReader::RecordingReader(std::unique_ptr<QIODevice> device, bool withTimes)
    : m_device(std::move(device))
    , m_withTimes(withTimes)
{
}

std::unique_ptr<RecordingReader> RecordingReader::open(const QString &path, bool withTimes, QString *error)
{
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer. The type is then checked on
    // the open descriptor, so the file checked is the one read, even if the path changes
    // meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info { };
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = fd < 0
            ? QStringLiteral("cannot read the capture %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))
            : QStringLiteral("%1 is not a regular file (a pipe or a device never ends): give a capture file").arg(path);
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    // From a successful open on, the QFile owns the descriptor and closes it; until then each way
    // out closes it by hand.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = QStringLiteral("cannot read the capture %1: %2").arg(path, file->errorString());
        return nullptr;
    }
    auto reader = std::make_unique<RecordingReader>(std::move(file), withTimes);
    if (const std::optional<QString> refused = reader->check()) {
        *error = QStringLiteral("%1: %2").arg(path, *refused);
        return nullptr;
    }
    return reader;
}

std::optional<QString> RecordingReader::check()
{
    if (m_device->size() == 0)
        return std::nullopt;
    // Peeking leaves the bytes in place for next(); 64 of them hold the longer stamp of 32.
    const bool stamped = stampAt(m_device->peek(64)).has_value();
    if (m_withTimes && !stamped)
        return QStringLiteral("the capture has no arrival times (\"[yyyy-MM-dd HH:mm:ss.zzz+hh:mm] \" before each "
                              "line): play it without --times");
    if (!m_withTimes && stamped)
        return QStringLiteral("the capture has arrival times before its lines, which would be played as data: "
                              "play it with --times, which takes them off");
    return std::nullopt;
}

bool RecordingReader::rewind()
{
    m_atLineStart = true;
    m_rest.clear();
    m_lastStamp.reset();
    m_atMs = 0;
    return m_device->seek(0);
}

std::optional<Piece> RecordingReader::next()
{
    if (!m_withTimes) {
        QByteArray slice = m_device->read(kSliceBytes);
        if (slice.isEmpty())
            return std::nullopt;
        return Piece{0, std::move(slice)};
    }
    QByteArray line = nextLine();
    // Empty means the end: a blank line still has its line break.
    if (line.isEmpty())
        return std::nullopt;
    // Every line begins with its time; a line without one (a capture appended
    // to mid-line), or the rest of a long one, goes with the time before it.
    if (m_atLineStart) {
        if (const std::optional<Stamp> stamp = stampAt(line)) {
            if (m_lastStamp)
                m_atMs += std::clamp<qint64>(stamp->msecs - *m_lastStamp, 0, kMaxLineWaitMs);
            // Kept even when the difference was clamped, so that later lines are measured from the
            // new clock. Stamps at 10:00:00, 10:00:01, 09:00:01 and 09:00:03 play at 0, 1000, 1000
            // and 3000 ms.
            m_lastStamp = stamp->msecs;
            line.remove(0, stamp->size);
        }
    }
    // A line cut at the slice size has no ending, so its continuation is not searched for a stamp
    // and such text in its middle stays data.
    m_atLineStart = line.endsWith('\n') || line.endsWith('\r');
    return Piece{m_atMs, std::move(line)};
}

QByteArray RecordingReader::nextLine()
{
    // The rest of the last read goes first, and may be split again: "a\rb\rc\n" comes out as
    // "a\r", "b\r" and "c\n".
    QByteArray line = m_rest.isEmpty() ? m_device->readLine(kSliceBytes) : std::exchange(m_rest, {});
    for (qsizetype at = 0; at + 1 < line.size(); ++at) {
        if (line[at] == '\r' && line[at + 1] != '\n') {
            m_rest = line.sliced(at + 1);
            line.truncate(at + 1);
            break;
        }
    }
    return line;
}

std::optional<Recording> readRecording(const QByteArray &capture, bool withTimes, QString *error)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(capture);
    buffer->open(QIODevice::ReadOnly);
    RecordingReader reader(std::move(buffer), withTimes);
    if (const std::optional<QString> refused = reader.check()) {
        *error = *refused;
        return std::nullopt;
    }
    Recording recording;
    while (std::optional<Piece> piece = reader.next()) {
        // Without times every piece is at 0, so the whole capture becomes one piece. An empty
        // capture gives a recording with no pieces, not a failure.
        if (!recording.pieces.isEmpty() && recording.pieces.last().atMs == piece->atMs)
            recording.pieces.last().bytes += piece->bytes;
        else
            recording.pieces.append(std::move(*piece));
    }
    return recording;
}

int bitsPerByte(unsigned controlFlags)
{
    int data = 8;
    // The size is a field of several bits, so it is masked and compared as a whole.
    switch (controlFlags & CSIZE) {
    case CS5:
        data = 5;
        break;
    case CS6:
        data = 6;
        break;
    case CS7:
        data = 7;
        break;
    default:
        break;
    }
    // Eight data bits, no parity and one stop bit make 10, so 115200 baud carries 11520 bytes a
    // second.
    return 1 + data + ((controlFlags & PARENB) ? 1 : 0) + ((controlFlags & CSTOPB) ? 2 : 1);
}

Replay::Replay(std::unique_ptr<RecordingReader> recording, std::function<double()> bytesPerSecond,
               std::function<void(QByteArrayView)> write, QObject *parent)
    : QObject(parent)
    , m_recording(std::move(recording))
    , m_bytesPerSecond(std::move(bytesPerSecond))
    , m_write(std::move(write))
{
    m_tick.setInterval(kTickMs);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &Replay::play);
}

void Replay::start()
{
    m_rate = m_bytesPerSecond();
    m_recording->rewind();
    m_piece.reset();
    m_offset = 0;
    m_sent = 0;
    m_clock.start();
    m_tick.start();
    // Plays what is due at 0 without waiting for a tick. The timer must be running before this,
    // because a short capture can end here, with finished() emitted before start() returns.
    play();
}

void Replay::stop()
{
    m_tick.stop();
}

void Replay::play()
{
    // The budget comes from the total time, so a late tick catches up: at 11520 bytes a second,
    // 1152 are due by 100 ms, and with 1094 sent this tick writes 58. What exceeds the slice stays
    // due for the next tick.
    const qint64 now = m_clock.elapsed();
    // At line speed, what the clock has made due since the start; at the
    // recorded times, every piece whose time has come. A tick writes at most
    // a slice of a fast capture, so that the event loop (and a signal) is
    // answered between ticks.
    qint64 due = m_rate > 0 ? std::min<qint64>(qint64(std::floor(double(now) * m_rate / 1000.0)) - m_sent, kSliceBytes)
                            : kSliceBytes;
    while (due > 0) {
        if (!m_piece) {
            m_piece = m_recording->next();
            m_offset = 0;
            if (!m_piece) {
                // Stopped before the signal, so that a slot finds playing() false and may call
                // start() again.
                m_tick.stop();
                emit finished();
                return;
            }
        }
        // The piece is kept, and a later tick tries it again.
        if (m_rate <= 0 && m_piece->atMs > now)
            return;
        const qsizetype count = qsizetype(std::min<qint64>(due, m_piece->bytes.size() - m_offset));
        m_write(QByteArrayView(m_piece->bytes).sliced(m_offset, count));
        m_sent += count;
        due -= count;
        m_offset += count;
        // This also drops a piece with no bytes, such as a last stamp with nothing after it.
        if (m_offset == m_piece->bytes.size())
            m_piece.reset();
    }
}

} // namespace sim
