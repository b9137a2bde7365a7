/*
 * Fills the port selector's drop-down with what stands behind each number and draws it in a second
 * column. Every time the popup is about to show, refresh() asks the port directory for the
 * assignments and writes them into the entries as item data. The delegate reads the detail back
 * from kDetailRole, both to measure an entry and to paint it, so the roles have to be written
 * before the list's width is worked out.
 */
#include "console/PortList.h"

#include "resources/SelectorBox.h"
#include "serial/CMSComm.h"
#include "serial/PortDirectory.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace console {
namespace {

// The number as the entry's text, then what stands behind it in the
// placeholder's colour, in a column of its own.
class PortEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString detail = index.data(PortList::kDetailRole).toString();
        if (detail.isEmpty())
            return;
        // The column starts one gap after the number's width and ends one gap before the right
        // edge. With a gap of 6 and "COM88" 36 wide, it starts at 48; sizeHint() asks for 42 + 12
        // + the text, which leaves the text exactly its own width.
        QRect at = option.rect.adjusted(numberWidth(option) + gap(option), 0, -gap(option), 0);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(at, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(detail, Qt::ElideRight, at.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString detail = index.data(PortList::kDetailRole).toString();
        if (!detail.isEmpty())
            size.setWidth(numberWidth(option) + 2 * gap(option) + option.fontMetrics.horizontalAdvance(detail));
        return size;
    }

private:
    // Wide enough for the widest number, so that the details line up.
    static int numberWidth(const QStyleOptionViewItem &option)
    {
        return option.fontMetrics.horizontalAdvance(QStringLiteral("COM88")) + gap(option);
    }
    static int gap(const QStyleOptionViewItem &option) { return option.fontMetrics.averageCharWidth(); }
};

} // namespace

PortList::PortList(resources::SelectorBox &selector, CMSComm &comm)
    : QObject(&selector)
    , m_selector(selector)
    , m_comm(comm)
{
    // A view doesn't own its delegate, so the selector is made its parent and deletes it.
    m_selector.setItemDelegate(new PortEntryDelegate(&m_selector));
    connect(&selector, &resources::SelectorBox::popupAboutToShow, this, &PortList::refresh);
}

void PortList::refresh()
{
    const QList<serial::PortAssignment> ports = m_comm.ports().refresh(m_selector.count());
    const QColor greyed = m_selector.palette().color(QPalette::Disabled, QPalette::Text);
    for (const serial::PortAssignment &port : ports) {
        // Rows count from 0 and ports from 1: COM3 is row 2. This holds only while the selector
        // lists its ports in order from COM1.
        const int row = port.number - 1;
        const QString detail = serial::portEntryDetail(port);
        m_selector.setItemData(row, serial::describePort(port), Qt::ToolTipRole);
        m_selector.setItemData(row, detail, kDetailRole);
        m_selector.setItemData(row, detail, Qt::AccessibleDescriptionRole);
        // An empty QVariant takes away the grey of an earlier refresh, so a port that has come
        // back is drawn normally again.
        m_selector.setItemData(row, port.listed ? QVariant() : QVariant(greyed), Qt::ForegroundRole);
    }
    // The list as wide as its widest entry, never narrower than the selector.
    QAbstractItemView *list = m_selector.view();
    int widest = 0;
    for (int row = 0; row < m_selector.count(); ++row)
        widest = std::max(widest, list->sizeHintForIndex(m_selector.model()->index(row, 0)).width());
    // The scroll bar and the frame on both sides take their room from the list, so they are added
    // to the widest entry.
    list->setMinimumWidth(widest + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth());
}

} // namespace console
