/*
 * Works out the receive wait from line speed and buffer size: 115200 baud with 1024 bytes gives 22
 * ms.
 */
#include "serial/ArrivalPacing.h"

#include <algorithm>

namespace serial {

int coalesceMs(int baudRate, int bufferBytes)
{
    if (baudRate <= 0 || bufferBytes <= 0)
        return 0;
    const double bytesPerMs = baudRate / 10.0 / 1000.0;
    const double fillMs = bufferBytes / bytesPerMs;
    return std::clamp(static_cast<int>(fillMs / 4), 0, kMaxCoalesceMs);
}

} // namespace serial
