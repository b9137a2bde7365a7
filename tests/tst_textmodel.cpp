// The text boxes' parts with no window: breaking the text into display lines,
// the edit model, the caret's stops, and what screen
// readers are told of changes.
#include "tests/support/TestMain.h"
#include "tests/support/TextBoxes.h"
#include "textview/EditModel.h"
#include "textview/MultiLineEditAccessible.h"
#include "textview/TextBoundaries.h"
#include "textview/WrappedText.h"

#include <QAccessible>
#include <QRandomGenerator>

#include <functional>

using textview::CharWidths;
using textview::WrappedText;

using testing::windowFont;

namespace {

// Each line is cut from its start to its end, and the end takes in the line break and the spaces
// that hang past the width. The lines put together therefore give the whole text again.
QStringList lineTexts(const WrappedText &text)
{
    QStringList lines;
    for (qsizetype line = 0; line < text.lineCount(); ++line)
        lines.append(text.text().sliced(text.lineStart(line), text.lineEnd(line) - text.lineStart(line)));
    return lines;
}

// The starts are enough to compare two layouts of the same text, and their number is the number of
// lines.
std::vector<qsizetype> lineStarts(const WrappedText &text)
{
    std::vector<qsizetype> starts;
    for (qsizetype line = 0; line < text.lineCount(); ++line)
        starts.push_back(text.lineStart(line));
    return starts;
}

// Whole pieces are added until the length is reached, so the text can be longer than asked for: up
// to nine units, when "longerword" is added with one unit still to go. A length of 0 gives an
// empty text.
QString randomText(QRandomGenerator &random, int length)
{
    // Chosen for what happens where pieces meet: a CR followed by an LF becomes one break,
    // ideographs may break where words may not, a tab's width depends on where it stands, and the
    // emoji takes two UTF-16 units.
    static const QString pieces[] = {QStringLiteral("a"),          QStringLiteral("word"), QStringLiteral(" "),
                                     QStringLiteral("\n"),         QStringLiteral("\r\n"), QStringLiteral("\r"),
                                     QStringLiteral("宽字"),       QStringLiteral("\t"),   QStringLiteral("longerword"),
                                     QStringLiteral("\U0001F600"), QStringLiteral("\x01")};
    QString text;
    while (text.size() < length)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

} // namespace

// The tests go by layer: WrappedText breaks the lines, TextChangeLog gathers the changes, and
// EditModel has both. All but the caret stops give every character one fixed width, so the
// expected positions can be worked out by hand; those stops do not depend on widths and use the
// window's font.
class TextModelTest : public QObject {
    Q_OBJECT

private slots:
    void editModelEditsWithoutAWindow_data();
    void editModelEditsWithoutAWindow();
    void caretStopsWithoutAWindow_data();
    void caretStopsWithoutAWindow();
    void linesBreakAtTheWidth_data();
    void linesBreakAtTheWidth();
    void appendingLaysOutAsTheWholeText();
    void editingLaysOutAsTheWholeText();
    void caretPositionsFollowTheAdvances();
    void changesAreToldMergedAndBounded_data();
    void changesAreToldMergedAndBounded();
};

void TextModelTest::linesBreakAtTheWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Every character one unit wide, lines ten units wide.
    QTest::newRow("short") << QStringLiteral("hello") << QStringList{QStringLiteral("hello")};
    // "hello world" would be eleven units wide, one too many, so the line breaks after the space,
    // which stays with the line it ends.
    QTest::newRow("at a space") << QStringLiteral("hello world again")
                                << QStringList{QStringLiteral("hello "), QStringLiteral("world "),
                                               QStringLiteral("again")};
    // With no space to break at, the word is cut where the width is used up, after ten characters.
    QTest::newRow("long word anywhere") << QStringLiteral("abcdefghijklmnop")
                                        << QStringList{QStringLiteral("abcdefghij"), QStringLiteral("klmnop")};
    // Spaces at the end of a line do not count against the width. This line holds thirteen
    // characters, and the next begins with the x and not with a space.
    QTest::newRow("spaces hang") << QStringLiteral("abcdefghij   x")
                                 << QStringList{QStringLiteral("abcdefghij   "), QStringLiteral("x")};
    QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringList{QStringLiteral("a\n"), QStringLiteral("b")};
    QTest::newRow("crlf is one break") << QStringLiteral("a\r\nb")
                                       << QStringList{QStringLiteral("a\r\n"), QStringLiteral("b")};
    QTest::newRow("lone cr") << QStringLiteral("a\rb") << QStringList{QStringLiteral("a\r"), QStringLiteral("b")};
    // A CR at the very end opens no new line yet, unlike the LF in the next row, because an LF
    // appended later would make the two a single break.
    QTest::newRow("cr at the end waits") << QStringLiteral("a\r") << QStringList{QStringLiteral("a\r")};
    QTest::newRow("trailing break opens a line")
        << QStringLiteral("a\n") << QStringList{QStringLiteral("a\n"), QString()};
    // Two letters, a space and seven ideographs fill the ten units. Breaking at the space instead
    // would leave a line of only three.
    QTest::newRow("ideographs anywhere") << QStringLiteral("ab 你好世界你好世界你好")
                                         << QStringList{QStringLiteral("ab 你好世界你好世"), QStringLiteral("界你好")};
    // The emoji is two UTF-16 units but one character of one unit's width, so it still fits as the
    // tenth. The line is then eleven units long in the string.
    QTest::newRow("pair never split") << QStringLiteral("abcdefghi\U0001F600x")
                                      << QStringList{QStringLiteral("abcdefghi\U0001F600"), QStringLiteral("x")};
    // Even an empty text has one line, which gives the caret a place to stand.
    QTest::newRow("empty") << QString() << QStringList{QString()};
}

