// Bytes shown as text, then edited: only what the edit changed is encoded
// anew. Bytes that form no character show as U+FFFD, and encoding the whole
// text again would write that in their place on every line; so the text the
// bytes gave is compared with the edited text, and the bytes of what both
// still share are kept as they were.
#pragma once

#include "base/TextCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace base {

// shown was decoded from bytes (piece by piece, each piece ending on a
// character boundary) and then edited into edited. Characters of the edit
// that the encoding cannot hold are listed in lost, where given.
QByteArray bytesAfterEdit(const TextCodec &codec, QByteArrayView bytes, QStringView edited, QString *lost = nullptr);

} // namespace base
