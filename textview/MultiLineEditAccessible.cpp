/*
 * Feeds the box's state to Qt's accessibility layer in two directions. Pulled: Qt builds an
 * interface through the installed factory, and its queries read the box live, holding no copy of
 * text, caret or selection. Pushed: edits collect in a change log until tell turns them into one
 * event and empties it. Requests that alter the text run through the box's own selection and
 * insertion, so they follow the path that typing takes. Offsets are positions in the whole text,
 * whereas points arrive in screen coordinates and are mapped to the viewport.
 */
#include "textview/MultiLineEditAccessible.h"

#include "textview/MultiLineEdit.h"

#include <QAccessibleEvent>

#include <algorithm>

namespace textview {
namespace {

// Word, sentence and paragraph boundaries are looked for this far on each side.
constexpr qsizetype kBoundaryWindowChars = 4096;

// Qt asks with the names of an object's class and then its base classes, so a subclass of the box
// is also served when its base name comes up. The name and the widget check are what make the
// static_cast valid.
QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("textview::MultiLineEdit") && object && object->isWidgetType())
        return new MultiLineEditAccessible(static_cast<MultiLineEdit *>(object));
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

// A piece of a box's text, for Qt's own boundary rules to work on.
class TextWindow : public QAccessibleTextInterface {
public:
    // Holds a piece of text only so that the base class's boundary functions can run on it. They
    // read it through text and characterCount; the other overrides are there because the interface
    // declares them pure virtual, and they answer as a box without caret or selection would.
    explicit TextWindow(QString text)
        : m_text(std::move(text))
    {
    }
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int startOffset, int endOffset) const override
    {
        return m_text.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(m_text.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }

private:
    QString m_text;
};

} // namespace

void installAccessibility()
{
    // The initialiser of a local static runs on the first call alone, so later calls install no
    // second factory.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

// Merges an edit into the pending change if one event can still describe both, and otherwise gives
// up the details. After that it returns at once until take resets the log, so a flood of edits
// costs next to nothing.
void TextChangeLog::note(qsizetype position, QStringView removed, QStringView inserted)
{
    if (m_tooMuch)
        return;
    // The limit counts removed and inserted text together, with what is already held: 4000 held
    // characters and 96 new ones still fit, 97 do not.
    if (m_removed.size() + m_inserted.size() + removed.size() + inserted.size() > kMaxToldChars) {
        noteReplacedAll(); // nothing of a big change is copied
        return;
    }
    if (!m_any) {
        m_any = true;
        m_position = position;
        m_removed = removed.toString();
        m_inserted = inserted.toString();
    } else if (removed.isEmpty() && position == m_position + m_inserted.size()) {
        m_inserted += inserted; // a stream: one piece after the other
    } else {
        noteReplacedAll();
    }
}

void TextChangeLog::noteReplacedAll()
{
    // Both flags are needed: m_any makes take report something, m_tooMuch makes it report Unknown
    // and blocks further collecting.
    m_any = m_tooMuch = true;
    m_removed.clear();
    m_inserted.clear();
}

std::optional<TextChangeLog::Change> TextChangeLog::take()
{
    if (!m_any)
        return std::nullopt;
    Change change{Change::Unknown, 0, {}, {}};
    if (!m_tooMuch) {
        // The empty side decides the kind: "x" replaced by "ab" is Replaced, "x" by nothing is
        // Removed. An Unknown change keeps position 0 and empty texts.
        change.kind = m_removed.isEmpty() ? Change::Inserted
            : m_inserted.isEmpty()        ? Change::Removed
                                          : Change::Replaced;
        change.position = m_position;
        change.removed = std::move(m_removed);
        change.inserted = std::move(m_inserted);
    }
    *this = TextChangeLog();
    return change;
}

void TextChangeLog::tell(QObject *box)
{
    // The log is emptied before the event goes out, so an edit noted while listeners react starts
    // a new change instead of being lost.
    const std::optional<Change> change = take();
    if (!change)
        return;
    const int position = static_cast<int>(change->position);
    switch (change->kind) {
    case Change::Inserted: {
        QAccessibleTextInsertEvent inserted(box, position, change->inserted);
        QAccessible::updateAccessibility(&inserted);
        break;
    }
    case Change::Removed: {
        QAccessibleTextRemoveEvent removed(box, position, change->removed);
        QAccessible::updateAccessibility(&removed);
        break;
    }
    case Change::Replaced: {
        QAccessibleTextUpdateEvent replaced(box, position, change->removed, change->inserted);
        QAccessible::updateAccessibility(&replaced);
        break;
    }
    case Change::Unknown: {
        // Says that the text changed, without carrying it: listeners read anew.
        QAccessibleTextUpdateEvent changed(box, 0, QString(), QString());
        QAccessible::updateAccessibility(&changed);
        break;
    }
    }
}

MultiLineEditAccessible::MultiLineEditAccessible(MultiLineEdit *box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

MultiLineEdit *MultiLineEditAccessible::box() const
{
    // Valid because the constructor accepts nothing but a MultiLineEdit.
    return static_cast<MultiLineEdit *>(widget());
}

// The casts matter: each interface is a separate base at its own address inside the object, and a
// plain this turned into void * would point at the wrong one.
void *MultiLineEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MultiLineEditAccessible::state() const
{
    // Starts from the widget's own state, so that focus, disabled and the like are kept.
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void MultiLineEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    // With no selection, or an index other than 0, both offsets become 0, in line with
    // selectionCount.
    if (selectionIndex != 0 || box()->selectionStart() == box()->selectionEnd()) {
        *startOffset = *endOffset = 0;
        return;
    }
    *startOffset = static_cast<int>(box()->selectionStart());
    *endOffset = static_cast<int>(box()->selectionEnd());
}

int MultiLineEditAccessible::selectionCount() const
{
    return box()->selectionStart() == box()->selectionEnd() ? 0 : 1;
}

void MultiLineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset); // one selection, as an edit box has
}

void MultiLineEditAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the caret, which stays where it is.
    if (selectionIndex == 0)
        box()->setSelection(box()->caretPosition(), box()->caretPosition());
}

void MultiLineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The box reads -1 as the end of the text, so negative offsets are raised to 0 first. The
    // start becomes the anchor and the end the caret.
    if (selectionIndex == 0)
        box()->setSelection(std::max(0, startOffset), std::max(0, endOffset));
}

int MultiLineEditAccessible::cursorPosition() const
{
    return static_cast<int>(box()->caretPosition());
}

void MultiLineEditAccessible::setCursorPosition(int position)
{
    box()->setSelection(std::max(0, position), std::max(0, position));
    box()->ensureCaretVisible();
}

QString MultiLineEditAccessible::text(int startOffset, int endOffset) const
{
    // sliced needs a range inside the text, hence the clamping: in a text of 10, (4, 99) gives 4
    // to 10 and (8, 3) gives an empty string. A negative end means up to the end of the text.
    const qsizetype size = box()->length();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, size);
    const qsizetype end = endOffset < 0 ? size : std::clamp<qsizetype>(endOffset, start, size);
    return box()->text().sliced(start, end - start);
}

// Picks one of three ways by boundary: the whole text, the box's display lines, or a window around
// offset. The found range is returned in offsets of the whole text.
QString MultiLineEditAccessible::textNear(Direction direction, int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    const WrappedText &layout = box()->layout();
    switch (boundaryType) {
    case QAccessible::NoBoundary: // the whole text: Qt's rules serve
        switch (direction) {
        case Direction::Before:
            return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
        case Direction::At:
            return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
        case Direction::After:
            return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
        }
        break;
    case QAccessible::LineBoundary: {
        // Display lines, as the box shows them.
        qsizetype line = layout.lineAt(std::clamp<qsizetype>(offset, 0, layout.size()));
        if (direction == Direction::Before)
            --line;
        else if (direction == Direction::After)
            ++line;
        // Before the first line or after the last there is nothing to return, which -1 in both
        // offsets tells the caller.
        if (line < 0 || line >= layout.lineCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        *startOffset = static_cast<int>(layout.lineStart(line));
        *endOffset = static_cast<int>(layout.lineEnd(line));
        return text(*startOffset, *endOffset);
    }
    default:
        break;
    }
    // Words, sentences and paragraphs: Qt's rules on a window around offset,
    // so that no query reads a huge text whole.
    const qsizetype windowStart = std::max<qsizetype>(0, offset - kBoundaryWindowChars);
    // In a text of 20000, offset 10000 gives the window 5904 to 14096 and the local offset 4096.
    // Near the start the window begins at 0 and local equals offset. A sentence or paragraph
    // reaching beyond the window is cut at its edge.
    const qsizetype windowEnd = std::min<qsizetype>(layout.size(), qsizetype(offset) + kBoundaryWindowChars);
    const TextWindow window(layout.text().sliced(windowStart, windowEnd - windowStart));
    const int local = static_cast<int>(offset - windowStart);
    QString found;
    switch (direction) {
    case Direction::Before:
        found = window.QAccessibleTextInterface::textBeforeOffset(local, boundaryType, startOffset, endOffset);
        break;
    case Direction::At:
        found = window.QAccessibleTextInterface::textAtOffset(local, boundaryType, startOffset, endOffset);
        break;
    case Direction::After:
        found = window.QAccessibleTextInterface::textAfterOffset(local, boundaryType, startOffset, endOffset);
        break;
    }
    // Moves the result back into the whole text: with the window at 5904, a word at 4090 to 4100
    // is reported at 9994 to 10004. A negative offset means nothing was found and must not be
    // shifted into a real position.
    if (*startOffset >= 0)
        *startOffset += static_cast<int>(windowStart);
    if (*endOffset >= 0)
        *endOffset += static_cast<int>(windowStart);
    return found;
}

QString MultiLineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                  int *startOffset, int *endOffset) const
{
    return textNear(Direction::Before, offset, boundaryType, startOffset, endOffset);
}

