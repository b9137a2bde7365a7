// A window shown centred, frame included, as a template that asks for it is: the
// console on its screen's work area, the About box on its owner. The frame's
// size is known only once the window manager has framed the window, so the
// window is centred again when its frame changes during its first moments (a
// move of the user's own changes no frame and is left alone).
#pragma once

#include <QRect>

#include <functional>

class QWidget;

namespace resources {

// area gives the rectangle to centre on, asked anew at each centring.
void centreWhenShown(QWidget *window, std::function<QRect()> area);

// The work area of the screen that the window is on.
QRect screenArea(const QWidget *window);

} // namespace resources
