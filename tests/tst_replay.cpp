// The simulator playing a capture back: the capture read as the console wrote
// it (with times, the times taken off again), and played to the real console
// over a pseudo-terminal byte for byte, at line speed or at the recorded times,
// again at each opening.
#include "console/Remembered.h"
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/LineTests.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"
#include "tools/sim/Replay.h"
#include "tools/sim/Simulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <termios.h>

using namespace testing;

namespace {

// Checks the parser directly from a table of captures, then runs the simulator against a console
// on port 1 and judges the result by the console's own capture file. In the timed tests the
// simulator starts first, then the console's capture, and only then is the port opened, so the
// file misses no byte. watchArrivals polls the file's size into an Arrivals, whose whenHeld turns
// a byte count into a time to compare. This plain struct is the form in which expected and parsed
// pieces are compared.
struct Piece {
    qint64 atMs;
    QByteArray bytes;
};

} // namespace

// The macro has to stand at global scope, which is why the unnamed namespace is closed before it
// and opened again after. It lets QList<Piece> be a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<Piece>)

namespace {

// Copies each parsed piece into the local struct, so the test can take a size and index the result
// beside its expected list.
QList<Piece> piecesOf(const sim::Recording &recording)
{
    QList<Piece> pieces;
    for (const sim::Piece &piece : recording.pieces)
        pieces.append({piece.atMs, piece.bytes});
    return pieces;
}

// When each length of the console's received bytes was first seen.
struct Arrivals {
    QByteArray bytes;
    QList<QPair<qint64, qsizetype>> seen; // ms since the port opened, bytes held
    // Gives the first sample that holds at least count bytes, or -1 if none does. With samples (5,
    // 0), (40, 7), (440, 15), whenHeld(8) is 440. Since a -1 would spoil a difference of two
    // times, callers compare the bytes received before they subtract.
    qint64 whenHeld(qsizetype count) const
    {
        for (const auto &[ms, held] : seen) {
            if (held >= count)
                return ms;
        }
        return -1;
    }
};

// Expects the console to be capturing to captureFile already. It opens the port itself, after
// starting the clock, and gives up after 20 seconds; the result then holds fewer bytes than
// expected and the caller's comparison fails.
Arrivals watchArrivals(ConsoleFixture &console, const QString &captureFile, qsizetype expected)
{
    Arrivals arrivals;
    QElapsedTimer clock;
    clock.start();
    console.openPort(1);
    while (QFile(captureFile).size() < expected && clock.elapsed() < 20000) {
        const qsizetype held = QFile(captureFile).size();
        // Only a changed size is kept, so each entry carries the earliest time at which that
        // length was seen.
        if (arrivals.seen.isEmpty() || arrivals.seen.last().second != held)
            arrivals.seen.append({clock.elapsed(), held});
        // Handles events while it waits, so the console can go on reading the port between two
        // looks at the file.
        QTest::qWait(2);
    }
    // The size that ends the loop was seen only by the loop's condition and is not in the list
    // yet. Without this entry whenHeld(expected) would be -1 after a complete run.
    arrivals.seen.append({clock.elapsed(), QFile(captureFile).size()});
    QFile file(captureFile);
    if (file.open(QIODevice::ReadOnly))
        arrivals.bytes = file.readAll();
    return arrivals;
}

// Returns the path even when writing failed. A failure only prints a warning here, and shows in
// the test that uses the file.
QString written(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

} // namespace

// Qt Test pairs a slot with its rows by name: the slot with _data runs first, then the test once
// for each row. Rename both together, or QFETCH finds no data.
class ReplayTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void capturesAreReadAsWritten_data();
    void capturesAreReadAsWritten();
    void bitsPerByteFollowTheFrame();
    void aCaptureIsPlayedByteForByteAtLineSpeed();
    void aCaptureWithTimesPlaysAtItsTimesAtEachOpening();
    void onlyARegularFileIsPlayed_data();
    void onlyARegularFileIsPlayed();
    void aLongCaptureStartsAtOnceAndSignalsAreAnswered();
};

