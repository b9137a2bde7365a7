// The receive view's own tools, through the real window and a real line: its
// context menu, find (first, next, previous, round the end, not found, case),
// saving what it holds exactly (cancelled, refused), following the end or
// staying where the reader is, and zoom; what is chosen is remembered.
#include "console/FindWindow.h"
#include "console/ReceiveTools.h"
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/TestMain.h"
#include "base/TextCodec.h"
#include "textview/HexView.h"

#include <QAction>
#include <QClipboard>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

using namespace testing;

namespace {

// The texts of the receive view's context menu as a user opens it (the Menu key).
QStringList menuTexts(ConsoleFixture &console)
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        for (const QAction *action : menu->actions()) {
            QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
            if (!action->shortcut().isEmpty())
                text += u'\t' + action->shortcut().toString();
            if (action->isCheckable())
                text += action->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
            texts.append(text);
        }
        menu->close();
    });
    console.receiveView()->setFocus();
    QTest::keyClick(console.receiveView(), Qt::Key_Menu);
    return texts;
}

console::FindWindow *findWindow(ConsoleFixture &console)
{
    return console.dlg().receiveTools().findWindow();
}

// Types the text into the find window and presses its 查找下一个.
void find(ConsoleFixture &console, const QString &text, bool up = false, bool matchCase = false)
{
    QWidget *view = console.receiveView();
    if (console.dlg().receiveTools().hexView()->isVisible())
        view = console.dlg().receiveTools().hexView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    console::FindWindow *window = findWindow(console);
    QVERIFY(window && window->isVisible());
    window->needleBox()->setText(text);
    window->findChild<QCheckBox *>()->setChecked(matchCase);
    for (QRadioButton *direction : window->findChildren<QRadioButton *>())
        direction->setChecked(direction->text().startsWith(up ? QStringLiteral("向上") : QStringLiteral("向下")));
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->text().startsWith(QStringLiteral("查找下一个")))
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

QString selected(ConsoleFixture &console)
{
    return console.receiveView()->selectedText();
}

struct Received {
    Pty line;
    ConsoleFixture console;
    explicit Received(const QByteArray &bytes)
    {
        line.publishAs(1);
        console.openPort(1);
        line.write(bytes);
        QTRY_COMPARE(console.heldBytes(), bytes);
    }
};

} // namespace

class ReceiveToolsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theMenuKeepsItsItemsAndAddsTheTools();
    void findSelectsEachMatchInTurn();
    void notFoundIsSaidInTheFindWindow();
    void findSearchesTextThatKeepsArriving();
    void saveWritesTheBytesExactly();
    void aCancelledOrRefusedSaveLeavesNoFile();
    void theViewStaysWhereTheReaderIsWhenNotFollowing();
    void zoomChangesTheViewsFontAndIsRemembered();
    void hexViewShowsTheBytesAsTheyArrive();
    void findTakesHexBytesInTheHexView_data();
    void findTakesHexBytesInTheHexView();
    void timesShowInAGutterAndTheTextStaysAsReceived();
    void theDevicesEncodingShowsAndWrites_data();
    void theDevicesEncodingShowsAndWrites();
};

namespace {

QAction *menuAction(ConsoleFixture &console, const QString &textStart)
{
    for (QAction *action : console.receiveView()->actions())
        if (action->text().startsWith(textStart))
            return action;
    return nullptr;
}

QString hexLine(const textview::HexView &hex, qsizetype line)
{
    return hex.lines().text(hex.lines().lineStart(line), hex.lines().lineContentEnd(line));
}

} // namespace

void ReceiveToolsTest::hexViewShowsTheBytesAsTheyArrive()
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

