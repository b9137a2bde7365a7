// Text in an encoding and back: bytes that arrive in pieces decode whole, bytes
// that form no character show as replacements, and what an encoding cannot
// hold is named.
#include "base/TextCodec.h"
#include "tests/support/TestMain.h"

using base::StreamDecoder;
using base::TextCodec;

namespace {

// Windows converts only through its own code page (936 under Wine's zh_CN):
// rows of other encodings have nothing to test there.
#define SKIP_WITHOUT_CODEC(codec)                                                                                      \
    do {                                                                                                               \
        if (TextCodec(codec).name() != (codec))                                                                        \
            QSKIP("this system converts no text of that encoding");                                                    \
    } while (false)

} // namespace

// Checks TextCodec and StreamDecoder on encodings chosen by name, one table row at a time.
// Encoding is checked for its bytes and for the characters it reports as lost; decoding is checked
// whole and in pieces, and both must give the same text. completePrefix is tested by itself, as
// the count of leading bytes that need no further input. Each test first skips its row if the
// system lacks the encoding, then builds its own codec, so nothing is shared between rows.
class CodecTest : public QObject {
    Q_OBJECT
private slots:
    void completePrefixFindsTheUnfinishedCharacter_data();
    void completePrefixFindsTheUnfinishedCharacter();
    void encodeNamesWhatItCannotHold_data();
    void encodeNamesWhatItCannotHold();
    void bytesThatFormNoCharacterShowAsReplacements_data();
    void bytesThatFormNoCharacterShowAsReplacements();
    void splitCharactersDecodeWhole_data();
    void splitCharactersDecodeWhole();
};

void CodecTest::completePrefixFindsTheUnfinishedCharacter_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("bytes");
    // The prefix is the number of bytes that can be decoded now; what follows it may still become
    // a character. Bytes that can no longer do so count as complete, or a decoder waiting for the
    // rest would hold them forever.
    QTest::addColumn<int>("prefix");
    QTest::newRow("utf8 ascii") << QByteArray("UTF-8") << QByteArray("AB") << 2;
    QTest::newRow("utf8 whole 3-byte") << QByteArray("UTF-8") << QByteArray("A\xe4\xbd\xa0") << 4;
    QTest::newRow("utf8 lead of 3") << QByteArray("UTF-8") << QByteArray("A\xe4") << 1;
    QTest::newRow("utf8 two of 3") << QByteArray("UTF-8") << QByteArray("A\xe4\xbd") << 1;
    QTest::newRow("utf8 three of 4") << QByteArray("UTF-8") << QByteArray("\xf0\x9f\x98") << 0;
    QTest::newRow("utf8 lead of 2") << QByteArray("UTF-8") << QByteArray("\xc3") << 0;
    QTest::newRow("utf8 invalid lead") << QByteArray("UTF-8") << QByteArray("A\xff") << 2;
    QTest::newRow("utf8 overlong start") << QByteArray("UTF-8") << QByteArray("\xc0") << 1;
    // After E0 the second byte must be A0 to BF, and after ED it must be 80 to 9F, so this pair
    // and the next row's are already known to be bad and are not held back.
    QTest::newRow("utf8 bad second byte") << QByteArray("UTF-8") << QByteArray("\xe0\x80") << 2;
    QTest::newRow("utf8 surrogate start") << QByteArray("UTF-8") << QByteArray("\xed\xa0") << 2;
    QTest::newRow("utf8 stray continuation") << QByteArray("UTF-8") << QByteArray("\x80\x80") << 2;
    QTest::newRow("gbk whole") << QByteArray("GBK") << QByteArray("A\xc4\xe3") << 3;
    QTest::newRow("gbk lead only") << QByteArray("GBK") << QByteArray("A\xc4") << 1;
    QTest::newRow("gbk ascii-range trail") << QByteArray("GBK") << QByteArray("\x81\x40\x81") << 2;
    // E3 could also be a lead byte, so pairing has to run from the front: C4 E3 is whole and BA
    // waits, which gives 2.
    QTest::newRow("gbk trail looks like lead") << QByteArray("GBK") << QByteArray("\xc4\xe3\xba") << 2;
    QTest::newRow("gb18030 three of four") << QByteArray("GB18030") << QByteArray("A\x81\x30\x81") << 1;
    QTest::newRow("gb18030 whole four") << QByteArray("GB18030") << QByteArray("\x81\x30\x81\x30") << 4;
    QTest::newRow("latin1 any") << QByteArray("ISO-8859-1") << QByteArray("\xe4") << 1;
}

void CodecTest::completePrefixFindsTheUnfinishedCharacter()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, bytes);
    QFETCH(int, prefix);
    // The skip stands in the test and not in the _data slot, so it drops this one row and leaves
    // the rows of other encodings running.
    SKIP_WITHOUT_CODEC(codec);
    QCOMPARE(TextCodec(codec).completePrefix(bytes), prefix);
}

void CodecTest::encodeNamesWhatItCannotHold_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("lost");
    const QString mixed = QStringLiteral("中文€😀é");
    QTest::newRow("utf-8 holds everything") << QByteArray("UTF-8") << mixed << mixed.toUtf8() << QString();
    QTest::newRow("gbk lacks the emoji") << QByteArray("GBK") << mixed << QByteArray("\xd6\xd0\xce\xc4\x80?\xa8\xa6")
                                         << QStringLiteral("😀");
    QTest::newRow("gbk holds chinese and ascii")
        << QByteArray("GBK") << QStringLiteral("AT 串口") << QByteArray("AT \xb4\xae\xbf\xda") << QString();
    // A lost character is listed once, in order of first appearance: the second € adds nothing, so
    // the list is €中. The bytes of a row with losses are not compared.
    QTest::newRow("latin-1 substitutes without an error")
        << QByteArray("ISO-8859-1") << QStringLiteral("é€中€") << QByteArray("\xe9???") << QStringLiteral("€中");
    // On Windows a code page other than the system's own goes through the system's conversion both ways.
    QTest::newRow("a code page not the system's")
        << QByteArray("CP1252") << QStringLiteral("café €") << QByteArray("caf\xe9 \x80") << QString();
    QTest::newRow("a code page not the system's, lacking a character")
        << QByteArray("CP1252") << QStringLiteral("café 中") << QByteArray() << QStringLiteral("中");
    QTest::newRow("empty") << QByteArray("GBK") << QString() << QByteArray() << QString();
}

