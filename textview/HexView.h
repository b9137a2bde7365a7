// Held bytes shown as hex lines (HexLines), read-only: the offset, the bytes
// and their characters, as many bytes a line as the width takes (a multiple
// of eight). Lines are computed from byte offsets as they are painted, so the
// cost is the same with a gigabyte held. Selection with the mouse and keys;
// copying gives the hex text shown.
#pragma once

#include "textview/CharWidths.h"
#include "textview/FrameClock.h"
#include "textview/HexLines.h"
#include "textview/TextPainter.h"

#include "textview/LineScroller.h"

#include <memory>

namespace textview {

class HexView : public LineScroller {
    Q_OBJECT
public:
    // bytes is read where it is held, at every paint: call bytesChanged() after it changed.
    explicit HexView(const QByteArray &bytes, QWidget *parent = nullptr);
    ~HexView() override;

    void bytesChanged();
    // Paints the frame that is due now, rather than at the clock's next tick.
    void flushFrame() { m_frames.flush(); }
    const HexLines &lines() const { return m_lines; }

    void scrollToLine(qsizetype line);
    // Puts the line of the byte at index in sight, or the end.
    void showByte(qsizetype index);
    // At the next frame, when bytes keep arriving.
    void showEnd();
    // The byte at the top of the view: what the text view shows when switched back.
    qsizetype topByte() const;

    // Positions in the hex text, as HexLines counts them.
    void setSelection(qsizetype anchor, qsizetype caret);
    qsizetype selectionStart() const { return std::min(m_anchor, m_caret); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_caret); }
    QString selectedText() const;
    void selectAll();
    // Past kCopyWithoutAskingChars characters it asks first, with the size.
    void copy() const;
    // The selection in the colours of a focused view while another window (a find window) has the focus.
    void setSelectionShownUnfocused(bool shown)
    {
        m_selectionShownUnfocused = shown;
        viewport()->update();
    }
    static constexpr qsizetype kCopyWithoutAskingChars = 32 * 1024 * 1024; // 64 MiB of text
    // Where the character at position stands in the viewport, and the position at a point.
    QRect characterRect(qsizetype position) const;
    qsizetype positionAt(const QPoint &point) const;

signals:
    void contextMenuAboutToShow(QMenu *menu);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

    qsizetype lineCount() const override { return m_lines.lineCount(); }

private:
    void resetFont() override;
    void relayout();
    // Brings the screen up to the bytes: at most a frame at a time while they stream in.
    void renderFrame();

    const QByteArray &m_bytes;
    std::unique_ptr<CharWidths> m_widths;
    HexLines m_lines;
    TextPainter m_painter;
    FrameClock m_frames;
    bool m_showEndPending = false;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    bool m_selectionShownUnfocused = false;
};

// The window's font's size in a face whose characters all have one width.
QFont fixedPitchFont(const QFont &like);

} // namespace textview
