// On Unix the port's descriptor is read by a plain thread that sleeps in
// poll(): an arrival costs a poll() and a read(), where QSerialPort's reading
// costs a wake of an event loop, its notifier and its buffer (about 80 µs an
// arrival here, as much as a bare QSerialPort's whole reading of a steady
// stream). QSerialPort keeps the rest of the port (settings, writes, modem
// lines, closing) with its own reading left off; see PortReader.
#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace serial {

class PollReader {
public:
    static constexpr int kNotTaken = -2;
    static constexpr int kRetryMs = 10;
    struct Hooks {
        // How much the inbox takes now; at 0 the thread stops reading until woken.
        std::function<qsizetype()> room;
        // Bytes read: into the inbox. Returns how long their announcement may
        // wait (ms), -1 when it has been made, or kNotTaken where memory ran
        // out: the thread keeps them, reads nothing more and offers them again.
        std::function<int(const char *bytes, qsizetype size)> arrived;
        // The announcement's wait is over.
        std::function<void()> due;
        // The device hung up (or its descriptor failed), after the last of its
        // bytes was read: said once, and the thread ends.
        std::function<void(const QString &reason)> hungUp;
    };

    // Starts reading; every hook runs on the reader's own thread.
    PollReader(int descriptor, Hooks hooks);
    // Stops the thread and waits for it.
    ~PollReader();
    PollReader(const PollReader &) = delete;
    PollReader &operator=(const PollReader &) = delete;

    // The inbox has room again.
    void wake();

private:
    void run();

    int m_descriptor;
    Hooks m_hooks;
    int m_wake[2] = {-1, -1}; // a pipe that ends the thread's poll()
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// What the descriptor of a hung-up device still gives, read at once.
QByteArray readWhatIsLeft(int descriptor);

} // namespace serial
