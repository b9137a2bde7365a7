// Arrival times with no window: which lines begin in what arrives, kept
// across pieces that split a line or its CR LF, dropped and moved with the
// text that the receive limit replaces.
#include "console/ArrivalTimes.h"
#include "tests/support/TestMain.h"

#include <QDateTime>

using console::ArrivalTimes;

namespace {

// Each arrival: the text as it stands after it, and its time.
struct Arrival {
    QString text;
    qint64 msecs;
};

// The times of the lines of text, "start@msecs", in order.
QStringList timesOf(const ArrivalTimes &times, const QString &text)
{
    QStringList found;
    for (qsizetype position = 0; position <= text.size(); ++position) {
        if (const qint64 msecs = times.timeOfLineAt(position); msecs >= 0)
            found.append(QStringLiteral("%1@%2").arg(position).arg(msecs));
    }
    return found;
}

} // namespace

Q_DECLARE_METATYPE(QList<Arrival>)

class ArrivalTimesTest : public QObject {
    Q_OBJECT
private slots:
    void linesTakeTheTimeOfTheirFirstCharacter_data();
    void linesTakeTheTimeOfTheirFirstCharacter();
    void trimmedLinesGoAndTheRestMove();
    void theGuttersTimeIsLocalTimeOfDay();
};

void ArrivalTimesTest::linesTakeTheTimeOfTheirFirstCharacter_data()
{
    QTest::addColumn<QList<Arrival>>("arrivals");
    QTest::addColumn<QStringList>("times");
    QTest::newRow("lines in one arrival") << QList<Arrival>{{QStringLiteral("OK\r\n+CHN:11\r\n"), 100}}
                                          << QStringList{QStringLiteral("0@100"), QStringLiteral("4@100")};
    QTest::newRow("a line split across arrivals keeps its first time")
        << QList<Arrival>{{QStringLiteral("+CH"), 100},
                          {QStringLiteral("+CHN:11\r\nO"), 200},
                          {QStringLiteral("+CHN:11\r\nOK\r\n"), 300}}
        << QStringList{QStringLiteral("0@100"), QStringLiteral("9@200")};
    QTest::newRow("the line after a break begins with its first character")
        << QList<Arrival>{{QStringLiteral("OK\r\n"), 100}, {QStringLiteral("OK\r\nnext"), 250}}
        << QStringList{QStringLiteral("0@100"), QStringLiteral("4@250")};
    QTest::newRow("CR and LF in two arrivals are one break")
        << QList<Arrival>{{QStringLiteral("OK\r"), 100}, {QStringLiteral("OK\r\nnext"), 200}}
        << QStringList{QStringLiteral("0@100"), QStringLiteral("4@200")};
    QTest::newRow("a lone CR breaks the line")
        << QList<Arrival>{{QStringLiteral("50%\r60%\r"), 100}, {QStringLiteral("50%\r60%\r70%"), 200}}
        << QStringList{QStringLiteral("0@100"), QStringLiteral("4@100"), QStringLiteral("8@200")};
    QTest::newRow("an endless line has one time")
        << QList<Arrival>{{QString(100, u'x'), 100}, {QString(5000, u'x'), 200}}
        << QStringList{QStringLiteral("0@100")};
}

void ArrivalTimesTest::linesTakeTheTimeOfTheirFirstCharacter()
{
    QFETCH(QList<Arrival>, arrivals);
    QFETCH(QStringList, times);
    ArrivalTimes recorded;
    for (const Arrival &arrival : arrivals)
        recorded.arrived(arrival.text, arrival.msecs);
    QCOMPARE(timesOf(recorded, arrivals.last().text), times);
    QCOMPARE(recorded.lines(), times.size());
}

// The receive limit replaces the oldest text by its notice line: the times
// of the lines it dropped go, the others stay with their lines, and what
// arrives next is counted from the new text.
void ArrivalTimesTest::trimmedLinesGoAndTheRestMove()
{
    ArrivalTimes times;
    QString text = QStringLiteral("one\r\ntwo\r\nthree\r\n");
    times.arrived(text, 100);
    const QString notice = QStringLiteral("[dropped]\r\n");
    text.replace(0, 7, notice); // "one\r\ntw" goes: the line "two" is cut
    times.frontReplaced(7, notice.size());
    QCOMPARE(timesOf(times, text), QStringList{QStringLiteral("14@100")});
    text += QStringLiteral("four\r\n");
    times.arrived(text, 200);
    QCOMPARE(timesOf(times, text), (QStringList{QStringLiteral("14@100"), QStringLiteral("21@200")}));
    QCOMPARE(text.mid(14, 5), QStringLiteral("three"));

    times.reset(0); // cleared
    QCOMPARE(times.lines(), 0);
    times.arrived(QStringLiteral("x"), 300);
    QCOMPARE(timesOf(times, QStringLiteral("x")), QStringList{QStringLiteral("0@300")});
}

void ArrivalTimesTest::theGuttersTimeIsLocalTimeOfDay()
{
    const QDateTime at(QDate(2026, 12, 24), QTime(3, 0, 1, 234));
    QCOMPARE(ArrivalTimes::format(at.toMSecsSinceEpoch()), QStringLiteral("03:00:01.234"));
}

KELVARO_TEST_MAIN(ArrivalTimesTest)
#include "tst_arrivaltimes.moc"
