#include "base/SystemCodePages.h"

#include <windows.h>

namespace base::system {
namespace {

// The Windows code page that a name stands for, 0 for none known: a Qt without
// ICU converts only through the system's ANSI code page, by number.
UINT codePageOf(const QByteArray &name)
{
    const QByteArray n = name.toUpper().replace('-', "").replace('_', "");
    if (n.startsWith("CP"))
        return n.mid(2).toUInt();
    if (n == "GBK" || n == "GB2312" || n == "EUCCN")
        return 936;
    if (n == "GB18030")
        return 54936;
    if (n == "BIG5" || n == "BIG5HKSCS")
        return 950;
    if (n == "SHIFTJIS" || n == "SJIS")
        return 932;
    if (n == "EUCKR")
        return 949;
    return 0;
}

// The characters of bytes in the code page, appended to text; 0 where bytes form
// none (then nothing is appended).
int appendCodePage(UINT codePage, QByteArrayView bytes, QString &text)
{
    const int size = int(bytes.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return 0;
    const qsizetype oldSize = text.size();
    text.resize(oldSize + length);
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                        reinterpret_cast<wchar_t *>(text.data() + oldSize), length);
    return length;
}

// The system's conversion without MB_ERR_INVALID_CHARS drops bytes that form no
// character; here each of them shows as U+FFFD, as ICU's decoders give it.
void decodeCodePage(UINT codePage, QByteArrayView bytes, QString &text)
{
    if (appendCodePage(codePage, bytes, text) > 0)
        return; // the whole piece at once: the usual case
    for (qsizetype at = 0; at < bytes.size();) {
        const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[at])) && at + 1 < bytes.size();
        const qsizetype gb18030Four = codePage == 54936 && at + 3 < bytes.size() ? 4 : 0;
        if (lead && appendCodePage(codePage, bytes.sliced(at, 2), text) > 0) {
            at += 2;
        } else if (lead && gb18030Four && appendCodePage(codePage, bytes.sliced(at, 4), text) > 0) {
            at += 4;
        } else {
            if (appendCodePage(codePage, bytes.sliced(at, 1), text) == 0)
                text.append(QChar::ReplacementCharacter);
            ++at;
        }
    }
}

} // namespace

QByteArray localeCodesetName()
{
    const UINT codePage = GetACP();
    return codePage == CP_UTF8 ? QByteArray("UTF-8") : "CP" + QByteArray::number(codePage);
}

CodePage codePageFor(const QByteArray &name)
{
    const UINT codePage = codePageOf(name);
    if (codePage != 0 && codePage == GetACP())
        return {codePage, true};
    if (codePage != 0 && IsValidCodePage(codePage))
        return {codePage, false};
    return {};
}

// The code page's bytes for text; the default character ('?') where it has none.
QByteArray encode(unsigned codePage, QStringView text, bool *failed)
{
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size = int(text.size());
    // GB18030 and the other code pages without a best-fit table take no flags.
    const DWORD flags = codePage == 54936 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL *defaultUsed = codePage == 54936 ? nullptr : &usedDefault;
    const int length = WideCharToMultiByte(codePage, flags, wide, size, nullptr, 0, nullptr, defaultUsed);
    QByteArray bytes(length > 0 ? length : 0, Qt::Uninitialized);
    if (length > 0)
        WideCharToMultiByte(codePage, flags, wide, size, bytes.data(), length, nullptr, defaultUsed);
    *failed = (size > 0 && length <= 0) || usedDefault;
    return bytes;
}

void decodeAppend(unsigned codePage, QByteArrayView bytes, QString &text)
{
    decodeCodePage(codePage, bytes, text);
}

} // namespace base::system
