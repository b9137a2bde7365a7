// The capture as the receive view's menu offers it ("记录到文件…", "停止记录",
// "记录时带时间") and the command line starts it (--log FILE, appending): the
// window's title says that a capture runs, into which file; a failure is said
// once, and the console goes on.
#pragma once

#include "console/Capture.h"
#include "console/WindowTitle.h"

#include <QMenu>
#include <QObject>
#include <QTimer>

#include <functional>

class QAction;
class QWidget;

namespace console {

class CaptureControl : public QObject {
    Q_OBJECT
public:
    CaptureControl(QWidget *window, WindowTitle &title, std::function<void(const QString &message)> reportError);

    void addItems(QMenu *menu);
    // Starts capturing into path: appended to, or emptied first where replace.
    // False, with the reason said, when the file cannot be opened.
    bool start(const QString &path, bool replace);
    void stop();
    // Every byte that the port gave, before anything else sees it, with when it arrived.
    void received(QByteArrayView bytes, const serial::Arrivals &arrivals);
    // The port closed: what was captured goes to the disk; the capture goes on.
    void portClosed() { sync(); }
    const Capture &capture() const { return m_capture; }
    // Where the menu's item asks for the file (a test's own in place of the dialog).
    void setFileChooser(std::function<QString()> choose) { m_choose = std::move(choose); }

private:
    void showState();
    // To the disk, and the file looked at: what went wrong is said.
    void sync();
    void report(const QString &failed);

    QWidget *m_window;
    std::function<void(const QString &)> m_reportError;
    std::function<QString()> m_choose;
    Capture m_capture;
    WindowTitle &m_title;
    QAction *m_start;
    QAction *m_stop;
    QAction *m_withTimes;
    // At most this long after bytes were written they are synced to the disk.
    static constexpr int kSyncIntervalMs = 1000;
    QTimer m_syncClock;
};

} // namespace console
