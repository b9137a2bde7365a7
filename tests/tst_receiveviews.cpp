// The receive view's presentations through the real window and a real line:
// the held bytes as hex (lines, arriving bytes, copy, back to the text, find
// by hex bytes), arrival times in a gutter, and the device's encoding.
#include "base/TextCodec.h"
#include "console/Capture.h"
#include "console/FindWindow.h"
#include "console/ReceiveTools.h"
#include "console/ReceiveWindow.h"
#include "console/Remembered.h"
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/ReceiveViewTools.h"
#include "tests/support/TestMain.h"
#include "textview/HexView.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

using namespace testing;

namespace {

QString hexLine(const textview::HexView &hex, qsizetype line)
{
    return hex.lines().text(hex.lines().lineStart(line), hex.lines().lineContentEnd(line));
}

// Whether anything is drawn in the rectangle of the view's viewport.
bool inked(textview::MultiLineEdit *view, const QRect &area)
{
    view->flushFrame();
    const QImage shown = view->viewport()->grab().toImage();
    const QRgb background = shown.pixel(shown.width() - 3, shown.height() - 3);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shown.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

class ReceiveViewsTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void hexViewShowsTheBytesAsTheyArrive();
    void findTakesHexBytesInTheHexView_data();
    void findTakesHexBytesInTheHexView();
    void timesShowInAGutterAndTheTextStaysAsReceived();
    void theDevicesEncodingShowsAndWrites_data();
    void theDevicesEncodingShowsAndWrites();
    void theReceiveWindowShowsTheSameTextWithToolsOfItsOwn();
    void openingTheReceiveWindowLeavesAnEditOfTheViewUntaken();
};

void ReceiveViewsTest::hexViewShowsTheBytesAsTheyArrive()
{
    QByteArray bytes("AT+GETCFG\r\n+CHN:11\r\nOK\r\n\x01\xff");
    {
        Received r(bytes);
        ConsoleFixture &console = r.console;
        r.console.receiveView()->setFocus();
        QAction *hexAction = menuAction(console, QStringLiteral("十六进制显示"));
        QVERIFY(hexAction && !hexAction->isChecked());
        hexAction->trigger();
        textview::HexView *hex = console.dlg().receiveTools().hexView();
        QVERIFY(hex->isVisible());
        QVERIFY(!console.receiveView()->isVisible());
        QCOMPARE(hex->geometry(), console.receiveView()->geometry());
        QVERIFY(hex->hasFocus());
        const int perLine = hex->lines().bytesPerLine();
        QCOMPARE(perLine % 8, 0);
        QVERIFY2(perLine >= 16, qPrintable(QString::number(perLine))); // the view is 350 pixels wide or more
        QCOMPARE(hexLine(*hex, 0).left(58),
                 QStringLiteral("00000000  41 54 2B 47 45 54 43 46  47 0D 0A 2B 43 48 4E 3A"));
        // A screen reader reads the lines in sight, and where the selection falls in them.
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(hex);
        QVERIFY(reader && reader->textInterface());
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("接收窗口（十六进制）"));
        QCOMPARE(reader->textInterface()->characterCount(), hex->lines().size());
        QCOMPARE(reader->textInterface()->text(0, 58), hexLine(*hex, 0).left(58));
        hex->setSelection(10, 12);
        int start = -1;
        int end = -1;
        reader->textInterface()->selection(0, &start, &end);
        QCOMPARE(reader->textInterface()->text(start, end), QStringLiteral("41"));

        // Bytes that arrive show at once, and the view follows the end.
        QByteArray more;
        for (int i = 0; i < 40; ++i)
            more += "+PANID:0x" + QByteArray::number(0x1000 + i, 16) + "\r\n";
        r.line.write(more);
        bytes += more;
        QTRY_COMPARE(console.heldBytes(), bytes);
        hex->flushFrame();
        QCOMPARE(hex->lines().lineCount(), (bytes.size() + perLine - 1) / perLine);
        QCOMPARE(hex->firstVisibleLine() + hex->visibleLineCount(), hex->lines().lineCount());
        const qsizetype last = hex->lines().lineCount() - 1;
        QVERIFY(hexLine(*hex, last).startsWith(QString::number(last * perLine, 16).rightJustified(8, u'0')));

        // What is copied is the hex text shown.
        QTest::keyClick(hex, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(hex, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), hex->lines().text(0, hex->lines().size()));

        // Back to the text at the byte that was at the top.
        hex->scrollToLine(1);
        const qsizetype topByte = hex->topByte();
        menuAction(console, QStringLiteral("自动滚动"))->trigger();
        hexAction->trigger();
        QVERIFY(console.receiveView()->isVisible());
        QVERIFY(!hex->isVisible());
        const qsizetype topLine = console.receiveView()->firstVisibleLine();
        const qsizetype topPosition = console.receiveView()->layout().lineStart(topLine);
        QVERIFY2(topPosition <= topByte && topByte < console.receiveView()->layout().lineEnd(topLine),
                 qPrintable(QStringLiteral("%1 %2").arg(topPosition).arg(topByte)));
        menuAction(console, QStringLiteral("自动滚动"))->trigger();
        hexAction->trigger();
    }
    // Remembered: the next console shows hex from the start.
    ConsoleFixture console;
    QVERIFY(console.dlg().receiveTools().hexView()->isVisible());
    QVERIFY(!console.receiveView()->isVisible());
}

