// A multi-line edit box of a window template (the receive view and the send
// box). It takes bytes and decodes them in the locale's encoding (a character
// split across two pieces shows whole once its last byte is in), keeps the text
// once, lays out and paints only the lines in sight, and repaints at most once a
// frame however fast bytes arrive, so that an endless line or a hundred
// megabytes cost no more than a short text. To the user it is an ordinary
// editable box: caret, selection with mouse and keys, copy and paste, typing and
// deleting, input methods, the vertical scroll bar, lines wrapped at its width.
// Enter belongs to the window; Ctrl+Enter breaks the line. It knows nothing of
// ports.
#pragma once

#include "base/TextCodec.h"
#include "textview/EditModel.h"
#include "textview/FrameClock.h"
#include "textview/MultiLineEditAccessible.h"
#include "textview/TextPainter.h"
#include "textview/WrappedText.h"

#include "textview/LineScroller.h"
#include <QBasicTimer>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace textview {

class MultiLineEdit : public LineScroller {
    Q_OBJECT
public:
    explicit MultiLineEdit(const base::TextCodec &codec, QWidget *parent = nullptr);
    // A second, read-only view of source's text, live: it lays out and paints
    // the text at its own width and font and copies none of it. It must go
    // before the source does.
    MultiLineEdit(const MultiLineEdit &source, QWidget *parent);
    ~MultiLineEdit() override;

    // Bytes in: appended to what the view shows, or shown in place of it all.
    void appendBytes(QByteArrayView bytes);
    void setBytes(QByteArrayView bytes);
    // Bytes from now on are decoded in codec's encoding (setBytes shows the held ones anew).
    void setCodec(const base::TextCodec &codec);
    // Replaces the first length characters, as the field behind the view does
    // with its oldest bytes: not an edit of the user's, and only the lines in
    // sight are drawn anew.
    void replaceFront(qsizetype length, QStringView with);
    // The view's text as bytes: the shown text encoded, then the bytes of a
    // character that has not been completed yet. Characters the encoding cannot
    // hold are listed in lost, where given.
    QByteArray bytes(QString *lost = nullptr) const;
    // The same, given the bytes the view was last given: what the user did not
    // touch keeps those bytes, even where they form no character.
    QByteArray bytesEditedFrom(QByteArrayView given, QString *lost = nullptr) const;

    // Whether the user changed the text since the last setEdited(false).
    bool isEdited() const { return m_model.isEdited(); }
    void setEdited(bool edited) { m_model.setEdited(edited); }

    QString text() const { return m_text.text(); }
    qsizetype length() const { return m_text.size(); }

    // The selection, as positions in the text; the caret stands at its end
    // when it was set by setSelection.
    qsizetype selectionStart() const { return m_model.selectionStart(); }
    qsizetype selectionEnd() const { return m_model.selectionEnd(); }
    qsizetype caretPosition() const { return m_model.caret(); }
    qsizetype anchorPosition() const { return m_model.anchor(); }
    // Selects from anchor to caret and puts the caret at caret; -1 stands for
    // the end of the text.
    void setSelection(qsizetype anchor, qsizetype caret);
    // Paints the frame that is due now, with the scroll bar, rather than at
    // the clock's next tick (the window shows it once events are processed).
    void flushFrame();
    // Scrolls so that the caret's line is in sight (at the next frame).
    void ensureCaretVisible();

    qsizetype lineCount() const override { return m_text.lineCount(); }
    // Puts line at the top, as far as the text reaches below it.
    void scrollToLine(qsizetype line);
    // Where the character at position stands in the viewport: its line's
    // height and its advance's width (at least a pixel). Positions scrolled
    // out of sight lie above or below the viewport.
    QRect characterRect(qsizetype position) const;
    // The caret position nearest to a point of the viewport.
    qsizetype positionAt(const QPoint &point) const;
    // Text that an input method is composing at the caret, not yet entered.
    const QString &preeditText() const { return m_preedit; }
    // The text as it is broken into display lines.
    const WrappedText &layout() const { return m_text; }

