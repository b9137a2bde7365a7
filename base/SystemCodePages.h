// The system's own text conversions, for TextCodec: the locale's encoding by
// name, and on Windows the code pages the system converts itself (a Qt without
// ICU converts only the ANSI one, and only through the system). On Unix there
// are none: every codec is Qt's.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace base::system {

// The name of the locale's encoding (Windows: its ANSI code page), UTF-8 for
// a locale that says only ASCII.
QByteArray localeCodesetName();

struct CodePage {
    unsigned number = 0; // 0: the system does not convert this encoding
    bool ansi = false; // the system's own ANSI code page
    explicit operator bool() const { return number != 0; }
};

// The code page the system converts for an encoding's name, if any.
CodePage codePageFor(const QByteArray &name);
// The code page's bytes for text; its default character ('?') where it has
// none, and failed then.
QByteArray encode(unsigned codePage, QStringView text, bool *failed);
// The characters of bytes appended to text, U+FFFD for each byte that forms none.
void decodeAppend(unsigned codePage, QByteArrayView bytes, QString &text);

} // namespace base::system
