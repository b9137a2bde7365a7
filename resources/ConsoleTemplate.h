// Template 102: the console window, and the initialisation data of its selectors.
#pragma once

#include "resources/DialogTemplate.h"

namespace resources {

const DialogTemplate &consoleTemplate();
std::span<const SelectorItems> consoleSelectorItems();

} // namespace resources
