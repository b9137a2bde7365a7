// Gamepads through SDL2's game controller API, which maps the pads it knows
// (Xbox, PlayStation, most others) to one layout: the D-pad's buttons and
// the left stick's axes mean the same on every pad.
#include "console/Gamepads.h"

#include <SDL.h>

#include <QList>

#include <cmath>

namespace console {
namespace {

// SDL is started once for the process and kept: its game controller part
// only, without its signal handlers (the console has its own) and reading
// pads whichever window has the keys (the panel decides that).
bool started()
{
    static const bool ok = [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }();
    return ok;
}

} // namespace

struct Gamepads::Pads {
    QList<SDL_GameController *> open;

    ~Pads()
    {
        for (SDL_GameController *pad : open)
            SDL_GameControllerClose(pad);
    }
    // Pads come and go: those gone are closed, those new opened.
    void refresh()
    {
        for (qsizetype i = open.size() - 1; i >= 0; --i) {
            if (!SDL_GameControllerGetAttached(open[i])) {
                SDL_GameControllerClose(open[i]);
                open.removeAt(i);
            }
        }
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (!SDL_IsGameController(index))
                continue;
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
            const bool known = std::any_of(open.cbegin(), open.cend(), [id](SDL_GameController *pad) {
                return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
            });
            if (!known) {
                if (SDL_GameController *pad = SDL_GameControllerOpen(index))
                    open.append(pad);
            }
        }
    }
};

Gamepads::Gamepads(QObject *parent)
    : QObject(parent)
    , m_pads(std::make_unique<Pads>())
{
    m_clock.setInterval(kPollMs);
    connect(&m_clock, &QTimer::timeout, this, &Gamepads::poll);
}

Gamepads::~Gamepads() = default;

bool Gamepads::available()
{
    return started();
}

void Gamepads::setActive(bool active)
{
    if (active && available()) {
        m_clock.start();
        return;
    }
    m_clock.stop();
    holdWay(std::nullopt);
}

int Gamepads::count() const
{
    return int(m_pads->open.size());
}

void Gamepads::poll()
{
    if (!available())
        return;
    SDL_GameControllerUpdate();
    m_pads->refresh();
    using commands::Motion;
    std::optional<Motion> way;
    for (SDL_GameController *pad : m_pads->open) {
        const auto button = [pad](SDL_GameControllerButton which) {
            return SDL_GameControllerGetButton(pad, which) != 0;
        };
        if (button(SDL_CONTROLLER_BUTTON_DPAD_UP))
            way = Motion::Forward;
        else if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN))
            way = Motion::Backward;
        else if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT))
            way = Motion::Left;
        else if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
            way = Motion::Right;
        if (way)
            break;
        // The stick: its larger deflection, past the threshold, is the way.
        const double x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0;
        const double y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0;
        if (std::max(std::abs(x), std::abs(y)) >= kStickThreshold) {
            if (std::abs(y) >= std::abs(x))
                way = y < 0 ? Motion::Forward : Motion::Backward;
            else
                way = x < 0 ? Motion::Left : Motion::Right;
            break;
        }
    }
    holdWay(way);
}

void Gamepads::holdWay(std::optional<commands::Motion> way)
{
    if (way == m_held)
        return;
    if (const std::optional<commands::Motion> was = std::exchange(m_held, way))
        emit released(*was);
    if (way)
        emit pressed(*way);
}

} // namespace console
