// Axis ticks on round numbers: a step of 1, 2 or 5 times a power of ten, so
// that about `most` steps cover the span, and the decimals that step needs.
#pragma once

namespace console {

struct TickStep {
    double interval;
    int decimals; // of the labels on it
};

TickStep niceTickStep(double span, int most = 6);

} // namespace console
