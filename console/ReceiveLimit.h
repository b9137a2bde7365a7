// How much received text the console holds. Unlimited text would end in a crash
// that loses all of it: the console holds at most a budget of memory, by
// default a quarter of the machine's, less where the process may use less
// (RLIMIT_AS, RLIMIT_DATA), or what KELVARO_RECEIVE_LIMIT_MB says. Past it the
// oldest lines go, in large steps, so that the cost per byte stays flat.
#pragma once

#include <QtGlobal>

namespace console {

// What one byte held costs: the byte itself, its decoding in the view (two
// bytes a character), the view's line starts, and room for a buffer that grows.
inline constexpr qsizetype kMemoryPerHeldByte = 6;
// Below this the limit is not set, however little memory there seems to be.
inline constexpr qsizetype kSmallestReceiveLimit = 64 * 1024;

// The most bytes the receive text holds.
qsizetype receiveLimitBytes();

// The same from the figures it is made of, in bytes: physical memory (0: not
// known), the process's limit (0 or the largest value: none), what it uses of
// that now, and a configured budget (0: none).
qsizetype receiveLimitFor(quint64 physicalMemory, quint64 processLimit, quint64 processUsage, quint64 configuredBudget);

} // namespace console
