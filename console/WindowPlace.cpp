#include "console/WindowPlace.h"

#include "console/Remembered.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace console {

namespace {

// Between the console and a window beside it.
constexpr int kGapPx = 8;

} // namespace

QRect keptWithin(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(area.size());
    const int x = std::clamp(frame.x(), area.left(), area.right() + 1 - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - size.height());
    return {QPoint(x, y), size};
}

QRect placeBeside(const QRect &owner, const QSize &size, const QRect &area)
{
    const QSize fitting = area.isEmpty() ? size : size.boundedTo(area.size());
    QPoint at(owner.right() + 1 + kGapPx, owner.top());
    if (at.x() + fitting.width() > area.right() + 1) {
        const int left = owner.left() - kGapPx - fitting.width();
        at.setX(left >= area.left() ? left : area.right() + 1 - fitting.width());
    }
    return keptWithin({at, fitting}, area);
}

WindowPlace::WindowPlace(QWidget *window, QString name)
    : QObject(window)
    , m_window(window)
    , m_name(std::move(name))
{
    m_remembered = window->restoreGeometry(remembered().windowGeometry(m_name));
    window->installEventFilter(this);
}

// As it is first shown: beside the console, or where it was, on the screen.
void WindowPlace::placeOnScreen()
{
    const QWidget *console = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
    const QScreen *screen = console && console->screen() ? console->screen() : m_window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = m_window->windowHandle() ? m_window->windowHandle()->frameMargins() : QMargins();
    const QRect outer = m_remembered || !console || !console->isVisible()
        ? keptWithin(m_window->geometry().marginsAdded(frame), area)
        : placeBeside(console->frameGeometry(), m_window->size().grownBy(frame), area);
    m_window->setGeometry(outer.marginsRemoved(frame));
}

// Open as the console ends (the window goes with it): opened again at the next start.
WindowPlace::~WindowPlace()
{
    if (m_window->isVisible())
        remembered().setWindowGeometry(m_name, m_window->saveGeometry());
}

bool WindowPlace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show) {
            if (!std::exchange(m_placed, true))
                placeOnScreen();
            remembered().setWindowOpen(m_name, true);
        } else if (event->type() == QEvent::Hide) {
            // Closed, or hidden with the console as it ends: its place is
            // kept now, while it still has one.
            remembered().setWindowGeometry(m_name, m_window->saveGeometry());
        } else if (event->type() == QEvent::Close) {
            // Closed by the user: not opened at the next start.
            remembered().setWindowOpen(m_name, false);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace console
