// When the port control raises its receive event. A lone answer after a quiet
// line is taken at once; while bytes keep coming they are taken at most every
// few tens of milliseconds, in bigger pieces, so that a steady stream (a USB
// adapter hands over data every millisecond) wakes the console tens of times a
// second instead of hundreds or a thousand; a full read buffer is taken at once,
// so that bursts run at full speed.
//
// The reader thread paces its announcements, so that the window's thread
// sleeps while a stream gathers; a stream that has flowed for a second is
// told ten times a second, as the view draws it.
//
// Why that is safe for a real UART: the wait delays only when the window's
// thread is told, never the reading. The reader thread (PortReader) takes
// every arrival off the device at once into its inbox (up to 64 MiB), so the
// kernel's buffer (about 4 KiB in the line discipline of a UART) does not fill
// while the window waits. The wait is a quarter of the time the line needs to
// fill the control's read buffer (InBufferSize bytes), so a piece handed over
// is at most a quarter of that size, as the original control hands them over.
#pragma once

#include <QtGlobal>

namespace serial {

// The longest wait: two frames of the view at 25 Hz, below what the eye sees
// as a delay of the stream.
inline constexpr int kMaxCoalesceMs = 30;
// Arrivals further apart than this begin anew: the first is taken at once.
inline constexpr int kQuietLineMs = 50;
// A stream that has gone on this long is steady: its arrivals are told at most
// this often, as often as the receive view draws a steady stream.
inline constexpr int kSteadyStreamAfterMs = 1000;
inline constexpr int kSteadyAnnounceMs = 100;

// How long to wait for more bytes at a baud rate (start, 8 data and 1 stop
// bit: 10 bits a byte), for a read buffer of bufferBytes.
int coalesceMs(int baudRate, int bufferBytes);

} // namespace serial
