// What screen readers get of a multi-line box: its text, caret, selection and
// geometry through Qt's accessibility interfaces for editable text, which Qt
// hands to AT-SPI on Linux and to UI Automation on Windows; and its changes,
// told at most once a frame and never with more than a bounded amount of text,
// so that a device streaming megabytes does not flood the accessibility bus.
#pragma once

#include <QAccessibleWidget>
#include <QString>

#include <optional>

namespace textview {

class MultiLineEdit;

// Installs, once per process, the factory that gives every MultiLineEdit its
// accessible interface.
void installAccessibility();

// The text changes of one box since they were last told, merged into one.
class TextChangeLog {
public:
    // The most text one event carries; a bigger change is told as "changed"
    // and read anew by whoever listens.
    static constexpr qsizetype kMaxToldChars = 4096;

    struct Change {
        enum Kind {
            Inserted,
            Removed,
            Replaced,
            Unknown
        }; // Unknown: too much to carry
        Kind kind;
        qsizetype position;
        QString removed;
        QString inserted;
    };

    void note(qsizetype position, QStringView removed, QStringView inserted);
    void noteReplacedAll();
    // What was noted, as one change, forgotten once taken.
    std::optional<Change> take();
    // Takes the change and tells it as one accessibility event about box.
    void tell(QObject *box);

private:
    bool m_any = false;
    bool m_tooMuch = false; // more than one event should carry, or scattered changes
    qsizetype m_position = 0;
    QString m_removed;
    QString m_inserted;
};

class MultiLineEditAccessible : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit MultiLineEditAccessible(MultiLineEdit *box);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    // The widget's texts (name, description...), beside the text interface's.
    using QAccessibleWidget::text;

    // Text interface; offsets count UTF-16 code units, as QString does.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // Editable text interface.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    MultiLineEdit *box() const;
    enum class Direction {
        Before,
        At,
        After
    };
    // The text before, at or after offset, by the boundary.
    QString textNear(Direction direction, int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                     int *endOffset) const;
};

} // namespace textview
