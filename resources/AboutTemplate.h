// Template 100: the About box.
#pragma once

#include "resources/DialogTemplate.h"

namespace resources {

const DialogTemplate &aboutTemplate();

} // namespace resources
