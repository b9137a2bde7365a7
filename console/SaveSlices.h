// What 保存接收内容 writes, a slice at a time, so that a save takes memory
// for one slice whatever is held: the bytes as received, or their hex text,
// 16 bytes a line whatever the view shows (built whole, the hex text of a
// few hundred megabytes held took gigabytes). The bytes are a copy taken
// when the save begins: what arrives meanwhile goes into the next save.
#pragma once

#include "textview/HexLines.h"

#include <QByteArray>

#include <optional>

namespace console {

class SaveSlices {
public:
    enum class Kind {
        Bytes,
        Hex
    };
    SaveSlices(QByteArray bytes, Kind kind);
    SaveSlices(const SaveSlices &) = delete; // the hex lines read m_bytes where it is
    SaveSlices &operator=(const SaveSlices &) = delete;

    qsizetype count() const;
    QByteArray slice(qsizetype index) const;

    static constexpr qsizetype kSliceBytes = 1024 * 1024; // of the bytes held
    static constexpr int kHexBytesPerLine = 16;

private:
    const QByteArray m_bytes;
    std::optional<textview::HexLines> m_hex;
};

} // namespace console
