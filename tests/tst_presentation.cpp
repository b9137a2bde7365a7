// Presentations of a box's content with no window: held bytes as hex lines,
// found by arithmetic from byte offsets, the painter drawing any presentation
// as it draws text, and finding text a slice at a time.
#include "tests/support/TestMain.h"
#include "textview/HexLines.h"
#include "textview/TextPainter.h"
#include "textview/TextSearch.h"
#include "textview/WrappedText.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

using textview::CharWidths;
using textview::HexLines;
using textview::TextPainter;
using textview::TextSearch;
using textview::WrappedText;

namespace {

// Collects each line as hex.text() gives it, so all but the last keep their "\n". With no bytes
// held there is still one line, an empty one, and the list is {""} rather than {}.
QStringList lineTexts(const HexLines &hex)
{
    QStringList lines;
    for (qsizetype line = 0; line < hex.lineCount(); ++line)
        lines.append(hex.text(hex.lineStart(line), hex.lineEnd(line)));
    return lines;
}

} // namespace

// Qt Test runs each private slot by itself, and a slot with a _data partner once for each row of
// it. No state is shared between slots: each builds its own bytes, lines and search, so a new slot
// can go anywhere in the list.
class PresentationTest : public QObject {
    Q_OBJECT
private slots:
    void hexLinesShowOffsetsBytesAndCharacters_data();
    void hexLinesShowOffsetsBytesAndCharacters();
    void hexLinesFitTheWidthInEights_data();
    void hexLinesFitTheWidthInEights();
    void hexPositionsNameTheirByte();
    void hexLinesGrowWithTheBytes();
    void aPresentationIsDrawnAsItsText();
    void searchFindsRoundTheText_data();
    void searchFindsRoundTheText();
    void searchKeepsItsPlaceWhenTheFrontIsReplaced();
};

// Positions in ok: "OK" at 0, "one" at 3, "ok" at 8, "two" at 11, "OK" at 16, "three" at 19, 26
// characters in all. A forward search accepts a match that begins at from or later; a backward one
// accepts a match that ends at from or earlier. Each goes on round the other end before it gives
// up with -1.
void PresentationTest::searchFindsRoundTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<qsizetype>("found");
    const QString ok = QStringLiteral("OK one\r\nok two\r\nOK three\r\n");
    // Slices of 2 × the needle's length: every match here straddles some slice's end.
    QTest::newRow("first, from the start")
        << ok << QStringLiteral("ok") << qsizetype(0) << false << false << qsizetype(0);
    QTest::newRow("next, past a match") << ok << QStringLiteral("ok") << qsizetype(1) << false << false << qsizetype(8);
    QTest::newRow("a match where the search begins")
        << ok << QStringLiteral("two") << qsizetype(11) << false << false << qsizetype(11);
    QTest::newRow("forward wraps to the start")
        << ok << QStringLiteral("one") << qsizetype(20) << false << false << qsizetype(3);
    // The "OK" at 16 begins at from and ends at 18, so a backward search passes over it and takes
    // the one at 8, which ends at 10. The next row puts from at that very end, 10, and still gets
    // 8.
    QTest::newRow("previous, ending before from")
        << ok << QStringLiteral("ok") << qsizetype(16) << true << false << qsizetype(8);
    QTest::newRow("previous ends right at from")
        << ok << QStringLiteral("ok") << qsizetype(10) << true << false << qsizetype(8);
    QTest::newRow("backward wraps to the end")
        << ok << QStringLiteral("three") << qsizetype(2) << true << false << qsizetype(19);
    QTest::newRow("case sensitive skips the others")
        << ok << QStringLiteral("ok") << qsizetype(0) << false << true << qsizetype(8);
    QTest::newRow("case sensitive, backward")
        << ok << QStringLiteral("OK") << qsizetype(8) << true << true << qsizetype(0);
    QTest::newRow("not there") << ok << QStringLiteral("four") << qsizetype(5) << false << false << qsizetype(-1);
    QTest::newRow("not there, backward") << ok << QStringLiteral("four") << qsizetype(5) << true << false
                                         << qsizetype(-1);
    // "one" covers 3 to 5 and from is 4, inside it. After wrapping, the search must therefore read
    // a little past from: stopping exactly there would see only "o" and miss the match.
    QTest::newRow("the only match is behind the caret")
        << ok << QStringLiteral("one") << qsizetype(4) << false << false << qsizetype(3);
    QTest::newRow("Chinese, across a wrap") << QStringLiteral("信道 11，信道 12") << QStringLiteral("信道")
                                            << qsizetype(1) << false << false << qsizetype(6);
    QTest::newRow("longer than the text")
        << QStringLiteral("ab") << QStringLiteral("abc") << qsizetype(0) << false << false << qsizetype(-1);
    QTest::newRow("an empty text") << QString() << QStringLiteral("a") << qsizetype(0) << true << false
                                   << qsizetype(-1);
}