void ReplayTest::capturesAreReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("capture");
    QTest::addColumn<bool>("withTimes");
    QTest::addColumn<QList<Piece>>("pieces"); // empty with a refusal
    QByteArray everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte.append(char(value));
    QTest::newRow("as it is") << everyByte << false << QList<Piece>{{0, everyByte}};
    // Times count from the first stamp: 01.534 - 01.234 gives 300 ms and 02.000 - 01.234 gives 766
    // ms, not the 466 ms since the line before.
    QTest::newRow("times taken off, relative to the first")
        << QByteArray("[2026-12-24 03:00:01.234] AT\r\n[2026-12-24 03:00:01.534] OK\r\n[2026-12-24 03:00:02.000] end")
        << true << QList<Piece>{{0, "AT\r\n"}, {300, "OK\r\n"}, {766, "end"}};
    QTest::newRow("lines of one moment are one piece")
        << QByteArray("[2026-12-24 03:00:01.000] a\n[2026-12-24 03:00:01.000] b\n") << true
        << QList<Piece>{{0, "a\nb\n"}};
    QTest::newRow("a line without a time goes with the one before")
        << QByteArray("[2026-12-24 03:00:01.000] a\nno time\n[2026-12-24 03:00:01.010] b\n") << true
        << QList<Piece>{{0, "a\nno time\n"}, {10, "b\n"}};
    // The lengths are given because a plain literal would end at the NUL. Each stamp with its
    // space is 26 bytes, so the capture is 26 + 30 + 26 + 2 = 84, and its first piece 2 + 26 + 2 =
    // 30.
    QTest::newRow("NUL and a bracket inside a line stay; a lone CR ends a line")
        << QByteArray("[2026-12-24 03:00:01.000] \0 [2026-12-24 03:00:01.200] x\r[2026-12-24 03:00:01.500] y\n", 84)
        << true << QList<Piece>{{0, QByteArray("\0 [2026-12-24 03:00:01.200] x\r", 30)}, {500, "y\n"}};
    QTest::newRow("over midnight") << QByteArray("[2026-12-24 23:59:59.900] a\n[2026-12-25 00:00:00.100] b\n") << true
                                   << QList<Piece>{{0, "a\n"}, {200, "b\n"}};
    QTest::newRow("with their offsets, as the console writes them")
        << QByteArray("[2026-12-24 03:00:01.234+08:00] AT\r\n[2026-12-24 03:00:01.534+08:00] OK\r\n") << true
        << QList<Piece>{{0, "AT\r\n"}, {300, "OK\r\n"}};
    // Summer time ends: the offsets tell the second 02:00 from the first.
    QTest::newRow("the clocks go back, with offsets")
        << QByteArray("[2026-10-25 02:59:59.000+02:00] a\n[2026-10-25 02:00:00.000+01:00] b\n") << true
        << QList<Piece>{{0, "a\n"}, {1000, "b\n"}};
    // Without offsets the hour back plays at once, and the lines after it keep their spacing.
    QTest::newRow("the clocks go back, without offsets")
        << QByteArray("[2026-10-25 02:59:59.000] a\n[2026-10-25 02:00:00.000] b\n[2026-10-25 02:00:00.500] c\n") << true
        << QList<Piece>{{0, "a\n"}, {0, "b\n"}, {500, "c\n"}};
    // A time that the local clock skipped (spring forward) is still a time.
    QTest::newRow("a time in the hour summer time skips")
        << QByteArray("[2026-03-29 01:59:59.900] a\n[2026-03-29 02:30:00.000] b\n") << true
        << QList<Piece>{{0, "a\n"}, {sim::kMaxLineWaitMs, "b\n"}};
    // The wait before b is cut to kMaxLineWaitMs. The line c has the same stamp as b, adds no wait
    // and joins its piece.
    QTest::newRow("a clock far ahead waits the longest wait, no more")
        << QByteArray("[2026-12-24 03:00:01.000] a\n[9999-12-31 23:59:59.999] b\n[9999-12-31 23:59:59.999] c\n") << true
        << QList<Piece>{{0, "a\n"}, {sim::kMaxLineWaitMs, "b\nc\n"}};
    // There is no month 13, so the line keeps its bracketed text and goes with the piece before
    // it.
    QTest::newRow("a stamp that is no time is data")
        << QByteArray("[2026-12-24 03:00:01.000] a\n[2026-13-24 03:00:01.500] b\n") << true
        << QList<Piece>{{0, "a\n[2026-13-24 03:00:01.500] b\n"}};
    QTest::newRow("lines that end with CR alone keep their times")
        << QByteArray("[2026-12-24 03:00:01.000+08:00] a\r[2026-12-24 03:00:01.400+08:00] b\r") << true
        << QList<Piece>{{0, "a\r"}, {400, "b\r"}};
    // An empty list beside a capture that has bytes stands for a refusal; here times are asked for
    // and no line has one.
    QTest::newRow("no times to play by") << QByteArray("AT\r\nOK\r\n") << true << QList<Piece>{};
    QTest::newRow("times that would be played as data")
        << QByteArray("[2026-12-24 03:00:01.000+08:00] AT\r\n") << false << QList<Piece>{};
    // Empty input is no refusal: it reads as a recording without pieces.
    QTest::newRow("empty") << QByteArray() << true << QList<Piece>{};
}