void ReceiveToolsTest::findTakesHexBytesInTheHexView_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<qsizetype>>("bytes"); // the byte each of three finds selects from; -1: not found
    QTest::addColumn<QString>("said");
    // "OK\r\nOK\r\nERR\r\n": CR LF at 2, 6 and 11.
    QTest::newRow("spaced, down and round") << QStringLiteral("0D 0A") << false << QList<qsizetype>{2, 6, 11}
                                            << QString();
    QTest::newRow("up, round the start") << QStringLiteral("0d0a") << true << QList<qsizetype>{11, 6, 2}
                                         << QString();
    QTest::newRow("one byte") << QStringLiteral("4B") << false << QList<qsizetype>{1, 5, 1} << QString();
    QTest::newRow("not held") << QStringLiteral("FF") << false << QList<qsizetype>{-1, -1, -1}
                              << QStringLiteral("找不到“FF”");
    QTest::newRow("not hex") << QStringLiteral("0D 0") << false << QList<qsizetype>{-1, -1, -1}
                             << QStringLiteral("十六进制显示中请输入十六进制字节，如“41 54 0D”");
}

void ReceiveToolsTest::findTakesHexBytesInTheHexView()
{
    QFETCH(QString, needle);
    QFETCH(bool, up);
    QFETCH(QList<qsizetype>, bytes);
    QFETCH(QString, said);
    Received r("OK\r\nOK\r\nERR\r\n");
    menuAction(r.console, QStringLiteral("十六进制显示"))->trigger();
    textview::HexView *hex = r.console.dlg().receiveTools().hexView();
    const QString hexNeedle = needle.toUpper().remove(u' ');
    for (const qsizetype byte : bytes) {
        if (byte == bytes.first())
            find(r.console, needle, up);
        else
            QTest::keyClick(hex, Qt::Key_F3, up ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(findWindow(r.console)->status(), said);
        if (byte < 0) {
            QCOMPARE(hex->selectionEnd(), hex->selectionStart());
            continue;
        }
        QCOMPARE(hex->lines().byteAt(hex->selectionStart()), byte);
        QCOMPARE(hex->selectedText().remove(u' '), hexNeedle);
    }
}

void ReceiveToolsTest::init()
{
    QSettings(QStringLiteral("Kelvaro"), QStringLiteral("Kelvaro")).clear();
}

void ReceiveToolsTest::cleanup()
{
    Pty::removeAllLinks();
}

void ReceiveToolsTest::theMenuKeepsItsItemsAndAddsTheTools()
{
    ConsoleFixture console;
    const QStringList expected{
        QStringLiteral("剪切(&T)"),
        QStringLiteral("复制(&C)"),
        QStringLiteral("粘贴(&P)"),
        QStringLiteral("删除(&D)"),
        QStringLiteral("-"),
        QStringLiteral("全选(&A)"),
        QStringLiteral("-"),
        QStringLiteral("查找(&F)…\tCtrl+F"),
        QStringLiteral("查找下一个(&N)\tF3"),
        QStringLiteral("查找上一个(&V)\tShift+F3"),
        QStringLiteral("-"),
        QStringLiteral("十六进制显示(&H) [ ]"),
        QStringLiteral("显示时间(&M) [ ]"),
        QStringLiteral("复制（带时间）(&Y)"),
        QStringLiteral("编码(&E)"),
        QStringLiteral("自动滚动(&L) [x]"),
        QStringLiteral("放大(&I)\tCtrl++"),
        QStringLiteral("缩小(&O)\tCtrl+-"),
        QStringLiteral("原始大小(&Z)\tCtrl+0"),
        QStringLiteral("-"),
        QStringLiteral("保存接收内容(&S)…\tCtrl+S"),
    };
    QCOMPARE(menuTexts(console), expected);
}

void ReceiveToolsTest::findSelectsEachMatchInTurn()
{
    Received r("+CHN:11\r\nOK\r\n+UART:115200\r\nok\r\n+PANID:0x1000\r\nOK\r\n");
    ConsoleFixture &console = r.console;
    console.receiveView()->setSelection(0, 0);
    find(console, QStringLiteral("ok"));
    QCOMPARE(console.receiveView()->selectionStart(), 9);
    QCOMPARE(selected(console), QStringLiteral("OK"));
    QTest::keyClick(findWindow(console), Qt::Key_F3); // F3 in the find window too
    QCOMPARE(console.receiveView()->selectionStart(), 27);
    QTest::keyClick(console.receiveView(), Qt::Key_F3);
    QCOMPARE(console.receiveView()->selectionStart(), 46);
    QTest::keyClick(console.receiveView(), Qt::Key_F3); // round past the end
    QCOMPARE(console.receiveView()->selectionStart(), 9);
    QTest::keyClick(console.receiveView(), Qt::Key_F3, Qt::ShiftModifier); // back round the start
    QCOMPARE(console.receiveView()->selectionStart(), 46);
    QTest::keyClick(console.receiveView(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(console.receiveView()->selectionStart(), 27);

    find(console, QStringLiteral("ok"), false, true); // only the lower-case one
    QCOMPARE(console.receiveView()->selectionStart(), 27);
    QTest::keyClick(console.receiveView(), Qt::Key_F3);
    QCOMPARE(console.receiveView()->selectionStart(), 27);
    QCOMPARE(findWindow(console)->status(), QString());

    find(console, QStringLiteral("+uart"), true); // up, from the match
    QCOMPARE(selected(console), QStringLiteral("+UART"));
    // The text is found as received: nothing in it changed.
    QCOMPARE(console.heldBytes(), QByteArray("+CHN:11\r\nOK\r\n+UART:115200\r\nok\r\n+PANID:0x1000\r\nOK\r\n"));
}

void ReceiveToolsTest::notFoundIsSaidInTheFindWindow()
{
    Received r("+CHN:11\r\nOK\r\n");
    MessageBoxes boxes;
    r.console.receiveView()->setSelection(2, 4);
    find(r.console, QStringLiteral("ERROR"));
    QCOMPARE(findWindow(r.console)->status(), QStringLiteral("找不到“ERROR”"));
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(r.console.receiveView()->selectionStart(), 2); // the selection stays
    QCOMPARE(r.console.receiveView()->selectionEnd(), 4);
    findWindow(r.console)->needleBox()->setText(QStringLiteral("OK")); // a new text clears what was said
    QCOMPARE(findWindow(r.console)->status(), QString());
}

// A search over more than a slice runs between events: bytes that arrive
// meanwhile are taken in, and while the find window is open the match stays
// selected and in sight as they arrive.
void ReceiveToolsTest::findSearchesTextThatKeepsArriving()
{
    const QByteArray filler = QByteArray("0123456789abcdef").repeated(console::ReceiveTools::kSearchSlice / 16 * 3);
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    console.openPort(1);
    line.write(filler + "the needle\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(console.heldBytes().size(), filler.size() + 12, 20000);
    console.receiveView()->setSelection(0, 0);
    find(console, QStringLiteral("needle"));
    QCOMPARE(findWindow(console)->status(), QStringLiteral("正在查找…"));
    line.write("more\r\n");
    QTRY_COMPARE(selected(console), QStringLiteral("needle"));
    QCOMPARE(console.receiveView()->selectionStart(), filler.size() + 4);
    QTRY_VERIFY(console.heldBytes().endsWith("more\r\n"));
    line.write("and more\r\n");
    QTRY_VERIFY(console.heldBytes().endsWith("and more\r\n"));
    console.receiveView()->flushFrame();
    QCOMPARE(selected(console), QStringLiteral("needle"));
    const qsizetype matchLine = console.receiveView()->layout().lineAt(filler.size() + 4);
    QVERIFY(matchLine >= console.receiveView()->firstVisibleLine());
    QVERIFY(matchLine < console.receiveView()->firstVisibleLine() + console.receiveView()->visibleLineCount());

    findWindow(console)->hide(); // closed: the view follows the end again
    line.write("last\r\n");
    QTRY_VERIFY(console.heldBytes().endsWith("last\r\n"));
    QCOMPARE(console.receiveView()->caretPosition(), console.receiveView()->length());
}

void ReceiveToolsTest::saveWritesTheBytesExactly()
{
    QByteArray bytes;
    for (int i = 1; i < 256; ++i) // the zero byte never enters the view
        bytes.append(char(i));
    bytes += "\r\n中文 \xff\xfe end";
    Received r(bytes);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.txt"));
    QString suggested;
    r.console.dlg().receiveTools().setSaveChooser([&](const QString &name, const QStringList &, int *) {
        suggested = name;
        return path;
    });
    r.console.receiveView()->setFocus();
    QTest::keyClick(r.console.receiveView(), Qt::Key_S, Qt::ControlModifier);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);
    QVERIFY2(QFileInfo(suggested).fileName().startsWith(
                 QStringLiteral("接收内容-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-"))),
             qPrintable(suggested));
    QVERIFY(suggested.endsWith(QStringLiteral(".txt")));

    // Saving again replaces the file whole.
    r.line.write("more");
    QTRY_VERIFY(r.console.heldBytes().endsWith("more"));
    r.console.dlg().receiveTools().save();
    saved.close();
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes + "more");
}

void ReceiveToolsTest::aCancelledOrRefusedSaveLeavesNoFile()
{
    Received r("held");
    MessageBoxes boxes;
    QTemporaryDir folder;
    console::ReceiveTools &tools = r.console.dlg().receiveTools();
    tools.setSaveChooser([](const QString &, const QStringList &, int *) { return QString(); });
    tools.save();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // A folder that is gone (removed after it was chosen), and one the user may not write to.
    const QString gone = folder.filePath(QStringLiteral("gone"));
    const QString closed = folder.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkdir(closed));
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0555) == 0);
    QStringList refused{gone + QStringLiteral("/saved.txt")};
    if (::geteuid() != 0) // root writes into any folder
        refused.append(closed + QStringLiteral("/saved.txt"));
    for (const QString &path : refused) {
        boxes.clear();
        tools.setSaveChooser([&](const QString &, const QStringList &, int *) { return path; });
        tools.save();
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("接收内容没有保存到“%1”：").arg(path)),
                 qPrintable(boxes.last().text));
        QVERIFY(boxes.last().text.endsWith(QStringLiteral("窗口中的内容都还在。")));
    }
    QCOMPARE(QDir(closed).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(!QFileInfo::exists(gone));
    QCOMPARE(r.console.heldBytes(), QByteArray("held"));
}

