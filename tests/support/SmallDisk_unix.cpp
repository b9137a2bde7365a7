/*
 * Mounts a tmpfs of the given size over a temporary folder, and counts it as mounted only if mount
 * exits with 0. For users other than root the command is not even started.
 */
#include "tests/support/SmallDisk.h"

#include <QProcess>

#include <unistd.h>

namespace testing {

SmallDisk::SmallDisk(const QString &size)
{
    m_mounted = ::getuid() == 0
        && QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=") + size, QStringLiteral("tmpfs"), m_folder.path()})
            == 0;
}

SmallDisk::~SmallDisk()
{
    // Runs before m_folder is destroyed, so the folder is no longer a mount point when
    // QTemporaryDir removes it.
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {m_folder.path()});
}

} // namespace testing