QString MultiLineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int *startOffset, int *endOffset) const
{
    return textNear(Direction::After, offset, boundaryType, startOffset, endOffset);
}

QString MultiLineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                                              int *endOffset) const
{
    return textNear(Direction::At, offset, boundaryType, startOffset, endOffset);
}

int MultiLineEditAccessible::characterCount() const
{
    return static_cast<int>(box()->length());
}

QRect MultiLineEditAccessible::characterRect(int offset) const
{
    // The box answers in viewport coordinates, so the mapping goes through the viewport, not the
    // box, whose frame would shift it.
    const QRect local = box()->characterRect(offset);
    return QRect(box()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int MultiLineEditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = box()->viewport()->mapFromGlobal(point);
    // positionAt gives the nearest caret position, so without this check a point outside the view
    // would seem to hit text.
    if (!box()->viewport()->rect().contains(local))
        return -1;
    return static_cast<int>(box()->positionAt(local));
}

void MultiLineEditAccessible::scrollToSubstring(int startIndex, int)
{
    // Only the start of the range counts: its display line goes to the top, as far as the text
    // below allows.
    box()->scrollToLine(box()->layout().lineAt(std::clamp<qsizetype>(startIndex, 0, box()->length())));
}

QString MultiLineEditAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    // One run: the box has no text attributes.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void MultiLineEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void MultiLineEditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void MultiLineEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    // Insertion and deletion come here too: equal offsets select nothing, so text is only added,
    // and an empty text only removes, as deleteText(3, 7) does with characters 3 to 6. The
    // selection must be set first, since insertText replaces whatever is selected; the user's own
    // selection is given up.
    box()->setSelection(std::max(0, startOffset), std::max(0, endOffset));
    box()->insertText(text);
}

} // namespace textview
