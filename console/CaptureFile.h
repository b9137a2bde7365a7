// The file a capture writes, as the system has it: opened for appending (or
// emptied first), created with the user's umask, never through a link put in
// its place, only a regular file (a pipe or a device would block the window or
// end the console), and written by one console at a time. The system's own
// calls for it are in CaptureFile_unix.cpp and CaptureFile_win.cpp.
#pragma once

#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>

#include <functional>

namespace console {

class CaptureFile {
    Q_DECLARE_TR_FUNCTIONS(CaptureFile)

public:
    CaptureFile() = default;
    CaptureFile(const CaptureFile &) = delete;
    CaptureFile &operator=(const CaptureFile &) = delete;
    ~CaptureFile() { close(); }

    // Empty, or the message that says why the path cannot be captured into.
    QString open(const QString &path, bool replace);
    bool isOpen() const;
    // Empty, or the system's reason the bytes were not all written.
    QString write(QByteArrayView bytes);
    // What puts the bytes written so far on the disk: it holds a handle of its
    // own, so that it may run on another thread while the disk takes its time.
    std::function<void()> syncer() const;
    // Whether the path still names the file written; the file is written on
    // for nothing once it was removed or another was put in its place.
    bool stillInPlace() const;
    // Closed, and what was written put on its way to the disk (on Windows
    // here: a handle held on another thread would keep the file shared only
    // for reading, and a new capture of it refused).
    void closeSynced();
    void close();

private:
    QString m_path;
#ifdef Q_OS_WIN
    void *m_file = nullptr; // a HANDLE
#else
    int m_fd = -1;
#endif
};

} // namespace console