void TextModelTest::linesBreakAtTheWidth()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // The layout is handed a pointer to the widths, so they are declared first and live longer
    // than it does.
    const CharWidths widths(1.0);
    WrappedText wrapped(&widths, 10.0);
    wrapped.setText(text);
    QCOMPARE(lineTexts(wrapped), lines);
}

void TextModelTest::appendingLaysOutAsTheWholeText()
{
    const CharWidths widths(1.0);
    // A fixed seed makes the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20261222);
    for (int round = 0; round < 50; ++round) {
        const QString text = randomText(random, 400);
        WrappedText whole(&widths, 17.0);
        whole.setText(text);
        WrappedText pieces(&widths, 17.0);
        for (qsizetype at = 0; at < text.size();) {
            // Pieces are 1 to 30 units long and never reach past the end. A cut can fall between
            // CR and LF, inside a word or inside a surrogate pair, so appending has to lay out
            // again what the earlier piece left open at its end.
            const qsizetype length = std::min<qsizetype>(1 + random.bounded(30), text.size() - at);
            pieces.append(QStringView(text).sliced(at, length));
            at += length;
        }
        QCOMPARE(lineStarts(pieces), lineStarts(whole));
    }
}

void TextModelTest::editingLaysOutAsTheWholeText()
{
    const CharWidths widths(1.0);
    QRandomGenerator random(42);
    // One layout is kept through all 300 edits, so an error in one of them would be carried into
    // the next.
    WrappedText edited(&widths, 13.0);
    edited.setText(randomText(random, 600));
    for (int round = 0; round < 300; ++round) {
        // The one added lets an edit start at the very end of the text, where it is a plain
        // insertion.
        const qsizetype from = random.bounded(int(edited.size() + 1));
        // From nothing up to 20 units, and never past the end. With 3 units left, the bound is 4
        // and the length is 0 to 3; at the end the bound is 1 and the length is 0.
        const qsizetype length = random.bounded(int(std::min<qsizetype>(20, edited.size() - from) + 1));
        edited.replace(from, length, randomText(random, random.bounded(8)));
        WrappedText fresh(&widths, 13.0);
        fresh.setText(edited.text());
        // Compared after each edit, so the first one that leaves a wrong layout fails before a
        // later edit can cover it up.
        QCOMPARE(lineStarts(edited), lineStarts(fresh));
    }
}

