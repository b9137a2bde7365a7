// The benchmarks' workloads: what a device sends (lines, an endless line, many
// scripts, random bytes), and a child process that writes it to the far end
// of a line as fast as the line takes it, or paced.
#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace bench {

// W1: numbered lines of 80 bytes, each ended by LF.
QByteArray linesWorkload(qsizetype size);

// W2: one endless line, no line break at all.
QByteArray endlessWorkload(qsizetype size);

// W4: lines of text in many scripts, a third and more of their characters from
// fonts other than the window's (Greek with tonos, Arabic, Hebrew, Thai with its
// marks, Devanagari, emoji), in UTF-8.
QByteArray mixedScriptWorkload(qsizetype size);

// Every byte value, at random (a fixed seed).
QByteArray randomWorkload(qsizetype size);

// Writes data to the far end of the line from a child process, as fast as the
// line takes it or paced at bytesPerSecond; the child's pid.
pid_t feed(int master, const QByteArray &data, double bytesPerSecond = 0);

// Paced writes come every this many ms (W3: 10 as from a UART, 1 as a USB adapter hands data over).
extern int g_writeEveryMs;

} // namespace bench
