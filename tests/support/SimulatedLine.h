// The simulator on COM1, started, and a console with its port open on it:
// what a test against the module or the car begins with. For the tests that
// link the simulator.
#pragma once

#include "tests/support/ConsoleFixture.h"
#include "tools/sim/Simulator.h"

#include <QString>

namespace testing {

struct SimulatedLine {
    explicit SimulatedLine(sim::Options options = {})
        : simulator(onComOne(std::move(options)))
        , started(simulator.start(&error))
    {
        if (started)
            console.openPort(1);
    }

    sim::Simulator simulator;
    QString error; // why it did not start
    bool started;
    ConsoleFixture console;

private:
    static sim::Options onComOne(sim::Options options)
    {
        options.port = 1;
        return options;
    }
};

} // namespace testing
