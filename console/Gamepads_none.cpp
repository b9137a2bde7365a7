// Built without SDL2: no gamepad is ever seen.
#include "console/Gamepads.h"

namespace console {

struct Gamepads::Pads { };

Gamepads::Gamepads(QObject *parent)
    : QObject(parent)
{
}

Gamepads::~Gamepads() = default;

bool Gamepads::available()
{
    return false;
}

void Gamepads::setActive(bool)
{
}

int Gamepads::count() const
{
    return 0;
}

void Gamepads::poll()
{
}

void Gamepads::holdWay(std::optional<commands::Motion>)
{
}

} // namespace console