void TextModelTest::caretPositionsFollowTheAdvances()
{
    const CharWidths widths(10.0);
    WrappedText text(&widths, 100.0);
    text.setText(QStringLiteral("ab\tc\nline two"));
    QCOMPARE(text.xOf(0, 0), 0.0);
    QCOMPARE(text.xOf(0, 2), 20.0);
    QCOMPARE(text.xOf(0, 3), 80.0); // the tab runs to the next stop, eight characters on
    // The c after the tab covers 80 to 90, so its middle is at 85: a point to the left of that
    // gives the position before the letter, and one to the right gives the position after it.
    QCOMPARE(text.positionAt(0, 84.0), 3);
    QCOMPARE(text.positionAt(0, 86.0), 4);
    QCOMPARE(text.positionAt(0, 500.0), 4); // past the end: before the line feed
    QCOMPARE(text.lineAt(5), 1);
    // The l of "line" covers 0 to 10 and the i 10 to 20. A point exactly on the middle of the i
    // goes to the position after it, 5 + 2 = 7.
    QCOMPARE(text.positionAt(1, 15.0), 7);
}

// A device that streams megabytes must not flood the accessibility bus: what
// changed between two frames is told as one change, and a change bigger than
// an event should carry is told without its text.
void TextModelTest::changesAreToldMergedAndBounded_data()
{
    using Change = textview::TextChangeLog::Change;
    using Notes = std::function<void(textview::TextChangeLog &)>;
    // Each row carries its calls as a function, so that they stand next to the change they should
    // give.
    QTest::addColumn<Notes>("notes");
    QTest::addColumn<int>("kind"); // -1: nothing to tell
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("inserted");
    // Exactly as long as a told change may be, for the rows on either side of the bound.
    const QString most(textview::TextChangeLog::kMaxToldChars, QLatin1Char('x'));

    QTest::newRow("nothing") << Notes([](auto &) {}) << -1 << qsizetype(0) << QString() << QString();
    QTest::newRow("an answer") << Notes([](auto &log) { log.note(0, {}, u"OK\r\n"); }) << int(Change::Inserted)
                               << qsizetype(0) << QString() << QStringLiteral("OK\r\n");
    // The first piece covers 4 to 10 and the second is put in at 10, where it ends, so the two are
    // told as one insertion at 4.
    QTest::newRow("a stream's pieces, one after the other") << Notes([](auto &log) {
        log.note(4, {}, u"first ");
        log.note(10, {}, u"second");
    }) << int(Change::Inserted) << qsizetype(4) << QString() << QStringLiteral("first second");
    QTest::newRow("a deletion") << Notes([](auto &log) { log.note(3, u"ab", {}); }) << int(Change::Removed)
                                << qsizetype(3) << QStringLiteral("ab") << QString();
    QTest::newRow("typing over a selection")
        << Notes([](auto &log) { log.note(1, u"old", u"new"); }) << int(Change::Replaced) << qsizetype(1)
        << QStringLiteral("old") << QStringLiteral("new");
    QTest::newRow("as much as an event carries") << Notes([most](auto &log) { log.note(0, {}, most); })
                                                 << int(Change::Inserted) << qsizetype(0) << QString() << most;
    // Past the bound the change is still told, but as unknown, with position 0 and both texts
    // empty.
    QTest::newRow("one character more") << Notes([most](auto &log) { log.note(0, {}, most + QLatin1Char('y')); })
                                        << int(Change::Unknown) << qsizetype(0) << QString() << QString();
    // Each piece fits by itself; it is the merged text that grows too long. The third piece checks
    // that a change once unknown does not turn back into an insertion.
    QTest::newRow("a stream past the bound") << Notes([most](auto &log) {
        log.note(0, {}, most);
        log.note(most.size(), {}, u"y");
        log.note(most.size() + 1, {}, u"z");
    }) << int(Change::Unknown) << qsizetype(0)
                                             << QString() << QString();
    // The removal covers 2 to 4 and does not touch the insertion at 5. One position and one pair
    // of texts cannot describe both, so the change is unknown.
    QTest::newRow("changes in two places") << Notes([](auto &log) {
        log.note(5, {}, u"x");
        log.note(2, u"ab", {});
    }) << int(Change::Unknown) << qsizetype(0)
                                           << QString() << QString();
    QTest::newRow("the whole text replaced") << Notes([](auto &log) { log.noteReplacedAll(); }) << int(Change::Unknown)
                                             << qsizetype(0) << QString() << QString();
}

