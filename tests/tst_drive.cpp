// Driving by holding a key: the drive's moves on a fake clock against the
// simulator's car (a seeded walk of presses, releases, auto-repeats, focus
// losses and a closed line), the speed sliders' writes, the car's answers
// and round trip, the real panel's keys and a gamepad. (The console driving
// the simulator's car on a real line is in tst_sim.)
#include "commands/CarCommands.h"
#include "console/CarLink.h"
#include "console/DriveControl.h"
#include "console/DrivePanel.h"
#include "console/Gamepads.h"
#include "console/ReceiveLog.h"
#include "console/Remembered.h"
#include "serial/CommError.h"
#include "tests/support/TestMain.h"
#include "tools/sim/CarModel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>

#ifdef KELVARO_WITH_GAMEPADS
#include <SDL.h>
#endif

using namespace testing;
using commands::Motion;
using console::CarLink;
using console::CarStatus;
using console::DriveControl;

namespace {

QByteArray move(const char *word, int timeMs = 250)
{
    return QByteArray(R"({"Car":")") + word + R"(","Time":")" + QByteArray::number(timeMs) + R"("})";
}

QByteArray speeds(int left, int right)
{
    return R"({"Car":"SetSpeed","Value":[)" + QByteArray::number(left) + ',' + QByteArray::number(right) + "]}";
}

// The drive's writes go to the simulator's car, as the line would carry them.
struct DrivenCar {
    DriveControl drive;
    sim::CarModel car;
    qint64 now = 0;
    bool lineOpen = true;
    QList<std::pair<qint64, QByteArray>> written; // what reached the car

    // A write to a closed line fails, and the panel then forgets the keys.
    void take(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return;
        if (!lineOpen) {
            drive.lineClosed();
            return;
        }
        written.append({now, bytes});
        car.handle(bytes, now);
    }
    // The clock runs to `until`, the drive's clock firing when it is due.
    void runTo(qint64 until)
    {
        while (drive.nextMoveAt() > 0 && drive.nextMoveAt() <= until) {
            now = std::max(now, drive.nextMoveAt());
            take(drive.tick(now));
        }
        now = until;
        car.settle(now);
    }
    bool carMoves() const
    {
        const QString &motion = car.state().motion;
        return motion != QLatin1String("Stopped") && motion != QLatin1String("Brake");
    }
};

// Steps of a drive at their times, and writes at theirs.
using Steps = QList<std::pair<qint64, QByteArray>>;
using Writes = QList<std::pair<qint64, QByteArray>>;

} // namespace

class DriveTest : public QObject {
    Q_OBJECT

private slots:
    // Each test's panel starts from the specified choices.
    void init() { console::remembered().clear(); }

    void aHeldKeyMovesTheCarUntilItIsLetGo_data();
    void aHeldKeyMovesTheCarUntilItIsLetGo();
    void aWalkOfKeysKeepsTheCarToTheKeysHeld();
    void aLateClockNeitherBurstsNorStopsTheCar();
    void speedsAreThrottledAndTheLastOneAlwaysWritten();
    void answersGiveTheRoundTripAndTheLost();
    void carStatusIsReadOnlyFromTheCarsStatusLines_data();
    void carStatusIsReadOnlyFromTheCarsStatusLines();

