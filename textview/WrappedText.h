// The text of a multi-line box broken into display lines at the box's width.
// It keeps the text once and the start of every display line, so that a view
// lays out and paints only the lines in sight, appending costs only what is
// appended, and the scroll bar counts real lines.
#pragma once

#include "textview/CharWidths.h"
#include "textview/DisplayLines.h"

#include <QString>

#include <vector>

namespace textview {

class WrappedText final : public DisplayLines {
public:
    explicit WrappedText(const CharWidths *widths, qreal wrapWidth = 0);
    // Lays out source's text, which it reads and never copies, at a width of
    // its own; the source's owner tells it of every change (the follow... calls).
    WrappedText(const CharWidths *widths, const WrappedText &source);
    WrappedText(const WrappedText &) = delete;
    WrappedText &operator=(const WrappedText &) = delete;

    // The widths change with the font: the text is laid out anew.
    void setCharWidths(const CharWidths *widths);

    // Lines wrap at this width; 0 or less wraps only at line breaks.
    void setWrapWidth(qreal width);
    qreal wrapWidth() const { return m_wrapWidth; }

    const QString &text() const { return *m_text; }
    qsizetype size() const { return m_text->size(); }
    bool follows() const { return m_text != &m_own; }

    // Of a text of its own.
    void setText(QString text);
    void append(QStringView text);
    void replace(qsizetype from, qsizetype length, QStringView with);

    // The source's text changed: laid out anew where it did.
    void followReset() { rewrapAll(); }
    void followAppend() { layOutFromLastLine(); }
    void followReplace(qsizetype from, qsizetype removed, qsizetype inserted);

    qsizetype lineCount() const override { return static_cast<qsizetype>(m_starts.size()); }
    qsizetype lineStart(qsizetype line) const override { return m_starts[static_cast<size_t>(line)]; }
    // Just past the line's last character, its line break included.
    qsizetype lineEnd(qsizetype line) const override;
    // Just past the line's last character that is not a line break.
    qsizetype lineContentEnd(qsizetype line) const override;
    // The line a caret at position stands on. A position where a line wraps
    // belongs to the line that it begins.
    qsizetype lineAt(qsizetype position) const override;

    // Horizontal offset of position within its line.
    qreal xOf(qsizetype line, qsizetype position) const override;
    // The caret position of line nearest to x; past the end of a wrapped line,
    // the wrap point.
    qsizetype positionAt(qsizetype line, qreal x) const override;
    // Whether the line ends because the next one wraps, not at a line break.
    bool isWrapped(qsizetype line) const;

    // The width that the character at position takes when it begins at x.
    qreal advanceAt(qsizetype position, qreal x) const override;
    QChar charAt(qsizetype position) const override { return (*m_text)[position]; }
    char32_t codePointAt(qsizetype position) const override;

private:
    // Where the line beginning at start ends and the next begins, or -1 when the
    // line runs to the end of the text without a decided end.
    qsizetype nextLineStart(qsizetype start) const;
    void rewrapAll();
    void layOutFromLastLine();

    const CharWidths *m_widths;
    qreal m_wrapWidth;
    QString m_own;
    const QString *m_text = &m_own; // the own text, or the source's
    std::vector<qsizetype> m_starts{0};
};

} // namespace textview
