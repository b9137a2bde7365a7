// The send box's own tools, through the real window and a real line: the
// bytes that hex send and each line end write (and a refused hex that writes
// nothing), the command buttons keeping their bytes, and the history stepped
// through with Ctrl+Up and Ctrl+Down, bounded, kept across runs and never
// written through a planted link.
#include "console/Remembered.h"
#include "console/SendTools.h"
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"
#include "textview/MultiLineEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>

using namespace testing;

class SendToolsTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void init();
    void sendWritesWhatTheChoicesSay_data();
    void sendWritesWhatTheChoicesSay();
    void historyStepsThroughWhatWasWritten();
    void theChoicesAreRemembered();
    void theSendBoxShowsWhatChangesTheBytesSent();
    void aHistoryFileThatCannotBeReadIsSetAside_data();
    void aHistoryFileThatCannotBeReadIsSetAside();
    void twoConsolesAddToOneHistory();
    void keysThatSend();
};

// Alt+S sends from anywhere in the console, whatever the choice; with 回车发送
// (remembered) Enter in the send box sends too, and only there: Ctrl+Enter
// still starts a new line, Esc still ends the console, and Enter elsewhere
// still ends it as it does with the choice off.
void SendToolsTest::keysThatSend()
{
    Pty line;
    line.publishAs(1);
    {
        ConsoleFixture console;
        QSignalSpy finished(&console.dlg(), &QDialog::finished);
        console.openPort(1);
        console.type(console.sendBox(), QStringLiteral("AT"));
        console.receiveView()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        KELVARO_COMPARE_READ(line, QByteArray("AT"));
        QVERIFY(!console.dlg().sendTools().enterSends());
        console.dlg().sendTools().setEnterSends(true);
        QCOMPARE(finished.size(), 0);
    }
    ConsoleFixture console;
    QSignalSpy finished(&console.dlg(), &QDialog::finished);
    QVERIFY(console.dlg().sendTools().enterSends());
    console.openPort(1);
    console.type(console.sendBox(), QStringLiteral("AT"));
    QTest::keyClick(console.sendBox(), Qt::Key_Return, Qt::ControlModifier);
    console.enterText(console.sendBox(), QStringLiteral("+X"));
    QTest::keyClick(console.sendBox(), Qt::Key_Return);
    KELVARO_COMPARE_READ(line, QByteArray("AT\r\n+X"));
    QTest::keyClick(console.sendBox(), Qt::Key_Enter, Qt::KeypadModifier);
    KELVARO_COMPARE_READ(line, QByteArray("AT\r\n+X"));
    QCOMPARE(finished.size(), 0);
    console.lineEdit(IDC_DURATION)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(console.lineEdit(IDC_DURATION), Qt::Key_Return);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
}

// What 发送 writes after a restart is what was chosen before it.
void SendToolsTest::theChoicesAreRemembered()
{
    // Each line end, and then hex send (which adds none) over the last of them.
    const QList<std::pair<QByteArray, bool>> choices{
        {"\r", false}, {"\n", false}, {"\r\n", false}, {QByteArray(), false}, {"\r\n", true}};
    for (const auto &[end, hex] : choices) {
        {
            ConsoleFixture console;
            console.dlg().sendTools().setLineEnd(end);
            console.dlg().sendTools().setHexSend(hex);
        }
        Pty line;
        line.publishAs(1);
        ConsoleFixture console;
        console.openPort(1);
        console.type(console.sendBox(), hex ? QStringLiteral("41") : QStringLiteral("AT"));
        console.click(IDC_SEND);
        KELVARO_COMPARE_READ(line, hex ? QByteArray("A") : "AT" + end);
        Pty::removeAllLinks();
    }
}

void SendToolsTest::init()
{
    startClean();
    QFile::remove(console::SendTools::historyFile());
}

