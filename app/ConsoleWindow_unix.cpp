#include "app/ConsoleWindow.h"

namespace app {

ConsoleWindow::~ConsoleWindow() = default;

} // namespace app
