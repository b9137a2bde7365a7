/*
 * Builds the tools of one receive view, joins their items into its context menu and passes the
 * log's signals on to them. Text view and hex view share the same menu and actions. Arriving bytes
 * refresh the times and the hex view before the view scrolls, while a trim at the front shifts the
 * position that following the end keeps.
 */
#include "console/ReceiveTools.h"

#include "console/CaptureControl.h"
#include "console/Remembered.h"
#include "textview/HexView.h"
#include "textview/MultiLineEdit.h"

#include <QMenu>

namespace console {

// Members are built in the order the header declares them. The lambdas given to m_hex and m_follow
// reach m_find, which is built later, so they must not be called before the constructor's body
// runs. The view is the parent and deletes this object with itself.
ReceiveTools::ReceiveTools(textview::MultiLineEdit *view, ReceiveLog &log, CaptureControl &capture, QWidget *window,
                           std::function<void(const QString &message)> reportError, const QString &remembersAs)
    : QObject(view)
    , m_view(view)
    , m_capture(capture)
    , m_hex(
          view, log, [this] { return followsEnd(); }, remembersAs)
    , m_follow(
          view, [this] { return m_find.isOpen(); }, remembersAs)
    , m_find(view, m_hex.hexView(), log, window)
    , m_times(view, log, remembersAs)
    , m_encoding(view, log)
    , m_zoom(view, m_hex.hexView(), remembersAs)
    , m_save(
          view, log, window,
          [this] {
              // Hex goes before times: with both switched on, saving takes the hex form.
              return m_hex.isShown() ? SaveTool::Shown::Hex
                  : m_times.isOn()   ? SaveTool::Shown::TextWithTimes
                                     : SaveTool::Shown::Text;
          },
          [this, &log] { return log.codec().encode(m_times.textWithTimes(0, m_view->length())); },
          std::move(reportError))
{
    // In the view's place, with the same items and keys.
    m_hex.hexView()->addActions(m_view->actions());
    connect(m_view, &textview::MultiLineEdit::contextMenuAboutToShow, this, &ReceiveTools::addItems);
    connect(m_hex.hexView(), &textview::HexView::contextMenuAboutToShow, this, &ReceiveTools::addItems);

    connect(&log, &ReceiveLog::appended, this, [this] {
        // Refreshed before scrolling, so that the end scrolled to is that of the new content.
        bytesChanged();
        if (followsEnd())
            m_follow.toEnd();
    });
    connect(&log, &ReceiveLog::reset, this, &ReceiveTools::bytesChanged);
    // The shift is in characters, not bytes, and mostly negative: 1000 removed and 60 inserted
    // give -940. The tools need no refresh here, because the log emits appended() right after a
    // trim.
    connect(&log, &ReceiveLog::frontDropped, this, [this](const ReceiveLog::FrontDrop &drop) {
        m_follow.frontMoved(drop.insertedCharacters - drop.removedCharacters);
    });

    // Left to the end, when every tool that showing hex may ask is built and connected.
    m_hex.show(remembered().hexView(remembersAs));
}

ReceiveTools::~ReceiveTools() = default;

// The one place the menu's order is written.
void ReceiveTools::addItems(QMenu *menu)
{
    menu->addSeparator();
    m_find.addItems(menu);
    menu->addSeparator();
    m_hex.addItems(menu);
    m_times.addItems(menu, !m_view->isHidden());
    m_encoding.addItems(menu);
    m_follow.addItems(menu);
    m_zoom.addItems(menu);
    menu->addSeparator();
    m_save.addItems(menu);
    m_capture.addItems(menu);
}

void ReceiveTools::bytesChanged()
{
    m_times.arrived();
    m_hex.bytesChanged();
}

} // namespace console
