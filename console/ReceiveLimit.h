// How much memory the received text may take. Unlimited text would end in a crash
// that loses all of it: the console holds at most a budget of memory, by
// default a quarter of the machine's, less where the process may use less
// (RLIMIT_AS, RLIMIT_DATA), or what KELVARO_RECEIVE_LIMIT_MB says. Past it the
// oldest lines go, in large steps, so that the cost per byte stays flat.
#pragma once

#include <limits>

#include <QtGlobal>

namespace console {

// What one byte held costs: the byte itself, its decoding in the view (two
// bytes a character), and room for the buffers that grow.
inline constexpr qsizetype kMemoryPerHeldByte = 6;
// What one line held costs beyond its bytes: the view's start of the line, the
// room its array leaves as it grows, and the copy a trim makes of it.
inline constexpr qsizetype kMemoryPerHeldLine = 32;
// Below this many bytes held nothing is dropped, however little memory there seems to be.
inline constexpr qsizetype kSmallestReceiveLimit = 64 * 1024;

// What a receive text of that many bytes and lines costs in memory.
constexpr qint64 heldMemory(qsizetype bytes, qsizetype lines)
{
    return qint64(bytes) * kMemoryPerHeldByte + qint64(lines) * kMemoryPerHeldLine;
}

// The memory, in bytes, that what was received may take: the receive text,
// and the bytes read from the port but not yet taken in (the reader's inbox,
// which holds them while the window is busy).
qint64 receiveBudgetBytes();

// The inbox's share of a budget: an eighth, within what the reader allows
// (serial::kMaxInboxBytes); the text has the rest.
qint64 inboxShareOf(qint64 budget);

// The same from the figures it is made of, in bytes: physical memory (0: not
// known), the process's limit (0 or the largest value: none), what it uses of
// that now, and a configured budget (0: none).
qint64 receiveBudgetFor(quint64 physicalMemory, quint64 processLimit, quint64 processUsage, quint64 configuredBudget);
// No limit on the process.
inline constexpr quint64 kUnlimitedMemory = std::numeric_limits<quint64>::max();
// receiveBudgetFor() with what this system says of its memory and of the
// process's limits (ReceiveLimit_unix.cpp, ReceiveLimit_win.cpp).
qint64 systemReceiveBudget(quint64 configuredBudget);

} // namespace console
