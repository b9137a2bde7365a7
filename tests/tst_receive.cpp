// What the console receives on a real serial line: every byte exactly,
// characters split across reads shown whole (also in GBK), bytes that form no
// character kept through a send, typed boxes left alone, the view at the end.
#include "base/TextCodec.h"
#include "resources/resource.h"
#include "serial/PortMessages.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/DialogFields.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <termios.h>

using namespace testing;
namespace msg = serial::messages;

namespace {

} // namespace

// Each test has its own OpenLine, a serial line with a console reading it. Bytes written to the
// line arrive while the event loop runs, so a test waits with QTRY_COMPARE before it looks at the
// result. heldBytes() is what came, the view's text is what those bytes decode to, and the tests
// check the two separately.
class ReceiveTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void receivedBytesEnterTheTextExactly_data();
    void receivedBytesEnterTheTextExactly();
    void splitCharacterShowsWholeOnceComplete();
    void gbkCharacterSplitAcrossReads();
    void undecodableBytesSurviveASend();
    void receiveLeavesTypedBoxesAlone();
    void receiveScrollsToTheEnd();
};

// NUL bytes are dropped and all others are kept. In "every byte value" the NUL comes first, so
// all.sliced(1) is the 255 bytes that stay. In the last row a read ends in a bare CR, which must
// neither wait for an LF nor be changed.
void ReceiveTest::receivedBytesEnterTheTextExactly_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("41 00 42 in one read") << QList<QByteArray>{QByteArray("A\0B", 3)} << QByteArray("AB");
    QTest::newRow("41 00 42 in three") << QList<QByteArray>{"A", QByteArray(1, '\0'), "B"} << QByteArray("AB");
    QByteArray all;
    for (int value = 0; value < 256; ++value)
        all.append(static_cast<char>(value));
    QTest::newRow("every byte value") << QList<QByteArray>{all} << all.sliced(1);
    QTest::newRow("line ends as they come") << QList<QByteArray>{"a\r\nb\nc\r", "d"} << QByteArray("a\r\nb\nc\rd");
}

// Waiting for the held size after each write keeps the next bytes out of the same read. For "A",
// NUL, "B" the expected size goes 1, 1, 2: a read of nothing but NUL adds nothing to wait for.
void ReceiveTest::receivedBytesEnterTheTextExactly()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QByteArray, text);
    OpenLine rig;
    auto &[line, console] = rig;
    qsizetype expected = 0;
    for (const QByteArray &read : reads) {
        line.write(read);
        expected += read.size() - read.count('\0');
        QTRY_COMPARE(console.heldBytes().size(), expected);
    }
    QCOMPARE(console.heldBytes(), text);
    QCOMPARE(console.receiveView()->text(), base::TextCodec("UTF-8").decode(text));
}

void ReceiveTest::splitCharacterShowsWholeOnceComplete()
{
    OpenLine rig;
    auto &[line, console] = rig;
    const QByteArray bytes = QStringLiteral("你好").toUtf8();
    // Each character has three bytes in UTF-8, so four are the whole of the first and one byte of
    // the second. That byte is held at once but not shown, not even as a replacement character.
    line.write(bytes.first(4));
    QTRY_COMPARE(console.heldBytes().size(), 4);
    QCOMPARE(console.receiveView()->text(), QStringLiteral("你"));
    line.write(bytes.sliced(4));
    QTRY_COMPARE(console.received(), bytes);
    QCOMPARE(console.receiveView()->text(), QStringLiteral("你好"));
}

