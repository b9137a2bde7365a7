// The text box as a widget: an editable box in a real window (offscreen), what
// the clipboard and screen readers get. How it paints is tested in
// tst_textpaint, its parts with no window in tst_textmodel.
#include "tests/support/TestMain.h"
#include "tests/support/TextBoxes.h"
#ifdef Q_OS_WIN
#include "tests/support/WindowsNative.h"
#endif
#include "base/TextCodec.h"
#include "textview/EditModel.h"
#include "textview/MultiLineEdit.h"
#include "textview/MultiLineEditAccessible.h"
#include "textview/TextBoundaries.h"
#include "textview/WrappedText.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QRandomGenerator>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>

using base::StreamDecoder;
using base::TextCodec;
using textview::CharWidths;
using textview::MultiLineEdit;
using textview::WrappedText;

using namespace testing;

namespace {

// The frame that is due, painted and shown now.
void paintNow(MultiLineEdit &view)
{
    // flushFrame goes first so that the processEvents after it also delivers any paint events the
    // flush has queued; the other way round they would still be waiting when the caller looks.
    view.flushFrame();
    QCoreApplication::processEvents();
}

// Things a user and a stream do to a view, in steps that each get painted.
using ViewSteps = std::function<void(MultiLineEdit &)>;

// A point just inside the left edge of the character at position.
QPoint pointAt(const MultiLineEdit &view, qsizetype position)
{
    // One pixel in from the left edge keeps the point in the left half of the character, where a
    // click puts the caret before it and not after: in "alpha", position 2 gives a point on the p
    // and a caret at 2. Half the height keeps it off the lines above and below.
    const QRect character = view.characterRect(position);
    return {character.left() + 1, character.center().y()};
}

// How many events of a type a widget has had since this was made.
class EventCounter : public QObject {
public:
    // QObject's destructor takes the filter off again, so a counter on the stack stops counting at
    // the end of its scope with nothing to undo.
    EventCounter(QObject *watched, QEvent::Type type)
        : m_type(type)
    {
        watched->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for the wanted type and 0 for another.
        m_count += event->type() == m_type;
        // False passes the event on to the widget; true would swallow the paint that was just
        // counted and leave the widget undrawn.
        return false;
    }

private:
    QEvent::Type m_type;
    int m_count = 0;
};

// Shown, with 500 numbered lines and the caret at their end, asked into sight.
bool showEndOfManyLines(MultiLineEdit &view)
{
    view.resize(300, 120);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    // The lines go in as one append. Each ends in LF, so 500 of them make 501 lines, and the caret
    // stands on the last, empty one.
    QByteArray lines;
    for (int i = 0; i < 500; ++i)
        lines += "line " + QByteArray::number(i) + "\n";
    view.appendBytes(lines);
    // -1 stands for the end of the text, and two equal ends make a bare caret with nothing
    // selected.
    view.setSelection(-1, -1);
    view.ensureCaretVisible();
    return true;
}

void press(MultiLineEdit &view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&view, Qt::Key(key), modifiers);
}

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not a
// test: it fills the table for the test of the same name, which then runs once per row. Each test
// makes boxes of its own, but the clipboard belongs to the whole process, so a test puts something
// there before it reads it.
class MultiLineEditTest : public QObject {
    Q_OBJECT

private slots:
    void pastedTextKeepsItsLineEnds();

    void viewShowsSplitCharactersWhole();
    void viewEditsLikeAnEditBox();
    void viewLeavesEnterToTheWindow();
    void viewScrollsTheCaretIntoSight();
    void theScrollBarRepaintsOnlyWhenItsHandleMoves();
    void inputMovesAndSelectsLikeAnEditBox_data();
    void inputMovesAndSelectsLikeAnEditBox();
    void screenReadersReadTheBox();
    void aFollowerShowsTheSourcesTextAsItChanges();
};

