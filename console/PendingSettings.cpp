/*
 * Compares each watched selector with the settings of the open port and shows a star beside those
 * that differ. Changes of a selector's text and of the session both lead to update, which works
 * out all marks and tool tips afresh from the session. Whether a mark is hidden is the only record
 * of a waiting value, and pending reads it back from there. An event filter keeps the marks beside
 * their selectors.
 */
#include "console/PendingSettings.h"

#include "console/PortSession.h"
#include "console/Selectors.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>

namespace console {

PendingSettings::PendingSettings(PortSession &session, const std::vector<Watched> &selectors,
                                 std::function<QString()> describeOpen)
    : QObject(&session)
    , m_session(session)
    , m_describeOpen(std::move(describeOpen))
{
    for (const Watched &watched : selectors) {
        // The mark shares the selector's parent, so the selector's geometry can be used for it
        // unconverted, and that parent deletes it.
        auto *mark = new QLabel(QStringLiteral("*"), watched.selector->parentWidget());
        mark->setAlignment(Qt::AlignCenter);
        mark->setForegroundRole(QPalette::Highlight);
        QFont bold = mark->font();
        bold.setBold(true);
        mark->setFont(bold);
        mark->hide();
        // The selector's own tool tip has to be taken before the first update, which overwrites
        // it.
        m_shown.push_back({watched, mark, watched.selector->toolTip()});
        watched.selector->installEventFilter(this);
        connect(watched.selector, &QComboBox::currentTextChanged, this, &PendingSettings::update);
        place(m_shown.back());
    }
    connect(&m_session, &PortSession::changed, this, [this] {
        const bool open = m_session.opened().has_value();
        // The device is described only while no description is held, so further changes of an open
        // session do not ask again; closing clears it for the next opening.
        if (open && m_openDevice.isEmpty())
            m_openDevice = m_describeOpen();
        else if (!open)
            m_openDevice.clear();
        update();
    });
    update();
}

bool PendingSettings::pending(const QComboBox *selector) const
{
    for (const Shown &shown : m_shown) {
        // isHidden asks for the mark's own state. isVisible would also be false whenever the
        // window around it is not shown.
        if (shown.watched.selector == selector)
            return !shown.mark->isHidden();
    }
    return false;
}

void PendingSettings::update()
{
    const std::optional<serial::PortChoice> opened = m_session.opened();
    for (Shown &shown : m_shown) {
        QComboBox &selector = *shown.watched.selector;
        QString toolTip = shown.toolTip;
        bool waits = false;
        if (opened) {
            const int inUse = (*opened).*shown.watched.value;
            const std::optional<int> index = selectedIndex(selector);
            const std::optional<int> chosen = index ? shown.watched.table->valueAt(*index) : std::nullopt;
            // An empty selection also waits, since an empty optional is unequal to any number.
            // With the port open at 115200, choosing 9600 shows the mark and going back to 115200
            // removes it.
            waits = chosen != inUse;
            if (waits)
                toolTip = tr("“%1”在下次打开时才生效：打开的串口用的是 %2")
                              .arg(selector.currentText(), textOfValue(*shown.watched.table, inUse));
            // The port selector is recognised by the address of its table, so it must be watched
            // with that very table, not a copy.
            if (shown.watched.table == &resources::kPortSelector && !m_openDevice.isEmpty())
                toolTip = toolTip.isEmpty() ? tr("已打开 %1").arg(m_openDevice)
                                            : toolTip + u'\n' + tr("已打开 %1").arg(m_openDevice);
        }
        selector.setToolTip(toolTip);
        shown.mark->setToolTip(toolTip);
        selector.setAccessibleDescription(waits ? toolTip : QString());
        shown.mark->setVisible(waits);
    }
}

// In the gap between the selector and its group's frame, beside the selector.
void PendingSettings::place(const Shown &shown) const
{
    const QRect at = shown.watched.selector->geometry();
    const int width = shown.mark->fontMetrics().horizontalAdvance(u'*') + 4;
    // QRect::right is the last column inside the rectangle: a selector at 10 with width 80 ends at
    // 89, and the mark starts at 90.
    shown.mark->setGeometry(at.right() + 1, at.top(), width, at.height());
    shown.mark->raise();
}

bool PendingSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        for (const Shown &shown : m_shown) {
            if (shown.watched.selector == watched)
                place(shown);
        }
    }
    // The events are only observed; passing them to the base class lets the selector handle them
    // as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace console