// The result must not depend on how the work is cut up, so each row runs with three budgets. 1 is
// less than most needles here and must still make progress, 5 takes several steps, and 1 << 20 is
// more than any of the texts. step() returns true while there is more to look at, and found() is
// read only once it has returned false.
void PresentationTest::searchFindsRoundTheText()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(qsizetype, from);
    QFETCH(bool, backward);
    QFETCH(bool, caseSensitive);
    QFETCH(qsizetype, found);
    for (const qsizetype budget : {qsizetype(1), qsizetype(5), qsizetype(1 << 20)}) {
        TextSearch search;
        search.start({needle, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive, backward}, from);
        int steps = 0;
        while (search.step(text, budget))
            QVERIFY2(++steps < 1000, "the search never ends");
        QCOMPARE(search.found(), found);
    }
}

// Bytes keep arriving while a search runs, and the receive limit replaces the
// oldest text by its notice: the search goes on from where it was.
void PresentationTest::searchKeepsItsPlaceWhenTheFrontIsReplaced()
{
    // The target begins at 200. Replacing the first 100 characters by a notice of 10 moves it to
    // 200 - 100 + 10 = 110, the position expected below. The search has by then looked only at
    // text that the replacement removes.
    QString text = QString(200, u'x') + QStringLiteral("target") + QString(100, u'y');
    TextSearch search;
    search.start({QStringLiteral("target"), Qt::CaseSensitive, false}, 50);
    QVERIFY(search.step(text, 20)); // looked at 50..70
    text.replace(0, 100, QStringLiteral("[notice]\r\n"));
    // Takes the number of characters removed and the number put in their place. It is called after
    // the text has changed and before the next step(), because the search keeps positions in the
    // text and would otherwise go on from a place that has moved by 90.
    search.frontReplaced(100, 10);
    while (search.step(text, 20)) { }
    QCOMPARE(search.found(), 110);
    QCOMPARE(QStringView(text).sliced(search.found(), 6), QStringLiteral("target"));

    // Text that arrives while the search is in the part before the end is searched too.
    QString growing(100, u'x');
    // Starting again on the same object discards the earlier result. The text has 100 characters
    // now; "...late" comes after the first step, which puts the match at 103. It is found only if
    // each step goes by the length of the text it is given, not by the length at the start.
    search.start({QStringLiteral("late"), Qt::CaseSensitive, false}, 10);
    QVERIFY(search.step(growing, 30));
    growing += QStringLiteral("...late");
    while (search.step(growing, 30)) { }
    QCOMPARE(search.found(), 103);
}

