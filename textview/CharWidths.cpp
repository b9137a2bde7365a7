#include "textview/CharWidths.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace textview {
namespace {

constexpr int kTabStopChars = 8;

quint16 bigEndian16(const QByteArray &table, qsizetype offset)
{
    return offset + 1 < table.size() ? quint16((quint8(table[offset]) << 8) | quint8(table[offset + 1])) : 0;
}

// Invisible by nature: joiners, direction marks, the soft hyphen and the like.
bool isFormatCharacter(char32_t c)
{
    return QChar::category(c) == QChar::Other_Format;
}

} // namespace

CharWidths::CharWidths(const QFont &font)
    : m_font(font)
    , m_fonts{QRawFont::fromFont(font)}
{
    const QRawFont &primary = m_fonts.front();
    const QByteArray head = primary.fontTable("head");
    const QByteArray hhea = primary.fontTable("hhea");
    const QByteArray hmtx = primary.fontTable("hmtx");
    const quint16 unitsPerEm = bigEndian16(head, 18);
    const quint16 metrics = bigEndian16(hhea, 34);
    if (unitsPerEm > 0 && hmtx.size() >= 4 * qsizetype(metrics)) {
        m_unitsToPixels = primary.pixelSize() / unitsPerEm;
        m_advanceUnits.reserve(metrics);
        for (qsizetype i = 0; i < metrics; ++i)
            m_advanceUnits.push_back(bigEndian16(hmtx, 4 * i));
    }
    for (char32_t c = 0; c < 0x80; ++c)
        m_ascii[c] = measure(c);
    m_tabWidth = kTabStopChars * m_ascii[U'x'].advance;
}

CharWidths::CharWidths(qreal fixedWidth)
    : m_fonts{QRawFont()}
    , m_fixedWidth(fixedWidth)
    , m_tabWidth(kTabStopChars * fixedWidth)
{
    m_ascii.fill(Entry{fixedWidth, 0, 0});
}

qreal CharWidths::primaryAdvance(quint32 glyph) const
{
    if (!m_advanceUnits.empty()) {
        // Glyphs past the table's end share its last advance.
        const quint16 units = m_advanceUnits[std::min<size_t>(glyph, m_advanceUnits.size() - 1)];
        return std::round(units * m_unitsToPixels);
    }
    const QList<QPointF> advances = m_fonts.front().advancesForGlyphIndexes(QList<quint32>{glyph});
    return advances.isEmpty() ? 0 : std::round(advances.front().x());
}

CharWidths::Entry CharWidths::measure(char32_t c) const
{
    const QRawFont &primary = m_fonts.front();
    if (!primary.isValid())
        return {m_fixedWidth, 0, 0};
    if (isFormatCharacter(c))
        return {0, 0, 0};
    const char32_t shown = displayedChar(c);
    const QList<quint32> glyphs = primary.glyphIndexesForString(QString::fromUcs4(&shown, 1));
    // Whole pixels, as hinted text is laid out: every glyph lands on a pixel
    // and is drawn from one cached image. Glyph 0 is the missing-glyph box.
    const quint32 glyph = glyphs.size() == 1 ? glyphs.front() : 0;
    Entry measured = glyph != 0 ? Entry{primaryAdvance(glyph), glyph, 0} : fallback(shown);
    if (isCombiningMark(c)) {
        // Fonts place marks differently (zero advance with the ink left of the
        // origin, or an advance of their own): the middle of the ink is what
        // every font agrees on.
        const QRectF ink = m_fonts[measured.font].boundingRect(measured.glyph);
        measured.advance = 0;
        measured.markCentre = static_cast<qint16>(std::lround(ink.center().x()));
    }
    return measured;
}

CharWidths::Entry CharWidths::fallback(char32_t shown) const
{
    const QString text = QString::fromUcs4(&shown, 1);
    for (const QRawFont &font : fallbackCandidates(text)) {
        if (!font.isValid())
            continue;
        // The glyph is taken from the font's character map, so that a lone
        // combining mark gets its own glyph, not a dotted circle.
        const QList<quint32> glyphs = font.glyphIndexesForString(text);
        if (glyphs.size() != 1 || glyphs.front() == 0)
            continue;
        auto known = std::find(m_fonts.begin(), m_fonts.end(), font);
        if (known == m_fonts.end()) {
            if (m_fonts.size() > 0xFFFF)
                break;
            m_fonts.append(font);
            known = m_fonts.end() - 1;
        }
        const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
        const qreal advance = advances.isEmpty() ? 0 : std::round(advances.front().x());
        return {advance, glyphs.front(), static_cast<quint16>(known - m_fonts.begin())};
    }
    return {primaryAdvance(0), 0, 0};
}

#ifdef Q_OS_WIN
QList<QRawFont> CharWidths::fallbackCandidates(const QString &text) const
{
    // Qt's own fallback on Windows tries a fixed list of families for each
    // script, and misses what other installed fonts have: the installed
    // families are asked in turn, those Windows itself falls back to first,
    // each loaded when it is first needed.
    if (m_fallbackFamilies.isEmpty()) {
        const QStringList installed = QFontDatabase::families();
        for (const QString &family :
             {QStringLiteral("Segoe UI"), QStringLiteral("Segoe UI Symbol"), QStringLiteral("Segoe UI Emoji"),
              QStringLiteral("Microsoft YaHei"), QStringLiteral("Nirmala UI"), QStringLiteral("Leelawadee UI"),
              QStringLiteral("Arial"), QStringLiteral("Tahoma")}) {
            if (installed.contains(family))
                m_fallbackFamilies.append(family);
        }
        for (const QString &family : installed) {
            if (!m_fallbackFamilies.contains(family) && !QFontDatabase::isPrivateFamily(family))
                m_fallbackFamilies.append(family);
        }
    }
    const char32_t c = text.size() == 2 ? QChar::surrogateToUcs4(text[0], text[1]) : text[0].unicode();
    for (qsizetype i = 0; i < m_fallbackFamilies.size(); ++i) {
        if (i == m_familyFonts.size()) {
            QFont font(m_font);
            font.setFamilies({m_fallbackFamilies[i]});
            m_familyFonts.append(QRawFont::fromFont(font));
        }
        if (m_familyFonts[i].isValid() && m_familyFonts[i].supportsCharacter(c))
            return {m_familyFonts[i]};
    }
    return {};
}
#else
QList<QRawFont> CharWidths::fallbackCandidates(const QString &text) const
{
    // Qt's text layout knows which installed font the system (fontconfig)
    // falls back to for a character.
    QTextLayout layout(text, m_font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<QRawFont> candidates;
    for (const QGlyphRun &run : layout.glyphRuns())
        candidates.append(run.rawFont());
    return candidates;
}
#endif

const CharWidths::Entry &CharWidths::other(char32_t c) const
{
    if (c <= 0xFFFF) {
        if (m_bmp.empty())
            m_bmp.resize(0x10000);
        Entry &entry = m_bmp[c];
        if (entry.advance < 0)
            entry = measure(c);
        return entry;
    }
    auto cached = m_astral.find(c);
    if (cached == m_astral.end())
        cached = m_astral.insert(c, measure(c));
    return *cached;
}

char32_t displayedChar(char32_t c)
{
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        return 0x2400 + c; // U+2400 CONTROL PICTURES
    if (c == 0x7F)
        return 0x2421;
    return c;
}

bool isCombiningMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

} // namespace textview
