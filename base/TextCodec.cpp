/*
 * Converts between bytes in a named encoding and QString, and finds where the last whole character
 * in a run of bytes ends. The constructor settles the route once, either the system's code page
 * calls or Qt's converters, with UTF-8 as the fallback, and encoding and decoding then follow it.
 * Finding boundaries uses only the byte layout derived from the name. StreamDecoder joins the two:
 * it decodes up to the last boundary and keeps the rest for the next piece.
 */
#include "base/TextCodec.h"

#include "base/SystemCodePages.h"

#include <QList>
#include <QtGlobal>

namespace base {
namespace {

TextCodec::Structure structureOf(const QByteArray &name)
{
    // Spellings meet in one form: "Shift_JIS" and "shift-jis" both become "SHIFTJIS".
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

bool isUtf8Continuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// Where a UTF-8 sequence begun at the end of bytes is a valid beginning that
// still lacks bytes, its offset; otherwise bytes.size().
qsizetype utf8CompletePrefix(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    // An unfinished sequence has at most three bytes, so looking further back is pointless. For a
    // piece ending in E6 B8, B8 is passed over, E6 asks for three bytes and has two, and the
    // result is n - 2.
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const auto lead = static_cast<uchar>(bytes[n - back]);
        if (isUtf8Continuation(lead))
            continue;
        const int length = lead >= 0xF0 && lead <= 0xF4 ? 4
            : lead >= 0xE0 && lead <= 0xEF              ? 3
            : lead >= 0xC2 && lead <= 0xDF              ? 2
                                                        : 1;
        // The sequence is complete, or the byte cannot lead one (length 1); either way there is
        // nothing to wait for.
        if (length <= back)
            return n;
        if (back >= 2) {
            // The second byte's range depends on the lead (no overlong forms,
            // no surrogates, nothing above U+10FFFF).
            const auto second = static_cast<uchar>(bytes[n - back + 1]);
            // E0 80 can never become a character, so it goes to the decoder now instead of being
            // held back.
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
    // Bytes 0xA0 to 0xDF are no leads here, though they are in the other double-byte encodings:
    // 0xB1 stands alone as a half-width katakana.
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
        // The lead is the last byte: 41 C4 in GBK gives 1, and C4 waits for its trail.
        if (i + 1 >= n)
            return i;
        const auto second = static_cast<uchar>(bytes[i + 1]);
        // A digit is outside the two-byte trail range, so after a lead it announces a four-byte
        // sequence such as 81 30 81 30.
        if (structure == TextCodec::Structure::Gb18030 && second >= 0x30 && second <= 0x39) {
            if (i + 2 < n) {
                const auto third = static_cast<uchar>(bytes[i + 2]);
                // A wrong third byte is enough to give up waiting. 81 30 41 steps past 81 alone,
                // reads 30 and 41 as single bytes and returns 3.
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
        // After an invalid trail only the lead is skipped, since the second byte may be a
        // character itself, such as a line feed.
        i += isDoubleByteTrail(second) ? 2 : 1;
    }
    return n;
}

} // namespace

TextCodec TextCodec::forLocale()
{
    return TextCodec(system::localeCodesetName());
}

TextCodec::TextCodec(const QByteArray &name)
    : m_name(name)
    , m_structure(structureOf(name))
{
    // Where the system converts a code page itself (Windows, with a Qt
    // without ICU): its own ANSI one through Qt's System converter, another
    // it has by the system's calls both ways.
    if (const system::CodePage codePage = system::codePageFor(name); m_structure != Structure::Utf8 && codePage) {
        m_systemCodePage = codePage.number;
        if (codePage.ansi) {
            // Only encoding runs through Qt here; the code page number set above sends
            // decodeAppend to the system's calls.
            m_encoder = QStringEncoder(QStringConverter::System, QStringConverter::Flag::Stateless);
            m_decoder = QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless);
        } else {
            m_otherCodePage = true;
            // Both converters are still empty, and the checks below could turn this codec into
            // UTF-8.
            return;
        }
    }
    if (!m_encoder.isValid())
        m_encoder = QStringEncoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!m_decoder.isValid())
        m_decoder = QStringDecoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!m_encoder.isValid() || !m_decoder.isValid()) {
        // Name and layout change along with the converters, so completePrefix looks for the
        // boundaries of what is really decoded, and a copy, built from the name, starts from UTF-8
        // too.
        m_name = "UTF-8";
        m_structure = Structure::Utf8;
        m_encoder = QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        m_decoder = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    }
}

QByteArray TextCodec::encodeOnce(QStringView text, bool *failed) const
{
    if (m_otherCodePage)
        return system::encode(m_systemCodePage, text, failed);
    m_encoder.resetState();
    // Qt's encode() returns a lazy object. Storing it as a QByteArray runs the conversion, which
    // must happen before hasError() is asked.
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
    // Whole code points, because half of a surrogate pair would fail even where the encoding holds
    // the character.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const auto c = static_cast<char32_t>(codePoint);
        const QString one = QString::fromUcs4(&c, 1);
        bool failed = false;
        const QByteArray bytes = encodeOnce(one, &failed);
        // Each character makes its own round trip: "a€b€" in ISO-8859-1 gives "€", listed once.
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

void TextCodec::decodeAppend(QByteArrayView bytes, QString &text) const
{
    if (bytes.isEmpty())
        return;
    if (m_systemCodePage != 0) {
        system::decodeAppend(m_systemCodePage, bytes, text);
        return;
    }
    const qsizetype oldSize = text.size();
    // requiredSpace() is an upper bound. The decoder writes straight into the enlarged text, and
    // the unused end is cut off afterwards.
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
        // With nothing held back, the piece is decoded where it lies and only its unfinished tail
        // is copied.
        const qsizetype complete = m_codec.completePrefix(bytes);
        m_codec.decodeAppend(bytes.first(complete), text);
        m_pending = bytes.sliced(complete).toByteArray();
        return;
    }
    // The held bytes begin on a character boundary, as completePrefix requires. If E6 was held and
    // B8 A9 arrives, all three are decoded as one character and nothing stays pending.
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