    void thePanelsKeysDriveAndTheirRepeatsDoNot();
    void thePanelStopsTheCarWhenItLosesTheKeys();
    void aStalledLineGetsTheBrakeAloneOnceItDrains();
    void theKeyboardsRepeatSplitByABusyMachineIsNoRelease();
    void aKeyDownBeforeThePanelWasActiveDrivesNothing();
    void aFailedWriteEndsTheDriveAndIsSaidInThePanel();
    void theSlidersSetBothWheelsTogetherOrEach();
    void aGamepadDrivesAsTheKeysDo();
};

void DriveTest::aHeldKeyMovesTheCarUntilItIsLetGo_data()
{
    // Steps: "+F" press, "-F" release, "r" an unmarked repeat (a second press
    // of a key held), "x" every key let go (the focus went), "B" the brake key;
    // then the writes expected, at their times.
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Writes>("writes");
    QTest::newRow("press, hold, release")
        << Steps{{0, "+F"}, {250, "-F"}}
        << Writes{{0, move("Forward")}, {100, move("Forward")}, {200, move("Forward")}, {250, move("Brake")}};
    QTest::newRow("a repeat changes nothing") << Steps{{0, "+L"}, {30, "rL"}, {60, "rL"}, {150, "-L"}}
                                              << Writes{{0, move("Left")}, {100, move("Left")}, {150, move("Brake")}};
    QTest::newRow("the last key pressed drives, then the one still held")
        << Steps{{0, "+F"}, {50, "+L"}, {120, "-L"}, {180, "-F"}}
        << Writes{{0, move("Forward")}, {50, move("Left")}, {120, move("Forward")}, {180, move("Brake")}};
    QTest::newRow("a key let go that does not drive changes nothing")
        << Steps{{0, "+F"}, {10, "+R"}, {50, "-F"}, {115, "-R"}}
        << Writes{{0, move("Forward")}, {10, move("Right")}, {110, move("Right")}, {115, move("Brake")}};
    QTest::newRow("the focus goes: a brake, and no key held after")
        << Steps{{0, "+B"}, {0, "+F"}, {40, "x"}, {60, "-F"}}
        << Writes{{0, move("Brake")}, {0, move("Forward")}, {40, move("Brake")}};
    QTest::newRow("the brake key brakes a held drive and an idle car alike")
        << Steps{{0, "+F"}, {30, "+B"}, {50, "-F"}, {70, "+B"}}
        << Writes{{0, move("Forward")}, {30, move("Brake")}, {70, move("Brake")}};
    QTest::newRow("nothing held, nothing lost: no brake") << Steps{{0, "x"}, {10, "-F"}} << Writes{};
}

void DriveTest::aHeldKeyMovesTheCarUntilItIsLetGo()
{
    QFETCH(Steps, steps);
    QFETCH(Writes, writes);
    const QMap<char, Motion> motions{
        {'F', Motion::Forward}, {'L', Motion::Left}, {'R', Motion::Right}, {'B', Motion::Brake}};
    DrivenCar car;
    for (const auto &[at, step] : steps) {
        car.runTo(at);
        if (step == "x")
            car.take(car.drive.stop());
        else if (step[0] == '-')
            car.take(car.drive.release(motions.value(step[1]), at));
        else
            car.take(car.drive.press(motions.value(step[1]), at));
    }
    car.runTo(steps.constLast().first);
    QCOMPARE(car.written, writes);
}

void DriveTest::aWalkOfKeysKeepsTheCarToTheKeysHeld()
{
    // The car moves exactly while a key is held, and the way of the last one
    // pressed; with the line gone it stops by itself within a move's time.
    const quint32 seed = qEnvironmentVariableIsSet("KELVARO_DRIVE_SEED")
        ? qEnvironmentVariable("KELVARO_DRIVE_SEED").toUInt()
        : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const Motion ways[] = {Motion::Forward, Motion::Backward, Motion::Left, Motion::Right, Motion::Brake};
    for (int walk = 0; walk < 40; ++walk) {
        DrivenCar car;
        const int period = 20 + int(random.bounded(200));
        car.drive.setTiming({period, period + 20 + int(random.bounded(300))});
        QList<Motion> held; // the model: keys down, in the order pressed
        qint64 coastsUntil = 0; // a move that a closed line left to run out
        QStringList steps;
        for (int step = 0; step < 200; ++step) {
            car.runTo(car.now + random.bounded(80));
            const Motion way = ways[random.bounded(5)];
            const int action = int(random.bounded(10));
            if (action < 4) {
                steps << QStringLiteral("+%1").arg(console::motionWord(way));
                car.take(car.drive.press(way, car.now));
                if (way == Motion::Brake)
                    held.clear();
                else if (!held.contains(way))
                    held.append(way);
            } else if (action < 8) {
                steps << QStringLiteral("-%1").arg(console::motionWord(way));
                car.take(car.drive.release(way, car.now));
                held.removeOne(way);
            } else if (action == 8) {
                steps << QStringLiteral("focus lost");
                car.take(car.drive.stop());
                held.clear();
            } else {
                steps << QStringLiteral("line closed");
                car.drive.lineClosed();
                car.lineOpen = false;
                coastsUntil = car.car.state().until;
            }
            if (!car.lineOpen)
                held.clear(); // no press gets through
            const QString context = QStringLiteral("seed %1, walk %2, after %3")
                                        .arg(seed)
                                        .arg(walk)
                                        .arg(steps.mid(std::max<qsizetype>(0, steps.size() - 8)).join(u' '));
            for (const qint64 later : {qint64(0), qint64(period / 2), qint64(period - 1)}) {
                car.runTo(car.now + later);
                if (!car.lineOpen) {
                    // Nothing reaches the car; it runs out its last move.
                    if (!car.written.isEmpty() && car.now >= car.written.constLast().first + car.drive.timing().timeMs)
                        QVERIFY2(!car.carMoves(), qPrintable(context));
                    continue;
                }
                QCOMPARE(car.drive.driving().has_value(), !held.isEmpty());
                if (held.isEmpty() && car.now < coastsUntil)
                    continue;
                QVERIFY2(car.carMoves() == !held.isEmpty(), qPrintable(context));
                if (!held.isEmpty())
                    QCOMPARE(car.car.state().motion, console::motionWord(held.constLast()));
            }
            if (!car.lineOpen && random.bounded(4) == 0) {
                car.lineOpen = true; // the port opened again
                steps << QStringLiteral("line open");
            }
        }
    }
}

void DriveTest::aLateClockNeitherBurstsNorStopsTheCar()
{
    // The panel's timer comes late on a busy window: the next move keeps to
    // whole periods from the press, and a period missed whole is not made up.
    DriveControl drive;
    QCOMPARE(drive.press(Motion::Forward, 0), move("Forward"));
    QCOMPARE(drive.tick(130), move("Forward")); // 30 late
    QCOMPARE(drive.nextMoveAt(), 200);
    QVERIFY(drive.tick(199).isEmpty());
    QCOMPARE(drive.tick(520), move("Forward")); // three periods missed
    QCOMPARE(drive.nextMoveAt(), 620);
    QVERIFY(drive.tick(521).isEmpty());

    // A time that would not outlast the period gets the least slack.
    drive.setTiming({200, 100});
    QCOMPARE(drive.timing().timeMs, 200 + DriveControl::kMinSlackMs);
}

void DriveTest::speedsAreThrottledAndTheLastOneAlwaysWritten()
{
    DriveControl drive;
    QList<std::pair<qint64, QByteArray>> written;
    const auto take = [&](qint64 at, const QByteArray &bytes) {
        if (!bytes.isEmpty())
            written.append({at, bytes});
    };
    // A drag: a value every 10 ms for 450 ms, from 0 up.
    for (qint64 at = 0; at <= 450; at += 10) {
        take(at, drive.tickSpeeds(at));
        take(at, drive.setSpeeds(int(at / 10), int(at / 10), at));
    }
    for (qint64 at = 460; at <= 1000; at += 10)
        take(at, drive.tickSpeeds(at));
    const QList<std::pair<qint64, QByteArray>> expected{
        {0, speeds(0, 0)}, {200, speeds(19, 19)}, {400, speeds(39, 39)}, {600, speeds(45, 45)}};
    QCOMPARE(written, expected);
    QCOMPARE(drive.nextSpeedsAt(), 0);
    // The same value again writes nothing; after a closed line it is written anew.
    QVERIFY(drive.setSpeeds(45, 45, 2000).isEmpty());
    drive.lineClosed();
    QCOMPARE(drive.setSpeeds(45, 45, 2001), speeds(45, 45));
}

void DriveTest::answersGiveTheRoundTripAndTheLost()
{
    CarLink link;
    const auto status = [](const char *motion, qint64 left) {
        return CarStatus{QString::fromLatin1(motion), 250, 250, left};
    };
    // Moves every 100 ms answered 12 ms later; a status the car sends of
    // itself in between is no answer.
    for (int i = 0; i < 5; ++i) {
        link.moveWritten(QStringLiteral("Forward"), 250, 1000 + i * 100);
        link.statusArrived(status("Forward", 250), 1012 + i * 100);
        link.statusArrived(status("Forward", 200), 1062 + i * 100); // telemetry
    }
    CarLink::Health health = link.health(1500);
    QCOMPARE(health.roundTripMs, std::optional<qint64>(12));
    QCOMPARE(health.lost, 0);
    QCOMPARE(health.moves, 5);
    QVERIFY(!health.quiet);
    QCOMPARE(health.car->motion, QStringLiteral("Forward"));
    QCOMPARE(health.car->timeLeftMs, 200 - (1500 - 1462));

    // Two moves go unanswered, the third is answered: the two are lost at once.
    link.moveWritten(QStringLiteral("Forward"), 250, 1500);
    link.moveWritten(QStringLiteral("Forward"), 250, 1600);
    link.moveWritten(QStringLiteral("Brake"), 250, 1650);
    link.statusArrived(status("Brake", 250), 1680);
    health = link.health(1700);
    QCOMPARE(health.lost, 2);
    QCOMPARE(health.moves, 8);
    QVERIFY(!health.quiet);

    // The car falls silent: what is written goes unanswered, and the link is quiet.
    link.moveWritten(QStringLiteral("Left"), 250, 2000);
    QVERIFY(!link.health(2999).quiet);
    health = link.health(3000);
    QVERIFY(health.quiet);
    QCOMPARE(health.lost, 3);
    QCOMPARE(health.car->motion, QStringLiteral("Stopped")); // its last status ran out
    // It answers again.
    link.moveWritten(QStringLiteral("Left"), 250, 3100);
    link.statusArrived(status("Left", 250), 3110);
    QVERIFY(!link.health(3200).quiet);
    // Counts cover the last ten seconds.
    QCOMPARE(link.health(13200).moves, 0);
}

void DriveTest::carStatusIsReadOnlyFromTheCarsStatusLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("isStatus");
    QTest::addColumn<QString>("motion");
    QTest::newRow("status") << QByteArray(R"({"Car":"Status","Left":200,"Motion":"Left","Right":180,"TimeLeft":90})")
                            << true << QStringLiteral("Left");
    QTest::newRow("an error of the car") << QByteArray(R"({"Car":"Error","Reason":"Status"})") << false << QString();
    QTest::newRow("the module's answer") << QByteArray("+CHN:11") << false << QString();
    QTest::newRow("cut JSON") << QByteArray(R"({"Car":"Status","Motion":"Le)") << false << QString();
    QTest::newRow("no motion") << QByteArray(R"({"Car":"Status","Motion":3})") << false << QString();
    QTest::newRow("bytes of any value") << QByteArray("{\xff\x00\"Status\"", 11) << false << QString();
}

