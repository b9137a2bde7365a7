// What the receive view offers beyond the window's template, in its own
// context menu and with shortcuts while it has the focus: find (Ctrl+F, F3,
// Shift+F3), the held bytes as hex, arrival times, following the end as bytes arrive (on: as the console always
// did), zoom (Ctrl+wheel, Ctrl++/-/0) and saving what it holds (Ctrl+S).
// The choices are remembered across runs.
#pragma once

#include "console/ArrivalTimes.h"
#include "console/FindWindow.h"
#include "textview/TextSearch.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QDateTime;
class QMenu;
class QWidget;

namespace base {
class TextCodec;
}
namespace textview {
class HexView;
class MultiLineEdit;
} // namespace textview

namespace console {

class ReceiveTools : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<const QByteArray &()> heldBytes; // exactly as received
        std::function<void(const QString &message)> reportError;
        // The file to save to, suggested given, and which of kinds to write
        // (the first: the bytes as received); empty: the user chose none.
        std::function<QString(const QString &suggested, const QStringList &kinds, int *kind)> chooseSaveFile;
        const base::TextCodec *codec = nullptr; // of the view's text
        // The device's encoding chosen: what is held is shown anew in it, and what is sent is written in it.
        std::function<void(const QByteArray &name)> setEncoding;
    };
    ReceiveTools(textview::MultiLineEdit *view, QWidget *window, Hooks hooks);
    ~ReceiveTools() override;

    // Whether the view goes to the end at every arrival: as chosen, but not
    // while the find window is open.
    bool followsEnd() const;
    // The console followed the end: the selection it made there is not the user's.
    void followedTo();
    bool userHoldsSelection() const;
    FindWindow *findWindow() const { return m_findWindow; }
    void openFindWindow();
    // F3 and Shift+F3: the last text again, or the window when there is none.
    void findAgain(bool backward);
    void save();
    // Bytes arrived, or the held ones changed (cleared, their front dropped).
    void bytesChanged();
    // Bytes were received (before bytesChanged() tells of their text), at the
    // times arrivals gives.
    void received(QByteArrayView bytes, const serial::Arrivals &arrivals);
    // The held bytes shown as hex in the view's place.
    void showHex(bool on);
    textview::HexView *hexView() const { return m_hexView; }
    // The encodings offered where this system converts them, the locale's first.
    static QList<QByteArray> offeredEncodings();
    // Chooses the device's encoding, as the 编码 menu does.
    void chooseEncoding(const QByteArray &name);
    // How the menu names an encoding.
    static QString labelOf(const QByteArray &encoding);
    // The encoding remembered from the last run, once the window has its fields.
    void applySavedEncoding();

    // Each line's arrival time in a gutter; the text itself stays as received.
    void showTimes(bool on);
    const ArrivalTimes &times() const { return m_times; }
    // The text from..to with each line's time in front ("HH:MM:SS.mmm ").
    QString textWithTimes(qsizetype from, qsizetype to) const;
    // Where save() asks for the file (a test's own in place of the file dialog).
    void setSaveChooser(std::function<QString(const QString &suggested, const QStringList &kinds, int *kind)> choose)
    {
        m_hooks.chooseSaveFile = std::move(choose);
    }
    static QString suggestedFileName(const QDateTime &now);
    // How many characters a step of a search looks at, between events.
    static constexpr qsizetype kSearchSlice = 4 * 1024 * 1024;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QAction *addAction(const QString &text, const QList<QKeySequence> &keys, const std::function<void()> &run);
    void addItems(QMenu *menu);
    void startSearch();
    void findHexBytes();
    void sayWrapped(bool wrapped, bool backward);
    void searchStep();
    void zoomTo(int steps);
    void updateGutter();

    textview::MultiLineEdit *m_view;
    QWidget *m_window;
    Hooks m_hooks;
    QPointer<FindWindow> m_findWindow;
    textview::TextSearch m_search;
    QBasicTimer m_searchTimer;
    QAction *m_find;
    QAction *m_findNext;
    QAction *m_findPrevious;
    QAction *m_followEnd;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
    QAction *m_zoomReset;
    QAction *m_save;
    QAction *m_hex;
    QAction *m_showTimes;
    QAction *m_copyWithTimes;
    QMenu *m_encodings;
    ArrivalTimes m_times;
    std::pair<qsizetype, qsizetype> m_followedSelection{-1, -1}; // anchor and caret
    textview::HexView *m_hexView = nullptr;
};

} // namespace console