void SendToolsTest::sendWritesWhatTheChoicesSay_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("written"); // empty: refused
    QTest::addColumn<QString>("said");
    QTest::newRow("as specified") << false << QByteArray() << QStringLiteral("AT+GETCHN") << QByteArray("AT+GETCHN")
                                  << QString();
    QTest::newRow("CR") << false << QByteArray("\r") << QStringLiteral("AT") << QByteArray("AT\r") << QString();
    QTest::newRow("LF") << false << QByteArray("\n") << QStringLiteral("AT") << QByteArray("AT\n") << QString();
    QTest::newRow("CR LF") << false << QByteArray("\r\n") << QStringLiteral("信道")
                           << QByteArray("\xe4\xbf\xa1\xe9\x81\x93\r\n") << QString();
    QTest::newRow("hex with spaces") << true << QByteArray() << QStringLiteral("41 54 0D 0A") << QByteArray("AT\r\n")
                                     << QString();
    QTest::newRow("hex run together, lower case")
        << true << QByteArray() << QStringLiteral("41540d0a00ff") << QByteArray("AT\r\n\0\xff", 6) << QString();
    QTest::newRow("hex as 0x, with commas")
        << true << QByteArray() << QStringLiteral("0x41,0x54") << QByteArray("AT") << QString();
    QTest::newRow("hex spells every byte: no line end added")
        << true << QByteArray("\r\n") << QStringLiteral("41 54") << QByteArray("AT") << QString();
    QTest::newRow("digits of other scripts are no hex digits")
        << true << QByteArray() << QStringLiteral("４１ 54") << QByteArray()
        << QStringLiteral("按十六进制发送：发送窗口中第 1 个字符“４”不是十六进制数字，没有发送。");
    QTest::newRow("not a hex digit") << true << QByteArray() << QStringLiteral("41 5G 0D") << QByteArray()
                                     << QStringLiteral(
                                            "按十六进制发送：发送窗口中第 5 个字符“G”不是十六进制数字，没有发送。");
    QTest::newRow("an odd count")
        << true << QByteArray("\r\n") << QStringLiteral("41 54 0") << QByteArray()
        << QStringLiteral("按十六进制发送：发送窗口中有 5 个十六进制数字，是奇数个，最后一个字节不完整，没有发送。");
}

void SendToolsTest::sendWritesWhatTheChoicesSay()
{
    QFETCH(bool, hex);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    QFETCH(QString, said);
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    console.openPort(1);
    console.dlg().sendTools().setHexSend(hex);
    console.dlg().sendTools().setLineEnd(lineEnd);
    console.type(console.sendBox(), typed);
    console.click(IDC_SEND);
    // For a refused row this expects nothing on the line.
    KELVARO_COMPARE_READ(line, written);
    if (said.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
    } else {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, said);
    }
    // The command buttons write their own bytes, whatever 发送 is set to.
    console.click(IDC_READCHN);
    // Run with the row's choices still set, so in the hex rows the text must go out unconverted,
    // and without the CR LF some rows have chosen.
    KELVARO_COMPARE_READ(line, QByteArray("AT+GETCHN"));
}

void SendToolsTest::historyStepsThroughWhatWasWritten()
{
    {
        Pty line;
        line.publishAs(1);
        ConsoleFixture console;
        console.openPort(1);
        textview::MultiLineEdit *box = console.sendBox();
        for (const QString &text : {QStringLiteral("one"), QStringLiteral("two")}) {
            console.type(box, text);
            console.click(IDC_SEND);
        }
        console.click(IDC_READCHN);
        console.type(box, QStringLiteral("half typed"));
        box->setFocus();
        const auto step = [&](Qt::Key key) {
            QTest::keyClick(box, key, Qt::ControlModifier);
            return box->text();
        };
        QCOMPARE(step(Qt::Key_Up), QStringLiteral("AT+GETCHN"));
        QCOMPARE(step(Qt::Key_Up), QStringLiteral("two"));
        QCOMPARE(step(Qt::Key_Up), QStringLiteral("one"));
        QCOMPARE(step(Qt::Key_Up), QStringLiteral("one")); // the oldest
        QCOMPARE(step(Qt::Key_Down), QStringLiteral("two"));
        QCOMPARE(step(Qt::Key_Down), QStringLiteral("AT+GETCHN"));
        QCOMPARE(step(Qt::Key_Down), QStringLiteral("half typed")); // what the box held
        QCOMPARE(step(Qt::Key_Down), QStringLiteral("half typed"));
        KELVARO_COMPARE_READ(line, QByteArray("onetwoAT+GETCHN")); // stepping writes nothing

        // Sending one again makes it the newest, once.
        console.type(box, QStringLiteral("one"));
        console.click(IDC_SEND);
        QCOMPARE(console.dlg().sendTools().history(),
                 (QStringList{QStringLiteral("two"), QStringLiteral("AT+GETCHN"), QStringLiteral("one")}));
        for (int i = 0; i < 120; ++i)
            console.dlg().sendTools().written(QStringLiteral("text %1").arg(i));
        QCOMPARE(console.dlg().sendTools().history().size(), console::SendTools::kHistoryLength);
        QCOMPARE(console.dlg().sendTools().history().first(), QStringLiteral("text 20"));
    }
    // Kept across runs, in the user's data folder.
    QVERIFY(QFileInfo::exists(console::SendTools::historyFile()));
    {
        ConsoleFixture console;
        QCOMPARE(console.dlg().sendTools().history().size(), console::SendTools::kHistoryLength);
        QCOMPARE(console.dlg().sendTools().history().last(), QStringLiteral("text 119"));
    }

    // A link planted in the history's place is replaced, not written through.
    const QString target =
        QDir::temp().filePath(QStringLiteral("kelvaro-precious-%1").arg(QCoreApplication::applicationPid()));
    {
        QFile precious(target);
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.write("keep me");
    }
    QFile::remove(console::SendTools::historyFile());
    QVERIFY(QFile::link(target, console::SendTools::historyFile()));
    {
        ConsoleFixture console;
        console.dlg().sendTools().written(QStringLiteral("new"));
    }
    QFile precious(target);
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("keep me"));
    QVERIFY(!QFileInfo(console::SendTools::historyFile()).isSymLink());
    QFile::remove(target);
}