void DriveTest::carStatusIsReadOnlyFromTheCarsStatusLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, isStatus);
    QFETCH(QString, motion);
    const std::optional<CarStatus> status = console::carStatusOf(line);
    QCOMPARE(status.has_value(), isStatus);
    if (status) {
        QCOMPARE(status->motion, motion);
        QCOMPARE(status->left, 200);
        QCOMPARE(status->right, 180);
        QCOMPARE(status->timeLeftMs, 90);
    }
}

namespace {

// The panel's line: what it wrote, or a failure like a closed port's.
struct RecordingLine final : console::DrivePanel::Line {
    QList<QByteArray> written;
    QList<qint64> times;
    QElapsedTimer clock;
    bool fails = false;
    RecordingLine() { clock.start(); }
    void write(const QByteArray &bytes) override
    {
        if (fails)
            throw CommError(QStringLiteral("串口没有打开。"));
        written.append(bytes);
        times.append(clock.elapsed());
    }
    int baudRate() const override { return 9600; }
    qint64 stalled = 0; // bytes the line has not taken
    qint64 unsent() const override { return stalled; }
};

struct PanelFixture {
    QWidget owner;
    console::FieldExchange exchange{base::TextCodec::forLocale()};
    console::TextField receive;
    console::ReceiveLog log{receive, exchange};
    RecordingLine line;
    console::DrivePanel *panel = new console::DrivePanel(log, line, &owner);
    QWidget elsewhere;

