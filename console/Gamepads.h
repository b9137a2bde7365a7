// Gamepads, where the console is built with SDL2: the D-pad or the left stick
// drives as the arrow keys do, one way at a time, while the drive panel has
// the keys. Polled on the window's thread every kPollMs while active.
#pragma once

#include "commands/CarCommands.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace console {

class Gamepads : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 10;
    // Of the stick's full travel, how far it must go to drive.
    static constexpr double kStickThreshold = 0.5;

    explicit Gamepads(QObject *parent = nullptr);
    ~Gamepads() override;

    // Whether gamepads can be read at all: built with SDL2, and its
    // game controller part started.
    static bool available();
    // Polling on or off; off lets go of the way held.
    void setActive(bool active);
    // How many gamepads are attached, as of the last poll.
    int count() const;
    // Reads the pads now (what the clock does).
    void poll();

signals:
    void pressed(commands::Motion motion);
    void released(commands::Motion motion);

private:
    struct Pads;
    void holdWay(std::optional<commands::Motion> way);

    std::unique_ptr<Pads> m_pads;
    QTimer m_clock;
    std::optional<commands::Motion> m_held;
};

} // namespace console
