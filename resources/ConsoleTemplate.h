// Template 102: the console window. Its selectors' items are in SelectorTables.h.
#pragma once

#include "resources/DialogTemplate.h"

namespace resources {

const DialogTemplate &consoleTemplate();

} // namespace resources
