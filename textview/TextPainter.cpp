#include "textview/TextPainter.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace textview {
namespace {

// Lines kept drawn-ready: a few screens' worth.
constexpr qsizetype kCachedLines = 256;

} // namespace

TextPainter::TextPainter(const DisplayLines *lines)
    : m_lines(lines)
{
}

// The cache is keyed by text positions, which mean something else in other lines.
void TextPainter::setLines(const DisplayLines *lines)
{
    m_lines = lines;
    dropCache();
}

// Cached glyph and font indexes hold only for the widths they came from.
void TextPainter::setCharWidths(const CharWidths *widths)
{
    m_widths = widths;
    dropCache();
}

void TextPainter::dropCache() const
{
    m_cache.clear();
}

const TextPainter::LineGlyphs &TextPainter::glyphsFor(qsizetype line) const
{
    const qsizetype start = m_lines->lineStart(line);
    const qsizetype end = m_lines->lineContentEnd(line);
    auto cached = m_cache.find(start);
    if (cached != m_cache.end() && cached->end == end)
        return *cached;
    if (cached == m_cache.end()) {
        if (m_cache.size() >= kCachedLines)
            m_cache.clear();
        cached = m_cache.insert(start, LineGlyphs{});
    }
    LineGlyphs &glyphs = *cached;
    glyphs = LineGlyphs{};
    glyphs.end = end;
    // At most a glyph a character: the lists grow once, not as they fill (a
    // stream brings a screen of new lines at every frame).
    glyphs.glyphs.reserve(end - start);
    glyphs.positions.reserve(end - start);
    glyphs.offsets.reserve(end - start);
    glyphs.fonts.reserve(end - start);
    qreal x = 0;
    qreal baseMiddle = 0; // of the last character that took room: where its marks go
    for (qsizetype i = start; i < end; ++i) {
        const qreal advance = m_lines->advanceAt(i, x);
        const QChar c = m_lines->charAt(i);
        const char32_t code = m_lines->codePointAt(i);
        const bool mark = isCombiningMark(code);
        // Line breaks and invisible characters take no room and have no glyph;
        // a combining mark takes no room and has one.
        if (c == u'\t' || c.isLowSurrogate() || (advance == 0 && !mark)) {
            x += advance;
            continue;
        }
        const CharWidths::Entry &drawn = m_widths->entry(code);
        glyphs.glyphs.append(drawn.glyph);
        if (mark) {
            glyphs.positions.append(QPointF(std::round(baseMiddle - drawn.markCentre), 0));
        } else {
            glyphs.positions.append(QPointF(x, 0));
            baseMiddle = x + advance / 2;
        }
        glyphs.offsets.append(i);
        glyphs.fonts.append(drawn.font);
        x += advance;
    }
    return glyphs;
}

void TextPainter::paint(QPainter &painter, const QRegion &region, const QPalette &colors, const View &view) const
{
    const bool showSelection = view.selectionStart != view.selectionEnd;
    const qsizetype topLine = view.topLine;
    const QRect area = region.boundingRect();
    const qsizetype first = topLine + std::max(0, area.top() - view.marginTop) / view.lineHeight;
    const qsizetype last =
        std::min(m_lines->lineCount(), topLine + std::max(0, area.bottom() - view.marginTop) / view.lineHeight + 1);
    for (qsizetype line = first; line < last; ++line) {
        const int top = view.marginTop + static_cast<int>(line - topLine) * view.lineHeight;
        const qsizetype start = m_lines->lineStart(line);
        const qsizetype contentEnd = m_lines->lineContentEnd(line);
        const LineGlyphs &glyphs = glyphsFor(line);
        if (view.gutterWidth > 0 && region.intersects(QRect(0, top, view.gutterWidth, view.lineHeight))) {
            painter.setPen(colors.color(QPalette::PlaceholderText));
            painter.drawText(QRect(0, top, view.gutterWidth, view.lineHeight), Qt::AlignLeft | Qt::AlignTop,
                             m_lines->gutterText(line));
        }

        qsizetype from = 0; // glyph range of the selected part of this line
        qsizetype to = 0;
        if (showSelection && view.selectionStart < m_lines->lineEnd(line) && view.selectionEnd > start) {
            // Run on from the line before: from where the line's characters begin.
            const qreal left = m_lines->xOf(
                line, view.selectionStart >= start ? view.selectionStart : m_lines->lineSelectableStart(line));
            // A selected line break shows as a little room after the line.
            const qreal right = view.selectionEnd > contentEnd && contentEnd < m_lines->lineEnd(line)
                ? m_lines->xOf(line, contentEnd) + lineBreakWidth()
                : m_lines->xOf(line, std::min(view.selectionEnd, contentEnd));
            painter.fillRect(QRectF(view.marginLeft + left, top, right - left, view.lineHeight),
                             colors.brush(QPalette::Highlight));
            from = std::lower_bound(glyphs.offsets.begin(), glyphs.offsets.end(), view.selectionStart)
                - glyphs.offsets.begin();
            to = std::lower_bound(glyphs.offsets.begin(), glyphs.offsets.end(), view.selectionEnd)
                - glyphs.offsets.begin();
        }

        // Only the glyphs in the part of the line that is being repainted.
        const QRect row = region.intersected(QRect(0, top, view.width, view.lineHeight)).boundingRect();
        const qreal left = row.left() - view.marginLeft - view.lineHeight; // a glyph may reach left of its origin
        const qreal right = row.right() - view.marginLeft + 1;
        const auto byX = [](const QPointF &position, qreal x) { return position.x() < x; };
        const qsizetype visibleFrom =
            std::lower_bound(glyphs.positions.begin(), glyphs.positions.end(), left, byX) - glyphs.positions.begin();
        const qsizetype visibleTo =
            std::lower_bound(glyphs.positions.begin(), glyphs.positions.end(), right, byX) - glyphs.positions.begin();

        const QPointF origin(view.marginLeft, top + view.ascent);
        // One glyph run per stretch of glyphs from one font.
        const auto drawRun = [&](qsizetype begin, qsizetype end, QPalette::ColorRole role) {
            begin = std::max(begin, visibleFrom);
            end = std::min(end, visibleTo);
            painter.setPen(colors.color(role));
            while (begin < end) {
                const quint16 fontIndex = glyphs.fonts[begin];
                qsizetype stretchEnd = begin + 1;
                while (stretchEnd < end && glyphs.fonts[stretchEnd] == fontIndex)
                    ++stretchEnd;
                const QRawFont &rawFont = m_widths->rawFont(fontIndex);
                if (rawFont.isValid()) {
                    QGlyphRun run;
                    run.setRawFont(rawFont);
                    run.setGlyphIndexes(glyphs.glyphs.mid(begin, stretchEnd - begin));
                    run.setPositions(glyphs.positions.mid(begin, stretchEnd - begin));
                    painter.drawGlyphRun(origin, run);
                }
                begin = stretchEnd;
            }
        };
        const qsizetype count = glyphs.glyphs.size();
        drawRun(0, from, QPalette::Text);
        drawRun(from, to, QPalette::HighlightedText);
        drawRun(std::max(from, to), count, QPalette::Text);
    }
}

} // namespace textview
