// Checksums appended to a command: the simple sums and the catalogue CRCs
// that devices use, and a CRC given by its parameters, computed by Boost.CRC.
// Written after the command as bytes (either byte order) or as hex text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <utility>

namespace commands {

enum class ChecksumKind {
    Sum8, // the bytes' sum, its low byte
    Xor8, // the bytes XORed together
    Crc8Smbus, // CRC-8/SMBUS: poly 0x07
    Crc16Modbus, // CRC-16/MODBUS: poly 0x8005 reflected, init 0xFFFF
    Crc16CcittFalse, // CRC-16/CCITT-FALSE: poly 0x1021, init 0xFFFF
    Crc32, // CRC-32 (ISO-HDLC)
    Custom, // CrcParameters
};

// A CRC as the catalogues give it (Rocksoft's model). Widths of 8, 16 and 32 bits.
struct CrcParameters {
    int width = 16;
    quint32 polynomial = 0x1021;
    quint32 init = 0;
    bool reflectIn = false;
    bool reflectOut = false;
    quint32 xorOut = 0;

    friend bool operator==(const CrcParameters &, const CrcParameters &) = default;
};

enum class ChecksumForm {
    BytesBigEndian, // the high byte first
    BytesLittleEndian, // the low byte first, as Modbus sends its CRC
    HexText, // upper-case hex digits, two per byte, high first
};

struct ChecksumSpec {
    ChecksumKind kind = ChecksumKind::Sum8;
    CrcParameters custom; // of Custom
    ChecksumForm form = ChecksumForm::BytesBigEndian;
    qsizetype from = 0; // the range of the command it covers
    // One past its last byte; below zero counted from the end: -1 the
    // command's end, -2 all but its last byte (the '*' of an NMEA sentence).
    qsizetype to = -1;

    friend bool operator==(const ChecksumSpec &, const ChecksumSpec &) = default;
};

// How many bits the checksum has; 0 for a custom width that is not offered.
int checksumWidth(const ChecksumSpec &spec);
// The value over data; nothing, with *why, for parameters that are no CRC offered.
std::optional<quint32> checksumOf(const ChecksumSpec &spec, QByteArrayView data, QString *why = nullptr);
// The bytes of a command of size bytes that the spec's range covers, as
// [first, second); nothing, with *why, where the range lies outside it.
std::optional<std::pair<qsizetype, qsizetype>> checksumRange(const ChecksumSpec &spec, qsizetype size,
                                                             QString *why = nullptr);
// The command with its checksum after it, over the spec's range; nothing,
// with *why, where the range lies outside the command or the spec cannot be
// computed.
std::optional<QByteArray> withChecksum(const QByteArray &command, const ChecksumSpec &spec, QString *why = nullptr);

} // namespace commands
