/*
 * Builds bytes that are the same on every run.
 */
#include "tests/support/TestData.h"

namespace testing {

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    // The i / 251 term shifts the cycle: byte 251 is 'Q', where i * 7 alone would give 'P'.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('A' + (i * 7 + i / 251) % 26);
    return bytes;
}

QByteArray numberedByteLines(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size + 128);
    for (qint64 n = 0; bytes.size() < size; ++n)
        bytes += QByteArray::number(n) + ':' + QByteArray(n % 90, 'a' + char(n % 26)) + "\r\n";
    return bytes.first(size);
}

} // namespace testing