// Text copied in another program keeps the line ends it had there (on Windows,
// CR LF, which Qt's own clipboard would turn into LF); copied from the box,
// the other program gets CR LF back.
void MultiLineEditTest::pastedTextKeepsItsLineEnds()
{
    // Two CR LF and one lone LF, so a change in either direction shows: turned into LF, two CRs
    // would be missing; turned into CR LF, there would be one too many.
    const QString copied = QStringLiteral("AT+GETCFG\r\nAT+GETCHN\r\nlast\nlone LF");
#ifdef Q_OS_WIN
    // Asked at run time, since a Windows build can also run on another platform plugin such as
    // offscreen, where QClipboard is not the system's clipboard and the native helpers would talk
    // to the wrong one.
    const bool systemClipboard = QGuiApplication::platformName() == QStringLiteral("windows");
#else
    const bool systemClipboard = false;
#endif
    if (systemClipboard) {
#ifdef Q_OS_WIN
        testing::setSystemClipboardText(copied);
#endif
    } else {
        // Here QClipboard keeps the text within the process, so the mixed line ends arrive as they
        // were set.
        QApplication::clipboard()->setText(copied);
    }
    MultiLineEdit box(TextCodec("UTF-8"));
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), copied);

    // Replaces what was pasted, so that Ctrl+A and Ctrl+C below take exactly these two lines.
    box.setBytes("one\r\ntwo");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
#ifdef Q_OS_WIN
    // Tried again for a while rather than read once: the system clipboard is shared with other
    // programs, and one of them may hold it at that moment.
    if (systemClipboard)
        QTRY_COMPARE(testing::systemClipboardText(), QStringLiteral("one\r\ntwo"));
#endif
    // Read through Qt the text may come with or without its CRs, depending on the platform, so
    // they are taken out before comparing. The line ends themselves are checked by the native read
    // above.
    QCOMPARE(QApplication::clipboard()->text().remove(u'\r'), QStringLiteral("one\ntwo"));
}

void MultiLineEditTest::viewShowsSplitCharactersWhole()
{
    MultiLineEdit view(TextCodec("UTF-8"));
    // Each of the two characters takes three bytes in UTF-8. The six bytes are cut after the first
    // and after the fourth, so both cuts fall inside a character.
    const QByteArray bytes = QStringLiteral("你好").toUtf8();
    view.appendBytes(bytes.first(1));
    QCOMPARE(view.text(), QString());
    // Bytes 1 to 3 finish the first character and begin the second, so one append has to both
    // complete a held character and hold a new one.
    view.appendBytes(bytes.sliced(1, 3));
    QCOMPARE(view.text(), QStringLiteral("你"));
    // The fourth byte counts as received although the text can't show it yet: bytes() runs ahead
    // of text() until the character is whole.
    QCOMPARE(view.bytes(), bytes.first(4));
    view.appendBytes(bytes.sliced(4));
    QCOMPARE(view.text(), QStringLiteral("你好"));
    // Appending is the stream's doing and not the user's, so it leaves the box unedited.
    QVERIFY(!view.isEdited());
}

void MultiLineEditTest::viewEditsLikeAnEditBox()
{
    // One long session in which each step starts from the text and caret the last one left, so the
    // steps can't be reordered. It begins with 17 characters, the second line starting at 11.
    MultiLineEdit view(TextCodec("UTF-8"));
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    view.appendBytes("first line\nsecond");
    view.setSelection(-1, -1);

    QTest::keyClicks(&view, QStringLiteral(" end"));
    QCOMPARE(view.text(), QStringLiteral("first line\nsecond end"));
    QVERIFY(view.isEdited());

    // Backspace takes the d of " end", Home goes to 11, the start of the second line, and two
    // Shift+Right select 11 to 13, the "se" of "second".
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(view.selectionStart(), 11);
    QCOMPARE(view.selectionEnd(), 13);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("se"));

    // Up without Shift drops the selection, so that the paste at 0 inserts "se" and replaces
    // nothing.
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view.text(), QStringLiteral("sefirst line\nsecond en"));

    // The caret stands at 2, behind the pasted "se", so Delete takes the f and the line break goes
    // in before "irst line".
    QTest::keyClick(&view, Qt::Key_Delete);
    // Ctrl+Enter breaks the line as an edit box stores it, CR LF: one line
    // break, that one Backspace takes away whole.
    QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(view.text(), QStringLiteral("se\r\nirst line\nsecond en"));
    // CR LF counts as one break: with the LF already there, that makes three lines and not four.
    QCOMPARE(view.lineCount(), 3);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QCOMPARE(view.text(), QStringLiteral("seirst line\nsecond en"));
    // Put back in, so that the cut below also shows a CR LF going to the clipboard unchanged.
    QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view.selectionStart(), 0);
    QCOMPARE(view.selectionEnd(), view.length());
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(view.text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("se\r\nirst line\nsecond en"));

    // Setting the text anew clears the edited mark that the typing set.
    view.setBytes("fresh");
    QVERIFY(!view.isEdited());
    QCOMPARE(view.bytes(), QByteArray("fresh"));
}

