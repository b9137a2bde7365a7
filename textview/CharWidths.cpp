#include "textview/CharWidths.h"

#include <QElapsedTimer>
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

bool CharWidths::searchBudgetLeft() const
{
    // At most about 1 % of the time since the first search, after a first
    // 20 ms: a stream of garbage (a wrong baud rate) cannot make searching
    // for fonts the console's main work.
    if (!m_searchClock.isValid())
        m_searchClock.start();
    return m_searchNs <= 20'000'000 + m_searchClock.nsecsElapsed() / 100;
}

bool CharWidths::someFamilyWrites(QChar::Script script)
{
    static const QHash<int, QFontDatabase::WritingSystem> systems{
        {QChar::Script_Latin, QFontDatabase::Latin},
        {QChar::Script_Greek, QFontDatabase::Greek},
        {QChar::Script_Cyrillic, QFontDatabase::Cyrillic},
        {QChar::Script_Armenian, QFontDatabase::Armenian},
        {QChar::Script_Hebrew, QFontDatabase::Hebrew},
        {QChar::Script_Arabic, QFontDatabase::Arabic},
        {QChar::Script_Syriac, QFontDatabase::Syriac},
        {QChar::Script_Thaana, QFontDatabase::Thaana},
        {QChar::Script_Devanagari, QFontDatabase::Devanagari},
        {QChar::Script_Bengali, QFontDatabase::Bengali},
        {QChar::Script_Gurmukhi, QFontDatabase::Gurmukhi},
        {QChar::Script_Gujarati, QFontDatabase::Gujarati},
        {QChar::Script_Oriya, QFontDatabase::Oriya},
        {QChar::Script_Tamil, QFontDatabase::Tamil},
        {QChar::Script_Telugu, QFontDatabase::Telugu},
        {QChar::Script_Kannada, QFontDatabase::Kannada},
        {QChar::Script_Malayalam, QFontDatabase::Malayalam},
        {QChar::Script_Sinhala, QFontDatabase::Sinhala},
        {QChar::Script_Thai, QFontDatabase::Thai},
        {QChar::Script_Lao, QFontDatabase::Lao},
        {QChar::Script_Tibetan, QFontDatabase::Tibetan},
        {QChar::Script_Myanmar, QFontDatabase::Myanmar},
        {QChar::Script_Georgian, QFontDatabase::Georgian},
        {QChar::Script_Khmer, QFontDatabase::Khmer},
        {QChar::Script_Han, QFontDatabase::SimplifiedChinese},
        {QChar::Script_Hangul, QFontDatabase::Korean},
        {QChar::Script_Hiragana, QFontDatabase::Japanese},
        {QChar::Script_Katakana, QFontDatabase::Japanese},
        {QChar::Script_Ogham, QFontDatabase::Ogham},
        {QChar::Script_Runic, QFontDatabase::Runic},
        {QChar::Script_Nko, QFontDatabase::Nko},
    };
    // Scripts without a writing system of Qt's own are asked about.
    const auto system = systems.constFind(script);
    return system == systems.constEnd() || !QFontDatabase::families(*system).isEmpty();
}

std::optional<CharWidths::Entry> CharWidths::glyphIn(int fontIndex, const QString &text) const
{
    const QRawFont &font = m_fonts[fontIndex];
    // The glyph is taken from the font's character map, so that a lone
    // combining mark gets its own glyph, not a dotted circle.
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    if (glyphs.size() != 1 || glyphs.front() == 0)
        return std::nullopt;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    const qreal advance = advances.isEmpty() ? 0 : std::round(advances.front().x());
    return Entry{advance, glyphs.front(), static_cast<quint16>(fontIndex)};
}

CharWidths::Entry CharWidths::fallback(char32_t shown) const
{
    const Entry missing{primaryAdvance(0), 0, 0};
    // No font draws what Unicode leaves unassigned, surrogates or private
    // characters: random bytes decode to many of them, none worth a search.
    // Private characters are what ICU makes of bytes that form no character
    // of GBK (0xFF, the user-defined area): drawn as U+FFFD, as Windows draws
    // such bytes, rather than as an empty box. The text keeps them as they are.
    const QChar::Category category = QChar::category(shown);
    if (category == QChar::Other_PrivateUse)
        return entry(0xFFFD);
    if (category == QChar::Other_NotAssigned || category == QChar::Other_Surrogate)
        return missing;

    // The system's choice of font is costly to ask for (fontconfig sorts every
    // installed font, and for a character no font has it tries them all), so
    // it is asked once per script: the font it gives serves the script's other
    // characters, and what that font lacks is looked for in the fonts found
    // so far. Symbols and marks belong to no script of their own; of them the
    // marks and the pictographs are asked about once per block of 128, other
    // symbols are looked for in the fonts found so far. Random bytes then cost
    // a few dozen searches in all, within a budget of time.
    const QString text = QString::fromUcs4(&shown, 1);
    const QChar::Script script = QChar::script(shown);
    const bool shared =
        script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown;
    // Marks (inherited), pictographs (emoji, dingbats) and the specials
    // (U+FFFD, what bytes that form no character show as) are asked about per block.
    const bool perBlock = script == QChar::Script_Inherited || (shown >= 0x2600 && shown < 0x2C00)
        || (shown >= 0x1F000 && shown < 0x1FB00) || (shown >= 0xFFF0 && shown <= 0xFFFF);
    const quint32 key = shared ? 0x10000 + shown / 128 : static_cast<quint32>(script);
    if (!m_searched.contains(key)) {
        // A script that no installed font claims is not asked about: for such
        // a character the system tries every font, at a cost of up to a few
        // hundred milliseconds.
        if ((shared && !perBlock) || !someFamilyWrites(script))
            m_searched.insert(key, 0);
        else if (!searchBudgetLeft())
            return missing; // this character stays a box; the script is asked about with its next one
    }
    if (const auto searched = m_searched.constFind(key); searched != m_searched.constEnd()) {
        if (*searched != 0) {
            if (const std::optional<Entry> found = glyphIn(*searched, text))
                return *found;
        }
    } else {
        quint16 chosen = 0;
        QElapsedTimer searching;
        searching.start();
        const QList<QRawFont> candidates = fallbackCandidates(shown, text);
        m_searchNs += searching.nsecsElapsed();
        std::optional<Entry> found;
        for (const QRawFont &font : candidates) {
            if (!font.isValid())
                continue;
            auto known = std::find(m_fonts.begin(), m_fonts.end(), font);
            if (known == m_fonts.end()) {
                if (m_fonts.size() > 0xFFFF)
                    break;
                m_fonts.append(font);
                known = m_fonts.end() - 1;
            }
            found = glyphIn(static_cast<int>(known - m_fonts.begin()), text);
            if (found) {
                chosen = found->font;
                break;
            }
        }
        m_searched.insert(key, chosen);
        if (found)
            return *found;
    }
    for (int index = 1; index < m_fonts.size(); ++index) {
        if (const std::optional<Entry> found = glyphIn(index, text))
            return *found;
    }
    return missing;
}

#ifdef Q_OS_WIN
QList<QRawFont> CharWidths::fallbackCandidates(char32_t c, const QString &) const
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
QList<QRawFont> CharWidths::fallbackCandidates(char32_t, const QString &text) const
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
