#include "base/TextCodec.h"

#include <QList>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <langinfo.h>
#endif

namespace base {
namespace {

TextCodec::Structure structureOf(const QByteArray &name)
{
    const QByteArray n = name.toUpper().replace('-', "").replace('_', "");
    if (n == "UTF8")
        return TextCodec::Structure::Utf8;
    if (n == "GB18030")
        return TextCodec::Structure::Gb18030;
    if (n == "GBK" || n == "GB2312" || n == "EUCCN" || n == "CP936" || n == "BIG5" || n == "BIG5HKSCS" || n == "CP950"
        || n == "EUCKR" || n == "CP949" || n == "EUCTW")
        return TextCodec::Structure::DoubleByte;
    if (n == "SHIFTJIS" || n == "SJIS" || n == "CP932")
        return TextCodec::Structure::ShiftJis;
    return TextCodec::Structure::SingleByte;
}

#ifdef Q_OS_WIN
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
#endif

QByteArray localeCodesetName()
{
#ifdef Q_OS_WIN
    const UINT codePage = GetACP();
    return codePage == CP_UTF8 ? QByteArray("UTF-8") : "CP" + QByteArray::number(codePage);
#else
    QByteArray name = nl_langinfo(CODESET);
    // The C locale's ASCII says nothing about bytes above 0x7F; like Qt itself,
    // take UTF-8 there, which also shows the window's own texts.
    if (name.isEmpty() || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "646")
        name = "UTF-8";
    return name;
#endif
}

bool isUtf8Continuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// Where a UTF-8 sequence begun at the end of bytes is a valid beginning that
// still lacks bytes, its offset; otherwise bytes.size().
qsizetype utf8CompletePrefix(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto lead = static_cast<uchar>(bytes[n - back]);
        if (isUtf8Continuation(lead))
            continue;
        const int length = lead >= 0xF0 && lead <= 0xF4 ? 4
            : lead >= 0xE0 && lead <= 0xEF              ? 3
            : lead >= 0xC2 && lead <= 0xDF              ? 2
                                                        : 1;
        if (length <= back)
            return n;
        if (back >= 2) {
            // The second byte's range depends on the lead (no overlong forms,
            // no surrogates, nothing above U+10FFFF).
            const auto second = static_cast<uchar>(bytes[n - back + 1]);
            const uchar low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            const uchar high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
            if (second < low || second > high)
                return n;
        }
        return n - back;
    }
    return n;
}

bool isDoubleByteTrail(uchar b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

bool isShiftJisLead(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Walks the characters from the start, since a trail byte may look like a lead
// or even like ASCII: only the walk knows the boundaries.
qsizetype multiByteCompletePrefix(QByteArrayView bytes, TextCodec::Structure structure)
{
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto b = static_cast<uchar>(bytes[i]);
        const bool lead = structure == TextCodec::Structure::ShiftJis ? isShiftJisLead(b) : b >= 0x81 && b <= 0xFE;
        if (!lead) {
            ++i;
            continue;
        }
        if (i + 1 >= n)
            return i;
        const auto second = static_cast<uchar>(bytes[i + 1]);
        if (structure == TextCodec::Structure::Gb18030 && second >= 0x30 && second <= 0x39) {
            if (i + 2 < n) {
                const auto third = static_cast<uchar>(bytes[i + 2]);
                if (third < 0x81 || third > 0xFE) {
                    ++i;
                    continue;
                }
            }
            if (i + 3 >= n)
                return i;
            const auto fourth = static_cast<uchar>(bytes[i + 3]);
            i += fourth >= 0x30 && fourth <= 0x39 ? 4 : 1;
            continue;
        }
        i += isDoubleByteTrail(second) ? 2 : 1;
    }
    return n;
}

} // namespace

TextCodec TextCodec::forLocale()
{
    return TextCodec(localeCodesetName());
}

TextCodec::TextCodec(const QByteArray &name)
    : m_name(name)
    , m_structure(structureOf(name))
{
#ifdef Q_OS_WIN
    const UINT codePage = codePageOf(name);
    if (m_structure != Structure::Utf8 && codePage == GetACP()) {
        m_encoder = QStringEncoder(QStringConverter::System, QStringConverter::Flag::Stateless);
        m_decoder = QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless);
        m_systemCodePage = GetACP();
    } else if (m_structure != Structure::Utf8 && codePage != 0 && IsValidCodePage(codePage)) {
        // Another code page the system has: converted by the system both ways.
        m_systemCodePage = codePage;
        m_otherCodePage = true;
        return;
    }
#endif
    if (!m_encoder.isValid())
        m_encoder = QStringEncoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!m_decoder.isValid())
        m_decoder = QStringDecoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!m_encoder.isValid() || !m_decoder.isValid()) {
        m_name = "UTF-8";
        m_structure = Structure::Utf8;
        m_encoder = QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        m_decoder = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    }
}

