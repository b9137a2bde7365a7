// A file the user asked for (an export, a save, a log of results), written
// whole or not at all: through a new file renamed into place at the end.
// QSaveFile alone takes a short write (a disk that fills midway) for a
// written one and commits a file cut off mid-row; here every byte is written
// or the file is dropped, and the system's reason is kept to be said.
#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class QFileDevice;

namespace console {

// Writes all of bytes to an unbuffered file, or says why not in why: a short
// write says nothing of itself, so the rest is written until the system
// refuses with its reason.
bool writeAll(QFileDevice &file, QByteArrayView bytes, QString *why);

class WholeFile {
public:
    explicit WholeFile(const QString &path);

    bool open();
    // All of bytes, or false once a write failed: later writes then fail too.
    bool write(QByteArrayView bytes);
    // Renamed into place when every write went through; otherwise dropped.
    bool commit();
    void cancel() { m_file.cancelWriting(); }
    // Why the file was not written: the system's reason where it gave one.
    QString errorString() const;

private:
    QSaveFile m_file;
    QString m_failure;
};

// bytes as the whole of the file at path; false, with the reason in why, when
// it is not written.
bool writeWholeFile(const QString &path, QByteArrayView bytes, QString *why);

} // namespace console
