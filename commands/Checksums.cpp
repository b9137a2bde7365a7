/*
 * Computes a checksum over part of a command and returns the command with it appended.
 * withChecksum is the full path: checksumRange turns the spec's from and to into real offsets,
 * checksumOf computes the value over those bytes, and checksumWidth says how many bytes of it to
 * write. The simple sums are looped by hand, while the CRCs go through Boost, with fixed
 * parameters as template arguments and the user's own given at run time. Failures come back as an
 * empty optional, with a translated message in *why if the caller passed one.
 */
#include "commands/Checksums.h"

#include <QCoreApplication>

#include <boost/crc.hpp>

namespace commands {
namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("commands", text);
}

template<typename Crc> quint32 computed(QByteArrayView data)
{
    Crc crc;
    crc.process_bytes(data.data(), static_cast<std::size_t>(data.size()));
    return static_cast<quint32>(crc.checksum());
}

// Bits has to be a compile-time constant for boost::crc_basic, so checksumOf picks the instance by
// a switch on the width. The parameters must already fit in that many bits.
template<int Bits> quint32 custom(const CrcParameters &p, QByteArrayView data)
{
    boost::crc_basic<Bits> crc(p.polynomial, p.init, p.xorOut, p.reflectIn, p.reflectOut);
    crc.process_bytes(data.data(), static_cast<std::size_t>(data.size()));
    return static_cast<quint32>(crc.checksum());
}

// Shifting a 32-bit value by 32 is undefined in C++, so that width gets its mask directly; a width
// of 8 gives (1 << 8) - 1 = 0xFF.
quint32 widthMask(int width)
{
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

} // namespace

int checksumWidth(const ChecksumSpec &spec)
{
    switch (spec.kind) {
    case ChecksumKind::Sum8:
    case ChecksumKind::Xor8:
    case ChecksumKind::Crc8Smbus:
        return 8;
    case ChecksumKind::Crc16Modbus:
    case ChecksumKind::Crc16CcittFalse:
        return 16;
    case ChecksumKind::Crc32:
        return 32;
    case ChecksumKind::Custom:
        return spec.custom.width == 8 || spec.custom.width == 16 || spec.custom.width == 32 ? spec.custom.width : 0;
    }
    return 0;
}

std::optional<quint32> checksumOf(const ChecksumSpec &spec, QByteArrayView data, QString *why)
{
    switch (spec.kind) {
    case ChecksumKind::Sum8: {
        // Kept in eight bits, so the sum wraps: 0xFF followed by 0x02 gives 0x01.
        quint8 sum = 0;
        for (const char c : data)
            sum = static_cast<quint8>(sum + static_cast<quint8>(c));
        return sum;
    }
    case ChecksumKind::Xor8: {
        quint8 x = 0;
        for (const char c : data)
            x ^= static_cast<quint8>(c);
        return x;
    }
    case ChecksumKind::Crc8Smbus:
        return computed<boost::crc_optimal<8, 0x07, 0, 0, false, false>>(data);
    case ChecksumKind::Crc16Modbus:
        return computed<boost::crc_optimal<16, 0x8005, 0xFFFF, 0, true, true>>(data);
    case ChecksumKind::Crc16CcittFalse:
        return computed<boost::crc_optimal<16, 0x1021, 0xFFFF, 0, false, false>>(data);
    case ChecksumKind::Crc32:
        return computed<boost::crc_32_type>(data);
    case ChecksumKind::Custom:
        break;
    }
    const CrcParameters &p = spec.custom;
    const int width = checksumWidth(spec);
    if (width == 0) {
        if (why)
            *why = tr("CRC 的宽度须为 8、16 或 32 位，不是 %1").arg(p.width);
        return std::nullopt;
    }
    const quint32 mask = widthMask(width);
    if ((p.polynomial & ~mask) || (p.init & ~mask) || (p.xorOut & ~mask) || (p.polynomial & 1) == 0) {
        if (why)
            *why = tr("CRC 的多项式、初始值和结果异或值须在 %1 位之内，多项式须为奇数").arg(width);
        return std::nullopt;
    }
    switch (width) {
    case 8:
        return custom<8>(p, data);
    case 16:
        return custom<16>(p, data);
    default:
        return custom<32>(p, data);
    }
}

std::optional<std::pair<qsizetype, qsizetype>> checksumRange(const ChecksumSpec &spec, qsizetype size, QString *why)
{
    // With 10 bytes, a to of -1 becomes 10 and -2 becomes 9. An empty range, with both ends equal,
    // passes; a to that reaches back before the start stays negative and fails the test below.
    const qsizetype to = spec.to < 0 ? size + 1 + spec.to : spec.to;
    if (spec.from >= 0 && spec.from <= to && to <= size)
        return std::pair{spec.from, to};
    if (why)
        *why = tr("校验的范围（from %1，to %2）不在 %3 字节的命令之内").arg(spec.from).arg(spec.to).arg(size);
    return std::nullopt;
}

std::optional<QByteArray> withChecksum(const QByteArray &command, const ChecksumSpec &spec, QString *why)
{
    const std::optional<std::pair<qsizetype, qsizetype>> range = checksumRange(spec, command.size(), why);
    if (!range)
        return std::nullopt;
    const auto [from, to] = *range;
    const std::optional<quint32> value = checksumOf(spec, QByteArrayView(command).sliced(from, to - from), why);
    if (!value)
        return std::nullopt;
    const int bytes = checksumWidth(spec) / 8;
    // Most significant byte first: 0x1234 in 16 bits gives 12 34, which the forms below append as
    // it is, reverse to 34 12, or spell as "1234".
    QByteArray big;
    for (int i = bytes - 1; i >= 0; --i)
        big.append(static_cast<char>((*value >> (8 * i)) & 0xFF));
    switch (spec.form) {
    case ChecksumForm::BytesBigEndian:
        return command + big;
    case ChecksumForm::BytesLittleEndian:
        std::reverse(big.begin(), big.end());
        return command + big;
    case ChecksumForm::HexText:
        return command + big.toHex().toUpper();
    }
    return command + big;
}

} // namespace commands
