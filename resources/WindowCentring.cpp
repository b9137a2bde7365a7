#include "resources/WindowCentring.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace resources {
namespace {

// How long after showing a frame that arrives still centres the window (a
// window manager frames a window within a few frames), and how often to look:
// the frame's arrival sends the window no event of its own.
constexpr int kFramingPeriodMs = 5000;
constexpr int kFramingCheckMs = 25;
// A window system that keeps placing the window elsewhere is not fought for long.
constexpr int kMaxCorrections = 10;

class Centring : public QObject {
public:
    Centring(QWidget *window, std::function<QRect()> area)
        : QObject(window)
        , m_window(window)
        , m_area(std::move(area))
    {
        window->installEventFilter(this);
        m_check.setInterval(kFramingCheckMs);
        connect(&m_check, &QTimer::timeout, this, [this] {
            if (m_shown.elapsed() >= kFramingPeriodMs)
                m_check.stop();
            else if (frame() != m_centredWith || (framePosition() != m_wanted && m_corrections++ < kMaxCorrections))
                centre(); // framed since, or placed by the window system elsewhere than asked
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_shown.start();
            m_corrections = 0;
            centre();
            m_check.start();
            break;
        case QEvent::Hide:
            m_check.stop();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QMargins frame() const { return m_window->windowHandle() ? m_window->windowHandle()->frameMargins() : QMargins(); }

    QPoint framePosition() const
    {
        return m_window->windowHandle() ? m_window->windowHandle()->framePosition() : m_window->pos();
    }

    void centre()
    {
        const QRect area = m_area();
        const QMargins margins = frame();
        const QSize outer = m_window->size().grownBy(margins);
        // Never above or left of the area: the caption and the system menu stay
        // reachable on a screen smaller than the window.
        m_wanted = QPoint(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                          area.y() + std::max(0, (area.height() - outer.height()) / 2));
        // Through the window, whose frame margins these are: the widget's own
        // idea of its frame can lag behind.
        if (QWindow *window = m_window->windowHandle())
            window->setFramePosition(m_wanted);
        else
            m_window->move(m_wanted);
        m_centredWith = margins;
    }

    QWidget *m_window;
    std::function<QRect()> m_area;
    QElapsedTimer m_shown;
    QTimer m_check;
    QMargins m_centredWith{-1, -1, -1, -1};
    QPoint m_wanted;
    int m_corrections = 0;
};

} // namespace

void centreWhenShown(QWidget *window, std::function<QRect()> area)
{
    new Centring(window, std::move(area));
}

QRect screenArea(const QWidget *window)
{
    const QScreen *screen = window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace resources
