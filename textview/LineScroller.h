// What the receive view and the hex view share: a column of lines of one
// height, scrolled by whole lines from a top line, with a scroll bar that
// shows the place (and whose int holds the top line), and a font whose
// change measures the lines anew.
#pragma once

#include <QAbstractScrollArea>

namespace textview {

class SteadyScrollBar;

class LineScroller : public QAbstractScrollArea {
    Q_OBJECT
public:
    qsizetype firstVisibleLine() const { return m_topLine; }
    // Whole lines in sight; at least one.
    int visibleLineCount() const;
    int lineHeight() const { return m_lineHeight; }
    virtual qsizetype lineCount() const = 0;

protected:
    explicit LineScroller(QWidget *parent);

    static constexpr int kMarginTopPx = 1;

    // The font changed: measured anew.
    virtual void resetFont() = 0;

    // The last line at the bottom: no empty page past the end.
    qsizetype maxTopLine() const;
    // The scroll bar shows the place; it tells nothing back while it is set.
    void showPlaceInScrollBar();
    void measureLines(const QFont &font);
    // Where a line's row begins on the viewport.
    int rowTop(qsizetype line) const;

    void changeEvent(QEvent *event) override;

    qsizetype m_topLine = 0;
    int m_lineHeight = 1;
    int m_ascent = 0;

private:
    SteadyScrollBar *m_scrollBar;
};

} // namespace textview
