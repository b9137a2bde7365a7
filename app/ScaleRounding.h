// How Qt rounds the screen's scale factor, chosen before the application is
// made. At a scale of a quarter step (125 %, 175 %) widgets laid out in whole
// pixels end between device pixels, and Qt cuts their last row: the bottom
// edge of a drop-down box went missing at 125 %. There the factor is rounded
// to a whole one, and the fonts still follow the system's DPI; at whole and
// half steps (100 %, 150 %, 200 %) Qt's own passes through as it is.
#pragma once

namespace app {

void chooseScaleRounding();

} // namespace app