void TextModelTest::changesAreToldMergedAndBounded()
{
    using Notes = std::function<void(textview::TextChangeLog &)>;
    QFETCH(Notes, notes);
    QFETCH(int, kind);
    QFETCH(qsizetype, position);
    QFETCH(QString, removed);
    QFETCH(QString, inserted);
    textview::TextChangeLog log;
    notes(log);
    const auto change = log.take();
    // A kind of -1 expects no change at all, which is different from a change of unknown kind.
    QCOMPARE(change.has_value(), kind >= 0);
    if (change) {
        QCOMPARE(int(change->kind), kind);
        QCOMPARE(change->position, position);
        QCOMPARE(change->removed, removed);
        QCOMPARE(change->inserted, inserted);
    }
    // take() also empties the log, so a second call straight after it has nothing to give.
    QVERIFY(!log.take()); // told once
}

using ModelSteps = std::function<void(textview::EditModel &)>;

// The edit model alone, its lines laid out at ten pixels a character: what a
// sequence of calls leaves of the text, the anchor, the caret and the edited
// flag, and what a screen reader is told of it.
void TextModelTest::editModelEditsWithoutAWindow_data()
{
    using textview::EditModel;
    QTest::addColumn<QString>("start");
    QTest::addColumn<ModelSteps>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("told"); // kind, position: removed > inserted

    // The anchor and the caret both end up after the new text, at 3, so nothing stays selected.
    // The removal and the insertion are told as one replacement.
    QTest::newRow("typing replaces the selection") << QStringLiteral("hello world") << ModelSteps([](EditModel &m) {
        m.select(0, 5);
        m.replaceSelection(u"bye");
    }) << QStringLiteral("bye world") << qsizetype(3)
                                                   << qsizetype(3) << true << QStringLiteral("replaced 0: hello > bye");
    // Position 3 is before the b. One step back removes both units of the break, 1 and 2, and
    // never leaves a lone CR.
    QTest::newRow("Backspace takes CR LF whole") << QStringLiteral("a\r\nb") << ModelSteps([](EditModel &m) {
        m.moveCaret(3, false);
        m.deleteBackward();
    }) << QStringLiteral("ab") << qsizetype(1) << qsizetype(1)
                                                 << true << QStringLiteral("removed 1: \r\n > ");
    // The e and its combining accent are two units but one character to the user, so both go at
    // once from a caret at 0.
    QTest::newRow("Delete takes a letter with its mark")
        << QStringLiteral("e\u0301x") << ModelSteps([](EditModel &m) { m.deleteForward(); }) << QStringLiteral("x")
        << qsizetype(0) << qsizetype(0) << true << QStringLiteral("removed 0: e\u0301 > ");
    // Appending is still told to the screen reader, but it neither moves the caret nor marks the
    // text as edited by the user.
    QTest::newRow("text that comes in is no edit")
        << QStringLiteral("abc") << ModelSteps([](EditModel &m) { m.append(u"def"); }) << QStringLiteral("abcdef")
        << qsizetype(0) << qsizetype(0) << false << QStringLiteral("inserted 3:  > def");
    // Three units go and one comes in, so both ends move back by two, from 4 and 8 to 2 and 6.
    // "4567" stays selected.
    QTest::newRow("the front trimmed: the selection keeps its text")
        << QStringLiteral("0123456789") << ModelSteps([](EditModel &m) {
               m.select(4, 8);
               m.replaceFront(3, u"~");
           })
        << QStringLiteral("~3456789") << qsizetype(2) << qsizetype(6) << false << QStringLiteral("replaced 0: 012 > ~");
    // The caret's place at 1 is among the five units removed, so it cannot just be shifted; it
    // goes to 3, the end of the new front.
    QTest::newRow("the front trimmed: a caret inside it goes after the notice")
        << QStringLiteral("0123456789") << ModelSteps([](EditModel &m) {
               m.moveCaret(1, false);
               m.replaceFront(5, u"[x]");
           })
        << QStringLiteral("[x]56789") << qsizetype(3) << qsizetype(3) << false
        << QStringLiteral("replaced 0: 01234 > [x]");
    // Both -1 and 10 become 3, the length of the text. That leaves an empty selection, and nothing
    // is told because the text has not changed.
    QTest::newRow("positions are clamped, -1 is the end")
        << QStringLiteral("abc") << ModelSteps([](EditModel &m) { m.select(-1, 10); }) << QStringLiteral("abc")
        << qsizetype(3) << qsizetype(3) << false << QString();
    QTest::newRow("extending keeps the anchor") << QStringLiteral("abcdef") << ModelSteps([](EditModel &m) {
        m.moveCaret(1, false);
        m.moveCaret(4, true);
        // A failed check in here returns only from the steps, not from the test, which then still
        // compares the row's other columns.
        QCOMPARE(m.selectedText(), QStringLiteral("bcd"));
    }) << QStringLiteral("abcdef") << qsizetype(1)
                                                << qsizetype(4) << false << QString();
    // The caret starts in column 5. The short line can take it only to its end, at 9, but the
    // column is kept, and on the last line, which starts at 10, it gives 10 + 5 = 15.
    QTest::newRow("Down and Down keep the column of the first")
        << QStringLiteral("abcdef\nab\nabcdef") << ModelSteps([](EditModel &m) {
               m.moveCaret(5, false);
               m.moveCaretToLine(1, false); // the short line's end
               m.moveCaretToLine(2, false);
           })
        << QStringLiteral("abcdef\nab\nabcdef") << qsizetype(15) << qsizetype(15) << false << QString();
    // The same way down, but the move to 8 sets a new column, 1, so the last line gives 10 + 1 =
    // 11 and not 15.
    QTest::newRow("a move along the line forgets the column")
        << QStringLiteral("abcdef\nab\nabcdef") << ModelSteps([](EditModel &m) {
               m.moveCaret(5, false);
               m.moveCaretToLine(1, false);
               m.moveCaret(8, false); // Left, to after "a"
               m.moveCaretToLine(2, false);
           })
        << QStringLiteral("abcdef\nab\nabcdef") << qsizetype(11) << qsizetype(11) << false << QString();
    // Position 4 is both the end of the first display line and the start of the second. The
    // position alone cannot say which, so the model has to remember that the caret belongs to the
    // line above.
    QTest::newRow("End on a wrapped line stays on it") << QStringLiteral("abcdefgh") << ModelSteps([](EditModel &m) {
        m.layout().setWrapWidth(45); // four characters a line
        m.moveCaretToLineEnd(false);
        QVERIFY(m.caretAtLineEnd());
        QCOMPARE(m.caretLine(), 0);
    }) << QStringLiteral("abcdefgh") << qsizetype(4) << qsizetype(4)
                                                       << false << QString();
}

