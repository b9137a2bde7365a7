/*
 * Runs each search on whichever view is showing: through the text in slices, or through the held
 * bytes in one go, and selects the match there. Requests from the find window's signal and from F3
 * or Shift+F3 meet in startSearch, which reads the query from the window, so the window must exist
 * by then. A text search that needs more than one slice keeps its place in m_search, and
 * m_searchTimer calls searchStep until it ends. The result, or that there is none, is told in the
 * find window.
 */
#include "console/FindTool.h"

#include "console/ToolAction.h"
#include "textview/HexView.h"
#include "textview/MultiLineEdit.h"

#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTimerEvent>

namespace console {

FindTool::FindTool(textview::MultiLineEdit *view, textview::HexView *hexView, ReceiveLog &log, QWidget *window)
    : QObject(view)
    , m_view(view)
    , m_hexView(hexView)
    , m_log(log)
    , m_window(window)
    , m_find(addToolAction(view, tr("查找(&F)…"), {QKeySequence::Find}, [this] { openFindWindow(); }))
    , m_findNext(addToolAction(view, tr("查找下一个(&N)"), {QKeySequence(Qt::Key_F3)}, [this] { findAgain(false); }))
    , m_findPrevious(addToolAction(view, tr("查找上一个(&V)"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                                   [this] { findAgain(true); }))
{
    // Text dropped at the front shifts what remains. A search waiting between two slices keeps
    // positions into that text, so it is told how many characters went and how many took their
    // place.
    connect(&log, &ReceiveLog::frontDropped, this, [this](const ReceiveLog::FrontDrop &drop) {
        m_search.frontReplaced(drop.removedCharacters, drop.insertedCharacters);
    });
}

void FindTool::addItems(QMenu *menu)
{
    menu->addAction(m_find);
    menu->addAction(m_findNext);
    menu->addAction(m_findPrevious);
}

bool FindTool::isOpen() const
{
    // The pointer is null until the first opening, and again if the window is destroyed with its
    // parent.
    return m_findWindow && m_findWindow->isVisible();
}

void FindTool::openFindWindow()
{
    // Made once and then only hidden and shown, so the connections are made once and the options
    // last from one opening to the next.
    if (!m_findWindow) {
        m_findWindow = new FindWindow(m_window);
        connect(m_findWindow, &FindWindow::findRequested, this, &FindTool::startSearch);
        // F3 and Shift+F3 work in the find window as well.
        m_findWindow->addAction(m_findNext);
        m_findWindow->addAction(m_findPrevious);
        // While it is open, what it found shows in the view that has no focus;
        // not after (then it would be the new text that the follow selects).
        connect(m_findWindow, &FindWindow::shownChanged, this, [this](bool shown) {
            m_view->setSelectionShownUnfocused(shown);
            m_hexView->setSelectionShownUnfocused(shown);
        });
    }
    // Filled with the selection, as the view shows it: in the hex view its bytes as hex.
    if (!m_hexView->isHidden()) {
        const textview::HexLines &lines = m_hexView->lines();
        if (m_hexView->selectionEnd() > m_hexView->selectionStart()) {
            // The selection's end is exclusive, so the last byte is looked up one position before
            // it. Both byte numbers are inclusive: first 4 and last 6 take 3 bytes. Up to 256
            // bytes are copied; a longer selection leaves the box as it was.
            const qsizetype first = lines.byteAt(m_hexView->selectionStart());
            const qsizetype last = lines.byteAt(m_hexView->selectionEnd() - 1);
            if (last - first < 256)
                m_findWindow->needleBox()->setText(
                    QString::fromLatin1(m_log.bytes().sliced(first, last - first + 1).toHex(' ').toUpper()));
        }
    } else if (m_view->selectionEnd() > m_view->selectionStart()
               && m_view->selectionEnd() - m_view->selectionStart() < 256) {
        m_findWindow->needleBox()->setText(m_view->selectedText());
    }
    // With the whole needle selected, typing replaces it and Enter searches for it as it is.
    m_findWindow->needleBox()->selectAll();
    m_findWindow->show();
    m_findWindow->raise();
    m_findWindow->activateWindow();
    m_findWindow->needleBox()->setFocus();
}

void FindTool::findAgain(bool backward)
{
    // With nothing to look for, the key only opens the window, and the direction chosen there
    // stays.
    if (!m_findWindow || m_findWindow->query().needle.isEmpty()) {
        openFindWindow();
        return;
    }
    // The direction goes through the window because startSearch takes it from query(); the radio
    // buttons then show the way last searched.
    m_findWindow->setBackward(backward);
    startSearch();
}

void FindTool::startSearch()
{
    if (!m_hexView->isHidden()) {
        findHexBytes();
        return;
    }
    const textview::TextSearch::Query query = m_findWindow->query();
    // Forward from the end of the selection, backward from its start: a
    // selected match is not found again.
    m_search.start(query, query.backward ? m_view->selectionStart() : m_view->selectionEnd());
    // Cleared before the first step, since that step may already finish and say its own result.
    m_findWindow->say({});
    searchStep();
}

void FindTool::searchStep()
{
    // True means there is more to look at. The zero timer brings the next slice once pending
    // events have had their turn, and the text is fetched anew each time because it may have
    // changed in between.
    if (m_search.step(m_view->layout().text(), kSearchSlice)) {
        m_findWindow->say(tr("正在查找…"));
        m_searchTimer.start(0, this);
        return;
    }
    m_searchTimer.stop();
    const qsizetype found = m_search.found();
    if (found < 0) {
        // The needle comes from the running search, not from the box, which the user may have
        // edited since it began.
        m_findWindow->say(tr("找不到“%1”").arg(m_search.query().needle));
        return;
    }
    sayWrapped(m_search.wrapped(), m_search.query().backward);
    // A match at 10 of a 3-character needle selects 10 to 13, so the next forward search starts at
    // 13 and the next backward one at 10.
    m_view->setSelection(found, found + m_search.query().needle.size());
    m_view->ensureCaretVisible();
}

// A match found only past the end (or the start) says so, as editors do.
void FindTool::sayWrapped(bool wrapped, bool backward)
{
    m_findWindow->say(!wrapped       ? QString()
                          : backward ? tr("已到开头，从末尾继续查找")
                                     : tr("已到末尾，从开头继续查找"));
}

// In the hex view the find window takes bytes as hex ("41 54 0D", "41540D").
void FindTool::findHexBytes()
{
    const textview::TextSearch::Query query = m_findWindow->query();
    QString digits = query.needle;
    digits.remove(u' ');
    // fromHex skips characters that are not hex digits, so this result counts only once the check
    // below has passed. That check wants whole pairs: "41 5" becomes "415" and is refused, as is a
    // box that holds nothing or only spaces.
    const QByteArray needle = QByteArray::fromHex(digits.toLatin1());
    static const QRegularExpression hexDigits(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    if (!hexDigits.match(digits).hasMatch()) {
        m_findWindow->say(tr("十六进制显示中请输入十六进制字节，如“41 54 0D”"));
        return;
    }
    const QByteArray &held = m_log.bytes();
    const textview::HexLines &lines = m_hexView->lines();
    const qsizetype selected = lines.byteAt(m_hexView->selectionStart());
    const bool hasSelection = m_hexView->selectionEnd() > m_hexView->selectionStart();
    qsizetype found = -1;
    if (!query.backward) {
        // One byte past the selected match's start, not past its end, so overlapping matches are
        // found: in 41 41 41, with 41 41 selected at byte 0, the next is at byte 1.
        const qsizetype from = hasSelection ? selected + 1 : selected;
        found = held.indexOf(needle, from);
        // The wrapped search takes just enough bytes for matches that start before from. With from
        // 5 and a 3-byte needle, that is the first 7 bytes, where the last possible start is 4.
        if (found < 0)
            found = held.first(std::min(held.size(), from + needle.size() - 1)).indexOf(needle);
    } else {
        // At byte 0 nothing lies before, and a start of -1 would mean the last byte to
        // lastIndexOf, so that case goes straight to the wrapped search.
        found = selected > 0 ? held.lastIndexOf(needle, selected - 1) : -1;
        if (found < 0)
            found = held.lastIndexOf(needle);
    }
    if (found < 0) {
        m_findWindow->say(tr("找不到“%1”").arg(query.needle));
        return;
    }
    // Whether it wrapped is read from where the match lies: forward, before the starting byte;
    // backward, at or after the selection. A sole match that is found again counts as wrapped.
    sayWrapped(query.backward ? found >= selected : found < (hasSelection ? selected + 1 : selected), query.backward);
    // The end is two positions past the start of the last byte, which takes in both its hex digits
    // and no separator after them.
    m_hexView->setSelection(lines.positionOfByte(found), lines.positionOfByte(found + needle.size() - 1) + 2);
    m_hexView->showByte(found);
}

void FindTool::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_searchTimer.timerId())
        searchStep();
    else
        QObject::timerEvent(event);
}

} // namespace console
