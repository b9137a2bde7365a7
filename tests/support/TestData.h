// Bytes for floods, each piece of which is found in one place only.
#pragma once

#include <QByteArray>

namespace testing {

// Letters in a pattern that does not repeat within 251 × 26 bytes.
QByteArray pattern(qsizetype size);
// Lines of every length from 1 to 99 bytes, numbered, each ended by CR LF.
QByteArray numberedByteLines(qsizetype size);

} // namespace testing