void MultiLineEditTest::viewLeavesEnterToTheWindow()
{
    QWidget window;
    // The parent deletes the view, so there is no delete here.
    auto *view = new MultiLineEdit(TextCodec("UTF-8"), &window);
    window.show();
    view->setFocus();
    // Built by hand, since the answer is in the event itself: QTest::keyClick would not hand it
    // back to ask whether it was accepted. The text "\r" is what a real Return carries, so a box
    // that enters whatever text a key brings would be caught too.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // An ignored key event is passed on to the parent. The plain QWidget ignores it as well, so it
    // comes back unaccepted only if the view let it through.
    QApplication::sendEvent(view, &enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(view->text(), QString());
}

void MultiLineEditTest::viewScrollsTheCaretIntoSight()
{
    MultiLineEdit view(TextCodec("UTF-8"));
    QVERIFY(showEndOfManyLines(view));
    QTRY_COMPARE(view.firstVisibleLine(), view.lineCount() - view.visibleLineCount());
    // The scroll bar follows within a quarter of a second.
    QTRY_COMPARE(view.verticalScrollBar()->value(), int(view.firstVisibleLine()));
    // The bar's range ends at the last page's first line and not at the last line, so the view
    // can't be scrolled past its text.
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

// A long text that grows at its end moves the bar's range and value at every
// frame, while its handle stays at the bottom, as small as it gets: nothing of
// the bar to paint again until the handle moves.
void MultiLineEditTest::theScrollBarRepaintsOnlyWhenItsHandleMoves()
{
    MultiLineEdit view(TextCodec("UTF-8"));
    QVERIFY(showEndOfManyLines(view));
    // Everything pending from the setup has to be painted and the bar settled before counting
    // starts, or those paints would be put down to the loop.
    paintNow(view);
    QScrollBar *bar = view.verticalScrollBar();
    QTRY_COMPARE(bar->maximum(), int(view.lineCount() - view.visibleLineCount()));
    QCOMPARE(bar->value(), bar->maximum());
    bar->repaint(); // whatever paint was due, done now
    EventCounter paints(bar, QEvent::Paint);
    for (int i = 0; i < 5; ++i) {
        // One more line raises both the bar's maximum and its value by one. Waiting for the bar in
        // each round makes it really take five updates; without that they could be merged into
        // one.
        view.appendBytes("more\n");
        view.setSelection(-1, -1);
        view.ensureCaretVisible();
        paintNow(view);
        QTRY_COMPARE(bar->maximum(), int(view.lineCount() - view.visibleLineCount()));
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(bar->value(), int(view.firstVisibleLine()));
    }
    // A last turn of the event loop, so that a paint still queued by the last round is counted
    // before the count is compared with zero.
    QCoreApplication::processEvents();
    QCOMPARE(paints.count(), 0);

    // This also shows that the counter works: a filter that saw no paints at all would have passed
    // the check for zero.
    bar->setValue(0); // as a drag to the top would
    QTRY_VERIFY(paints.count() > 0);
    QCOMPARE(view.firstVisibleLine(), 0);
}

void MultiLineEditTest::inputMovesAndSelectsLikeAnEditBox_data()
{
    // The column names and types must match the QFETCH calls of the test, which stops at a
    // mismatch. The rows call the view through std::function, so a row can hold several actions
    // and checks of its own.
    QTest::addColumn<ViewSteps>("steps");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QString>("firstLine"); // what line 0 holds afterwards

    const QString first = QStringLiteral("alpha beta gamma");
    // A row that gives no line expects the first line unchanged. An empty string stands for "not
    // given", so a row can't use this to expect an empty first line.
    const auto row = [&](const char *name, ViewSteps steps, qsizetype anchor, qsizetype caret,
                         const QString &line = QString()) {
        QTest::newRow(name) << steps << anchor << caret << (line.isEmpty() ? first : line);
    };
    // Positions in "alpha beta gamma": the words start at 0, 6 and 11, the spaces are 5 and 10,
    // the end is 16. The anchor stays where the button went down while each move carries the caret
    // along.
    row(
        "a drag selects",
        [](MultiLineEdit &view) {
            QTest::mousePress(view.viewport(), Qt::LeftButton, {}, pointAt(view, 2));
            QTest::mouseMove(view.viewport(), pointAt(view, 8));
            QTest::mouseMove(view.viewport(), pointAt(view, 13));
            QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, pointAt(view, 13));
        },
        2, 13);
    // The caret may stand before the anchor: the order of the two numbers is the direction of the
    // drag.
    row(
        "a drag backwards",
        [](MultiLineEdit &view) {
            QTest::mousePress(view.viewport(), Qt::LeftButton, {}, pointAt(view, 13));
            QTest::mouseMove(view.viewport(), pointAt(view, 6));
            QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, pointAt(view, 6));
        },
        13, 6);
    // The word is 6 to 10, without the space after it; Ctrl+Shift+Right below takes that space too
    // and ends at 11.
    row(
        "a double click selects the word",
        [](MultiLineEdit &view) { QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, pointAt(view, 7)); }, 6, 10);
    row(
        "Shift+click extends from the caret",
        [](MultiLineEdit &view) {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointAt(view, 3));
            QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(view, 12));
        },
        3, 12);
    // From 1 inside "alpha" the caret goes to 6 and then to 11, the starts of the following words
    // and not the ends of the current ones.
    row(
        "Ctrl+Right goes to the next word",
        [](MultiLineEdit &view) {
            view.setSelection(1, 1);
            press(view, Qt::Key_Right, Qt::ControlModifier);
            press(view, Qt::Key_Right, Qt::ControlModifier);
        },
        11, 11);
    // From 13 inside "gamma" the first press goes to that word's own start, 11, and the second to
    // the word before it, 6.
    row(
        "Ctrl+Left goes to the word's start",
        [](MultiLineEdit &view) {
            view.setSelection(13, 13);
            press(view, Qt::Key_Left, Qt::ControlModifier);
            press(view, Qt::Key_Left, Qt::ControlModifier);
        },
        6, 6);
    row(
        "Ctrl+Shift+Right selects a word",
        [](MultiLineEdit &view) {
            view.setSelection(6, 6);
            press(view, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        },
        6, 11);
    // End goes to 16 and becomes the anchor; Shift+Home then takes the caret to 0, so the
    // selection runs backwards.
    row(
        "End, then Shift+Home",
        [](MultiLineEdit &view) {
            view.setSelection(7, 7);
            press(view, Qt::Key_End);
            press(view, Qt::Key_Home, Qt::ShiftModifier);
        },
        16, 0);
    // A QCOMPARE that fails in here leaves the lambda and not the test: the failure is recorded,
    // and the checks after steps() still run.
    row(
        "Ctrl+End and Ctrl+Home",
        [](MultiLineEdit &view) {
            view.setSelection(7, 7);
            press(view, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(view.caretPosition(), view.length());
            press(view, Qt::Key_Home, Qt::ControlModifier);
        },
        0, 0);
    row(
        "PageDown moves a page and scrolls it",
        [](MultiLineEdit &view) {
            view.setSelection(2, 2);
            press(view, Qt::Key_PageDown);
            press(view, Qt::Key_PageDown);
            // The caret on line 2 pages down, the last line in sight.
            const qsizetype caretLine = 2 * view.visibleLineCount();
            QTRY_COMPARE(view.firstVisibleLine(), caretLine - (view.visibleLineCount() - 1));
            press(view, Qt::Key_PageUp);
            press(view, Qt::Key_PageUp);
        },
        2, 2);
    // The e and its two combining marks are three code units but one step: Right goes from 0 to 3,
    // then past the x to 4, and Left returns by way of 3 to 0. A stop at 1 or 2 would part the
    // letter from its marks.
    row(
        "Right passes over a character with its marks",
        [](MultiLineEdit &view) {
            view.setSelection(0, 0);
            view.insertText(QStringLiteral("e\u0301\u0323x"));
            view.setSelection(0, 0);
            press(view, Qt::Key_Right);
            QCOMPARE(view.caretPosition(), 3);
            press(view, Qt::Key_Right);
            press(view, Qt::Key_Left);
            press(view, Qt::Key_Left);
        },
        0, 0, QStringLiteral("e\u0301\u0323xalpha beta gamma"));
    // The text being composed is shown but is no part of the text. The second event has a commit
    // string and no preedit, so it ends the composing and enters one character at 6, leaving the
    // caret at 7.
    row(
        "an input method composes, then commits",
        [](MultiLineEdit &view) {
            view.setSelection(6, 6);
            QInputMethodEvent composing(QStringLiteral("zhong"), {});
            QApplication::sendEvent(&view, &composing);
            QCOMPARE(view.preeditText(), QStringLiteral("zhong"));
            QCOMPARE(view.text().first(16), QStringLiteral("alpha beta gamma")); // nothing entered yet
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("中"));
            QApplication::sendEvent(&view, &commit);
            QCOMPARE(view.preeditText(), QString());
        },
        7, 7, QStringLiteral("alpha 中beta gamma"));
    // An event with neither preedit nor commit string ends the composing with nothing entered:
    // text and caret are as before.
    row(
        "an input method gives up",
        [](MultiLineEdit &view) {
            view.setSelection(6, 6);
            QInputMethodEvent composing(QStringLiteral("zh"), {});
            QApplication::sendEvent(&view, &composing);
            QInputMethodEvent cancel(QString(), {});
            QApplication::sendEvent(&view, &cancel);
            QCOMPARE(view.preeditText(), QString());
        },
        6, 6);
}

