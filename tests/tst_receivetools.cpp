// The receive view's own tools, through the real window and a real line: its
// context menu, find (first, next, previous, round the end, not found, case),
// saving what it holds exactly (cancelled, refused), following the end or
// staying where the reader is, and zoom; what is chosen is remembered. Its
// presentations are tested in tst_receiveviews.
#include "base/TextCodec.h"
#include "console/FindWindow.h"
#include "console/ReceiveTools.h"
#include "console/Remembered.h"
#include "resources/resource.h"
#include "tests/support/ConsoleFixture.h"
#include "tests/support/LineTests.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Pty.h"
#include "tests/support/ReceiveViewTools.h"
#include "tests/support/TestMain.h"
#include "textview/HexView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace testing;

namespace {

QString selected(ConsoleFixture &console)
{
    return console.receiveView()->selectedText();
}

} // namespace

class ReceiveToolsTest : public testing::LineTests {
    Q_OBJECT

private slots:
    void theMenuKeepsItsItemsAndAddsTheTools();
    void findSelectsEachMatchInTurn();
    void notFoundIsSaidInTheFindWindow();
    void findSearchesTextThatKeepsArriving();
    void saveWritesTheBytesExactly();
    void aCancelledOrRefusedSaveLeavesNoFile();
    void aSaveThatFailsMidwayIsSaidOverItsProgress();
    void theViewStaysWhereTheReaderIsWhenNotFollowing();
    void aSelectionTheUserMadeIsKeptAsBytesArrive();
    void theFindWindowShowsWhatItFound();
    void noToolLeavesTheTextSelected_data();
    void noToolLeavesTheTextSelected();
    void anEditOfTheReceiveViewIsUndoneInOneStep();
    void theSendBoxUndoesAndRedoes();
    void zoomChangesTheViewsFontAndIsRemembered();
};

void ReceiveToolsTest::theMenuKeepsItsItemsAndAddsTheTools()
{
    ConsoleFixture console;
    const QStringList expected{
        QStringLiteral("撤消(&U)"),
        QStringLiteral("-"),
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
        QStringLiteral("-"),
        QStringLiteral("记录到文件(&G)…"),
        QStringLiteral("停止记录(&K)"),
        QStringLiteral("记录时带时间(&W) [ ]"),
    };
    QCOMPARE(menuTexts(console), expected);
}

