// The ZigBee module's answers, as text lines without their line end: the
// settings it reports, OK, ERROR with its reason, and the line it prints once
// a restart is over. Anything else (the car's telemetry, an echo of the
// command, noise) is no answer.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace commands {

// The settings a module reports, and the ones the module panel writes.
struct ModuleSettings {
    int uartChannel = 0;
    int baudRate = 0;
    int flowControl = 0;
    int channel = 0;
    QByteArray panId; // "0x" and four hex digits, as the module says it

    friend bool operator==(const ModuleSettings &, const ModuleSettings &) = default;
};

struct ModuleAnswer {
    enum class Kind {
        None, // not an answer
        Settings, // +CFG:UART=u,b,f;CHN=c;PANID=p
        Ok,
        Error, // ERROR, or ERROR: and the reason
        Ready, // ZigBee module ready
    } kind = Kind::None;
    ModuleSettings settings; // of Settings
    QByteArray reason; // of Error: what followed "ERROR:", trimmed
};

// One line (its CR or LF already taken off, or not).
ModuleAnswer parseModuleAnswer(QByteArrayView line);

// Whether two PAN IDs name the same number ("0x2000" and "0x2000", "0X2000"):
// the module reports what it was set to in its own spelling.
bool samePanId(QByteArrayView a, QByteArrayView b);
// The PAN ID's value, where the text is one ("0x" and one to four hex digits).
std::optional<unsigned> panIdValue(QByteArrayView text);

} // namespace commands