void ReceiveViewsTest::findTakesHexBytesInTheHexView_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<qsizetype>>("bytes"); // the byte each of three finds selects from; -1: not found
    QTest::addColumn<QStringList>("said"); // after each
    const QString atEnd = QStringLiteral("已到末尾，从开头继续查找");
    const QString atStart = QStringLiteral("已到开头，从末尾继续查找");
    // "OK\r\nOK\r\nERR\r\n": CR LF at 2, 6 and 11.
    QTest::newRow("spaced, down") << QStringLiteral("0D 0A") << false << QList<qsizetype>{2, 6, 11}
                                  << QStringList{{}, {}, {}};
    QTest::newRow("up, round the start") << QStringLiteral("0d0a") << true << QList<qsizetype>{11, 6, 2}
                                         << QStringList{atStart, {}, {}};
    QTest::newRow("one byte, round the end")
        << QStringLiteral("4B") << false << QList<qsizetype>{1, 5, 1} << QStringList{{}, {}, atEnd};
    const QString notHeld = QStringLiteral("找不到“FF”");
    QTest::newRow("not held") << QStringLiteral("FF") << false << QList<qsizetype>{-1, -1, -1}
                              << QStringList{notHeld, notHeld, notHeld};
    const QString notHex = QStringLiteral("十六进制显示中请输入十六进制字节，如“41 54 0D”");
    QTest::newRow("not hex") << QStringLiteral("0D 0") << false << QList<qsizetype>{-1, -1, -1}
                             << QStringList{notHex, notHex, notHex};
}

void ReceiveViewsTest::findTakesHexBytesInTheHexView()
{
    QFETCH(QString, needle);
    QFETCH(bool, up);
    QFETCH(QList<qsizetype>, bytes);
    QFETCH(QStringList, said);
    Received r("OK\r\nOK\r\nERR\r\n");
    menuAction(r.console, QStringLiteral("十六进制显示"))->trigger();
    textview::HexView *hex = r.console.dlg().receiveTools().hexView();
    const QString hexNeedle = needle.toUpper().remove(u' ');
    for (qsizetype find = 0; find < bytes.size(); ++find) {
        const qsizetype byte = bytes[find];
        if (find == 0)
            findInWindow(r.console, needle, up);
        else
            QTest::keyClick(hex, Qt::Key_F3, up ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(findWindow(r.console)->status(), said[find]);
        if (byte < 0) {
            QCOMPARE(hex->selectionEnd(), hex->selectionStart());
            continue;
        }
        QCOMPARE(hex->lines().byteAt(hex->selectionStart()), byte);
        QCOMPARE(hex->selectedText().remove(u' '), hexNeedle);
    }
}

void ReceiveViewsTest::timesShowInAGutterAndTheTextStaysAsReceived()
{
    OpenLine rig;
    auto &[line, console] = rig;
    textview::MultiLineEdit *view = console.receiveView();
    console::ReceiveTools &tools = console.dlg().receiveTools();
    line.write("held before\r\n");
    QTRY_COMPARE(console.heldBytes(), QByteArray("held before\r\n"));
    const int lineHeight = view->characterRect(0).height();
    QVERIFY(!inked(view, QRect(0, 1, 40, lineHeight)) || view->characterRect(0).left() < 40);
    menuAction(console, QStringLiteral("显示时间"))->trigger();
    const int gutter = view->gutterWidth();
    QVERIFY(gutter > 40);
    QCOMPARE(view->characterRect(0).left(), gutter + 2); // the text moves right of the gutter

    const qint64 before1 = QDateTime::currentMSecsSinceEpoch();
    line.write("first\r\nsec");
    QTRY_VERIFY(console.heldBytes().endsWith("sec"));
    const qint64 after1 = QDateTime::currentMSecsSinceEpoch();
    const qint64 before2 = QDateTime::currentMSecsSinceEpoch();
    line.write("ond\r\nthird\r\n");
    QTRY_VERIFY(console.heldBytes().endsWith("third\r\n"));
    const qint64 after2 = QDateTime::currentMSecsSinceEpoch();
    const QString text = QStringLiteral("held before\r\nfirst\r\nsecond\r\nthird\r\n");
    QCOMPARE(view->text(), text);
    QCOMPARE(tools.times().times().timeOfLineAt(0), -1); // held before the times were shown
    const qint64 first = tools.times().times().timeOfLineAt(13);
    const qint64 second = tools.times().times().timeOfLineAt(20);
    const qint64 third = tools.times().times().timeOfLineAt(28);
    QVERIFY(first >= before1 && first <= after1);
    QVERIFY(second >= before1 && second <= after1); // its first byte came with the first piece
    QVERIFY(third >= before2 && third <= after2);

    // The gutter shows them; the text is the same as received for a copy, a pull, a screen reader.
    view->scrollToLine(0);
    QVERIFY(!inked(view, QRect(0, 1, gutter - 2, lineHeight)));
    QVERIFY(inked(view, QRect(0, 1 + lineHeight, gutter - 2, lineHeight)));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);
    menuAction(console, QStringLiteral("复制（带时间）"))->trigger();
    // In the capture's form: "[2026-12-24 03:00:01.234+08:00] first".
    const auto stamp = [](qint64 msecs) { return QString::fromLatin1(console::Capture::stamp(msecs)); };
    const QString withTimes = QStringLiteral("held before\r\n%1first\r\n%2second\r\n%3third\r\n")
                                  .arg(stamp(first), stamp(second), stamp(third));
    QCOMPARE(QApplication::clipboard()->text(), withTimes);

    // Saving offers the text with its times too.
    QTemporaryDir folder;
    QStringList offered;
    int choice = 1;
    tools.saving().setChooser([&](const QString &, const QStringList &kinds, int *kind) {
        offered = kinds;
        *kind = choice;
        return folder.filePath(QStringLiteral("saved%1.txt").arg(choice));
    });
    tools.saving().save();
    QCOMPARE(offered,
             (QStringList{QStringLiteral("接收窗口中的字节，原样（收到的全部字节请用“记录到文件”）"),
                          QStringLiteral("显示的文本，带时间")}));
    choice = 0;
    tools.saving().save();
    QFile withTimesFile(folder.filePath(QStringLiteral("saved1.txt")));
    QVERIFY(withTimesFile.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(withTimesFile.readAll()), withTimes);
    QFile bytesFile(folder.filePath(QStringLiteral("saved0.txt")));
    QVERIFY(bytesFile.open(QIODevice::ReadOnly));
    QCOMPARE(bytesFile.readAll(), console.heldBytes());

    // Off: the gutter goes, and the times with it.
    menuAction(console, QStringLiteral("显示时间"))->trigger();
    QCOMPARE(view->gutterWidth(), 0);
    QCOMPARE(tools.times().times().lines(), 0);
}

