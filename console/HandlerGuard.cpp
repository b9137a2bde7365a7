#include "console/HandlerGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>

namespace console {

HandlerGuard::HandlerGuard(QWidget *window, std::function<void()> closePort)
    : QObject(window)
    , m_window(window)
    , m_closePort(std::move(closePort))
{
}

void HandlerGuard::internalError(const QString &what, Source source)
{
    if (source == Source::Window) {
        report(tr("程序内部出错：%1\n窗口中的内容都还在；如果再次出现，请报告这条消息。").arg(what));
        return;
    }
    // A port left open but no longer read would look alive and take nothing.
    try {
        m_closePort();
    } catch (const std::exception &) {
        // closing a port raises nothing the user could act on
    }
    reportLater(tr("接收时程序内部出错：%1\n串口已关闭，窗口中的内容都还在。请再按“打开”；"
                   "如果再次出现，请报告这条消息。")
                    .arg(what));
}

void HandlerGuard::reportLater(const QString &message)
{
    QTimer::singleShot(0, this, [this, message] { report(message); });
}

void HandlerGuard::report(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message, QMessageBox::Ok, m_window);
    // The message can be selected, and Ctrl+C copies it whole, as message
    // boxes do on Windows: users paste it into a report or a search.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *copy = new QShortcut(QKeySequence::Copy, &box);
    connect(copy, &QShortcut::activated, &box, [&box] { QApplication::clipboard()->setText(box.text()); });
    box.exec();
}

} // namespace console