void MultiLineEditTest::inputMovesAndSelectsLikeAnEditBox()
{
    QFETCH(ViewSteps, steps);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, caret);
    QFETCH(QString, firstLine);
    MultiLineEdit view(TextCodec("UTF-8"));
    QVERIFY(showFocused(view, {400, 150}));
    // The 60 lines below give PageDown somewhere to go, and the box is wide enough for the first
    // line not to wrap, on which the rows with Home and End depend.
    view.appendBytes("alpha beta gamma\n" + numberedLines(60, QStringLiteral("x ")).toUtf8());
    paintNow(view);

    steps(view);

    // The anchor is whichever end of the selection the caret is not at: dragged from 13 back to 6,
    // the selection starts at the caret, so the other end is 13. With nothing selected both ends
    // are the same.
    const qsizetype otherEnd =
        view.caretPosition() == view.selectionStart() ? view.selectionEnd() : view.selectionStart();
    QCOMPARE(otherEnd, anchor);
    QCOMPARE(view.caretPosition(), caret);
    QCOMPARE(view.text().sliced(0, view.text().indexOf(QLatin1Char('\n'))), firstLine);
}

// What a screen reader reads of the box: its text, caret, selection, lines and
// where each character stands.
void MultiLineEditTest::screenReadersReadTheBox()
{
    MultiLineEdit view(TextCodec("UTF-8"));
    QVERIFY(showFocused(view, {200, 120}));
    // Qt keeps and deletes this interface; the test just borrows it while the view lives.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::EditableText);
    QVERIFY(box->state().editable && box->state().multiLine && box->state().focused);
    QAccessibleTextInterface *text = box->textInterface();
    QAccessibleEditableTextInterface *editable = box->editableTextInterface();
    QVERIFY(text && editable);

    view.appendBytes("OK\r\nsecond line that wraps at the width of the box\n你好");
    paintNow(view);
    // QAccessible counts in int and the view in qsizetype, hence the casts. CR and LF count as two
    // characters, so an offset means the same on both sides.
    QCOMPARE(text->characterCount(), int(view.length()));
    QCOMPARE(text->text(0, 2), QStringLiteral("OK"));
    QCOMPARE(text->text(0, -1), view.text());
    int start = 0;
    int end = 0;
    // Lines as the box shows them, wrapped ones included.
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), QStringLiteral("OK\r\n"));
    // The line after "OK" is the first row of the wrapped line, up to where the layout breaks it
    // and not up to the LF.
    QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
             view.text().sliced(view.layout().lineStart(1), view.layout().lineEnd(1) - view.layout().lineStart(1)));
    // The text has three lines of its own, so more than three shows that the box did wrap and that
    // the check above met a wrapped row.
    QVERIFY(view.layout().lineCount() > 3);
    // "OK" and CR LF take up 0 to 3, so "second" starts at 4 and offset 9 is its last letter.
    QCOMPARE(text->textAtOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("second"));
    QCOMPARE(start, 4);
    // Nothing stands before the first line: an empty answer, not that line again.
    QCOMPARE(text->textBeforeOffset(0, QAccessible::LineBoundary, &start, &end), QString());

    // Geometry both ways.
    for (const int offset : {0, 5, int(view.length()) - 1}) {
        // The rectangle is in screen coordinates, and so is the point handed back, so the pair
        // must agree on where the window stands. The offsets lie in the first line, in the wrapped
        // one and on the last character.
        const QRect character = text->characterRect(offset);
        QVERIFY(!character.isEmpty());
        QCOMPARE(text->offsetAtPoint(character.topLeft() + QPoint(1, character.height() / 2)), offset);
    }

    // The caret after typing, the selection after Ctrl+A.
    view.setSelection(-1, -1);
    QTest::keyClicks(&view, QStringLiteral("!"));
    QCOMPARE(text->cursorPosition(), int(view.length()));
    QCOMPARE(text->selectionCount(), 0);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, int(view.length()));

    // A reader may set the caret, select and edit.
    text->setCursorPosition(2);
    QCOMPARE(view.caretPosition(), 2);
    // The first 0 is the number of the selection, the other two its start and end.
    text->setSelection(0, 0, 2);
    QCOMPARE(view.selectionEnd(), 2);
    // Replaces "OK", 0 to 2, and leaves the CR LF after it in place.
    editable->replaceText(0, 2, QStringLiteral("Fine"));
    QVERIFY(view.text().startsWith(QStringLiteral("Fine\r\n")));
    QVERIFY(view.isEdited());
}