void ReceiveViewsTest::theDevicesEncodingShowsAndWrites_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text"); // what the device prints, and what is sent back
    QTest::addColumn<QByteArray>("bytes"); // in its encoding
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QStringLiteral("信道 11 café")
                           << QByteArray("\xe4\xbf\xa1\xe9\x81\x93 11 caf\xc3\xa9");
    QTest::newRow("GBK") << QByteArray("GBK") << QStringLiteral("信道 11") << QByteArray("\xd0\xc5\xb5\xc0 11");
    QTest::newRow("GB18030") << QByteArray("GB18030") << QStringLiteral("信道 11 café")
                             << QByteArray("\xd0\xc5\xb5\xc0 11 caf\xa8\xa6");
    QTest::newRow("Latin-1") << QByteArray("ISO-8859-1") << QStringLiteral("café 11") << QByteArray("caf\xe9 11");
}

// The console's locale is UTF-8 here; the device prints in its own encoding.
void ReceiveViewsTest::theDevicesEncodingShowsAndWrites()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    if (!console::EncodingTool::offeredEncodings().contains(encoding))
        QSKIP("this system converts no text of that encoding");
    MessageBoxes boxes;
    {
        Pty line;
        line.publishAs(1);
        ConsoleFixture console;
        console.openPort(1);
        // Held before the choice: shown anew in it, and the bytes stay as they came.
        line.write(bytes + "\r\n");
        QTRY_COMPARE(console.heldBytes(), bytes + "\r\n");
        console.type(console.sendBox(), text);
        console.dlg().receiveTools().encoding().choose(encoding);
        QCOMPARE(console.receiveView()->text(), text + QStringLiteral("\r\n"));
        QCOMPARE(console.heldBytes(), bytes + "\r\n");
        // What arrives after, a character split across two reads included.
        line.write(bytes.first(bytes.size() - 1));
        QTRY_COMPARE(console.heldBytes().size(), 2 * bytes.size() + 1);
        line.write(bytes.last(1));
        QTRY_COMPARE(console.receiveView()->text(), text + QStringLiteral("\r\n") + text);
        // What 发送 writes: the send box's text in the device's encoding.
        console.click(IDC_SEND);
        KELVARO_COMPARE_READ(line, bytes);
        console.type(console.sendBox(), QStringLiteral("中文😀"));
        console.click(IDC_SEND);
        if (encoding == "ISO-8859-1" || encoding == "GBK") {
            QCOMPARE(boxes.count(), 1);
            QVERIFY2(boxes.last().text.contains(QString::fromLatin1(encoding)), qPrintable(boxes.last().text));
            KELVARO_COMPARE_READ(line, QByteArray());
        } else {
            QCOMPARE(boxes.count(), 0);
            KELVARO_COMPARE_READ(line, base::TextCodec(encoding).encode(QStringLiteral("中文😀")));
        }
    }
    // Remembered: the next console shows the device's bytes in it from the start.
    OpenLine rig;
    auto &[line, console] = rig;
    line.write(bytes);
    QTRY_COMPARE(console.receiveView()->text(), text);
    // And its menu says which, unless it is the system's own.
    QStringList titles;
    for (const QMenu *menu : console.receiveView()->findChildren<QMenu *>())
        titles.append(menu->title());
    const QString expected = encoding == base::TextCodec::forLocale().name()
        ? QStringLiteral("编码(&E)")
        : QStringLiteral("编码（%1）(&E)").arg(console::EncodingTool::labelOf(encoding));
    QVERIFY2(titles.contains(expected), qPrintable(titles.join(u'|')));
}

