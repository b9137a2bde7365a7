// Advance widths and glyphs of characters as the view draws them, cached per
// code point. The view places every glyph itself at the advances given here,
// so the caret, the selection and the line breaks always agree with what is
// drawn.
//
// A character that the window font lacks is drawn from the installed font that
// Qt's font fallback (fontconfig) picks for it on Linux, the first installed
// family that has it on Windows, with that font's glyph and advance; only
// where no font has it does the missing-glyph box remain.
// The choice is made once per code point, so the receive path stays linear in
// what arrives. Combining marks take no room: they sit on the character before
// them, as a terminal draws them.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRawFont>

#include <array>
#include <optional>
#include <vector>

namespace textview {

class CharWidths {
public:
    explicit CharWidths(const QFont &font);
    // Every character equally wide and without a glyph: for tests of the layout.
    explicit CharWidths(qreal fixedWidth);

    struct Entry {
        qreal advance = -1; // not measured yet
        quint32 glyph = 0;
        quint16 font = 0; // the font the glyph comes from: an index of rawFont()
        // Where the middle of a combining mark's ink lies from its glyph's
        // origin: the view centres the mark over the character before it.
        qint16 markCentre = 0;
    };
    // All that is known of c, measured at its first use.
    const Entry &entry(char32_t c) const { return c < 0x80 ? m_ascii[c] : other(c); }
    qreal advance(char32_t c) const { return entry(c).advance; }
    quint32 glyph(char32_t c) const { return entry(c).glyph; }
    int fontOf(char32_t c) const { return entry(c).font; }
    qreal tabWidth() const { return m_tabWidth; }
    // 0 is the window font; the others are fallbacks, in the order met.
    const QRawFont &rawFont(int index = 0) const { return m_fonts[index]; }

private:
    Entry measure(char32_t c) const;
    // The glyph from the font that Qt falls back to for shown; the missing-glyph
    // box when no font has it.
    Entry fallback(char32_t shown) const;
    // Whether the time spent asking the system for fonts leaves room for more.
    bool searchBudgetLeft() const;
    // Whether an installed family claims to write the script.
    static bool someFamilyWrites(QChar::Script script);
    // The glyph of the one character of text in the font at fontIndex, if it has one.
    std::optional<Entry> glyphIn(int fontIndex, const QString &text) const;
    // Fonts that may have the character c (text, as a string), in the order to try them.
    QList<QRawFont> fallbackCandidates(char32_t c, const QString &text) const;
    const Entry &other(char32_t c) const;
    qreal primaryAdvance(quint32 glyph) const;

    QFont m_font;
    mutable QList<QRawFont> m_fonts;
    // The scripts (or blocks of symbols) that the system was asked about, and
    // the font it gave; 0: none.
    mutable QHash<quint32, quint16> m_searched;
    mutable qint64 m_searchNs = 0; // time spent asking
    mutable QElapsedTimer m_searchClock; // since the first search
#ifdef Q_OS_WIN
    // The installed families in the order tried, and those loaded so far.
    mutable QStringList m_fallbackFamilies;
    mutable QList<QRawFont> m_familyFonts;
#endif
    // The window font's own advance of every glyph, in font units, and their
    // scale: read once, so that measuring a new character costs no glyph loading.
    std::vector<quint16> m_advanceUnits;
    qreal m_unitsToPixels = 0;
    qreal m_fixedWidth = 0;
    qreal m_tabWidth = 0;
    std::array<Entry, 128> m_ascii{};
    mutable std::vector<Entry> m_bmp; // the rest of the Basic Multilingual Plane, filled as met
    mutable QHash<char32_t, Entry> m_astral;
};

// What the view draws for a character: control characters other than the line
// breaks and the tab as their visible symbols.
char32_t displayedChar(char32_t c);

// Whether c is drawn on the character before it, taking no room of its own.
bool isCombiningMark(char32_t c);

} // namespace textview