void ReplayTest::capturesAreReadAsWritten()
{
    QFETCH(QByteArray, capture);
    QFETCH(bool, withTimes);
    QFETCH(QList<Piece>, pieces);
    QString error;
    const std::optional<sim::Recording> recording = sim::readRecording(capture, withTimes, &error);
    // The refusal has to name the opposite choice of --times, so the message tells the user how
    // the capture can be played.
    if (pieces.isEmpty() && !capture.isEmpty()) {
        QVERIFY(!recording);
        QVERIFY2(error.contains(withTimes ? QStringLiteral("play it without --times")
                                          : QStringLiteral("play it with --times")),
                 qPrintable(error));
        return;
    }
    // Must pass before the optional is dereferenced below; a failed QVERIFY returns from the test.
    QVERIFY2(recording, qPrintable(error));
    const QList<Piece> read = piecesOf(*recording);
    // (Lines of one moment are joined in memory; "at once" rows keep theirs apart by content.)
    QByteArray joined;
    // Neighbouring expected pieces with equal times are merged as the parser does it: {0, a}, {0,
    // b}, {500, c} becomes {0, ab}, {500, c}. The rows can so list lines one by one.
    QList<Piece> expected;
    for (const Piece &piece : pieces) {
        if (!expected.isEmpty() && expected.last().atMs == piece.atMs)
            expected.last().bytes += piece.bytes;
        else
            expected.append(piece);
    }
    pieces = expected;
    // Comes before the loop, which indexes both lists by the same i.
    QCOMPARE(read.size(), pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QCOMPARE(read.at(i).atMs, pieces.at(i).atMs);
        QCOMPARE(read.at(i).bytes, pieces.at(i).bytes);
    }
}

void ReplayTest::bitsPerByteFollowTheFrame()
{
    // One start bit, the data bits, a parity bit if PARENB is set, and one stop bit, or two with
    // CSTOPB. So CS8 is 1 + 8 + 1 = 10, and with parity and two stop bits 1 + 8 + 1 + 2 = 12.
    QCOMPARE(sim::bitsPerByte(CS8), 10);
    QCOMPARE(sim::bitsPerByte(CS7 | PARENB), 10);
    QCOMPARE(sim::bitsPerByte(CS8 | PARENB | CSTOPB), 12);
    QCOMPARE(sim::bitsPerByte(CS5), 7);
}

void ReplayTest::aCaptureIsPlayedByteForByteAtLineSpeed()
{
    QTemporaryDir folder;
    // Every byte value four times, 1024 bytes: control characters such as XON, XOFF, CR and NUL
    // must come through unchanged.
    QByteArray field;
    for (int round = 0; round < 4; ++round) {
        for (int value = 0; value < 256; ++value)
            field.append(char(value));
    }
    sim::Options options;
    options.port = 1;
    options.replayFile = written(folder, QStringLiteral("field.log"), field);
    sim::Simulator simulator(options);
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));

    ConsoleFixture console;
    console.choose(IDC_BAUD, 0); // 9600 baud: 960 bytes a second
    const QString heard = folder.filePath(QStringLiteral("heard.log"));
    QVERIFY(console.dlg().capture().start(heard, true));
    const Arrivals arrivals = watchArrivals(console, heard, field.size());
    QCOMPARE(arrivals.bytes, field);
    // No faster than the line: the last byte at least (1024 - 1) / 960 s after the first.
    const qint64 took = arrivals.whenHeld(field.size()) - arrivals.whenHeld(1);
    // 1023 / 960 s is about 1066 ms. The bound is lower because the first byte may be noticed
    // late, which shortens the measured time.
    QVERIFY2(took >= 1000, qPrintable(QStringLiteral("played in %1 ms").arg(took)));
}

