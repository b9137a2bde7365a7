/*
 * Ties one Capture to its menu actions, a one-shot timer and a note in the window title. Received
 * bytes are written at once; the first unsynced ones start the timer, and each sync starts it
 * again while work remains. Messages from writing and syncing pass through report, which brings
 * the actions and the title up to date first.
 */
#include "console/CaptureControl.h"

#include "console/FileChoice.h"
#include "console/Remembered.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QWidget>

namespace console {

CaptureControl::CaptureControl(QWidget *window, WindowTitle &title,
                               std::function<void(const QString &message)> reportError)
    : QObject(window)
    , m_window(window)
    , m_reportError(std::move(reportError))
    , m_title(title)
    , m_start(new QAction(tr("记录到文件(&G)…"), this))
    , m_stop(new QAction(tr("停止记录(&K)"), this))
    , m_withTimes(new QAction(tr("记录时带时间(&W)"), this))
{
    m_choose = [this] {
        // The dialog asks before an existing file is replaced.
        return chooseFileToSave(m_window, tr("记录到文件"), tr("记录", "file name"), QStringLiteral("log"),
                                tr("记录文件 (*.log *.txt);;所有文件 (*)"));
    };
    m_withTimes->setCheckable(true);
    // Set before toggled is connected, so restoring the remembered choice does not store it again.
    m_withTimes->setChecked(remembered().captureWithTimes());
    connect(m_withTimes, &QAction::toggled, this, [](bool on) { remembered().setCaptureWithTimes(on); });
    connect(m_start, &QAction::triggered, this, [this] {
        const QString path = m_choose();
        // An empty path starts nothing; an existing one is opened with replace set, relying on the
        // dialog's question.
        if (!path.isEmpty())
            start(path, QFileInfo::exists(path));
    });
    connect(m_stop, &QAction::triggered, this, &CaptureControl::stop);
    m_syncClock.setSingleShot(true);
    m_syncClock.setInterval(kSyncIntervalMs);
    connect(&m_syncClock, &QTimer::timeout, this, &CaptureControl::sync);
    showState();
}

void CaptureControl::addItems(QMenu *menu)
{
    menu->addSeparator();
    menu->addAction(m_start);
    menu->addAction(m_stop);
    menu->addAction(m_withTimes);
}

bool CaptureControl::start(const QString &path, bool replace)
{
    const QString failed = m_capture.start(path, replace, m_withTimes->isChecked());
    // Needed on failure too, since the attempt has ended any earlier capture.
    showState();
    if (!failed.isEmpty()) {
        m_reportError(failed);
        return false;
    }
    return true;
}

void CaptureControl::stop()
{
    m_syncClock.stop();
    m_capture.stop();
    showState();
}

void CaptureControl::received(QByteArrayView bytes, const serial::Arrivals &arrivals)
{
    if (!m_capture.running())
        return;
    report(m_capture.write(bytes, arrivals));
    // A timer already running is left alone: restarting it at each event would keep putting the
    // sync off under a steady stream.
    if (m_capture.unsynced() && !m_syncClock.isActive())
        m_syncClock.start();
}

void CaptureControl::sync()
{
    // This call may stop the capture, so running is asked again before the timer restarts.
    report(m_capture.sync());
    // Looked at again while bytes wait or the disk has not finished.
    if (m_capture.running() && (m_capture.unsynced() || m_capture.syncing()))
        m_syncClock.start();
}

void CaptureControl::report(const QString &failed)
{
    if (failed.isEmpty())
        return;
    showState();
    m_reportError(failed);
}

void CaptureControl::showState()
{
    const bool running = m_capture.running();
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    // The choice is read only when a capture starts, so it is locked while one runs.
    m_withTimes->setEnabled(!running);
    m_title.setNote(WindowTitle::Note::Capture,
                    running ? tr("正在记录到 %1").arg(QDir::toNativeSeparators(m_capture.path())) : QString());
}

} // namespace console