#ifdef Q_OS_WIN
namespace {

// The code page's bytes for text; the default character ('?') where it has none.
QByteArray encodeCodePage(UINT codePage, QStringView text, bool *failed)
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

} // namespace
#endif

QByteArray TextCodec::encodeOnce(QStringView text, bool *failed) const
{
#ifdef Q_OS_WIN
    if (m_otherCodePage)
        return encodeCodePage(m_systemCodePage, text, failed);
#endif
    m_encoder.resetState();
    QByteArray bytes = m_encoder.encode(text);
    *failed = m_encoder.hasError();
    m_encoder.resetState();
    return bytes;
}

QByteArray TextCodec::encode(QStringView text, QString *lost) const
{
    bool failed = false;
    QByteArray bytes = encodeOnce(text, &failed);
    if (lost) {
        lost->clear();
        // Some encoders substitute without saying so: a round trip tells.
        if (failed || decode(bytes) != text)
            *lost = unrepresentable(text);
    }
    return bytes;
}

QString TextCodec::unrepresentable(QStringView text) const
{
    QString lost;
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const auto c = static_cast<char32_t>(codePoint);
        const QString one = QString::fromUcs4(&c, 1);
        bool failed = false;
        const QByteArray bytes = encodeOnce(one, &failed);
        if ((failed || decode(bytes) != one) && !lost.contains(one))
            lost += one;
    }
    return lost;
}

QString TextCodec::decode(QByteArrayView bytes) const
{
    QString text;
    decodeAppend(bytes, text);
    return text;
}

#ifdef Q_OS_WIN
namespace {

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
#endif

void TextCodec::decodeAppend(QByteArrayView bytes, QString &text) const
{
    if (bytes.isEmpty())
        return;
#ifdef Q_OS_WIN
    if (m_systemCodePage != 0) {
        decodeCodePage(m_systemCodePage, bytes, text);
        return;
    }
#endif
    const qsizetype oldSize = text.size();
    text.resize(oldSize + m_decoder.requiredSpace(bytes.size()));
    QChar *end = m_decoder.appendToBuffer(text.data() + oldSize, bytes);
    text.truncate(end - text.constData());
}

qsizetype TextCodec::completePrefix(QByteArrayView bytes) const
{
    switch (m_structure) {
    case Structure::Utf8:
        return utf8CompletePrefix(bytes);
    case Structure::DoubleByte:
    case Structure::ShiftJis:
    case Structure::Gb18030:
        return multiByteCompletePrefix(bytes, m_structure);
    case Structure::SingleByte:
        break;
    }
    return bytes.size();
}

void StreamDecoder::decodeAppend(QByteArrayView bytes, QString &text)
{
    if (m_pending.isEmpty()) {
        const qsizetype complete = m_codec.completePrefix(bytes);
        m_codec.decodeAppend(bytes.first(complete), text);
        m_pending = bytes.sliced(complete).toByteArray();
        return;
    }
    m_pending.append(bytes);
    const qsizetype complete = m_codec.completePrefix(m_pending);
    m_codec.decodeAppend(QByteArrayView(m_pending).first(complete), text);
    m_pending.remove(0, complete);
}

QString StreamDecoder::decode(QByteArrayView bytes)
{
    QString text;
    decodeAppend(bytes, text);
    return text;
}

} // namespace base
