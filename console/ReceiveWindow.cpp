#include "console/ReceiveWindow.h"

#include "console/ReceiveTools.h"
#include "console/WindowPlace.h"
#include "textview/HexView.h"
#include "textview/MultiLineEdit.h"

#include <QBoxLayout>

namespace console {
namespace {

const QString kWindowName = QStringLiteral("receiveWindow");

} // namespace

ReceiveWindow::ReceiveWindow(const textview::MultiLineEdit &consoleView, ReceiveLog &log, CaptureControl &capture,
                             std::function<void(const QString &)> reportError, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // The console's look, which the view's zoom starts from.
    setFont(consoleView.font());
    m_view = new textview::MultiLineEdit(consoleView, this);
    m_tools = new ReceiveTools(m_view, log, capture, this, std::move(reportError), kWindowName);
    setWindowTitle(tr("接收窗口"));
    setObjectName(kWindowName);
    m_view->setAccessibleName(tr("接收窗口"));
    // The text view and the hex view take the window's room in turn: the
    // hidden one takes none.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->addWidget(m_tools->hexView());
    new WindowPlace(this, kWindowName);
    if (geometry().width() < 300)
        resize(900, 600);
    m_tools->toEnd();
}

ReceiveWindow::~ReceiveWindow() = default;

QString ReceiveWindow::windowName()
{
    return kWindowName;
}

} // namespace console
