// A capture of everything received into a file the user chose: every byte,
// exactly and in order (NUL included), for as long as it runs, whatever the
// receive view later drops and across closing and reopening the port. Each
// receive event is written through to the system at once, so that a killed
// console loses at most the bytes of the event being written; it is synced
// to the disk on a thread of its own at most a second later, and when the
// capture stops, so that a crashed machine loses at most the last second
// and a disk that takes its time never holds the window. Optionally each line
// gets the local time its first byte arrived in front, with its offset from
// UTC so that a change of the clocks reads unambiguously:
// "[2026-12-24 03:00:01.234+08:00] ".
#pragma once

#include "console/CaptureFile.h"
#include "serial/Arrivals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <memory>

namespace console {

class Capture {
    Q_DECLARE_TR_FUNCTIONS(Capture)

public:
    Capture() = default;
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;
    ~Capture();

    // An empty message, or what kept the file from opening (with its path).
    QString start(const QString &path, bool replace, bool withTimes);
    // Synced to the disk and closed.
    void stop();
    bool running() const { return m_file.isOpen(); }
    const QString &path() const { return m_path; }
    bool withTimes() const { return m_withTimes; }

    // Writes the bytes that arrived as arrivals say (each line stamped with
    // the time of its first byte). On a failure the capture stops and the
    // message says why, with the path, once.
    QString write(QByteArrayView bytes, const serial::Arrivals &arrivals);
    // Bytes were written that are not yet on their way to the disk.
    bool unsynced() const { return m_unsynced; }
    // A sync runs that has not finished.
    bool syncing() const { return m_syncing->load(); }
    // Puts what was written on its way to the disk, and looks at the file: one
    // that was removed or replaced stops the capture, and the message says so;
    // a disk that has not finished the last sync for long is said once.
    QString sync();

    // "[yyyy-MM-dd HH:mm:ss.zzz+hh:mm] ", the local time with its offset.
    static QByteArray stamp(qint64 msecs);

private:
    void startSync();

    CaptureFile m_file;
    QString m_path;
    bool m_withTimes = false;
    bool m_atLineStart = true;
    bool m_afterCR = false; // a line begins at the next byte unless it is LF
    bool m_unsynced = false;
    // Of the sync that runs on another thread, if one does.
    std::shared_ptr<std::atomic<bool>> m_syncing = std::make_shared<std::atomic<bool>>(false);
    QElapsedTimer m_syncStarted;
    bool m_stallSaid = false;
    static constexpr int kStalledDiskMs = 5000;
};

} // namespace console