void PresentationTest::hexLinesShowOffsetsBytesAndCharacters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("perLine");
    QTest::addColumn<qint64>("firstOffset");
    QTest::addColumn<QStringList>("lines");
    // What follows the first byte of a line of eight: seven missing bytes at three columns each,
    // 21, and the gap of two before the characters. The characters thus begin in column 35 however
    // few bytes the line has.
    const QString gap23(23, u' ');
    QTest::newRow("nothing held") << QByteArray() << 8 << qint64(0) << QStringList{QString()};
    QTest::newRow("one byte") << QByteArray("A") << 8 << qint64(0)
                              << QStringList{QStringLiteral("00000000  41") + gap23 + u'A'};
    // The explicit length of 9 keeps the closing NUL, where the constructor would otherwise stop.
    // A line ends in "\n" only when another follows it, so the last one has none even when it is
    // full.
    QTest::newRow("a full line, then one byte")
        << QByteArray("AT\r\nOK\r\n\0", 9) << 8 << qint64(0)
        << QStringList{QStringLiteral("00000000  41 54 0D 0A 4F 4B 0D 0A  AT..OK..\n"),
                       QStringLiteral("00000008  00") + gap23 + u'.'};
    QTest::newRow("two groups") << QByteArray("0123456789:;<=>?") << 16 << qint64(0)
                                << QStringList{QStringLiteral(
                                       "00000000  30 31 32 33 34 35 36 37  38 39 3A 3B 3C 3D 3E 3F  0123456789:;<=>?")};
    // Bytes 20 to 7E stand for themselves among the characters and the rest show as a dot. 20 and
    // 7E are the two ends of that range, and 1F and 7F lie just outside it.
    QTest::newRow("what is printable") << QByteArray("\x00\x1f\x20\x7e\x7f\x80\xff", 7) << 8 << qint64(0)
                                       << QStringList{QStringLiteral("00000000  00 1F 20 7E 7F 80 FF     .. ~...")};
    QTest::newRow("the last line partly filled")
        << QByteArray("0123456789") << 8 << qint64(0)
        << QStringList{QStringLiteral("00000000  30 31 32 33 34 35 36 37  01234567\n"),
                       QStringLiteral("00000008  38 39                    89")};
    QTest::newRow("bytes dropped before the first held")
        << QByteArray("abcdefghij") << 8 << qint64(0x100)
        << QStringList{QStringLiteral("00000100  61 62 63 64 65 66 67 68  abcdefgh\n"),
                       QStringLiteral("00000108  69 6A                    ij")};
    // The second line's offset is FFFFFFF8 + 8 = 100000000, nine digits, so eight no longer do.
    // The first line would still fit in eight but gets twelve too: the offset has one width for
    // the whole text, which keeps the columns aligned and line starts computable.
    QTest::newRow("past 4 GiB, twelve digits")
        << QByteArray("abcdefghij") << 8 << qint64(0xFFFFFFF8)
        << QStringList{QStringLiteral("0000FFFFFFF8  61 62 63 64 65 66 67 68  abcdefgh\n"),
                       QStringLiteral("000100000000  69 6A                    ij")};
}

void PresentationTest::hexLinesShowOffsetsBytesAndCharacters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, perLine);
    QFETCH(qint64, firstOffset);
    QFETCH(QStringList, lines);
    HexLines hex(bytes, 1.0);
    hex.setBytesPerLine(perLine);
    hex.setFirstOffset(firstOffset);
    QCOMPARE(lineTexts(hex), lines);
    // The text asked for as one range must equal the lines put together, so ranges that cross line
    // ends are covered too.
    QCOMPARE(hex.text(0, hex.size()), lines.join(QString()));
    for (qsizetype line = 0; line < hex.lineCount(); ++line) {
        QCOMPARE(hex.lineAt(hex.lineStart(line)), line);
        // The content end leaves out the line break: endsWith() counts as 1 on lines that have one
        // and as 0 on the last.
        QCOMPARE(hex.lineContentEnd(line) - hex.lineStart(line), lines[line].size() - lines[line].endsWith(u'\n'));
    }
}

// 33 is eight times three for the digits and their spaces, one more for the gap after a group, and
// eight characters. Sixteen bytes need 10 + 2 * 33 = 76. Below 43 not even one group fits, but the
// line still keeps eight bytes, never none.
void PresentationTest::hexLinesFitTheWidthInEights_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("perLine");
    // One cell a pixel: the offset and its gap take 10, each eight bytes 33.
    QTest::newRow("room for eight exactly") << 43.0 << 8;
    QTest::newRow("less than eight need") << 20.0 << 8;
    QTest::newRow("a cell short of sixteen") << 75.0 << 8;
    QTest::newRow("sixteen exactly") << 76.0 << 16;
    QTest::newRow("wide") << 800.0 << 184; // 23 eights: 769 of 800
}

void PresentationTest::hexLinesFitTheWidthInEights()
{
    QFETCH(qreal, width);
    QFETCH(int, perLine);
    const QByteArray none;
    HexLines hex(none, 1.0);
    hex.fitWidth(width);
    QCOMPARE(hex.bytesPerLine(), perLine);
}

// Selecting, finding and switching presentations go from a position to its
// byte and back: every column of a byte names it, and a byte's position is
// its first hex digit.
void PresentationTest::hexPositionsNameTheirByte()
{
    QByteArray bytes;
    // The values pass 127, for example 19 * 7 = 133, and wrap after 255. That is why the
    // comparison below casts to unsigned char: a signed char would give -123 for the digits "85".
    for (int i = 0; i < 40; ++i)
        bytes.append(char(i * 7));
    HexLines hex(bytes, 1.0);
    // Forty bytes make two full lines and one of eight, so the columns are also checked on a line
    // whose second group is empty.
    hex.setBytesPerLine(16);
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const qsizetype position = hex.positionOfByte(index);
        QCOMPARE(hex.byteAt(position), index);
        QCOMPARE(hex.byteAt(position + 1), index); // its second digit
        const QString digits = hex.text(position, position + 2);
        QCOMPARE(digits.toInt(nullptr, 16), static_cast<unsigned char>(bytes[index]));
        const qsizetype line = hex.lineAt(position);
        QCOMPARE(line, index / 16);
        const qsizetype character = hex.lineStart(line) + 10 + 2 * 25 + index % 16;
        QCOMPARE(hex.byteAt(character), index);
    }
}