void CodecTest::encodeNamesWhatItCannotHold()
{
    QFETCH(QByteArray, codec);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lost);
    SKIP_WITHOUT_CODEC(codec);
    const TextCodec converter(codec);
    // No row expects this text: encode has to write the list even when nothing is lost, otherwise
    // it stays and the comparison fails.
    QString found = QStringLiteral("not set");
    const QByteArray encoded = converter.encode(text, &found);
    QCOMPARE(found, lost);
    if (lost.isEmpty()) // what stands for a lost character is the converter's own
        QCOMPARE(encoded, bytes);
    QCOMPARE(converter.encode(QStringLiteral("ok"), &found), QByteArray("ok")); // nothing carried over
    QCOMPARE(found, QString());
}

void CodecTest::bytesThatFormNoCharacterShowAsReplacements_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QString bad(QChar::ReplacementCharacter);
    // CR is below 40, the lowest GBK trail byte, so C4 cannot pair with it: C4 alone is replaced
    // and the line end survives.
    QTest::newRow("gbk lead byte before a line end")
        << QByteArray("GBK") << QByteArray("\x58\xc4\r\n") << QStringLiteral("X") + bad + QStringLiteral("\r\n");
    QTest::newRow("gbk lead byte before a space")
        << QByteArray("GBK") << QByteArray("\x5b\x81 \x5d") << QStringLiteral("[") + bad + QStringLiteral(" ]");
    QTest::newRow("gbk characters around it") << QByteArray("GBK") << QByteArray("\xb4\xae\x81\x0a\xbf\xda")
                                              << QStringLiteral("串") + bad + QStringLiteral("\n口");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape before it.
    QTest::newRow("utf-8 byte that is no character") << QByteArray("UTF-8")
                                                     << QByteArray("a\xff"
                                                                   "b")
                                                     << QStringLiteral("a") + bad + QStringLiteral("b");
}

// On a Windows with code page 936 as on Linux: the view shows a replacement
// for each such byte, so that nothing received vanishes from sight.
void CodecTest::bytesThatFormNoCharacterShowAsReplacements()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    SKIP_WITHOUT_CODEC(codec);
    const TextCodec textCodec(codec);
    QCOMPARE(textCodec.decode(bytes), shown);
    StreamDecoder decoder(textCodec);
    QString text;
    // The view points at a loop variable that lives for one pass, so the decoder has to copy a
    // byte it holds back.
    for (const char byte : bytes)
        decoder.decodeAppend(QByteArrayView(&byte, 1), text);
    QCOMPARE(text, shown);
    // 0xFF is no GBK byte; ICU's table gives it a private character, Windows
    // none: either way it shows.
    if (codec == "GBK")
        QCOMPARE(textCodec.decode("[\xff]").size(), 3);
}

void CodecTest::splitCharactersDecodeWhole_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("bytes");
    const QString mixed = QStringLiteral("AT+GETCFG 你好，世界 \U0001F600 ok\r\n");
    QTest::newRow("utf8 text") << QByteArray("UTF-8") << mixed.toUtf8();
    // E4 is cut short by B, E4 BD by C, and FF and 80 form nothing; splitting the input must not
    // change how many replacements appear.
    QTest::newRow("utf8 invalid split") << QByteArray("UTF-8")
                                        << QByteArray("x\xe4"
                                                      "B\xe4\xbd"
                                                      "C\xff\x80"
                                                      "D");
    // This encode runs before the test can skip, even where the system has no GBK; the bytes then
    // go unused. The emoji of the mixed text is absent because GBK cannot hold it.
    QTest::newRow("gbk text") << QByteArray("GBK") << TextCodec("GBK").encode(QStringLiteral("串口 数据位 ok"));
    QTest::newRow("gb18030 four-byte") << QByteArray("GB18030") << TextCodec("GB18030").encode(mixed);
}

void CodecTest::splitCharactersDecodeWhole()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, bytes);
    SKIP_WITHOUT_CODEC(codec);
    const TextCodec textCodec(codec);
    // The measure is the codec's own decode, so this test shows that the pieces agree with the
    // whole, not that the text itself is right.
    const QString whole = textCodec.decode(bytes);
    // Cut at every place, and byte by byte: the text is the same.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        // A new decoder for each cut keeps bytes held in one pass out of the next. Cuts at 0 and
        // at the full size give an empty piece, which must change nothing.
        StreamDecoder decoder(textCodec);
        QString text = decoder.decode(QByteArrayView(bytes).first(cut));
        text += decoder.decode(QByteArrayView(bytes).sliced(cut));
        QCOMPARE(text, whole);
        QVERIFY(decoder.pending().isEmpty());
    }
    // Characters of three and four bytes now build up over several calls, which a single cut does
    // not exercise.
    StreamDecoder decoder(textCodec);
    QString text;
    for (const char byte : bytes)
        decoder.decodeAppend(QByteArrayView(&byte, 1), text);
    QCOMPARE(text, whole);
}

KELVARO_TEST_MAIN(CodecTest)
#include "tst_codec.moc"
