// A capture of everything received into a file the user chose: every byte,
// exactly and in order (NUL included), for as long as it runs, whatever the
// receive view later drops and across closing and reopening the port. Each
// receive event is written through to the system at once, so that a killed
// console loses at most the bytes of the event being written; it is synced
// to the disk at most a second later, and when the capture stops, the port
// closes or the console ends, so that a crashed machine loses at most the
// last second. Optionally each line gets the local time
// its first byte arrived in front: "[2026-12-24 03:00:01.234] ".
//
// The file is opened for appending (or, asked for, emptied first), created
// with the user's umask, and never through a symbolic link put in its place.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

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
    // To the disk, without stopping (the port closed).
    void sync();
    bool running() const;
    const QString &path() const { return m_path; }
    bool withTimes() const { return m_withTimes; }

    // Writes the bytes that arrived at msecs (since the epoch). On a failure
    // the capture stops and the message says why, with the path, once.
    QString write(QByteArrayView bytes, qint64 msecs);

private:
    bool writeAll(QByteArrayView bytes);

    QString m_path;
    bool m_withTimes = false;
    bool m_atLineStart = true;
#ifdef Q_OS_WIN
    void *m_file = nullptr; // a HANDLE
#else
    int m_fd = -1;
#endif
    int m_error = 0; // the system's, of the last failure
    QElapsedTimer m_synced;
    static constexpr int kSyncIntervalMs = 1000;
};

} // namespace console
