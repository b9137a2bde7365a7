#include "tests/support/SmallDisk.h"

namespace testing {

// Windows has no file system a test can mount for itself.
SmallDisk::SmallDisk(const QString &)
{
}

SmallDisk::~SmallDisk() = default;

} // namespace testing
