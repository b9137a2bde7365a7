// Draws a box's display lines: each line's glyphs at the advances its layout
// measured, from whichever installed font holds them (CharWidths), cached for
// the lines in sight; the selection's highlight; and only what lies in the
// region being painted.
#pragma once

#include "textview/CharWidths.h"
#include "textview/DisplayLines.h"

#include <QHash>
#include <QList>
#include <QPalette>
#include <QPointF>

class QPainter;
class QRegion;

namespace textview {

class TextPainter {
public:
    // Where the lines stand in the viewport, and what of them is selected.
    struct View {
        qsizetype topLine = 0;
        int lineHeight = 1;
        int ascent = 0;
        int marginLeft = 0; // the lines begin here, after the gutter
        int gutterWidth = 0; // 0: no gutter
        int marginTop = 0;
        int width = 0;
        qsizetype selectionStart = 0;
        qsizetype selectionEnd = 0; // equal to the start: nothing is highlighted
    };

    explicit TextPainter(const DisplayLines *lines);
    // What is drawn from now on: another presentation of the content.
    void setLines(const DisplayLines *lines);

    void setCharWidths(const CharWidths *widths);
    // The lines changed where a cached line cannot tell (a new font, a new width, an edit).
    void dropCache() const;

    void paint(QPainter &painter, const QRegion &region, const QPalette &colors, const View &view) const;

    // A selected line break shows as this much room after its line.
    qreal lineBreakWidth() const { return m_widths->advance(U' '); }

private:
    // The glyphs of one display line, placed at the advances that the layout uses.
    struct LineGlyphs {
        qsizetype end = -1; // the content end that this was made for
        QList<quint32> glyphs;
        QList<QPointF> positions;
        QList<qsizetype> offsets; // text position of each glyph
        QList<quint16> fonts; // of each glyph: an index of CharWidths::rawFont()
    };
    const LineGlyphs &glyphsFor(qsizetype line) const;

    const DisplayLines *m_lines;
    const CharWidths *m_widths = nullptr;
    mutable QHash<qsizetype, LineGlyphs> m_cache;
};

} // namespace textview