// A second view of a box's text (the receive window's) copies none of it and
// lays it out as a box of its own holding the same text would, whatever the
// source does: streams, trims its front, is edited, is set anew. A seeded
// walk; KELVARO_FOLLOW_SEED replays one.
void MultiLineEditTest::aFollowerShowsTheSourcesTextAsItChanges()
{
    // A fresh seed in each run covers new ground over time; it is printed before the walk starts,
    // so a run that fails can be repeated.
    const quint32 seed = qEnvironmentVariableIsSet("KELVARO_FOLLOW_SEED")
        ? quint32(qEnvironmentVariableIntValue("KELVARO_FOLLOW_SEED"))
        : QRandomGenerator::global()->generate();
    qInfo("KELVARO_FOLLOW_SEED=%u", seed);
    QRandomGenerator random(seed);
    MultiLineEdit source(TextCodec("UTF-8"));
    source.resize(300, 200);
    source.show();
    // Made from the source, whose text it shares, and declared after it, so that it is destroyed
    // first.
    MultiLineEdit follower(source, nullptr);
    follower.resize(170, 300); // narrower: its lines wrap elsewhere
    follower.show();
    MultiLineEdit fresh(TextCodec("UTF-8"));
    // The same size as the follower and not as the source: only at the same width must the lines
    // break at the same places.
    fresh.resize(follower.size());
    fresh.show();
    // CR and LF also come singly, so that a CR LF can arise, or be parted, between two steps. The
    // emoji is two code units in UTF-16, and the long pieces wrap.
    const QStringList pieces{QStringLiteral("AT+GETCFG\r\n"),
                             QStringLiteral("前进 后退 左转 右转 "),
                             QStringLiteral("a long line without any break at all, on and on and on"),
                             QStringLiteral("\n"),
                             QStringLiteral("\r"),
                             QStringLiteral("😀x"),
                             QStringLiteral(" ")};
    for (int step = 0; step < 400; ++step) {
        const QString piece = pieces[random.bounded(int(pieces.size()))];
        // Where a user's caret (or the receive budget's trim) can stand: not inside a surrogate pair.
        const auto boundary = [&](qsizetype position) {
            // In "😀x" position 1 is the low half, so it becomes 0. The end of the text is left
            // alone, since there is no character there to look at.
            return position > 0 && position < source.length() && source.text()[position].isLowSurrogate() ? position - 1
                                                                                                          : position;
        };
        switch (random.bounded(8)) {
        case 0:
        case 1:
        case 2:
            source.appendBytes(piece.toUtf8());
            break;
        case 3:
            // Puts a short notice in place of up to 39 code units at the front, so everything
            // behind them moves and the follower's line starts and caret must move along.
            source.replaceFront(boundary(std::min<qsizetype>(source.length(), random.bounded(40))),
                                QStringLiteral("[…]\n"));
            break;
        case 4: {
            // bounded() leaves out its upper limit: the + 1 lets the caret stand at the very end
            // and avoids a limit of 0 for an empty text. Up to 4 code units after it are selected,
            // which the insertion replaces.
            const qsizetype at = boundary(random.bounded(int(source.length() + 1)));
            source.setSelection(at, boundary(std::min<qsizetype>(source.length(), at + random.bounded(5))));
            source.insertText(piece);
            break;
        }
        case 5:
            source.undo();
            break;
        case 6:
            follower.setSelection(random.bounded(int(follower.length() + 1)), -1);
            follower.insertText(QStringLiteral("typed")); // a follower only reads
            break;
        case 7:
            // One step in 80 on average, so that the text has time to grow between resets.
            if (random.bounded(10) == 0)
                source.setBytes(piece.toUtf8());
            break;
        }
        // The same object by address, not merely an equal text: this is what shows that nothing
        // was copied.
        QCOMPARE(&follower.layout().text(), &source.layout().text());
        // The source may have shrunk below where the follower's caret stood, so both its ends must
        // have been brought back into the text.
        QVERIFY(follower.caretPosition() <= follower.length() && follower.anchorPosition() <= follower.length());
        // The trip through UTF-8 would not bring back half a surrogate pair, which is why the
        // steps above keep to character boundaries and why the text is compared before the lines.
        fresh.setBytes(source.text().toUtf8());
        QCOMPARE(fresh.text(), source.text());
        QCOMPARE(follower.lineCount(), fresh.lineCount());
        for (qsizetype line = 0; line < fresh.lineCount(); ++line)
            QCOMPARE(follower.layout().lineStart(line), fresh.layout().lineStart(line));
        // Painting now and then lets the walk go on both from a freshly painted view and from one
        // with many changes still waiting.
        if (step % 50 == 0)
            paintNow(follower);
    }
}

KELVARO_TEST_MAIN(MultiLineEditTest)
#include "tst_multilineedit.moc"