void ReceiveToolsTest::theViewStaysWhereTheReaderIsWhenNotFollowing()
{
    QByteArray lines;
    for (int i = 0; i < 200; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    {
        Received r(lines);
        ConsoleFixture &console = r.console;
        console.receiveView()->flushFrame();
        QVERIFY(console.receiveView()->firstVisibleLine() > 150); // at the end, as specified
        QAction *follow = nullptr;
        for (QAction *action : console.receiveView()->actions())
            if (action->text().startsWith(QStringLiteral("自动滚动")))
                follow = action;
        QVERIFY(follow && follow->isChecked());
        follow->trigger();
        console.receiveView()->scrollToLine(20);
        r.line.write(lines);
        QTRY_COMPARE(console.heldBytes().size(), 2 * lines.size());
        console.receiveView()->flushFrame();
        QCOMPARE(console.receiveView()->firstVisibleLine(), 20);
        follow->trigger(); // on again: to the end at once
        console.receiveView()->flushFrame();
        QCOMPARE(console.receiveView()->firstVisibleLine() + console.receiveView()->visibleLineCount(),
                 console.receiveView()->lineCount());
        follow->trigger();
    }
    // Remembered: the next console does not follow either.
    Received r(lines);
    r.console.receiveView()->flushFrame();
    QCOMPARE(r.console.receiveView()->firstVisibleLine(), 0);
    QCOMPARE(r.console.dlg().receiveTools().followsEnd(), false);
}

void ReceiveToolsTest::zoomChangesTheViewsFontAndIsRemembered()
{
    qreal windowPoints = 0;
    {
        ConsoleFixture console;
        textview::MultiLineEdit *view = console.receiveView();
        windowPoints = view->font().pointSizeF();
        QCOMPARE(console.sendBox()->font().pointSizeF(), windowPoints);
        const int lineHeight = view->characterRect(0).height();
        QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 240),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QCOMPARE(view->font().pointSizeF(), windowPoints + 2);
        QVERIFY(view->characterRect(0).height() > lineHeight);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view->font().pointSizeF(), windowPoints + 1);
        QCOMPARE(console.sendBox()->font().pointSizeF(), windowPoints); // only the receive view
        for (int i = 0; i < 50; ++i)
            QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view->font().pointSizeF(), 4.0); // no smaller
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(view->font().pointSizeF(), windowPoints);
        QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    }
    ConsoleFixture console;
    QCOMPARE(console.receiveView()->font().pointSizeF(), windowPoints + 2);
    QCOMPARE(console.receiveView()->zoomSteps(), 2);
}

