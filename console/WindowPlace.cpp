#include "console/WindowPlace.h"

#include "console/Remembered.h"

#include <QEvent>
#include <QWidget>

namespace console {

WindowPlace::WindowPlace(QWidget *window, QString name)
    : QObject(window)
    , m_window(window)
    , m_name(std::move(name))
{
    window->restoreGeometry(remembered().windowGeometry(m_name));
    window->installEventFilter(this);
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
            remembered().setWindowOpen(m_name, true);
        } else if (event->type() == QEvent::Hide) {
            // Hidden with the console as it ends, the window is still open:
            // its place is kept now, while it still has one.
            remembered().setWindowGeometry(m_name, m_window->saveGeometry());
        } else if (event->type() == QEvent::Close) {
            // Closed by the user: not opened at the next start.
            remembered().setWindowGeometry(m_name, m_window->saveGeometry());
            remembered().setWindowOpen(m_name, false);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace console
