/*
 * Cuts the held bytes into slices of 1 MiB by index and gives each one either raw or as UTF-8 hex
 * text of whole lines; the slices are independent, so any can be asked for by itself.
 */
#include "console/SaveSlices.h"

#include <algorithm>

namespace console {

SaveSlices::SaveSlices(QByteArray bytes, Kind kind)
    : m_bytes(std::move(bytes))
{
    if (kind == Kind::Hex) {
        m_hex.emplace(m_bytes, 1.0);
        m_hex->setBytesPerLine(kHexBytesPerLine);
    }
}

qsizetype SaveSlices::count() const
{
    // Rounds up: 1048577 bytes make two slices, and no bytes make none.
    return (m_bytes.size() + kSliceBytes - 1) / kSliceBytes;
}

QByteArray SaveSlices::slice(qsizetype index) const
{
    const qsizetype from = index * kSliceBytes;
    const qsizetype to = std::min(m_bytes.size(), from + kSliceBytes);
    if (!m_hex)
        return m_bytes.sliced(from, to - from);
    // A slice is a whole number of lines (kSliceBytes is a multiple of 16).
    const qsizetype firstLine = from / kHexBytesPerLine;
    const qsizetype lastLine = (to - 1) / kHexBytesPerLine;
    const qsizetype end = to == m_bytes.size() ? m_hex->size() : m_hex->lineStart(lastLine + 1);
    return m_hex->text(m_hex->lineStart(firstLine), end).toUtf8();
}

} // namespace console
