#include "console/RememberedFile.h"

namespace console {

QString setAsideUnsoundRememberedFile()
{
    return {}; // in the registry
}

} // namespace console
