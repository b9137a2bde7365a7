// The checksums a command can carry: each against its catalogue check value
// for "123456789", a CRC given by its parameters, bad parameters, and the
// forms and ranges in which one is appended.
#include "commands/Checksums.h"
#include "tests/support/TestMain.h"

using commands::ChecksumForm;
using commands::ChecksumKind;
using commands::ChecksumSpec;
using commands::CrcParameters;

// Feeds tables of checksum specs to checksumOf and withChecksum and compares the results with
// fixed expected values. Each _data slot fills rows, and the slot of the same name fetches them by
// column name, one row at a time; the declarations here let specs and parameters travel as
// columns. A success comes back as a filled optional, a refusal as nullopt with its reason written
// through a pointer. The class has no fields, so no state passes between rows.
Q_DECLARE_METATYPE(ChecksumSpec)
Q_DECLARE_METATYPE(CrcParameters)

class ChecksumsTest : public QObject {
    Q_OBJECT

private slots:
    void eachGivesItsCheckValue_data();
    void eachGivesItsCheckValue();
    void parametersThatAreNoCrcAreRefused_data();
    void parametersThatAreNoCrcAreRefused();
    void appendedInEachFormOverItsRange_data();
    void appendedInEachFormOverItsRange();
};

namespace {

// Form and range stay at the defaults of ChecksumSpec, and the rows depend on those: the whole
// input is covered and, when appended, the high byte goes first.
ChecksumSpec of(ChecksumKind kind)
{
    ChecksumSpec spec;
    spec.kind = kind;
    return spec;
}

ChecksumSpec custom(CrcParameters parameters)
{
    ChecksumSpec spec;
    spec.kind = ChecksumKind::Custom;
    spec.custom = parameters;
    return spec;
}

} // namespace

void ChecksumsTest::eachGivesItsCheckValue_data()
{
    QTest::addColumn<ChecksumSpec>("spec");
    QTest::addColumn<quint32>("check");
    QTest::newRow("SUM8") << of(ChecksumKind::Sum8) << quint32(0xDD);
    QTest::newRow("XOR8") << of(ChecksumKind::Xor8) << quint32(0x31);
    QTest::newRow("CRC-8/SMBUS") << of(ChecksumKind::Crc8Smbus) << quint32(0xF4);
    QTest::newRow("CRC-16/MODBUS") << of(ChecksumKind::Crc16Modbus) << quint32(0x4B37);
    QTest::newRow("CRC-16/CCITT-FALSE") << of(ChecksumKind::Crc16CcittFalse) << quint32(0x29B1);
    QTest::newRow("CRC-32") << of(ChecksumKind::Crc32) << quint32(0xCBF43926);
    // Given by parameters: the catalogue's own entries.
    QTest::newRow("CRC-16/XMODEM by parameters") << custom({16, 0x1021, 0, false, false, 0}) << quint32(0x31C3);
    // The polynomial is written unreflected, 0x8005, although both flags are true; the result must
    // equal that of the built-in kind above.
    QTest::newRow("CRC-16/MODBUS by parameters") << custom({16, 0x8005, 0xFFFF, true, true, 0}) << quint32(0x4B37);
    QTest::newRow("CRC-8/MAXIM by parameters") << custom({8, 0x31, 0, true, true, 0}) << quint32(0xA1);
    QTest::newRow("CRC-32/MPEG-2 by parameters")
        << custom({32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0}) << quint32(0x0376E6E7);
    // Differs from the row above only in the last parameter, which is XORed into the final value:
    // 0x0376E6E7 ^ 0xFFFFFFFF = 0xFC891918.
    QTest::newRow("CRC-32/BZIP2 by parameters")
        << custom({32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF}) << quint32(0xFC891918);
}

void ChecksumsTest::eachGivesItsCheckValue()
{
    QFETCH(ChecksumSpec, spec);
    QFETCH(quint32, check);
    QCOMPARE(commands::checksumOf(spec, "123456789"), std::optional<quint32>(check));
}

void ChecksumsTest::parametersThatAreNoCrcAreRefused_data()
{
    QTest::addColumn<CrcParameters>("parameters");
    QTest::addColumn<QString>("why");
    // Each row breaks one rule and keeps the others, so the wording looked for belongs to that
    // rule: 0x80F is odd and fits 12 bits, which leaves only the width to refuse.
    QTest::newRow("width 12") << CrcParameters{12, 0x80F, 0, false, false, 0} << QStringLiteral("8、16 或 32");
    QTest::newRow("a polynomial wider than the CRC")
        << CrcParameters{8, 0x107, 0, false, false, 0} << QStringLiteral("8 位之内");
    QTest::newRow("an even polynomial") << CrcParameters{16, 0x1020, 0, false, false, 0} << QStringLiteral("奇数");
    QTest::newRow("an init wider than the CRC")
        << CrcParameters{16, 0x1021, 0x10000, false, false, 0} << QStringLiteral("16 位之内");
}

