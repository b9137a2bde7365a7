// Held bytes shown as hex: each line is the offset of its first byte, then a
// fixed number of bytes as two hex digits each (a wider gap after every eight),
// then those bytes as characters, '.' for any that is not printable ASCII.
// "00000010  41 54 0D 0A 4F 4B 0D 0A  AT..OK..". Every line has the same
// number of positions, so a line, a position's line and any character are
// found by arithmetic: the cost is the same with a gigabyte held. The bytes
// are read where they are held, never copied.
#pragma once

#include "textview/DisplayLines.h"

#include <QByteArray>

namespace textview {

class HexLines final : public DisplayLines {
public:
    // bytes is read on every call: it may grow or shrink between them.
    // cellWidth is the advance of every character (the font is fixed-pitch).
    HexLines(const QByteArray &bytes, qreal cellWidth);

    // As many bytes a line as fit in width, a multiple of eight, at least eight.
    void fitWidth(qreal width);
    void setBytesPerLine(int count);
    int bytesPerLine() const { return m_bytesPerLine; }
    void setCellWidth(qreal width) { m_cellWidth = width; }
    // The offset that the first held byte has (bytes dropped before it still count).
    void setFirstOffset(qint64 offset) { m_firstOffset = offset; }

    // Positions of a line, its line break included.
    qsizetype lineLength() const;
    // Where the byte at index begins, and the byte that a position shows (the
    // hex digits and the character column both name their byte).
    qsizetype positionOfByte(qsizetype index) const;
    qsizetype byteAt(qsizetype position) const;
    // All positions shown; the text from..to as it is shown, lines broken with '\n'.
    qsizetype size() const;
    QString text(qsizetype from, qsizetype to) const;

    qsizetype lineCount() const override;
    qsizetype lineStart(qsizetype line) const override { return line * lineLength(); }
    qsizetype lineEnd(qsizetype line) const override;
    qsizetype lineContentEnd(qsizetype line) const override;
    qsizetype lineSelectableStart(qsizetype line) const override { return lineStart(line) + hexColumn(0); }
    qsizetype lineAt(qsizetype position) const override;
    qreal xOf(qsizetype line, qsizetype position) const override;
    qsizetype positionAt(qsizetype line, qreal x) const override;
    qreal advanceAt(qsizetype position, qreal x) const override;
    QChar charAt(qsizetype position) const override;
    char32_t codePointAt(qsizetype position) const override { return charAt(position).unicode(); }

private:
    // Columns of a line: offset, gap, the hex digits with their gaps, gap, characters.
    int offsetColumns() const; // 8 hex digits, 12 past 4 GiB
    int hexColumn(int byteInLine) const;
    int charColumn() const;

    const QByteArray &m_bytes;
    qreal m_cellWidth;
    int m_bytesPerLine = 16;
    qint64 m_firstOffset = 0;
};

} // namespace textview