void ReceiveToolsTest::findSelectsEachMatchInTurn()
{
    Received r("+CHN:11\r\nOK\r\n+UART:115200\r\nok\r\n+PANID:0x1000\r\nOK\r\n");
    ConsoleFixture &console = r.console;
    console.receiveView()->setSelection(0, 0);
    findInWindow(console, QStringLiteral("ok"));
    QCOMPARE(console.receiveView()->selectionStart(), 9);
    QCOMPARE(selected(console), QStringLiteral("OK"));
    QTest::keyClick(findWindow(console), Qt::Key_F3); // F3 in the find window too
    QCOMPARE(console.receiveView()->selectionStart(), 27);
    QTest::keyClick(console.receiveView(), Qt::Key_F3);
    QCOMPARE(console.receiveView()->selectionStart(), 46);
    QCOMPARE(findWindow(console)->status(), QString());
    QTest::keyClick(console.receiveView(), Qt::Key_F3); // round past the end, and it says so
    QCOMPARE(console.receiveView()->selectionStart(), 9);
    QCOMPARE(findWindow(console)->status(), QStringLiteral("已到末尾，从开头继续查找"));
    QTest::keyClick(console.receiveView(), Qt::Key_F3, Qt::ShiftModifier); // back round the start
    QCOMPARE(console.receiveView()->selectionStart(), 46);
    QCOMPARE(findWindow(console)->status(), QStringLiteral("已到开头，从末尾继续查找"));
    QTest::keyClick(console.receiveView(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(console.receiveView()->selectionStart(), 27);

    findInWindow(console, QStringLiteral("ok"), false, true); // only the lower-case one
    QCOMPARE(console.receiveView()->selectionStart(), 27);
    QTest::keyClick(console.receiveView(), Qt::Key_F3);
    QCOMPARE(console.receiveView()->selectionStart(), 27);
    QCOMPARE(findWindow(console)->status(), QStringLiteral("已到末尾，从开头继续查找"));

    findInWindow(console, QStringLiteral("+uart"), true); // up, from the match
    QCOMPARE(selected(console), QStringLiteral("+UART"));
    // The text is found as received: nothing in it changed.
    QCOMPARE(console.heldBytes(), QByteArray("+CHN:11\r\nOK\r\n+UART:115200\r\nok\r\n+PANID:0x1000\r\nOK\r\n"));
}

void ReceiveToolsTest::notFoundIsSaidInTheFindWindow()
{
    Received r("+CHN:11\r\nOK\r\n");
    MessageBoxes boxes;
    // A selection that is not empty shows that a failed search neither moves nor collapses it.
    r.console.receiveView()->setSelection(2, 4);
    findInWindow(r.console, QStringLiteral("ERROR"));
    QCOMPARE(findWindow(r.console)->status(), QStringLiteral("找不到“ERROR”"));
    // The answer appears in the find window's status alone; no message box interrupts the reader.
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(r.console.receiveView()->selectionStart(), 2); // the selection stays
    QCOMPARE(r.console.receiveView()->selectionEnd(), 4);
    // Changing the text is enough to clear the status; no search is started here.
    findWindow(r.console)->needleBox()->setText(QStringLiteral("OK")); // a new text clears what was said
    QCOMPARE(findWindow(r.console)->status(), QString());
}

// A search over more than a slice runs between events: bytes that arrive
// meanwhile are taken in, and while the find window is open the match stays
// selected and in sight as they arrive.
void ReceiveToolsTest::findSearchesTextThatKeepsArriving()
{
    const QByteArray filler = QByteArray("0123456789abcdef").repeated(console::FindTool::kSearchSlice / 16 * 3);
    OpenLine rig;
    auto &[line, console] = rig;
    line.write(filler + "the needle\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(console.heldBytes().size(), filler.size() + 12, 20000);
    console.receiveView()->setSelection(0, 0);
    findInWindow(console, QStringLiteral("needle"));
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

    // Closed, the match is still the user's: kept as bytes arrive, until
    // they go to the end (Ctrl+End), and then the view follows it again.
    findWindow(console)->hide();
    line.write("last\r\n");
    QTRY_VERIFY(console.heldBytes().endsWith("last\r\n"));
    QCOMPARE(selected(console), QStringLiteral("needle"));
    console.receiveView()->setFocus();
    QTest::keyClick(console.receiveView(), Qt::Key_End, Qt::ControlModifier);
    line.write("after\r\n");
    QTRY_VERIFY(console.heldBytes().endsWith("after\r\n"));
    QCOMPARE(console.receiveView()->caretPosition(), console.receiveView()->length());
}

namespace {

// Whether the widget's painted pixels in rect hold the colour.
bool paints(QWidget *viewport, const QRect &rect, const QColor &color)
{
    const QImage image = viewport->grab().toImage();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.rect().contains(x, y) && image.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

// While the find window has the focus, its match shows in the view in the
// colours of a focused selection (the inactive ones hardly differ from the
// page); a status is of the options it was found with; in the hex view it is
// filled with the selected bytes, and a match over two lines leaves the
// offsets alone.
void ReceiveToolsTest::theFindWindowShowsWhatItFound()
{
    Received r("+CHN:11\r\nOK\r\n+UART:115200\r\nok\r\n");
    ConsoleFixture &console = r.console;
    textview::MultiLineEdit *view = console.receiveView();
    QPalette colors = view->palette();
    const QColor active(0x30, 0x8c, 0xc6);
    colors.setColor(QPalette::Active, QPalette::Highlight, active);
    colors.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xf5, 0xf5, 0xf5));
    view->setPalette(colors);
    view->setSelection(0, 0);
    findInWindow(console, QStringLiteral("UART"));
    QVERIFY(findWindow(console)->isVisible());
    QApplication::setActiveWindow(findWindow(console)); // as the window system gives it the focus
    findWindow(console)->needleBox()->setFocus();
    QTRY_VERIFY(!view->hasFocus());
    QCOMPARE(selected(console), QStringLiteral("UART"));
    view->flushFrame();
    QVERIFY(paints(view->viewport(), view->viewport()->rect(), active));

    findInWindow(console, QStringLiteral("nowhere"));
    QCOMPARE(findWindow(console)->status(), QStringLiteral("找不到“nowhere”"));
    findWindow(console)->findChild<QCheckBox *>()->toggle(); // other options: that was not their answer
    QCOMPARE(findWindow(console)->status(), QString());
    findWindow(console)->hide();
    QApplication::setActiveWindow(&console.dlg());

    console::ReceiveTools &tools = console.dlg().receiveTools();
    tools.hex().show(true);
    textview::HexView *hex = tools.hexView();
    const textview::HexLines &lines = hex->lines();
    const int perLine = lines.bytesPerLine();
    hex->setPalette(colors);
    hex->setSelection(lines.positionOfByte(perLine - 2), lines.positionOfByte(perLine + 1) + 2);
    hex->setFocus();
    QTest::keyClick(hex, Qt::Key_F, Qt::ControlModifier);
    const QByteArray four = console.heldBytes().sliced(perLine - 2, 4).toHex(' ').toUpper();
    QCOMPARE(findWindow(console)->needleBox()->text(), QString::fromLatin1(four));
    hex->flushFrame();
    const QRect secondLineOffset =
        hex->characterRect(lines.lineStart(1)).united(hex->characterRect(lines.lineStart(1) + 7));
    QVERIFY(paints(hex->viewport(), hex->characterRect(lines.positionOfByte(perLine)), active)); // the match shows
    QVERIFY(!paints(hex->viewport(), secondLineOffset, active)); // its offset does not
}

void ReceiveToolsTest::noToolLeavesTheTextSelected_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("the hex view on and off") << QStringLiteral("hex");
    QTest::newRow("an encoding chosen") << QStringLiteral("encoding");
}

// With the text selected, the next key typed would replace all of it.
void ReceiveToolsTest::noToolLeavesTheTextSelected()
{
    QFETCH(QString, tool);
    Received r("one\r\ntwo\r\n");
    textview::MultiLineEdit *view = r.console.receiveView();
    console::ReceiveTools &tools = r.console.dlg().receiveTools();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    if (tool == QStringLiteral("hex")) {
        tools.hex().show(true);
        tools.hex().show(false);
        QVERIFY(view->hasFocus());
    } else {
        tools.encoding().choose("ISO-8859-1");
    }
    QCOMPARE(view->selectionStart(), view->selectionEnd());
}

// Select all, type a letter: everything received replaced, as in any edit
// box. Ctrl+Z takes it back whole, also after bytes came meanwhile; the field
// and the hex view hold what the view shows.
void ReceiveToolsTest::anEditOfTheReceiveViewIsUndoneInOneStep()
{
    const QByteArray held = "+CFG:UART=0,115200,0;CHN=11\r\nOK\r\n";
    Received r(held);
    textview::MultiLineEdit *view = r.console.receiveView();
    console::ReceiveTools &tools = r.console.dlg().receiveTools();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral("ZY"));
    QCOMPARE(view->text(), QStringLiteral("ZY"));
    tools.hex().show(true); // shows what the field holds now: the edit
    QCOMPARE(tools.hexView()->lines().lineCount(), 1);
    QVERIFY(tools.hexView()->lines().text(0, tools.hexView()->lines().size()).contains(QStringLiteral("5A 59")));
    tools.hex().show(false);
    r.line.write("later\r\n");
    QTRY_VERIFY(view->text().endsWith(QStringLiteral("later\r\n")));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->text(), QString::fromUtf8(held + "later\r\n"));
    QCOMPARE(r.console.received(), held + "later\r\n");
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(view->text(), QStringLiteral("ZYlater\r\n"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); // nothing more to take back
    QCOMPARE(view->text(), QString::fromUtf8(held + "later\r\n"));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(view->text(), QStringLiteral("ZYlater\r\n"));
}

void ReceiveToolsTest::theSendBoxUndoesAndRedoes()
{
    OpenLine rig;
    auto &[line, console] = rig;
    textview::MultiLineEdit *box = console.sendBox();
    console.type(box, QStringLiteral("AT+GETCFG"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("AT+GETCF"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("AT+GETCFG"));
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("AT+GETCF"));
    // A text the console puts there (a command button's) is no edit of the user's to undo.
    console.click(IDC_READCHN);
    QCOMPARE(box->text(), QStringLiteral("AT+GETCHN"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("AT+GETCHN"));
}

// A selection the user made is theirs: an arrival no longer stretches it to
// the end of the text (the specified follow selects from its end on), and the
// menu says that following waits; once it is gone, the view follows again.
void ReceiveToolsTest::aSelectionTheUserMadeIsKeptAsBytesArrive()
{
    Received r("first line\r\nsecond line\r\n");
    ConsoleFixture &console = r.console;
    textview::MultiLineEdit *view = console.receiveView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(view->selectedText(), QStringLiteral("first line"));
    r.line.write("third line\r\n");
    QTRY_VERIFY(console.heldBytes().endsWith("third line\r\n"));
    QCOMPARE(view->selectedText(), QStringLiteral("first line"));
    QVERIFY(menuTexts(console).contains(QStringLiteral("自动滚动(&L)（选中内容时暂停） [x]")));
    QTest::keyClick(view, Qt::Key_Right); // the selection gone
    r.line.write("fourth\r\n");
    QTRY_VERIFY(console.heldBytes().endsWith("fourth\r\n"));
    QCOMPARE(view->caretPosition(), view->length()); // following again, as specified
    QVERIFY(!console.dlg().receiveTools().follow().userHoldsSelection()); // what it selected there is not the user's
    QVERIFY(console.dlg().receiveTools().followsEnd());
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
    r.console.dlg().receiveTools().saving().setChooser([&](const QString &name, const QStringList &, int *) {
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
    r.console.dlg().receiveTools().saving().save();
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
    tools.saving().setChooser([](const QString &, const QStringList &, int *) { return QString(); });
    tools.saving().save();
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
        tools.saving().setChooser([&](const QString &, const QStringList &, int *) { return path; });
        tools.saving().save();
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().text.startsWith(QStringLiteral("接收内容没有保存到“%1”：").arg(path)),
                 qPrintable(boxes.last().text));
        QVERIFY(boxes.last().text.endsWith(QStringLiteral("窗口中的内容都还在。")));
    }
    QCOMPARE(QDir(closed).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(!QFileInfo::exists(gone));
    QCOMPARE(r.console.heldBytes(), QByteArray("held"));
}

namespace {

// Shows every progress dialog at once (a slow disk's save shows it after half
// a second), and notes whether one was still in sight while a box was.
class ProgressWatch : public QObject {
public:
    bool progressOverABox = false;
    bool progressShown = false;
    ProgressWatch() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog *>(watched))
            progressShown = true;
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(watched)) {
            for (QWidget *window : QApplication::topLevelWidgets())
                progressOverABox = progressOverABox || (qobject_cast<QProgressDialog *>(window) && window->isVisible());
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The file system fills midway through a save long enough to show its
// progress (a file size limit stands in for a full disk): the progress goes
// before the box opens, whose OK it would otherwise hold.
void ReceiveToolsTest::aSaveThatFailsMidwayIsSaidOverItsProgress()
{
    Received r(QByteArray(48 * 1024 * 1024, 'x'));
    MessageBoxes boxes;
    ProgressWatch watch;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("saved.txt"));
    console::ReceiveTools &tools = r.console.dlg().receiveTools();
    tools.hex().show(true); // its text is made as it is saved: the save takes its time
    tools.saving().setChooser([&](const QString &, const QStringList &kinds, int *kind) {
        *kind = int(kinds.size()) - 1;
        return path;
    });
    struct rlimit was { };
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit small = was;
    small.rlim_cur = 200 * 1024 * 1024;
    std::signal(SIGXFSZ, SIG_IGN); // as the console does
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    tools.saving().save();
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, SIG_DFL);
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("接收内容没有保存到“%1”：").arg(path)),
             qPrintable(boxes.last().text));
    // The system's reason, not that the save was given up.
    QVERIFY2(boxes.last().text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(boxes.last().text));
    QVERIFY(watch.progressShown);
    QVERIFY(!watch.progressOverABox);
    QVERIFY(!QFileInfo::exists(path));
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
        // The action is found by the start of its text, because the text goes on with its access
        // key.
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
        // The first visible line plus the number of visible lines equals the line count exactly
        // when the last line is at the bottom.
        QCOMPARE(console.receiveView()->firstVisibleLine() + console.receiveView()->visibleLineCount(),
                 console.receiveView()->lineCount());
        // Left off as this console goes out of scope, so that off is the choice the next one
        // finds.
        follow->trigger();
    }
    // Remembered: the next console does not follow either.
    Received r(lines);
    r.console.receiveView()->flushFrame();
    // All 200 lines arrived in a new view that does not follow, so it is still at its top.
    QCOMPARE(r.console.receiveView()->firstVisibleLine(), 0);
    QCOMPARE(r.console.dlg().receiveTools().followsEnd(), false);
}

