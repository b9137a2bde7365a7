/*
 * Gives a text view its zoom in, zoom out and reset actions. Each of them goes through zoomTo,
 * which zooms the view and then hands its font to the hex view, while the view's zoomed signal
 * stores the step count under remembersAs.
 */
#include "console/ZoomTool.h"

#include "console/Remembered.h"
#include "console/ToolAction.h"
#include "textview/MultiLineEdit.h"

#include <QMenu>

namespace console {

ZoomTool::ZoomTool(textview::MultiLineEdit *view, QWidget *hexView, const QString &remembersAs)
    : QObject(view)
    , m_view(view)
    , m_hexView(hexView)
    , m_in(addToolAction(view, tr("放大(&I)"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                         [this] { zoomTo(m_view->zoomSteps() + 1); }))
    , m_out(addToolAction(view, tr("缩小(&O)"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                          [this] { zoomTo(m_view->zoomSteps() - 1); }))
    , m_reset(addToolAction(view, tr("原始大小(&Z)"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { zoomTo(0); }))
{
    m_view->setZoomable(true);
    // Done before the connect below, so restoring the steps does not store them again.
    m_view->zoom(remembered().zoomSteps(remembersAs));
    connect(m_view, &textview::MultiLineEdit::zoomed, this,
            [remembersAs](int steps) { remembered().setZoomSteps(steps, remembersAs); });
}

void ZoomTool::addItems(QMenu *menu)
{
    menu->addAction(m_in);
    menu->addAction(m_out);
    menu->addAction(m_reset);
}

void ZoomTool::zoomTo(int steps)
{
    m_view->zoom(steps);
    // Read after the zoom, so the hex view gets the resulting font.
    m_hexView->setFont(m_view->font());
}

} // namespace console
