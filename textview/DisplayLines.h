// What a painter draws: a presentation of a box's content as display lines of
// characters, each at a position of the presentation's own. The edited text
// broken at the box's width is one (WrappedText); lines computed on demand
// from byte offsets are another (HexLines). A presentation may give each line
// a note in a gutter at its left.
#pragma once

#include <QString>

namespace textview {

class DisplayLines {
public:
    virtual ~DisplayLines() = default;

    virtual qsizetype lineCount() const = 0;
    virtual qsizetype lineStart(qsizetype line) const = 0;
    // Just past the line's last character, its line break included.
    virtual qsizetype lineEnd(qsizetype line) const = 0;
    // Just past the line's last character that is not a line break.
    virtual qsizetype lineContentEnd(qsizetype line) const = 0;
    // The line a caret at position stands on.
    virtual qsizetype lineAt(qsizetype position) const = 0;

    // Horizontal offset of position within its line.
    virtual qreal xOf(qsizetype line, qsizetype position) const = 0;
    // The caret position of line nearest to x.
    virtual qsizetype positionAt(qsizetype line, qreal x) const = 0;
    // The width that the character at position takes when it begins at x.
    virtual qreal advanceAt(qsizetype position, qreal x) const = 0;
    // The character at position: its UTF-16 unit, and its whole code point.
    virtual QChar charAt(qsizetype position) const = 0;
    virtual char32_t codePointAt(qsizetype position) const = 0;

    // Where a selection that runs on from the line before shows from: the
    // line's start, but for columns that belong to no character (an offset).
    virtual qsizetype lineSelectableStart(qsizetype line) const { return lineStart(line); }

    // The note a gutter shows before line; none by default.
    virtual QString gutterText(qsizetype line) const
    {
        Q_UNUSED(line);
        return {};
    }
};

} // namespace textview
