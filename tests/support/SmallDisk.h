// A file system of a few pages, mounted for one test and unmounted after it:
// what a full disk does to a file being written. Only root can mount one.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testing {

class SmallDisk {
public:
    explicit SmallDisk(const QString &size = QStringLiteral("4k"));
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // False where none could be mounted (not root, no tmpfs): skip the test.
    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};

} // namespace testing
