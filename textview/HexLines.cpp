/*
 * Maps positions in a hex dump to bytes and back without building the text. Lines have equal
 * length, so dividing by lineLength() gives the line, and the column functions split the rest into
 * offset, hex and characters; charAt() makes a character from these on demand. Changing the bytes
 * per line, or growing into wider offsets, changes what positions already handed out mean.
 */
#include "textview/HexLines.h"

#include <algorithm>
#include <cmath>

namespace textview {
namespace {

constexpr int kGroup = 8; // bytes between the wider gaps
constexpr int kGroupColumns = kGroup * 3 + 1; // "HH " eight times, then the gap
constexpr int kGapColumns = 2; // after the offset

QChar hexDigit(int value)
{
    return QLatin1Char("0123456789ABCDEF"[value & 0xF]);
}

} // namespace

HexLines::HexLines(const QByteArray &bytes, qreal cellWidth)
    : m_bytes(bytes)
    , m_cellWidth(cellWidth)
{
}

void HexLines::fitWidth(qreal width)
{
    // Each eight bytes take 33 columns: their hex with its gaps, and their characters.
    const qreal columns = m_cellWidth > 0 ? width / m_cellWidth : 0;
    // 700 px at 8 px a cell are 87.5 columns; less 10 for the offset and its gap, 77.5 / 33 gives
    // two groups, so 16 bytes. The line break is not counted, having no width.
    const int groups = static_cast<int>((columns - offsetColumns() - kGapColumns) / (kGroupColumns + kGroup));
    setBytesPerLine(std::max(1, groups) * kGroup);
}

void HexLines::setBytesPerLine(int count)
{
    // Rounds down to whole groups, 20 to 16, and keeps at least 8, so divisions by m_bytesPerLine
    // never meet zero.
    m_bytesPerLine = std::max(kGroup, count / kGroup * kGroup);
}

int HexLines::offsetColumns() const
{
    return m_firstOffset + m_bytes.size() > 0xFFFFFFFFLL ? 12 : 8;
}

int HexLines::hexColumn(int byteInLine) const
{
    return offsetColumns() + kGapColumns + 3 * byteInLine + byteInLine / kGroup;
}

int HexLines::charColumn() const
{
    return offsetColumns() + kGapColumns + (m_bytesPerLine / kGroup) * kGroupColumns;
}

qsizetype HexLines::lineLength() const
{
    return charColumn() + m_bytesPerLine + 1;
}

qsizetype HexLines::lineCount() const
{
    // One line even with no bytes, so lineCount() - 1 is a valid line. 20 bytes at 16 a line make
    // (20 + 15) / 16 = 2.
    return std::max<qsizetype>(1, (m_bytes.size() + m_bytesPerLine - 1) / m_bytesPerLine);
}

qsizetype HexLines::lineEnd(qsizetype line) const
{
    return line + 1 < lineCount() ? lineStart(line + 1) : lineContentEnd(line);
}

qsizetype HexLines::lineContentEnd(qsizetype line) const
{
    // A short last line keeps its characters in their usual column: 4 bytes at 16 a line end 60 +
    // 4 past the line's start, with spaces where hex digits are lacking.
    const qsizetype held = std::clamp<qsizetype>(m_bytes.size() - line * m_bytesPerLine, 0, m_bytesPerLine);
    return held == 0 ? lineStart(line) : lineStart(line) + charColumn() + held;
}

qsizetype HexLines::lineAt(qsizetype position) const
{
    return std::clamp<qsizetype>(position / lineLength(), 0, lineCount() - 1);
}

qsizetype HexLines::size() const
{
    return lineContentEnd(lineCount() - 1);
}

qreal HexLines::xOf(qsizetype line, qsizetype position) const
{
    return static_cast<qreal>(position - lineStart(line)) * m_cellWidth;
}

qsizetype HexLines::positionAt(qsizetype line, qreal x) const
{
    const qsizetype column = m_cellWidth > 0 ? std::llround(x / m_cellWidth) : 0;
    return lineStart(line) + std::clamp<qsizetype>(column, 0, lineContentEnd(line) - lineStart(line));
}

qreal HexLines::advanceAt(qsizetype position, qreal) const
{
    return position % lineLength() == lineLength() - 1 ? 0 : m_cellWidth;
}

QChar HexLines::charAt(qsizetype position) const
{
    const qsizetype line = position / lineLength();
    const int column = static_cast<int>(position % lineLength());
    if (column == lineLength() - 1)
        return u'\n';
    const qsizetype first = line * m_bytesPerLine;
    // -1 marks a place past the last byte; going through unsigned char keeps bytes from 0x80 up
    // from being negative too.
    const auto byte = [&](int k) -> int {
        return first + k < m_bytes.size() ? static_cast<unsigned char>(m_bytes[first + k]) : -1;
    };
    const int digits = offsetColumns();
    if (column < digits)
        return hexDigit(static_cast<int>((m_firstOffset + first) >> (4 * (digits - 1 - column))));
    if (column >= charColumn()) {
        const int value = byte(column - charColumn());
        if (value < 0)
            return u' ';
        return value >= 0x20 && value < 0x7F ? QLatin1Char(static_cast<char>(value)) : QLatin1Char('.');
    }
    const int inHex = column - digits - kGapColumns;
    if (inHex < 0 || inHex % kGroupColumns == kGroupColumns - 1)
        return u' ';
    // Column 38 after an 8-digit offset is inHex 28: group 1, remainder 3, so byte 8 + 1 = 9, and
    // its high digit.
    const int k = inHex / kGroupColumns * kGroup + inHex % kGroupColumns / 3;
    const int digit = inHex % kGroupColumns % 3;
    const int value = byte(k);
    if (digit == 2 || value < 0)
        return u' ';
    return hexDigit(digit == 0 ? value >> 4 : value);
}

qsizetype HexLines::positionOfByte(qsizetype index) const
{
    index = std::clamp<qsizetype>(index, 0, m_bytes.size());
    return lineStart(index / m_bytesPerLine) + hexColumn(static_cast<int>(index % m_bytesPerLine));
}

qsizetype HexLines::byteAt(qsizetype position) const
{
    const qsizetype line = lineAt(position);
    const int column = static_cast<int>(std::clamp<qsizetype>(position - lineStart(line), 0, lineLength() - 1));
    int k = 0;
    if (column >= charColumn())
        k = column - charColumn();
    else if (column >= hexColumn(0))
        k = (column - hexColumn(0)) / kGroupColumns * kGroup + (column - hexColumn(0)) % kGroupColumns / 3;
    // The gap after a group counts for the next group's first byte, so after the last group, as at
    // the line break, k is one too many.
    k = std::min(k, m_bytesPerLine - 1);
    return std::clamp<qsizetype>(line * m_bytesPerLine + k, 0, std::max<qsizetype>(0, m_bytes.size() - 1));
}

QString HexLines::text(qsizetype from, qsizetype to) const
{
    from = std::clamp<qsizetype>(from, 0, size());
    to = std::clamp<qsizetype>(to, from, size());
    QString shown;
    shown.reserve(to - from);
    for (qsizetype position = from; position < to; ++position)
        shown.append(charAt(position));
    return shown;
}

} // namespace textview
