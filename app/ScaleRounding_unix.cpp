#include "app/ScaleRounding.h"

namespace app {

void chooseScaleRounding()
{
    // Qt's own: X11 and Wayland give their scale as they have it.
}

} // namespace app