// Opened from the window menu, the receive window shows what the view holds
// and what arrives, reading the view's text (no copy); its tools' choices are
// its own, and closing it changes nothing in the console.
void ReceiveViewsTest::theReceiveWindowShowsTheSameTextWithToolsOfItsOwn()
{
    Received received("before\r\n");
    ConsoleFixture &console = received.console;
    CTAMRIVODlg &dlg = console.dlg();
    console.chooseFromWindowMenu(QStringLiteral("接收窗口"));
    console::ReceiveWindow &window = dlg.receiveWindow();
    QTRY_VERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("接收窗口"));
    textview::MultiLineEdit *shown = window.view();
    QCOMPARE(&shown->layout().text(), &console.receiveView()->layout().text());
    QVERIFY(shown->text().startsWith(QStringLiteral("before")));
    received.line.write("after\r\n");
    QTRY_VERIFY(shown->text().contains(QStringLiteral("after")));

    // It resizes, and the hex view takes its place in it when chosen there.
    window.resize(1000, 700);
    QTRY_COMPARE(shown->width(), 1000);
    QAction *hex = nullptr;
    for (QAction *action : shown->actions())
        if (action->text().startsWith(QStringLiteral("十六进制显示")))
            hex = action;
    QVERIFY(hex);
    hex->trigger();
    QVERIFY(window.tools().hexView()->isVisible());
    QCOMPARE(window.tools().hexView()->width(), 1000);
    QVERIFY(!dlg.receiveTools().hexView()->isVisible());
    QVERIFY(!console::remembered().hexView());
    QVERIFY(console::remembered().hexView(console::ReceiveWindow::windowName()));
    received.line.write("\x01\x02");
    QTRY_VERIFY(hexLine(*window.tools().hexView(), window.tools().hexView()->lines().lineCount() - 1)
                    .contains(QStringLiteral("02")));

    // Typing goes to the console's view; the window only reads.
    shown->setFocus();
    QTest::keyClicks(shown, QStringLiteral("x"));
    QVERIFY(!shown->text().contains(u'x'));

    // The console's view clears with 清空, and the window with it.
    window.close();
    QVERIFY(!console::remembered().windowOpen(console::ReceiveWindow::windowName()));
    console.click(IDC_CLEAR);
    QCOMPARE(console.receiveView()->text(), QString());
    QCOMPARE(shown->text(), QString());
    QVERIFY(!dlg.receiveTools().hexView()->isVisible());
}

// Text typed into the console's receive view is given up at the next bytes,
// unless something pulls the fields first; the receive window, made at its
// first opening, is no such thing.
void ReceiveViewsTest::openingTheReceiveWindowLeavesAnEditOfTheViewUntaken()
{
    Received received("before\r\n");
    ConsoleFixture &console = received.console;
    console.type(console.receiveView(), QStringLiteral("typed"));
    QVERIFY(console.receiveView()->text().contains(QStringLiteral("typed")));
    console.chooseFromWindowMenu(QStringLiteral("接收窗口"));
    QTRY_VERIFY(console.dlg().receiveWindow().isVisible());
    received.line.write("after\r\n");
    QTRY_COMPARE(console.receiveView()->text(), QStringLiteral("before\r\nafter\r\n"));
    QCOMPARE(console.dlg().receiveWindow().view()->text(), QStringLiteral("before\r\nafter\r\n"));
}

KELVARO_TEST_MAIN(ReceiveViewsTest)
#include "tst_receiveviews.moc"
