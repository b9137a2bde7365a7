/*
 * Steps the caret through the text by character or word and finds the word around a position. The
 * two character steps work on the whole text's UTF-16 units and need only a few neighbours. The
 * word functions copy one display line into a LineWords, search there with offsets from the line's
 * start, and add that start back to the result.
 */
#include "textview/TextBoundaries.h"

#include <QTextBoundaryFinder>

namespace textview {
namespace {

// The words of one display line, its line break left out.
struct LineWords {
    LineWords(const WrappedText &text, qsizetype line)
        : start(text.lineStart(line))
        , content(text.text().sliced(start, text.lineContentEnd(line) - start))
        , finder(QTextBoundaryFinder::Word, content)
    {
    }

    // The order of these members matters: content is cut out using start, and finder is built from
    // content.
    qsizetype start;
    QString content;
    QTextBoundaryFinder finder;
};

} // namespace

// Steps over the last unit, or pair of units, then on back while it stands on a mark: after an e
// at 0 and its combining accent at 1, position 2 leads to 0.
qsizetype previousPosition(const WrappedText &wrapped, qsizetype position)
{
    if (position <= 0)
        return 0;
    const QString &text = wrapped.text();
    qsizetype previous = position - 1;
    if (previous > 0 && text[previous].isLowSurrogate() && text[previous - 1].isHighSurrogate())
        --previous;
    else if (previous > 0 && text[previous] == u'\n' && text[previous - 1] == u'\r')
        --previous;
    // A character and the marks on it are passed over as one.
    while (previous > 0 && isCombiningMark(wrapped.codePointAt(previous))) {
        --previous;
        if (previous > 0 && text[previous].isLowSurrogate() && text[previous - 1].isHighSurrogate())
            --previous;
    }
    return previous;
}

qsizetype nextPosition(const WrappedText &wrapped, qsizetype position)
{
    const QString &text = wrapped.text();
    if (position >= text.size())
        return text.size();
    qsizetype next = position + 1;
    if (next < text.size() && text[position].isHighSurrogate() && text[next].isLowSurrogate())
        ++next;
    else if (next < text.size() && text[position] == u'\r' && text[next] == u'\n')
        ++next;
    // A mark outside the basic plane takes two units.
    while (next < text.size() && isCombiningMark(wrapped.codePointAt(next)))
        next += text[next].isHighSurrogate() && next + 1 < text.size() ? 2 : 1;
    return next;
}

qsizetype wordBoundary(const WrappedText &text, qsizetype position, bool forward)
{
    qsizetype line = text.lineAt(position);
    // This also catches a position inside the line break, which LineWords leaves out.
    if (forward && position >= text.lineContentEnd(line))
        return line + 1 < text.lineCount() ? text.lineStart(line + 1) : text.size();
    if (!forward && position <= text.lineStart(line))
        return line == 0 ? 0 : text.lineContentEnd(line - 1);
    LineWords words(text, line);
    words.finder.setPosition(position - words.start);
    // In "ab cd" starting at 10, forward from 10 finds 2, a space, then 3, and returns 13.
    // Backward from 13 finds 2, then 0, and returns 10.
    qsizetype found = forward ? words.finder.toNextBoundary() : words.finder.toPreviousBoundary();
    // Skip the boundary between a word and the spaces after it, as editors do:
    // forward to the next word's start, backward to this word's start.
    while (found > 0 && found < words.content.size() && words.content[found].isSpace())
        found = forward ? words.finder.toNextBoundary() : words.finder.toPreviousBoundary();
    // The finder answers -1 when it has run out of boundaries; the line's edge stands in.
    if (found < 0)
        return forward ? words.start + words.content.size() : words.start;
    return words.start + found;
}

TextSpan wordAt(const WrappedText &text, qsizetype position)
{
    LineWords words(text, text.lineAt(position));
    const qsizetype within = position - words.start;
    words.finder.setPosition(within);
    qsizetype wordStart = words.finder.isAtBoundary() ? within : words.finder.toPreviousBoundary();
    // Looking for the start may have moved the finder, so it is set back before the end is sought.
    words.finder.setPosition(within);
    qsizetype wordEnd = words.finder.toNextBoundary();
    if (wordStart < 0)
        wordStart = 0;
    if (wordEnd < 0)
        wordEnd = words.content.size();
    return {words.start + wordStart, words.start + wordEnd};
}

} // namespace textview
