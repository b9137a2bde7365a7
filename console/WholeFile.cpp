/*
 * Sends bytes through a QSaveFile and keeps a failure as text in m_failure, where a non-empty text
 * also marks the file as failed. The order is open, then write as often as needed, then commit;
 * after a failure, write and commit return false without touching the file.
 */
#include "console/WholeFile.h"

#include <QCoreApplication>

namespace console {

WholeFile::WholeFile(const QString &path)
    : m_file(path)
{
}

bool WholeFile::open()
{
    // Unbuffered: each write reaches the system at once, so that its refusal
    // is the answer to that write.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    m_failure = m_file.errorString();
    return false;
}

bool writeAll(QFileDevice &file, QByteArrayView bytes, QString *why)
{
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        // Zero counts as a refusal too, since a loop going on without progress would never end.
        if (written <= 0) {
            *why = file.error() != QFileDevice::NoError
                ? file.errorString()
                : QCoreApplication::translate("console::WholeFile", "系统不接受写入");
            return false;
        }
        bytes = bytes.sliced(written);
    }
    return true;
}

bool WholeFile::write(QByteArrayView bytes)
{
    if (!m_failure.isEmpty())
        return false;
    if (writeAll(m_file, bytes, &m_failure))
        return true;
    // From here QSaveFile will not rename its temporary file into place, so an existing target
    // keeps its old content.
    m_file.cancelWriting();
    return false;
}

bool WholeFile::commit()
{
    if (!m_failure.isEmpty())
        return false;
    if (m_file.commit())
        return true;
    m_failure = m_file.errorString();
    return false;
}

QString WholeFile::errorString() const
{
    return m_failure;
}

bool writeWholeFile(const QString &path, QByteArrayView bytes, QString *why)
{
    WholeFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    *why = file.errorString();
    return false;
}

} // namespace console