// A line end chosen yesterday made 读取设置 then 发送 write AT+GETCFG CR LF,
// shown nowhere near the box: the box itself shows it now, painted at its
// right end, and shows nothing while neither is chosen.
void SendToolsTest::theSendBoxShowsWhatChangesTheBytesSent()
{
    ConsoleFixture console;
    textview::MultiLineEdit *box = console.sendBox();
    console.type(box, QStringLiteral("AT+GETCFG"));
    const auto corner = [&] {
        box->flushFrame();
        const QImage shown = box->viewport()->grab().toImage();
        return shown.copy(shown.width() - 40, 0, 40, box->fontMetrics().height());
    };
    const QImage plain = corner();
    QCOMPARE(box->mark(), QString());
    console.dlg().sendTools().setLineEnd("\r\n");
    QCOMPARE(box->mark(), QStringLiteral("CR LF"));
    QVERIFY(corner() != plain);
    console.dlg().sendTools().setHexSend(true);
    QCOMPARE(box->mark(), QStringLiteral("HEX"));
    console.dlg().sendTools().setHexSend(false);
    console.dlg().sendTools().setLineEnd({});
    QCOMPARE(box->mark(), QString());
    QCOMPARE(corner(), plain);
    // Remembered choices show from the start.
    console.dlg().sendTools().setLineEnd("\n");
    ConsoleFixture next;
    QCOMPARE(next.sendBox()->mark(), QStringLiteral("LF"));
}

void SendToolsTest::aHistoryFileThatCannotBeReadIsSetAside_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("cut short") << QByteArray("[\"AT+GETCFG\",\"AT+GE");
    QTest::newRow("not a list") << QByteArray("{\"AT\":1}");
    QTest::newRow("too large to be one") << QByteArray("[\"") + QByteArray(17 * 1024 * 1024, 'x') + "\"]";
}

// Read, it starts empty; the next send must not replace what the user had.
void SendToolsTest::aHistoryFileThatCannotBeReadIsSetAside()
{
    QFETCH(QByteArray, contents);
    const QString path = console::SendTools::historyFile();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    MessageBoxes boxes;
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("已移到“%1.bad”").arg(path)), qPrintable(boxes.last().text));
    QCOMPARE(console.dlg().sendTools().history(), QStringList());
    console.openPort(1);
    console.type(console.sendBox(), QStringLiteral("new"));
    console.click(IDC_SEND);
    QFile aside(path + QStringLiteral(".bad"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), contents);
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("[\"new\"]"));
    ConsoleFixture::settle(); // what the send queued
    QCOMPARE(boxes.count(), 1); // said once

    // A send too large to keep (a big paste) is not kept, and the rest stays.
    console.dlg().sendTools().written(QString(console::SendHistory::kMaxEntryBytes + 1, u'y'));
    QCOMPARE(console.dlg().sendTools().history(), QStringList{QStringLiteral("new")});
    QFile::remove(path + QStringLiteral(".bad"));
}

// Each adds to what the other wrote since, instead of the last writer's list winning.
void SendToolsTest::twoConsolesAddToOneHistory()
{
    const QString path = console::SendTools::historyFile();
    console::SendHistory first(path);
    console::SendHistory second(path);
    first.add(QStringLiteral("one"));
    second.add(QStringLiteral("two"));
    first.add(QStringLiteral("three"));
    const QStringList all{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    QCOMPARE(first.texts(), all);
    QCOMPARE(console::SendHistory(path).texts(), all);
}

KELVARO_TEST_MAIN(SendToolsTest)
#include "tst_sendtools.moc"