// Bytes arriving while the hex view is shown: the lines already full stay as
// they were, the last one fills, and new lines follow.
void PresentationTest::hexLinesGrowWithTheBytes()
{
    QByteArray bytes;
    // hex is built while bytes is empty and must show what is appended later, so it reads the
    // caller's array instead of keeping its own copy. The array has to outlive it.
    HexLines hex(bytes, 1.0);
    hex.setBytesPerLine(8);
    QString before;
    for (int i = 0; i < 30; ++i) {
        bytes.append(char('a' + i % 26));
        const QString now = hex.text(0, hex.size());
        // Compares only the part up to the last line break, the lines that were already full.
        // While there is no break lastIndexOf() gives -1, the prefix is empty and the check
        // passes.
        QVERIFY2(now.startsWith(before.left(before.lastIndexOf(u'\n') + 1)), qPrintable(now));
        // With i = 7 the eight bytes fill one line and no empty line follows; the ninth, i = 8,
        // begins the second.
        QCOMPARE(hex.lineCount(), i / 8 + 1);
        QCOMPARE(hex.byteAt(hex.size() - 1), i);
        before = now;
    }
}

// The painter draws whatever presents the lines: hex lines computed from the
// bytes give the same pixels as their text laid out, with the selection and a
// part of the viewport repainted alone.
void PresentationTest::aPresentationIsDrawnAsItsText()
{
    QFont fixed(QStringLiteral("DejaVu Sans Mono"), 9);
    fixed.setStyleHint(QFont::Monospace);
    // Kerning would move glyphs by their neighbours, while hex cells all have the same width.
    fixed.setKerning(false);
    const CharWidths widths(fixed);
    const QFontMetrics metrics(fixed);
    const QByteArray bytes("AT+CH=11\r\nOK\r\n\x00\xff\x7f{\"a\":1}");
    HexLines hex(bytes, widths.advance(U'0'));
    // The font asked for may be missing and replaced by a proportional one, so a sample of
    // characters is measured first. The loop runs over the literal's array, closing zero included,
    // hence the test for c != 0.
    for (const char32_t c : U" .0AT+{}\"")
        if (c != 0 && widths.advance(c) != widths.advance(U'0'))
            QSKIP("no fixed-pitch font here: the text's advances would differ from the hex cells");
    hex.setBytesPerLine(8);
    WrappedText text(&widths);
    text.setText(hex.text(0, hex.size()));
    QCOMPARE(text.lineCount(), hex.lineCount());

    // Paints onto a fresh white image through the common base type, with the same font widths,
    // view and selection for both presentations. Any difference in pixels then comes from the
    // lines themselves.
    const auto draw = [&](const textview::DisplayLines &lines, const QRegion &region) {
        QImage image(400, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TextPainter drawn(&lines);
        drawn.setCharWidths(&widths);
        TextPainter::View view;
        view.lineHeight = metrics.lineSpacing();
        view.ascent = metrics.ascent();
        view.marginLeft = 2;
        view.width = image.width();
        // Within a line: one that runs on to the next leaves the hex offsets unselected.
        view.selectionStart = 5;
        view.selectionEnd = 30;
        drawn.paint(painter, region, QPalette(), view);
        return image;
    };
    const QRegion all(0, 0, 400, 80);
    const QImage fromHex = draw(hex, all);
    QCOMPARE(fromHex, draw(text, all));
    // An empty region paints nothing. Without this check two blank images would compare equal
    // above and the test would prove nothing.
    QVERIFY(fromHex != draw(hex, QRegion()));
    // The region begins and ends away from the image's sides, so a partial repaint has to place
    // its text as a full one does.
    const QRegion part(30, 0, 90, 80);
    QCOMPARE(draw(hex, part), draw(text, part));
}

KELVARO_TEST_MAIN(PresentationTest)
#include "tst_presentation.moc"