// A console whose locale uses GBK, as on a Chinese Windows.
void ReceiveTest::gbkCharacterSplitAcrossReads()
{
    OpenLine rig(base::TextCodec("GBK"));
    auto &[line, console] = rig;
    const QByteArray bytes("\xc4\xe3\xba\xc3"); // 你好 in GBK
    // GBK uses two bytes for each of these, so three bytes end in the middle of the second
    // character.
    line.write(bytes.first(3));
    QTRY_COMPARE(console.heldBytes().size(), 3);
    QCOMPARE(console.receiveView()->text(), QStringLiteral("你"));
    line.write(bytes.sliced(3));
    QTRY_COMPARE(console.receiveView()->text(), QStringLiteral("你好"));

    // What the user types goes out in GBK as well.
    console.type(console.sendBox(), QStringLiteral("串口"));
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(line, QByteArray("\xb4\xae\xbf\xda"));

    // What GBK cannot hold is refused and named, and nothing goes out; the
    // rest is written exactly.
    MessageBoxes boxes;
    // Only 😀 has no GBK form; the send further down shows € going out as 80 and é as A8 A6. It is
    // two UTF-16 units, and the message has to name it whole, not half of it.
    console.type(console.sendBox(), QStringLiteral("中文€😀é"));
    console.click(IDC_SEND);
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("“发送窗口”中的字符“😀”无法用本机的文字编码（GBK）写出")),
             qPrintable(boxes.last().text));
    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("1😀"));
    console.click(IDC_FORWARD);
    QCOMPARE(boxes.count(), 2);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("动作持续时间设置”中的字符“😀”")), qPrintable(boxes.last().text));
    // Covers both refusals, the send and the forward: not even the characters before the 😀 have
    // gone out.
    KELVARO_COMPARE_READ(line, QByteArray());
    console.type(console.sendBox(), QStringLiteral("中文€é"));
    // The duration box still has its 😀, yet this send goes out and brings no third message.
    console.click(IDC_SEND);
    KELVARO_COMPARE_READ(line, QByteArray("\xd6\xd0\xce\xc4\x80\xa8\xa6"));
    QCOMPARE(boxes.count(), 2);
}

// FF, FE and 80 can begin no UTF-8 character, and E4 begins one of three bytes that never gets the
// rest. Encoding the view's text again would turn each replacement character into EF BF BD, so an
// unedited view must leave the held bytes alone when a send pulls the boxes.
void ReceiveTest::undecodableBytesSurviveASend()
{
    OpenLine rig;
    auto &[line, console] = rig;
    const QByteArray received("ok \xff\xfe\x80 \xe4");
    line.write(received);
    QTRY_COMPARE(console.heldBytes(), received);
    QVERIFY(console.receiveView()->text().contains(QChar(QChar::ReplacementCharacter)));

    console.type(console.sendBox(), QStringLiteral("ping"));
    console.click(IDC_SEND); // pulls every box
    KELVARO_COMPARE_READ(line, QByteArray("ping"));
    QCOMPARE(console.heldBytes(), received);

    // A real edit of the view is taken in, and with it the unfinished character.
    console.receiveView()->setFocus();
    // An empty selection at 0 puts the caret in front of the text, so ">" is inserted and replaces
    // nothing.
    console.receiveView()->setSelection(0, 0);
    ConsoleFixture::enterText(console.receiveView(), QStringLiteral(">"));
    console.click(IDC_SEND);
    QVERIFY(console.heldBytes().startsWith(">ok "));
    QVERIFY(console.heldBytes().endsWith(" \xe4"));
}

// A receive must update the view alone. Writing the fields back to the boxes would put 1000 over
// the typed 77, and reading the boxes would put 77 into the field; the last check rules out the
// second.
void ReceiveTest::receiveLeavesTypedBoxesAlone()
{
    OpenLine rig;
    auto &[line, console] = rig;
    console.type(console.lineEdit(IDC_DURATION), QStringLiteral("77"));
    console.type(console.sendBox(), QStringLiteral("half typed"));
    QLineEdit *duration = console.lineEdit(IDC_DURATION);
    duration->setFocus();
    duration->setCursorPosition(1);

    line.write("answer");
    QTRY_COMPARE(console.received(), QByteArray("answer"));
    QCOMPARE(duration->text(), QStringLiteral("77"));
    QCOMPARE(duration->cursorPosition(), 1);
    QCOMPARE(console.sendBox()->text(), QStringLiteral("half typed"));
    QCOMPARE(testing::fields(console.dlg()).m_strDuration.bytes(), QByteArray("1000"));
}

void ReceiveTest::receiveScrollsToTheEnd()
{
    OpenLine rig;
    auto &[line, console] = rig;
    QByteArray lines;
    for (int i = 0; i < 300; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    line.write(lines);
    // The lines are ASCII, so the view's length in characters equals the number of bytes, with CR
    // and LF counted as two.
    QTRY_COMPARE(console.receiveView()->length(), lines.size());
    textview::MultiLineEdit *view = console.receiveView();
    // The last screenful is in view when the first visible line is the line count less the lines
    // that fit. It is waited for, as scrolling may come after the text.
    QTRY_COMPARE(view->firstVisibleLine(), view->lineCount() - view->visibleLineCount());
    QCOMPARE(view->caretPosition(), view->length());
}

KELVARO_TEST_MAIN(ReceiveTest)
#include "tst_receive.moc"