void ReceiveToolsTest::zoomChangesTheViewsFontAndIsRemembered()
{
    // Measured in the first console but kept outside its scope, as the second console's font is
    // compared with it.
    qreal windowPoints = 0;
    {
        ConsoleFixture console;
        textview::MultiLineEdit *view = console.receiveView();
        windowPoints = view->font().pointSizeF();
        QCOMPARE(console.sendBox()->font().pointSizeF(), windowPoints);
        // Taken before zooming, so the test can tell that the drawn text grows and not just the
        // font's reported size.
        const int lineHeight = view->characterRect(0).height();
        // A wheel notch is 120 units of angle, so 240 is two notches and the font grows by 2
        // points. The event goes to the viewport, where a scroll area receives its wheel events.
        QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 240),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QCOMPARE(view->font().pointSizeF(), windowPoints + 2);
        QVERIFY(view->characterRect(0).height() > lineHeight);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view->font().pointSizeF(), windowPoints + 1);
        QCOMPARE(console.sendBox()->font().pointSizeF(), windowPoints); // only the receive view
        // Fifty steps down go far beyond the lower limit from any usual font size, so the size has
        // to stop at 4 points.
        for (int i = 0; i < 50; ++i)
            QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view->font().pointSizeF(), 4.0); // no smaller
        // One key press returns from the limit to the window's own size, however many steps led
        // there.
        QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(view->font().pointSizeF(), windowPoints);
        // Both Ctrl+= and Ctrl++ zoom in, so plus also works on keyboards where it needs Shift.
        // One step each leaves 2 to be remembered.
        QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    }
    ConsoleFixture console;
    QCOMPARE(console.receiveView()->font().pointSizeF(), windowPoints + 2);
    QCOMPARE(console.receiveView()->zoomSteps(), 2);
}

// The Q_OBJECT class is declared in this source file, so its moc output has to be included here,
// after the class.
KELVARO_TEST_MAIN(ReceiveToolsTest)
#include "tst_receivetools.moc"
