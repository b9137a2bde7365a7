/*
 * Opens, writes, flushes and closes a capture's file through Win32 handles. open() closes what was
 * open before and keeps the new handle in m_file only once it has proved to be a disk file;
 * isOpen() and close() go by that handle alone. write() and syncer() need an open file. Failures
 * come back as text, and an empty string means success.
 */
#include "console/CaptureFile.h"

#include <QDir>

#include <windows.h>

namespace console {
namespace {

QString reason(DWORD error)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // text stays null where the system has no message for the error, and the bare number is said
    // instead. System messages end in a line break, which trimmed() takes off.
    const QString said = text ? QString::fromWCharArray(text).trimmed() : QString::number(error);
    LocalFree(text);
    return said;
}

} // namespace

bool CaptureFile::isOpen() const
{
    return m_file != nullptr;
}

QString CaptureFile::open(const QString &path, bool replace)
{
    close();
    const QString shown = QDir::toNativeSeparators(path);
    // Shared for reading only: a second console's opening fails with a sharing
    // violation, and the file can be neither removed nor replaced while it is written.
    HANDLE file =
        CreateFileW(reinterpret_cast<const wchar_t *>(shown.utf16()), FILE_APPEND_DATA | (replace ? GENERIC_WRITE : 0),
                    FILE_SHARE_READ, nullptr, replace ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION)
            return tr("无法记录到文件“%1”：另一个程序正在使用这个文件，两处同时写入会把行混在一起。请另选一个文件。")
                .arg(shown);
        return tr("无法记录到文件“%1”：%2").arg(shown, reason(error));
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return tr("无法记录到“%1”：它不是普通文件（是管道或设备）。记录只写入普通文件，请另选一个文件。").arg(shown);
    }
    // Set last, so that a refused path leaves isOpen() false and nothing to close.
    m_file = file;
    m_path = path;
    return {};
}

QString CaptureFile::write(QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(m_file), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr))
            return reason(GetLastError());
        done += written;
    }
    return {};
}

std::function<void()> CaptureFile::syncer() const
{
    // A duplicate stays usable after close() has closed m_file. The returned function closes it,
    // so it must run once and no more.
    HANDLE own = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), static_cast<HANDLE>(m_file), GetCurrentProcess(), &own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        own = nullptr;
    return [own] {
        if (!own)
            return;
        FlushFileBuffers(own);
        CloseHandle(own);
    };
}

bool CaptureFile::stillInPlace() const
{
    return true; // opened without FILE_SHARE_DELETE: neither removed nor replaced while open
}

void CaptureFile::closeSynced()
{
    if (m_file)
        FlushFileBuffers(static_cast<HANDLE>(m_file));
    close();
}

void CaptureFile::close()
{
    if (!m_file)
        return;
    CloseHandle(static_cast<HANDLE>(m_file));
    m_file = nullptr;
}

} // namespace console