    PanelFixture()
    {
        owner.show();
        panel->show();
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel));
    }
    // Another window takes the keys.
    bool focusElsewhere()
    {
        elsewhere.show();
        elsewhere.activateWindow();
        return QTest::qWaitForWindowActive(&elsewhere);
    }
    void key(QWidget *to, QEvent::Type type, int key, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(to, &event);
    }
};

} // namespace

void DriveTest::thePanelsKeysDriveAndTheirRepeatsDoNot()
{
    PanelFixture fixture;
    console::DrivePanel &panel = *fixture.panel;
    // A box that the arrows step keeps them: they step it and drive nothing.
    panel.periodBox()->setFocus();
    const int period = panel.periodBox()->value();
    QTest::keyClick(panel.periodBox(), Qt::Key_Up);
    QTest::keyClick(panel.periodBox(), Qt::Key_Up);
    QTest::keyClick(panel.periodBox(), Qt::Key_Down);
    QTest::keyClick(panel.timeBox(), Qt::Key_Left);
    QCOMPARE(panel.periodBox()->value(), period + panel.periodBox()->singleStep());
    QVERIFY(!panel.writesPending());
    QCOMPARE(fixture.line.written, QList<QByteArray>{});
    // Anywhere else they drive, and so do W, A, S, D in the box.
    panel.togetherBox()->setFocus();
    QTest::keyPress(panel.togetherBox(), Qt::Key_Up);
    QCOMPARE(fixture.line.written, QList<QByteArray>{move("Forward")});
    QVERIFY(panel.directionButton(Motion::Forward)->isDown());
    // Held on while the focus goes to the box, it is still let go there.
    panel.periodBox()->setFocus();
    // The system's repeat, a release and a press marked as such, writes nothing.
    for (int i = 0; i < 5; ++i) {
        fixture.key(panel.periodBox(), QEvent::KeyRelease, Qt::Key_Up, true);
        fixture.key(panel.periodBox(), QEvent::KeyPress, Qt::Key_Up, true);
    }
    QCOMPARE(fixture.line.written.size(), 1);
    // The panel's clock writes the moves while the key is down.
    QTRY_VERIFY(fixture.line.written.size() >= 3);
    QCOMPARE(fixture.line.written.count(move("Forward")), fixture.line.written.size());
    // W, A, S, D as the arrows; the release brakes.
    QTest::keyPress(panel.periodBox(), Qt::Key_A);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Left"));
    QTest::keyRelease(panel.periodBox(), Qt::Key_A);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Forward"));
    QTest::keyRelease(panel.periodBox(), Qt::Key_Up);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
    QVERIFY(!panel.writesPending()); // nothing more to come
    QVERIFY(!panel.directionButton(Motion::Forward)->isDown());
    // A direction button held under the mouse drives as its key does.
    QTest::mousePress(panel.directionButton(Motion::Right), Qt::LeftButton);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Right"));
    QTest::mouseRelease(panel.directionButton(Motion::Right), Qt::LeftButton);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
    // With Ctrl the keys are not the drive's.
    const qsizetype before = fixture.line.written.size();
    QTest::keyClick(panel.periodBox(), Qt::Key_Up, Qt::ControlModifier);
    QVERIFY(!panel.writesPending());
    QCOMPARE(fixture.line.written.size(), before);

    // A tap: the brake follows the move only once the move has crossed the
    // line (31 bytes at 9600 baud, 33 ms) and the line has been quiet, or the
    // car would take the two as one command it cannot read. So with every write.
    QTest::keyPress(&panel, Qt::Key_Up);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Forward"));
    QTest::keyRelease(&panel, Qt::Key_Up); // at once after the move
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
    QCOMPARE(fixture.line.written.at(fixture.line.written.size() - 2), move("Forward"));
    for (qsizetype i = 1; i < fixture.line.times.size(); ++i) {
        const qint64 crossing = (fixture.line.written[i - 1].size() * 10 * 1000 + 9599) / 9600;
        const qint64 apart = fixture.line.times[i] - fixture.line.times[i - 1];
        QVERIFY2(apart >= crossing + console::DrivePanel::kQuietMs - 1,
                 qPrintable(QStringLiteral("writes %1 ms apart").arg(apart)));
    }
}

