/*
 * Composes the window's title from the one it had at construction and the current notes, in the
 * order of the Note enum, rebuilding it whole so that replaced notes leave nothing behind.
 */
#include "console/WindowTitle.h"

#include <QWidget>

namespace console {

WindowTitle::WindowTitle(QWidget *window)
    : m_window(window)
    , m_own(window->windowTitle())
{
}

void WindowTitle::setNote(Note which, const QString &text)
{
    if (text.isEmpty())
        m_notes.remove(which);
    else
        m_notes.insert(which, text);
    QString title = m_own;
    for (const QString &note : std::as_const(m_notes))
        title += QStringLiteral(" — ") + note;
    m_window->setWindowTitle(title);
}

} // namespace console
