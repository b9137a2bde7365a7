// The user's own commands of the command panel. A command is a name, an
// optional key and a list of steps: send a text or hex bytes (with a line end
// and an optional checksum), wait a while, or wait for a received line that
// matches a regular expression. Its steps run once, a number of times or until
// stopped; a command of one send step can also be written every N ms.
#pragma once

#include "base/TextCodec.h"
#include "commands/Checksums.h"

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace console {

struct CommandStep {
    enum class Kind {
        SendText, // text, in the console's encoding
        SendHex, // the bytes text spells in hex
        Wait, // ms
        Expect, // a received line matching text, within ms
    };
    Kind kind = Kind::SendText;
    QString text;
    QByteArray lineEnd; // after the bytes and their checksum
    std::optional<commands::ChecksumSpec> checksum;
    int ms = 0;

    bool sends() const { return kind == Kind::SendText || kind == Kind::SendHex; }
    friend bool operator==(const CommandStep &, const CommandStep &) = default;
};

struct UserCommand {
    QString name;
    QKeySequence key; // besides F1-F12 by its place in the list
    QList<CommandStep> steps;
    int repeat = 1; // the steps this many times; 0: until stopped
    int periodMs = 0; // a command of one send step: written every periodMs; 0: once

    friend bool operator==(const UserCommand &, const UserCommand &) = default;
};

inline constexpr int kShortestPeriodMs = 10;
inline constexpr int kLongestWaitMs = 3600 * 1000;

// What a send step writes: the text in codec's encoding (or the bytes its hex
// spells), its checksum, its line end. Throws InputError, saying what and
// where, for text the encoding cannot write, hex that is not hex, a checksum
// that cannot be computed.
QByteArray bytesOf(const CommandStep &step, const base::TextCodec &codec);

// The bytes a hex step spells; nothing, with *why naming the step's text and
// the fault, where it spells none.
std::optional<QByteArray> bytesOfHexStep(const QString &text, QString *why);

// The expression of an Expect step, its work bounded so that no line can make
// it run long; nothing, with *why, where it is no valid expression.
std::optional<QRegularExpression> expectationOf(const QString &pattern, QString *why);

// Why a command cannot run as it stands (no steps, a period on a sequence...);
// empty when it can.
QString problemOf(const UserCommand &command);

} // namespace console