// A link that stalls (the line takes nothing) while a key is held: no move
// goes into it, and once it drains the brake goes alone, not behind the
// moves run together into one command the car cannot read.
void DriveTest::aStalledLineGetsTheBrakeAloneOnceItDrains()
{
    PanelFixture fixture;
    console::DrivePanel &panel = *fixture.panel;
    fixture.line.stalled = 31;
    QTest::keyPress(&panel, Qt::Key_Up);
    // Moves the clock would have written: its next one moves on a period each.
    const qint64 first = panel.control().nextMoveAt();
    QTRY_VERIFY(panel.control().nextMoveAt() >= first + 4 * panel.control().timing().periodMs);
    QTest::keyRelease(&panel, Qt::Key_Up);
    QTRY_VERIFY(!panel.control().driving()); // let go, past the keyboard's repeat gap
    QCOMPARE(fixture.line.written, QList<QByteArray>{});
    QVERIFY(panel.writesPending());
    fixture.line.stalled = 0;
    QTRY_VERIFY(!panel.writesPending());
    QCOMPARE(fixture.line.written, QList<QByteArray>{move("Brake")});
}

// On a busy machine X's repeat (a release and a press every 40 ms) comes
// unmarked, the pair split: no brake, no extra move; the moves stay the
// panel's clock's. A real release brakes within the gap.
void DriveTest::theKeyboardsRepeatSplitByABusyMachineIsNoRelease()
{
    PanelFixture fixture;
    console::DrivePanel &panel = *fixture.panel;
    QElapsedTimer held;
    held.start();
    QTest::keyPress(&panel, Qt::Key_Up);
    for (int i = 0; i < 8; ++i) {
        // A repeat between each two of the clock's moves, and one on its heels.
        const qsizetype moves = fixture.line.written.size();
        fixture.key(&panel, QEvent::KeyRelease, Qt::Key_Up);
        QCoreApplication::processEvents();
        fixture.key(&panel, QEvent::KeyPress, Qt::Key_Up);
        QTRY_VERIFY(fixture.line.written.size() > moves);
        fixture.key(&panel, QEvent::KeyRelease, Qt::Key_Up);
        fixture.key(&panel, QEvent::KeyPress, Qt::Key_Up);
    }
    const qint64 heldMs = held.elapsed();
    QVERIFY(!fixture.line.written.contains(move("Brake")));
    QCOMPARE(fixture.line.written.count(move("Forward")), fixture.line.written.size());
    // One at the press, then one a period: never one a repeat.
    QVERIFY2(fixture.line.written.size() <= heldMs / panel.control().timing().periodMs + 2,
             qPrintable(QStringLiteral("%1 moves in %2 ms").arg(fixture.line.written.size()).arg(heldMs)));
    QTest::keyRelease(&panel, Qt::Key_Up);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
    QVERIFY(!panel.control().driving());
}

