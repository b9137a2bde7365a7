// Bytes spelled in hex: pairs of hex digits, with spaces, commas and "0x"
// between them ("41 54 0D 0A", "41540D0A", "0x41,0x54"). One reading for
// every place that takes hex from the user (the send box, a command's hex
// step, a command file); each says where the text came from itself.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QStringView>

#include <optional>

namespace commands {

// Why a text spells no bytes: the first character that is no ASCII hex digit
// (a full-width "４" is none), or else an odd count of digits.
struct HexProblem {
    qsizetype position = -1; // of that character, from 0; -1 for an odd count
    QChar character;
    qsizetype digits = 0; // the count of digits, when it is odd
};

std::optional<QByteArray> bytesOfHex(QStringView text, HexProblem *problem = nullptr);

} // namespace commands
