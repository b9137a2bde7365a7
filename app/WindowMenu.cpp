#include "app/WindowMenu.h"

#include "resources/Resources.h"
#include "resources/resource.h"

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace app {

bool isAboutCommand(quint32 command)
{
    return (command & 0xFFF0) == IDM_ABOUTBOX;
}

WindowMenu::WindowMenu(QWidget *window, SystemCommand onSystemCommand)
    : QObject(window)
    , m_window(window)
    , m_onSystemCommand(std::move(onSystemCommand))
{
    const QString text = resources::loadString(IDS_ABOUTBOX);
    if (text.isEmpty())
        return;
#ifdef Q_OS_WIN
    // The window's own copy of its system menu, not a fresh default one.
    if (HMENU systemMenu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE)) {
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, reinterpret_cast<LPCWSTR>(text.utf16()));
    }
#else
    m_menu = new QMenu(window);
    m_menu->addAction(text, this, [this] { m_onSystemCommand(IDM_ABOUTBOX, 0); });
    auto *altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    connect(altSpace, &QShortcut::activated, this,
            [this] { popup(m_window->mapToGlobal(QPoint(0, 0))); });
#endif
}

WindowMenu::~WindowMenu() = default;

void WindowMenu::popup(const QPoint &globalPosition)
{
    if (m_menu)
        m_menu->exec(globalPosition);
}

} // namespace app