// Ctrl+Shift+D opens the panel with D still down; its release goes to the
// console's window. A press the panel took before it was active is no key
// held: letting go of ↑ brakes, and nothing drives Right.
void DriveTest::aKeyDownBeforeThePanelWasActiveDrivesNothing()
{
    PanelFixture fixture;
    console::DrivePanel &panel = *fixture.panel;
    QVERIFY(fixture.focusElsewhere());
    fixture.key(&panel, QEvent::KeyPress, Qt::Key_D);
    QVERIFY(!panel.control().driving());
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QTest::keyPress(&panel, Qt::Key_Up);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Forward"));
    QTest::keyRelease(&panel, Qt::Key_Up);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
    QVERIFY(!panel.control().driving());
    QVERIFY(!fixture.line.written.contains(move("Right")));
    QTRY_VERIFY(!panel.writesPending());
}

void DriveTest::thePanelStopsTheCarWhenItLosesTheKeys()
{
    PanelFixture fixture;
    console::DrivePanel &panel = *fixture.panel;
    // The focus goes to another window while the key is down: the release
    // is never seen here, and the car is braked at once.
    QTest::keyPress(&panel, Qt::Key_Down);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Backward"));
    QVERIFY(fixture.focusElsewhere());
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
    QVERIFY(!panel.control().driving());
    QVERIFY(!panel.writesPending());

    // Closing the panel with a key down brakes too.
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QTest::keyPress(&panel, Qt::Key_W);
    panel.close();
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));

    // The port closed under a held key: nothing more is written, no brake
    // either (there is no line for it); the car stops by its move's time.
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QTest::keyPress(&panel, Qt::Key_W);
    panel.lineClosed();
    const qsizetype closed = fixture.line.written.size();
    QVERIFY(!panel.writesPending());
    QTest::keyRelease(&panel, Qt::Key_W);
    QVERIFY(!panel.writesPending());
    QCOMPARE(fixture.line.written.size(), closed);
}