    void selectAll();
    QString selectedText() const;
    void copy() const;
    void cut();
    void paste();
    // The last edit of the user's taken back, or done again.
    void undo();
    void redo();
    // As if typed: replaces the selection.
    void insertText(QStringView text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // A gutter at the left gives the line that begins at a position a note
    // (its arrival time), width pixels wide; an empty note function removes it.
    void setGutter(std::function<QString(qsizetype lineStart)> note, int width);
    int gutterWidth() const { return m_gutterWidth; }

    // A short note the box paints at its top right, over nothing of the text's
    // own ("CR LF", "HEX"); empty for none.
    void setMark(const QString &mark);
    const QString &mark() const { return m_mark; }

    // The selection stays highlighted while another window has the focus (a find window's).
    void setSelectionShownUnfocused(bool shown);

    // Ctrl+wheel makes the font a point larger or smaller, when the box allows it.
    void setZoomable(bool zoomable) { m_zoomable = zoomable; }
    // The font steps points larger (fewer, smaller) than the window's; 0 is the window's own.
    void zoom(int steps);
    int zoomSteps() const { return m_zoomSteps; }
    static constexpr int kZoomLimit = 40;

signals:
    // The box's own context menu, filled and about to open: others add their items.
    void contextMenuAboutToShow(QMenu *menu);
    // The first removed characters were replaced by inserted others (replaceFront).
    void frontReplaced(qsizetype removed, qsizetype inserted);
    // The text was set anew (setBytes): positions from before mean nothing now.
    void textReset();
    // Characters were replaced (appended, trimmed, edited): for a view that follows this one.
    void textChanged(qsizetype position, qsizetype removed, qsizetype inserted);
    void zoomed(int steps);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent *event) override;

private:
    static constexpr int kMarginLeftPx = 2;
    static constexpr int kCaretWidthPx = 1;

    // Caret movements; extend keeps the anchor where it is. Then what a moved
    // caret and an edited text need on the screen.
    void moveCaret(qsizetype position, bool extend);
    void moveCaretToLine(qsizetype line, bool extend);
    void caretMoved();
    void replaceSelection(QStringView with);
    void deleteBackward();
    void deleteForward();
    void textEdited();

    // The line the caret is drawn on, taking a caret at a wrap point that was
    // put at the end of the line before into account.
    qsizetype caretLine() const;
    qsizetype positionAtPoint(const QPoint &point, bool *atLineEnd) const;
    QRect caretRect() const;
    int marginLeft() const { return kMarginLeftPx + m_gutterWidth; }

    void resetFont() override;
    void updateWrapWidth();
    void scheduleFrame();
    // Brings the screen up to date: scroll range, pending scroll, and a repaint
    // of just the lines that changed since the last frame.
    void renderFrame();
    void repaintAll();
    // Where the text from position from to position to stands on the screen:
    // the first line from the character at from, the lines below it whole.
    QRegion textRegion(qsizetype fromLine, qsizetype from, qsizetype to, qreal extraWidth = 0) const;
    QRegion selectionDamage() const;
    // Puts line at the top, moving the pixels already drawn.
    void scrollToCaret();
    // The scroll bar shows the view's position; redrawn a few times a second
    // while text streams in, at once when the user reaches for it.
    void syncScrollBar();
    void updateScrollBarSoon();
    void restartBlink();
    // Tells assistive technology, when one listens, what changed since the
    // last frame: one event for the text at most, so that a stream costs a
    // listener little.
    void tellAccessibility();

    void dropGlyphCache() const;
    void setUp();
    void followChange(qsizetype position, qsizetype removed, qsizetype inserted);
    void followReset();
    void toldChange();

    std::optional<base::StreamDecoder> m_decoder;
    std::unique_ptr<CharWidths> m_widths;
    EditModel m_model;
    const WrappedText &m_text; // the model's, as it is laid out
    TextPainter m_painter;
    FrameClock m_frames;
    QString m_scratch;

    QString m_preedit;

    QElapsedTimer m_scrollBarSynced;
    QBasicTimer m_scrollBarTimer;
    bool m_scrollToCaretPending = false;
    // What the screen shows, so that a frame repaints only what changed.
    bool m_repaintAll = true;
    qsizetype m_changedFromLine = -1; // text changed from this line on,
    qsizetype m_changedFrom = -1; // and from this position in it
    qsizetype m_paintedSelectionStart = 0;
    qsizetype m_paintedSelectionEnd = 0;
    QRect m_paintedCaret;
    bool m_caretShown = false;
    // The display lines with the gutter's notes, when there is a gutter.
    class NotedLines;
    std::unique_ptr<NotedLines> m_noted;
    int m_gutterWidth = 0;
    bool m_selectionShownUnfocused = false;
    QString m_mark;
    bool m_zoomable = false;
    bool m_follower = false;
    int m_zoomSteps = 0;
    int m_wheelZoom = 0; // eighths of a degree of Ctrl+wheel not yet turned into a step
    int m_dragScroll = 0; // lines per tick while a drag selection leaves the view
    QBasicTimer m_blinkTimer;
    QBasicTimer m_dragTimer;

    // What assistive technology has been told (the model keeps what it has yet to be).
    qsizetype m_toldCaret = -1;
    qsizetype m_toldSelectionStart = 0;
    qsizetype m_toldSelectionEnd = 0;
};

} // namespace textview
