// Find in the receive view (Ctrl+F, F3, Shift+F3): text in the view, bytes
// given as hex in the hex view. A search goes through the text in slices
// between events, so that bytes keep arriving while it looks.
#pragma once

#include "console/FindWindow.h"
#include "console/ReceiveLog.h"
#include "textview/TextSearch.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace textview {
class HexView;
class MultiLineEdit;
} // namespace textview

namespace console {

class FindTool : public QObject {
    Q_OBJECT
public:
    FindTool(textview::MultiLineEdit *view, textview::HexView *hexView, ReceiveLog &log, QWidget *window);

    void addItems(QMenu *menu);
    FindWindow *findWindow() const { return m_findWindow; }
    bool isOpen() const;
    void openFindWindow();
    // F3 and Shift+F3: the last text again, or the window when there is none.
    void findAgain(bool backward);
    // How many characters a step of a search looks at, between events.
    static constexpr qsizetype kSearchSlice = 4 * 1024 * 1024;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void startSearch();
    void findHexBytes();
    void sayWrapped(bool wrapped, bool backward);
    void searchStep();

    textview::MultiLineEdit *m_view;
    textview::HexView *m_hexView;
    ReceiveLog &m_log;
    QWidget *m_window;
    QPointer<FindWindow> m_findWindow;
    textview::TextSearch m_search;
    QBasicTimer m_searchTimer;
    QAction *m_find;
    QAction *m_findNext;
    QAction *m_findPrevious;
};

} // namespace console