void DriveTest::aFailedWriteEndsTheDriveAndIsSaidInThePanel()
{
    PanelFixture fixture;
    console::DrivePanel &panel = *fixture.panel;
    fixture.line.fails = true;
    QTest::keyPress(&panel, Qt::Key_Up);
    QVERIFY(!panel.control().driving());
    QCOMPARE(panel.statusLine()->text(), QStringLiteral("串口没有打开。"));
    QTest::keyRelease(&panel, Qt::Key_Up);
    QCOMPARE(panel.statusLine()->text(), QStringLiteral("串口没有打开。"));
    // Once the line takes writes, the next press drives.
    fixture.line.fails = false;
    QTest::keyPress(&panel, Qt::Key_Up);
    QCOMPARE(fixture.line.written, QList<QByteArray>{move("Forward")});
    QVERIFY(panel.statusLine()->text() != QStringLiteral("串口没有打开。"));
}

void DriveTest::theSlidersSetBothWheelsTogetherOrEach()
{
    PanelFixture fixture;
    console::DrivePanel &panel = *fixture.panel;
    QVERIFY(panel.togetherBox()->isChecked());
    panel.leftSlider()->setValue(100);
    QCOMPARE(panel.rightSlider()->value(), 100);
    QCOMPARE(fixture.line.written, QList<QByteArray>{speeds(100, 100)});
    // Moves within the throttle's time go as one, the last value.
    panel.leftSlider()->setValue(120);
    panel.leftSlider()->setValue(140);
    QTRY_COMPARE(fixture.line.written.constLast(), speeds(140, 140));
    QCOMPARE(fixture.line.written.size(), 2);
    // Each alone.
    QTest::mouseClick(panel.togetherBox(), Qt::LeftButton, {}, QPoint(4, panel.togetherBox()->height() / 2));
    QVERIFY(!panel.togetherBox()->isChecked());
    panel.rightSlider()->setValue(30);
    QTRY_COMPARE(fixture.line.written.constLast(), speeds(140, 30));
    // The choices are remembered for the next panel.
    PanelFixture again;
    QCOMPARE(again.panel->leftSlider()->value(), 140);
    QCOMPARE(again.panel->rightSlider()->value(), 30);
    QVERIFY(!again.panel->togetherBox()->isChecked());
    QVERIFY(again.line.written.isEmpty()); // opening writes nothing
}

void DriveTest::aGamepadDrivesAsTheKeysDo()
{
#ifndef KELVARO_WITH_GAMEPADS
    QSKIP("built without SDL2: no gamepads");
#else
    QVERIFY(console::Gamepads::available());
    // SDL's virtual pad, laid out as its game controllers are.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    QVERIFY2(index >= 0, SDL_GetError());
    auto detach = qScopeGuard([index] { SDL_JoystickDetachVirtual(index); });
    SDL_Joystick *pad = SDL_JoystickOpen(index);
    QVERIFY2(pad, SDL_GetError());
    auto close = qScopeGuard([pad] { SDL_JoystickClose(pad); });

    PanelFixture fixture;
    console::DrivePanel &panel = *fixture.panel;
    QTRY_COMPARE(panel.gamepads().count(), 1);
    // The D-pad held drives, let go brakes.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    QTRY_COMPARE(fixture.line.written.value(0), move("Forward"));
    QTRY_VERIFY(fixture.line.written.size() >= 3);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
    // The stick, past half its travel, drives its larger way; back inside, it brakes.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 12000);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Left"));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -9000);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
    // Held while the panel loses the keys: a brake, and the pad drives no more.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Backward"));
    QVERIFY(fixture.focusElsewhere());
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
    QVERIFY(!panel.writesPending());
    // Unplugged while held: let go.
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QTRY_COMPARE(fixture.line.written.constLast(), move("Backward"));
    close.dismiss();
    SDL_JoystickClose(pad);
    detach.dismiss();
    SDL_JoystickDetachVirtual(index);
    QTRY_COMPARE(panel.gamepads().count(), 0);
    QTRY_COMPARE(fixture.line.written.constLast(), move("Brake"));
#endif
}

KELVARO_TEST_MAIN(DriveTest)
#include "tst_drive.moc"