void ReplayTest::aCaptureWithTimesPlaysAtItsTimesAtEachOpening()
{
    QTemporaryDir folder;
    const QByteArray capture = "[2026-12-24 03:00:01.000] first\r\n"
                               "[2026-12-24 03:00:01.400] second\r\n"
                               "[2026-12-24 03:00:01.800] third\r\n";
    const QByteArray played = "first\r\nsecond\r\nthird\r\n";
    sim::Options options;
    options.port = 1;
    options.replayFile = written(folder, QStringLiteral("field.log"), capture);
    options.replayTimes = true;
    sim::Simulator simulator(options);
    QString error;
    QVERIFY2(simulator.start(&error), qPrintable(error));

    ConsoleFixture console;
    for (int opening = 0; opening < 2; ++opening) {
        // A new file for each opening, so its size counts from zero and holds only that round.
        const QString heard = folder.filePath(QStringLiteral("heard-%1.log").arg(opening));
        QVERIFY(console.dlg().capture().start(heard, true));
        const Arrivals arrivals = watchArrivals(console, heard, played.size());
        QCOMPARE(arrivals.bytes, played);
        // The first byte of "second" is at index 7, so it has arrived once 8 bytes are held.
        const qint64 second = arrivals.whenHeld(played.indexOf("second") + 1) - arrivals.whenHeld(1);
        const qint64 third = arrivals.whenHeld(played.indexOf("third") + 1) - arrivals.whenHeld(1);
        // The recorded gaps are 400 and 800 ms; 50 ms are allowed for a first byte seen late. Only
        // playing too early fails, as a loaded machine may be slower.
        QVERIFY2(second >= 350 && third >= 750,
                 qPrintable(QStringLiteral("second after %1 ms, third after %2 ms").arg(second).arg(third)));
        console.dlg().capture().stop();
        console.click(IDC_CLOSE); // and the next opening hears it all again
    }
}

void ReplayTest::onlyARegularFileIsPlayed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("withTimes");
    QTest::newRow("a pipe") << QStringLiteral("fifo") << false;
    QTest::newRow("a pipe, with times") << QStringLiteral("fifo") << true;
    QTest::newRow("an endless device") << QStringLiteral("/dev/zero") << false;
}

// A pipe would hold the simulator with its link published; /dev/zero would be
// read until memory ran out.
void ReplayTest::onlyARegularFileIsPlayed()
{
    QFETCH(QString, path);
    QFETCH(bool, withTimes);
    QTemporaryDir folder;
    // "fifo" is a marker in the rows, replaced here by a real pipe in the temporary folder; the
    // device path is used as it stands.
    if (path == QStringLiteral("fifo")) {
        path = folder.filePath(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    sim::Options options;
    options.port = 1;
    options.replayFile = path;
    options.replayTimes = withTimes;
    sim::Simulator simulator(options);
    QString error;
    QVERIFY(!simulator.start(&error));
    QVERIFY2(error.contains(QStringLiteral("is not a regular file")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(Pty::linkPath(1))); // no link left behind
}

// The capture is read as it plays: a million lines play from the start at
// once, and the simulator ends at SIGTERM while it plays.
void ReplayTest::aLongCaptureStartsAtOnceAndSignalsAreAnswered()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.log"));
    {
        // The block ends the file's life before the simulator starts, so the buffered end is
        // flushed to disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block;
        // All lines carry one stamp, so the recorded times put no wait between them.
        for (int line = 0; line < 1000; ++line)
            block += QByteArrayLiteral("[2026-12-24 03:00:01.000+01:00] line\r\n");
        for (int round = 0; round < 1000; ++round)
            QCOMPARE(file.write(block), block.size());
    }
    // A process of its own, since SIGTERM sent to an in-process simulator would reach the test
    // program itself.
    QProcess simulator;
    simulator.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/kelvaro-sim"),
        {QStringLiteral("--port"), QStringLiteral("1"), QStringLiteral("--replay"), path, QStringLiteral("--times")});
    QVERIFY(simulator.waitForStarted());
    // A failed check returns early; the guard then still ends the process, before the QProcess is
    // destroyed.
    const auto stop = qScopeGuard([&] {
        simulator.kill();
        simulator.waitForFinished();
    });
    QByteArray said;
    // Each read takes the output away, so the pieces are added up: the word may arrive split over
    // two tries.
    QTRY_VERIFY2((said += simulator.readAllStandardOutput()).contains("plays"),
                 simulator.readAllStandardError().constData());
    ConsoleFixture console;
    console.openPort(1);
    QTRY_VERIFY(console.heldBytes().startsWith("line\r\nline\r\n"));
    console.click(IDC_CLOSE); // else the end of the line is said in a box
    ::kill(static_cast<pid_t>(simulator.processId()), SIGTERM);
    QTRY_COMPARE(simulator.state(), QProcess::NotRunning);
    // A process that dies of an unhandled SIGTERM is reported as CrashExit, so NormalExit shows
    // that the simulator took the signal and ended by itself.
    QCOMPARE(simulator.exitStatus(), QProcess::NormalExit);
}

KELVARO_TEST_MAIN(ReplayTest)
#include "tst_replay.moc"
