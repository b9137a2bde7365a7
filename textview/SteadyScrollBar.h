// A scroll bar that paints again only when what it shows changes. A stream
// moves the range and the value at every frame, while the handle, one pixel
// of which stands for many lines, mostly stays where it was; and the styles
// fill the groove on Qt's thread pool, which wakes two more threads a frame.
#pragma once

#include <QRect>
#include <QScrollBar>

#include <optional>

namespace textview {

class SteadyScrollBar : public QScrollBar {
    Q_OBJECT
public:
    SteadyScrollBar(Qt::Orientation orientation, QWidget *parent);

    // The range from 0, the steps and the value as one change: set one by
    // one, the handle would be seen between two of them.
    void showPlace(int maximum, int pageStep, int value);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What a paint shows of the range and the value: the handle, and
    // whether the arrows at either end can still move it.
    struct Look {
        QRect handle;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Look &) const = default;
    };
    Look look() const;
    bool looksAsPainted() const { return m_painted && look() == *m_painted; }

    std::optional<Look> m_painted;
    bool m_placing = false;
};

} // namespace textview