void ChecksumsTest::parametersThatAreNoCrcAreRefused()
{
    QFETCH(CrcParameters, parameters);
    QFETCH(QString, why);
    QString said;
    QCOMPARE(commands::checksumOf(custom(parameters), "123456789", &said), std::nullopt);
    QVERIFY2(said.contains(why), qPrintable(said));
    QCOMPARE(commands::withChecksum("AT", custom(parameters), &said), std::nullopt);
}

void ChecksumsTest::appendedInEachFormOverItsRange_data()
{
    QTest::addColumn<ChecksumSpec>("spec");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("sent");
    ChecksumSpec modbus = of(ChecksumKind::Crc16Modbus);
    // The CRC value is 0x0BC4, so it goes out as C4 0B. The row uses fromHex because a QByteArray
    // made from a plain literal would end at the first zero byte.
    modbus.form = ChecksumForm::BytesLittleEndian;
    // A Modbus request, read holding registers 0..1 of unit 1: its CRC is C4 0B, low byte first.
    QTest::newRow("Modbus, low byte first")
        << modbus << QByteArray::fromHex("010300000002") << QByteArray::fromHex("010300000002C40B");
    ChecksumSpec big = of(ChecksumKind::Crc16CcittFalse);
    QTest::newRow("high byte first") << big << QByteArray("123456789") << QByteArray("123456789\x29\xB1");
    ChecksumSpec text = of(ChecksumKind::Crc32);
    text.form = ChecksumForm::HexText;
    QTest::newRow("as hex text") << text << QByteArray("123456789") << QByteArray("123456789CBF43926");
    ChecksumSpec range = of(ChecksumKind::Sum8);
    range.from = 1; // after a start byte
    // The end is exclusive: 1 to 10 covers indices 1 to 9 of the ten bytes. With '$' (0x24)
    // counted in, the sum would be 0x201 and the byte 0x01.
    range.to = 10;
    QTest::newRow("over a range") << range << QByteArray("$123456789") << QByteArray("$123456789\xDD");
    // NMEA's *hh covers what stands between '$' and '*': from 1, to all but the last byte.
    ChecksumSpec nmea = of(ChecksumKind::Xor8);
    nmea.form = ChecksumForm::HexText;
    nmea.from = 1;
    // A negative end is added to the size plus one: 9 + 1 - 2 = 8, which leaves out the '*' at
    // index 8. The XOR of GPGGA,1 is 0x4B.
    nmea.to = -2;
    QTest::newRow("NMEA: counted from the end") << nmea << QByteArray("$GPGGA,1*") << QByteArray("$GPGGA,1*4B");
    // A range the command does not have is refused, not clamped into a meaningless byte.
    ChecksumSpec past = of(ChecksumKind::Xor8);
    past.from = 5;
    past.to = 50;
    QTest::newRow("a range past the end") << past << QByteArray("ABCD") << QByteArray();
    ChecksumSpec backwards = of(ChecksumKind::Sum8);
    backwards.from = 3;
    backwards.to = 1;
    QTest::newRow("a range that ends before it begins") << backwards << QByteArray("ABCD") << QByteArray();
    ChecksumSpec beforeStart = of(ChecksumKind::Sum8);
    // On four bytes, -6 resolves to 4 + 1 - 6 = -1, before the first byte.
    beforeStart.to = -6;
    QTest::newRow("counted back past the start") << beforeStart << QByteArray("ABCD") << QByteArray();
}

// An empty sent is a refusal, which names the command's size.
void ChecksumsTest::appendedInEachFormOverItsRange()
{
    QFETCH(ChecksumSpec, spec);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, sent);
    QString why;
    const std::optional<QByteArray> appended = commands::withChecksum(command, spec, &why);
    if (sent.isEmpty()) {
        QCOMPARE(appended, std::nullopt);
        QVERIFY2(why.contains(QStringLiteral("不在 %1 字节的命令之内").arg(command.size())), qPrintable(why));
    } else {
        QCOMPARE(appended, std::optional<QByteArray>(sent));
    }
}

KELVARO_TEST_MAIN(ChecksumsTest)
#include "tst_checksums.moc"
