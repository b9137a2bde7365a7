#include "console/FollowEnd.h"

#include "console/Remembered.h"
#include "console/ToolAction.h"
#include "textview/MultiLineEdit.h"

#include <QMenu>

namespace console {

FollowEnd::FollowEnd(textview::MultiLineEdit *view, std::function<bool()> paused, QString remembersAs)
    : QObject(view)
    , m_view(view)
    , m_paused(std::move(paused))
    , m_remembersAs(std::move(remembersAs))
    , m_action(addToolAction(view, tr("自动滚动(&L)"), {}))
{
    m_action->setCheckable(true);
    m_action->setChecked(remembered().followEnd(m_remembersAs));
    connect(m_action, &QAction::toggled, this, [this](bool on) {
        remembered().setFollowEnd(on, m_remembersAs);
        if (on) {
            m_view->setSelection(-1, -1);
            m_view->ensureCaretVisible();
        }
    });
}

void FollowEnd::addItems(QMenu *menu)
{
    m_action->setText(m_action->isChecked() && userHoldsSelection() ? tr("自动滚动(&L)（选中内容时暂停）")
                                                                    : tr("自动滚动(&L)"));
    menu->addAction(m_action);
}

bool FollowEnd::isOn() const
{
    return m_action->isChecked();
}

bool FollowEnd::follows() const
{
    return isOn() && !m_paused() && !userHoldsSelection();
}

// A selection the user made (a drag, Shift with a key, a find match) is
// theirs until it is gone or they go to the end: following the end would
// stretch it to the end of what arrives. The one the console made as it
// followed (the newly arrived text, as specified) is not theirs.
bool FollowEnd::userHoldsSelection() const
{
    return m_view->selectionEnd() > m_view->selectionStart()
        && std::pair(m_view->anchorPosition(), m_view->caretPosition()) != m_followedSelection;
}

void FollowEnd::toEnd()
{
    m_view->setSelection(m_view->selectionEnd(), -1);
    m_view->ensureCaretVisible();
    followedTo();
}

void FollowEnd::followedTo()
{
    m_followedSelection = {m_view->anchorPosition(), m_view->caretPosition()};
}

void FollowEnd::frontMoved(qsizetype by)
{
    // The view's selection moved with its text.
    m_followedSelection = {m_followedSelection.first + by, m_followedSelection.second + by};
}

} // namespace console
