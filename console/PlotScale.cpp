#include "console/PlotScale.h"

#include <algorithm>
#include <cmath>

namespace console {

TickStep niceTickStep(double span, int most)
{
    if (!(span > 0) || !std::isfinite(span) || most < 1)
        return {1.0, 0};
    const double raw = span / most;
    const double power = std::floor(std::log10(raw));
    const double magnitude = std::pow(10.0, power);
    const double scaled = raw / magnitude;
    // Rounded to the nearest of 1, 2, 5 and 10, as Heckbert's nice numbers
    // are: about `most` ticks, never far fewer.
    const double factor = scaled < 1.5 ? 1 : scaled < 3 ? 2 : scaled < 7 ? 5 : 10;
    const double interval = factor * magnitude;
    // 10 × 10^p is 10^(p+1): one decimal fewer.
    const int decimals = std::clamp(int(-power) - (factor == 10 ? 1 : 0), 0, 12);
    return {interval, decimals};
}

} // namespace console
