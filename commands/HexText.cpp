/*
 * Turns hex typed by a user into bytes in one pass, holding the high digit in digit until its
 * partner arrives, and gives up with a filled-in HexProblem at the first character that does not
 * fit.
 */
#include "commands/HexText.h"

namespace commands {

std::optional<QByteArray> bytesOfHex(QStringView text, HexProblem *problem)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    int digit = -1; // the high digit of the byte begun
    qsizetype digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only before a new byte: in "10x41" the 0 completes 0x10 and the x is then refused at
        // position 2.
        if (c == u'0' && i + 1 < text.size() && (text[i + 1] == u'x' || text[i + 1] == u'X') && digit < 0) {
            ++i; // "0x" before a byte
            continue;
        }
        // A half-read byte survives separators, so "4 1" still gives 0x41.
        if (c.isSpace() || c == u',')
            continue;
        // ASCII only: QChar::isDigit takes "４" and "٥" as well.
        const int value = (c >= u'0' && c <= u'9') ? c.unicode() - u'0'
            : (c >= u'a' && c <= u'f')             ? c.unicode() - u'a' + 10
            : (c >= u'A' && c <= u'F')             ? c.unicode() - u'A' + 10
                                                   : -1;
        if (value < 0) {
            if (problem)
                *problem = {i, c, digits};
            return std::nullopt;
        }
        ++digits;
        if (digit < 0) {
            digit = value;
        } else {
            bytes.append(static_cast<char>(digit * 16 + value));
            digit = -1;
        }
    }
    if (digit >= 0) {
        if (problem)
            *problem = {-1, QChar(), digits};
        return std::nullopt;
    }
    return bytes;
}

} // namespace commands
