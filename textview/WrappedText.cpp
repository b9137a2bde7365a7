#include "textview/WrappedText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace textview {
namespace {

// Ideographs, kana, hangul, full-width forms and the like may break anywhere.
bool breaksAnywhere(char32_t c)
{
    return c >= 0x2E80;
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x3000;
}

char32_t codePointIn(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

} // namespace

WrappedText::WrappedText(const CharWidths *widths, qreal wrapWidth)
    : m_widths(widths)
    , m_wrapWidth(wrapWidth)
{
}

WrappedText::WrappedText(const CharWidths *widths, const WrappedText &source)
    : m_widths(widths)
    , m_wrapWidth(0)
    , m_text(source.m_text)
{
    if (widths)
        rewrapAll();
}

void WrappedText::setCharWidths(const CharWidths *widths)
{
    m_widths = widths;
    rewrapAll();
}

void WrappedText::setWrapWidth(qreal width)
{
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    rewrapAll();
}

void WrappedText::setText(QString text)
{
    Q_ASSERT(!follows());
    m_own = std::move(text);
    rewrapAll();
}

void WrappedText::rewrapAll()
{
    m_starts.assign(1, 0);
    for (qsizetype next = nextLineStart(0); next >= 0; next = nextLineStart(next))
        m_starts.push_back(next);
    // What a narrower width took is given back once a wider one needs far less.
    if (m_starts.capacity() > 2 * m_starts.size() + 4096)
        m_starts.shrink_to_fit();
}

void WrappedText::append(QStringView text)
{
    Q_ASSERT(!follows());
    if (text.isEmpty())
        return;
    m_own.append(text);
    layOutFromLastLine();
}

// Only the last line is open: every line before it ended at a break or at a
// character that did not fit, and both are already in the text.
void WrappedText::layOutFromLastLine()
{
    for (qsizetype next = nextLineStart(m_starts.back()); next >= 0; next = nextLineStart(next))
        m_starts.push_back(next);
}

void WrappedText::replace(qsizetype from, qsizetype length, QStringView with)
{
    Q_ASSERT(!follows());
    from = std::clamp<qsizetype>(from, 0, m_own.size());
    length = std::clamp<qsizetype>(length, 0, m_own.size() - from);
    m_own.replace(from, length, with.toString());
    followReplace(from, length, with.size());
}

// The lines before the change are laid out as they were; the text is already changed.
void WrappedText::followReplace(qsizetype from, qsizetype length, qsizetype inserted)
{
    const qsizetype editEnd = from + length;
    const qsizetype delta = inserted - length;

    // A shorter first word may now fit on the line before, so begin one earlier.
    const qsizetype firstLine = std::max<qsizetype>(0, lineAt(from) - 1);
    std::vector<qsizetype> old(m_starts.begin() + firstLine + 1, m_starts.end());
    m_starts.resize(static_cast<size_t>(firstLine) + 1);

    // Lay out anew until a line begins where an old one began behind the edit:
    // from there on the text is as before, and so are its lines.
    auto resync = std::lower_bound(old.begin(), old.end(), editEnd);
    for (qsizetype next = nextLineStart(m_starts.back()); next >= 0; next = nextLineStart(next)) {
        while (resync != old.end() && *resync + delta < next)
            ++resync;
        if (resync != old.end() && *resync + delta == next) {
            for (auto it = resync; it != old.end(); ++it)
                m_starts.push_back(*it + delta);
            return;
        }
        m_starts.push_back(next);
    }
}

qsizetype WrappedText::lineEnd(qsizetype line) const
{
    return line + 1 < lineCount() ? lineStart(line + 1) : m_text->size();
}

qsizetype WrappedText::lineContentEnd(qsizetype line) const
{
    const qsizetype start = lineStart(line);
    qsizetype end = lineEnd(line);
    if (end > start && (*m_text)[end - 1] == u'\n')
        --end;
    if (end > start && (*m_text)[end - 1] == u'\r')
        --end;
    return end;
}

qsizetype WrappedText::lineAt(qsizetype position) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return static_cast<qsizetype>(after - m_starts.begin()) - 1;
}

qreal WrappedText::advanceAt(qsizetype position, qreal x) const
{
    const QChar c = (*m_text)[position];
    if (c == u'\t') {
        const qreal tab = m_widths->tabWidth();
        return tab > 0 ? (std::floor(x / tab) + 1) * tab - x : 0;
    }
    if (c == u'\n' || c == u'\r' || c.isLowSurrogate())
        return 0;
    return m_widths->advance(codePointIn(*m_text, position));
}

qsizetype WrappedText::nextLineStart(qsizetype start) const
{
    const char16_t *text = reinterpret_cast<const char16_t *>(m_text->constData());
    const qsizetype size = m_text->size();
    const qreal limit = m_wrapWidth > 0 ? m_wrapWidth : std::numeric_limits<qreal>::infinity();
    qreal x = 0;
    qsizetype lastBreak = -1; // a position where the line may wrap
    for (qsizetype i = start; i < size; ++i) {
        const char16_t c = text[i];
        // Printable ASCII, nearly all of what a device sends, takes the short way.
        if (c >= 0x20 && c < 0x7F) {
            const qreal width = m_widths->advance(c);
            if (x + width > limit && i > start) {
                if (c == u' ') {
                    // Spaces may hang past the edge: they never begin a line.
                    x += width;
                    lastBreak = i + 1;
                    continue;
                }
                return lastBreak > start ? lastBreak : i;
            }
            x += width;
            if (c == u' ')
                lastBreak = i + 1;
            continue;
        }
        if (c == u'\n')
            return i + 1;
        if (c == u'\r') {
            if (i + 1 >= size)
                return -1; // a line feed may still follow
            return text[i + 1] == u'\n' ? i + 2 : i + 1;
        }
        if (QChar::isLowSurrogate(c))
            continue;
        const char32_t code = codePointIn(*m_text, i);
        const qreal width = advanceAt(i, x);
        if (x + width > limit && i > start) {
            if (isSpace(c)) {
                x += width;
                lastBreak = i + 1;
                continue;
            }
            if (breaksAnywhere(code))
                return i;
            return lastBreak > start ? lastBreak : i;
        }
        if (breaksAnywhere(code) && i > start)
            lastBreak = i;
        x += width;
        if (isSpace(c) || breaksAnywhere(code))
            lastBreak = i + (code > 0xFFFF ? 2 : 1);
    }
    return -1;
}

qreal WrappedText::xOf(qsizetype line, qsizetype position) const
{
    qreal x = 0;
    const qsizetype end = std::min(position, lineContentEnd(line));
    for (qsizetype i = lineStart(line); i < end; ++i)
        x += advanceAt(i, x);
    return x;
}

qsizetype WrappedText::positionAt(qsizetype line, qreal x) const
{
    const qsizetype end = lineContentEnd(line);
    qreal left = 0;
    qsizetype i = lineStart(line);
    while (i < end) {
        const qsizetype next = (*m_text)[i].isHighSurrogate() && i + 1 < end ? i + 2 : i + 1;
        const qreal width = advanceAt(i, left);
        if (x < left + width / 2)
            return i;
        left += width;
        i = next;
    }
    return end;
}

bool WrappedText::isWrapped(qsizetype line) const
{
    return line + 1 < lineCount() && lineContentEnd(line) == lineEnd(line);
}

char32_t WrappedText::codePointAt(qsizetype position) const
{
    return codePointIn(*m_text, position);
}

} // namespace textview