namespace {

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

void ReceiveToolsTest::timesShowInAGutterAndTheTextStaysAsReceived()
{
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    console.openPort(1);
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
    QCOMPARE(tools.times().timeOfLineAt(0), -1); // held before the times were shown
    const qint64 first = tools.times().timeOfLineAt(13);
    const qint64 second = tools.times().timeOfLineAt(20);
    const qint64 third = tools.times().timeOfLineAt(28);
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
    const QString withTimes = QStringLiteral("held before\r\n%1 first\r\n%2 second\r\n%3 third\r\n")
                                  .arg(console::ArrivalTimes::format(first), console::ArrivalTimes::format(second),
                                       console::ArrivalTimes::format(third));
    QCOMPARE(QApplication::clipboard()->text(), withTimes);

    // Saving offers the text with its times too.
    QTemporaryDir folder;
    QStringList offered;
    int choice = 1;
    tools.setSaveChooser([&](const QString &, const QStringList &kinds, int *kind) {
        offered = kinds;
        *kind = choice;
        return folder.filePath(QStringLiteral("saved%1.txt").arg(choice));
    });
    tools.save();
    QCOMPARE(offered, (QStringList{QStringLiteral("接收的字节，原样"), QStringLiteral("显示的文本，带时间")}));
    choice = 0;
    tools.save();
    QFile withTimesFile(folder.filePath(QStringLiteral("saved1.txt")));
    QVERIFY(withTimesFile.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(withTimesFile.readAll()), withTimes);
    QFile bytesFile(folder.filePath(QStringLiteral("saved0.txt")));
    QVERIFY(bytesFile.open(QIODevice::ReadOnly));
    QCOMPARE(bytesFile.readAll(), console.heldBytes());

    // Off: the gutter goes, and the times with it.
    menuAction(console, QStringLiteral("显示时间"))->trigger();
    QCOMPARE(view->gutterWidth(), 0);
    QCOMPARE(tools.times().lines(), 0);
}

void ReceiveToolsTest::theDevicesEncodingShowsAndWrites_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text"); // what the device prints, and what is sent back
    QTest::addColumn<QByteArray>("bytes"); // in its encoding
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QStringLiteral("信道 11 café") << QByteArray("\xe4\xbf\xa1\xe9\x81\x93 11 caf\xc3\xa9");
    QTest::newRow("GBK") << QByteArray("GBK") << QStringLiteral("信道 11") << QByteArray("\xd0\xc5\xb5\xc0 11");
    QTest::newRow("GB18030") << QByteArray("GB18030") << QStringLiteral("信道 11 café")
                             << QByteArray("\xd0\xc5\xb5\xc0 11 caf\xa8\xa6");
    QTest::newRow("Latin-1") << QByteArray("ISO-8859-1") << QStringLiteral("café 11") << QByteArray("caf\xe9 11");
}

// The console's locale is UTF-8 here; the device prints in its own encoding.
void ReceiveToolsTest::theDevicesEncodingShowsAndWrites()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    if (!console::ReceiveTools::offeredEncodings().contains(encoding))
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
        console.dlg().receiveTools().chooseEncoding(encoding);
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
    Pty line;
    line.publishAs(1);
    ConsoleFixture console;
    console.openPort(1);
    line.write(bytes);
    QTRY_COMPARE(console.receiveView()->text(), text);
}

KELVARO_TEST_MAIN(ReceiveToolsTest)
#include "tst_receivetools.moc"