void TextModelTest::editModelEditsWithoutAWindow()
{
    QFETCH(QString, start);
    QFETCH(ModelSteps, steps);
    const CharWidths widths(10.0);
    textview::EditModel model(&widths);
    model.setText(start);
    // Without this, the change from setting the text would still be in the log and would merge
    // with what the steps do.
    model.untoldChanges().take(); // the start is told as "all changed"
    steps(model);
    // QTEST compares with the column of that name in the current row.
    QTEST(model.text().text(), "text");
    QTEST(model.anchor(), "anchor");
    QTEST(model.caret(), "caret");
    QTEST(model.isEdited(), "edited");
    QString told;
    if (const auto change = model.untoldChanges().take()) {
        // Indexed by the kind of the change, so the names must stay in the order of the
        // enumeration's values. A row that expects nothing to be told leaves the string empty.
        static const char *const kinds[] = {"inserted", "removed", "replaced", "unknown"};
        told = QStringLiteral("%1 %2: %3 > %4")
                   .arg(QLatin1String(kinds[change->kind]))
                   .arg(change->position)
                   .arg(change->removed, change->inserted);
    }
    QTEST(told, "told");
}

// Where the caret goes from a position, with no window: a character step
// either way, a word step either way, and the word a double click selects.
void TextModelTest::caretStopsWithoutAWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("previous");
    QTest::addColumn<qsizetype>("next");
    QTest::addColumn<qsizetype>("wordBack");
    QTest::addColumn<qsizetype>("wordForward");
    QTest::addColumn<qsizetype>("wordStart");
    QTest::addColumn<qsizetype>("wordEnd");
    // Forward, a word and the spaces after it are passed over together.
    QTest::newRow("inside a word") << QStringLiteral("alpha beta gamma") << qsizetype(8) << qsizetype(7) << qsizetype(9)
                                   << qsizetype(6) << qsizetype(11) << qsizetype(6) << qsizetype(10);
    // From 2 a step back goes to 0, past the accent and its letter together, since the caret may
    // not stand between them. The mark does not end the word either.
    QTest::newRow("a letter and its mark") << QStringLiteral("e\u0301x") << qsizetype(2) << qsizetype(0) << qsizetype(3)
                                           << qsizetype(0) << qsizetype(3) << qsizetype(0) << qsizetype(3);
    // A step back takes the whole break, from 5 to 3. So does a word step back, which stops before
    // the break and does not go on to the start of "one".
    QTest::newRow("the start of a line after CR LF")
        << QStringLiteral("one\r\ntwo") << qsizetype(5) << qsizetype(3) << qsizetype(6) << qsizetype(3) << qsizetype(8)
        << qsizetype(5) << qsizetype(8);
    // The break is one step forward, by character and by word alike, from 3 to 5. It is not part
    // of a word, so a double click here selects nothing: the start and the end are both 3.
    QTest::newRow("before CR LF") << QStringLiteral("one\r\ntwo") << qsizetype(3) << qsizetype(2) << qsizetype(5)
                                  << qsizetype(0) << qsizetype(5) << qsizetype(3) << qsizetype(3);
    // The pair takes up 1 and 2, so a step back from 3 goes to 1 and never to 2. A word step back
    // stops there too, and the word at 3 is the b alone.
    QTest::newRow("after a surrogate pair")
        << QStringLiteral("a\U0001F600b") << qsizetype(3) << qsizetype(1) << qsizetype(4) << qsizetype(1)
        << qsizetype(4) << qsizetype(3) << qsizetype(4);
    // At the end a step forward stays where it is. A word step back passes the spaces and the word
    // before them, from 5 to 0.
    QTest::newRow("the end, after spaces") << QStringLiteral("end  ") << qsizetype(5) << qsizetype(4) << qsizetype(5)
                                           << qsizetype(0) << qsizetype(5) << qsizetype(5) << qsizetype(5);
    // The other limit: at 0 both steps back stay at 0.
    QTest::newRow("the start") << QStringLiteral("x") << qsizetype(0) << qsizetype(0) << qsizetype(1) << qsizetype(0)
                               << qsizetype(1) << qsizetype(0) << qsizetype(1);
}

void TextModelTest::caretStopsWithoutAWindow()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);
    const CharWidths widths(windowFont());
    WrappedText wrapped(&widths); // breaks only at line breaks
    wrapped.setText(text);
    QTEST(previousPosition(wrapped, position), "previous");
    QTEST(nextPosition(wrapped, position), "next");
    // The last argument is the direction: false goes back, true goes forward.
    QTEST(wordBoundary(wrapped, position, false), "wordBack");
    QTEST(wordBoundary(wrapped, position, true), "wordForward");
    const textview::TextSpan word = wordAt(wrapped, position);
    QTEST(word.start, "wordStart");
    QTEST(word.end, "wordEnd");
}

KELVARO_TEST_MAIN(TextModelTest)
#include "tst_textmodel.moc"
