/*
 * Swaps the text view and a hex view of the same held bytes in one place. The menu action's
 * checked state drives the switch: toggling it stores the choice and calls show(), which converts
 * the top line's place between characters and bytes through the log's codec. Arriving bytes reach
 * the hex view only while it is shown.
 */
#include "console/HexTool.h"

#include "console/Remembered.h"
#include "console/ToolAction.h"
#include "textview/HexView.h"
#include "textview/MultiLineEdit.h"

#include <QMenu>

namespace console {

HexTool::HexTool(textview::MultiLineEdit *view, ReceiveLog &log, std::function<bool()> follows, QString remembersAs)
    : QObject(view)
    , m_view(view)
    , m_log(log)
    , m_follows(std::move(follows))
    , m_remembersAs(std::move(remembersAs))
    , m_hexView(new textview::HexView(log.heldWithoutTakingEdit(), view->parentWidget()))
    , m_action(addToolAction(view, tr("十六进制显示(&H)"), {}))
{
    m_hexView->setGeometry(m_view->geometry());
    m_hexView->hide();
    m_action->setCheckable(true);
    connect(m_action, &QAction::toggled, this, [this](bool on) {
        remembered().setHexView(on, m_remembersAs);
        show(on);
    });
}

void HexTool::addItems(QMenu *menu)
{
    menu->addAction(m_action);
}

bool HexTool::isShown() const
{
    return !m_hexView->isHidden();
}

void HexTool::bytesChanged()
{
    // A hidden hex view is left stale on purpose; show() brings it up to date when it opens.
    if (!isShown())
        return;
    m_hexView->bytesChanged();
    if (m_follows())
        m_hexView->showEnd();
}

void HexTool::show(bool on)
{
    // Setting the action first keeps menu, remembered choice and view in step. The toggled handler
    // calls show() again, now with a matching state, and that inner call does the switch.
    if (m_action->isChecked() != on) {
        m_action->setChecked(on); // which comes back here
        return;
    }
    if (on == isShown())
        return;
    const QByteArray &held = m_log.bytes();
    const base::TextCodec &codec = m_log.codec();
    // Read before either view is shown or hidden, since hiding a view takes its focus away.
    const bool focused = m_view->hasFocus() || m_hexView->hasFocus();
    if (on) {
        // The line at the top of the text, found in the bytes.
        const qsizetype top = m_view->layout().lineStart(m_view->firstVisibleLine());
        // The encoded length of the text above the top line is that line's byte offset; characters
        // cannot be counted as bytes, as one may take several.
        const qsizetype byte = codec.encode(m_view->layout().text().first(top)).size();
        m_hexView->setFont(m_view->font());
        m_hexView->show();
        m_hexView->bytesChanged();
        m_hexView->flushFrame();
        if (m_follows()) {
            m_hexView->showEnd();
            m_hexView->flushFrame();
        } else {
            m_hexView->scrollToLine(std::min(byte, held.size()) / m_hexView->lines().bytesPerLine());
        }
        // The focus moves first: hiding the focused view would hand it on as
        // Tab does, which selects all of the box it comes to.
        if (focused)
            m_hexView->setFocus();
        m_view->hide();
    } else {
        const qsizetype byte = m_hexView->topByte();
        // The way back: the bytes above the hex view's top are decoded, and their length in
        // characters gives the place in the text.
        const qsizetype top = codec.decode(held.first(std::min(byte, held.size()))).size();
        m_view->show();
        if (focused)
            m_view->setFocus();
        m_hexView->hide();
        m_view->scrollToLine(m_view->layout().lineAt(std::min(top, m_view->length())));
        // Following the end wins over keeping the top line, so this comes after the scroll.
        if (m_follows())
            m_view->ensureCaretVisible();
    }
}

} // namespace console
