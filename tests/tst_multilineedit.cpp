// The receive view's parts: decoding bytes that arrive in pieces, breaking the
// text into display lines, and the view as an editable box.
#include "tests/support/TestMain.h"
#ifdef Q_OS_WIN
#include "tests/support/WindowsNative.h"
#endif
#include "textview/EditModel.h"
#include "textview/MultiLineEdit.h"
#include "textview/MultiLineEditAccessible.h"
#include "textview/TextBoundaries.h"
#include "textview/TextCodec.h"
#include "textview/WrappedText.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QRandomGenerator>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>

using textview::CharWidths;
using textview::MultiLineEdit;
using textview::StreamDecoder;
using textview::TextCodec;
using textview::WrappedText;

namespace {

// Windows converts only through its own code page (936 under Wine's zh_CN):
// rows of other encodings have nothing to test there.
#define SKIP_WITHOUT_CODEC(codec)                                                                                      \
    do {                                                                                                               \
        if (TextCodec(codec).name() != (codec))                                                                        \
            QSKIP("this system converts no text of that encoding");                                                    \
    } while (false)

QStringList lineTexts(const WrappedText &text)
{
    QStringList lines;
    for (qsizetype line = 0; line < text.lineCount(); ++line)
        lines.append(text.text().sliced(text.lineStart(line), text.lineEnd(line) - text.lineStart(line)));
    return lines;
}

std::vector<qsizetype> lineStarts(const WrappedText &text)
{
    std::vector<qsizetype> starts;
    for (qsizetype line = 0; line < text.lineCount(); ++line)
        starts.push_back(text.lineStart(line));
    return starts;
}

QString randomText(QRandomGenerator &random, int length)
{
    static const QString pieces[] = {QStringLiteral("a"),          QStringLiteral("word"), QStringLiteral(" "),
                                     QStringLiteral("\n"),         QStringLiteral("\r\n"), QStringLiteral("\r"),
                                     QStringLiteral("宽字"),       QStringLiteral("\t"),   QStringLiteral("longerword"),
                                     QStringLiteral("\U0001F600"), QStringLiteral("\x01")};
    QString text;
    while (text.size() < length)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

// The window's font, as the console's boxes have it.
QFont windowFont()
{
    QFont font(QStringLiteral("Noto Serif CJK SC"), 9);
    font.setKerning(false);
    return font;
}

// Shows the box in the window's font at size, focused as a user leaves it.
bool showFocused(MultiLineEdit &view, const QSize &size)
{
    view.setFont(windowFont());
    view.resize(size);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    view.activateWindow();
    view.setFocus();
    return QTest::qWaitFor([&] { return view.hasFocus(); });
}

// Whether any installed font has a glyph for c.
bool someFontHas(char32_t c)
{
    static QHash<char32_t, bool> known;
    if (const auto cached = known.constFind(c); cached != known.constEnd())
        return *cached;
    bool found = false;
    for (const QString &family : QFontDatabase::families()) {
        if (QRawFont::fromFont(QFont(family, 9)).supportsCharacter(c)) {
            found = true;
            break;
        }
    }
    known.insert(c, found);
    return found;
}

QImage shown(MultiLineEdit &view)
{
    return view.viewport()->grab().toImage();
}

// What the window shows: the backing store, as incremental painting left it
// (grab() would paint the widget afresh).
QImage onScreen(QWidget &window)
{
    return window.screen()->grabWindow(window.winId()).toImage();
}

// The frame that is due, painted and shown now.
void paintNow(MultiLineEdit &view)
{
    view.flushFrame();
    QCoreApplication::processEvents();
}

// Things a user and a stream do to a view, in steps that each get painted.
using ViewSteps = std::function<void(MultiLineEdit &)>;

void appendInChunks(MultiLineEdit &view, const QString &text, quint32 seed)
{
    QRandomGenerator random(seed);
    const QByteArray bytes = text.toUtf8();
    for (qsizetype done = 0; done < bytes.size();) {
        const qsizetype piece = std::min<qsizetype>(bytes.size() - done, 1 + random.bounded(700));
        view.appendBytes(QByteArrayView(bytes).sliced(done, piece)); // splits characters too
        done += piece;
        view.setSelection(-1, -1);
        view.ensureCaretVisible();
        if (random.bounded(3) == 0) // some pieces apart, the others within one frame
            paintNow(view);
    }
}

// A point just inside the left edge of the character at position.
QPoint pointAt(const MultiLineEdit &view, qsizetype position)
{
    const QRect character = view.characterRect(position);
    return {character.left() + 1, character.center().y()};
}

void press(MultiLineEdit &view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&view, Qt::Key(key), modifiers);
}

QString numberedLines(int count, const QString &filler)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("line %1 %2\n").arg(i).arg(filler.repeated(i % 7));
    return text;
}

} // namespace

class MultiLineEditTest : public QObject {
    Q_OBJECT

private slots:
    void editModelEditsWithoutAWindow_data();
    void editModelEditsWithoutAWindow();
    void caretStopsWithoutAWindow_data();
    void caretStopsWithoutAWindow();
    void completePrefixFindsTheUnfinishedCharacter_data();
    void completePrefixFindsTheUnfinishedCharacter();
    void encodeNamesWhatItCannotHold_data();
    void encodeNamesWhatItCannotHold();
    void pastedTextKeepsItsLineEnds();
    void bytesThatFormNoCharacterShowAsReplacements_data();
    void bytesThatFormNoCharacterShowAsReplacements();
    void splitCharactersDecodeWhole_data();
    void splitCharactersDecodeWhole();
    void linesBreakAtTheWidth_data();
    void linesBreakAtTheWidth();
    void appendingLaysOutAsTheWholeText();
    void editingLaysOutAsTheWholeText();
    void caretPositionsFollowTheAdvances();

    void viewShowsSplitCharactersWhole();
    void viewEditsLikeAnEditBox();
    void viewLeavesEnterToTheWindow();
    void viewScrollsTheCaretIntoSight();
    void everyScriptIsDrawn_data();
    void everyScriptIsDrawn();
    void incrementalPaintingEqualsAFreshPaint_data();
    void incrementalPaintingEqualsAFreshPaint();
    void inputMovesAndSelectsLikeAnEditBox_data();
    void inputMovesAndSelectsLikeAnEditBox();
    void screenReadersReadTheBox();
    void changesAreToldMergedAndBounded_data();
    void changesAreToldMergedAndBounded();
};

void MultiLineEditTest::completePrefixFindsTheUnfinishedCharacter_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("prefix");
    QTest::newRow("utf8 ascii") << QByteArray("UTF-8") << QByteArray("AB") << 2;
    QTest::newRow("utf8 whole 3-byte") << QByteArray("UTF-8") << QByteArray("A\xe4\xbd\xa0") << 4;
    QTest::newRow("utf8 lead of 3") << QByteArray("UTF-8") << QByteArray("A\xe4") << 1;
    QTest::newRow("utf8 two of 3") << QByteArray("UTF-8") << QByteArray("A\xe4\xbd") << 1;
    QTest::newRow("utf8 three of 4") << QByteArray("UTF-8") << QByteArray("\xf0\x9f\x98") << 0;
    QTest::newRow("utf8 lead of 2") << QByteArray("UTF-8") << QByteArray("\xc3") << 0;
    QTest::newRow("utf8 invalid lead") << QByteArray("UTF-8") << QByteArray("A\xff") << 2;
    QTest::newRow("utf8 overlong start") << QByteArray("UTF-8") << QByteArray("\xc0") << 1;
    QTest::newRow("utf8 bad second byte") << QByteArray("UTF-8") << QByteArray("\xe0\x80") << 2;
    QTest::newRow("utf8 surrogate start") << QByteArray("UTF-8") << QByteArray("\xed\xa0") << 2;
    QTest::newRow("utf8 stray continuation") << QByteArray("UTF-8") << QByteArray("\x80\x80") << 2;
    QTest::newRow("gbk whole") << QByteArray("GBK") << QByteArray("A\xc4\xe3") << 3;
    QTest::newRow("gbk lead only") << QByteArray("GBK") << QByteArray("A\xc4") << 1;
    QTest::newRow("gbk ascii-range trail") << QByteArray("GBK") << QByteArray("\x81\x40\x81") << 2;
    QTest::newRow("gbk trail looks like lead") << QByteArray("GBK") << QByteArray("\xc4\xe3\xba") << 2;
    QTest::newRow("gb18030 three of four") << QByteArray("GB18030") << QByteArray("A\x81\x30\x81") << 1;
    QTest::newRow("gb18030 whole four") << QByteArray("GB18030") << QByteArray("\x81\x30\x81\x30") << 4;
    QTest::newRow("latin1 any") << QByteArray("ISO-8859-1") << QByteArray("\xe4") << 1;
}

void MultiLineEditTest::completePrefixFindsTheUnfinishedCharacter()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, bytes);
    QFETCH(int, prefix);
    SKIP_WITHOUT_CODEC(codec);
    QCOMPARE(TextCodec(codec).completePrefix(bytes), prefix);
}

void MultiLineEditTest::encodeNamesWhatItCannotHold_data()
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
    QTest::newRow("latin-1 substitutes without an error")
        << QByteArray("ISO-8859-1") << QStringLiteral("é€中€") << QByteArray("\xe9???") << QStringLiteral("€中");
    QTest::newRow("empty") << QByteArray("GBK") << QString() << QByteArray() << QString();
}

void MultiLineEditTest::encodeNamesWhatItCannotHold()
{
    QFETCH(QByteArray, codec);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, lost);
    SKIP_WITHOUT_CODEC(codec);
    const TextCodec converter(codec);
    QString found = QStringLiteral("not set");
    const QByteArray encoded = converter.encode(text, &found);
    QCOMPARE(found, lost);
    if (lost.isEmpty()) // what stands for a lost character is the converter's own
        QCOMPARE(encoded, bytes);
    QCOMPARE(converter.encode(QStringLiteral("ok"), &found), QByteArray("ok")); // nothing carried over
    QCOMPARE(found, QString());
}

// Text copied in another program keeps the line ends it had there (on Windows,
// CR LF, which Qt's own clipboard would turn into LF); copied from the box,
// the other program gets CR LF back.
void MultiLineEditTest::pastedTextKeepsItsLineEnds()
{
    const QString copied = QStringLiteral("AT+GETCFG\r\nAT+GETCHN\r\nlast\nlone LF");
#ifdef Q_OS_WIN
    const bool systemClipboard = QGuiApplication::platformName() == QStringLiteral("windows");
#else
    const bool systemClipboard = false;
#endif
    if (systemClipboard) {
#ifdef Q_OS_WIN
        testing::setSystemClipboardText(copied);
#endif
    } else {
        QApplication::clipboard()->setText(copied);
    }
    MultiLineEdit box(TextCodec("UTF-8"));
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), copied);

    box.setBytes("one\r\ntwo");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
#ifdef Q_OS_WIN
    if (systemClipboard)
        QTRY_COMPARE(testing::systemClipboardText(), QStringLiteral("one\r\ntwo"));
#endif
    QCOMPARE(QApplication::clipboard()->text().remove(u'\r'), QStringLiteral("one\ntwo"));
}

void MultiLineEditTest::bytesThatFormNoCharacterShowAsReplacements_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    const QString bad(QChar::ReplacementCharacter);
    QTest::newRow("gbk lead byte before a line end")
        << QByteArray("GBK") << QByteArray("\x58\xc4\r\n") << QStringLiteral("X") + bad + QStringLiteral("\r\n");
    QTest::newRow("gbk lead byte before a space")
        << QByteArray("GBK") << QByteArray("\x5b\x81 \x5d") << QStringLiteral("[") + bad + QStringLiteral(" ]");
    QTest::newRow("gbk characters around it") << QByteArray("GBK") << QByteArray("\xb4\xae\x81\x0a\xbf\xda")
                                              << QStringLiteral("串") + bad + QStringLiteral("\n口");
    QTest::newRow("utf-8 byte that is no character") << QByteArray("UTF-8")
                                                     << QByteArray("a\xff"
                                                                   "b")
                                                     << QStringLiteral("a") + bad + QStringLiteral("b");
}

// On a Windows with code page 936 as on Linux: the view shows a replacement
// for each such byte, so that nothing received vanishes from sight.
void MultiLineEditTest::bytesThatFormNoCharacterShowAsReplacements()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    SKIP_WITHOUT_CODEC(codec);
    const TextCodec textCodec(codec);
    QCOMPARE(textCodec.decode(bytes), shown);
    StreamDecoder decoder(textCodec);
    QString text;
    for (const char byte : bytes)
        decoder.decodeAppend(QByteArrayView(&byte, 1), text);
    QCOMPARE(text, shown);
    // 0xFF is no GBK byte; ICU's table gives it a private character, Windows
    // none: either way it shows.
    if (codec == "GBK")
        QCOMPARE(textCodec.decode("[\xff]").size(), 3);
}

void MultiLineEditTest::splitCharactersDecodeWhole_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("bytes");
    const QString mixed = QStringLiteral("AT+GETCFG 你好，世界 \U0001F600 ok\r\n");
    QTest::newRow("utf8 text") << QByteArray("UTF-8") << mixed.toUtf8();
    QTest::newRow("utf8 invalid split") << QByteArray("UTF-8")
                                        << QByteArray("x\xe4"
                                                      "B\xe4\xbd"
                                                      "C\xff\x80"
                                                      "D");
    QTest::newRow("gbk text") << QByteArray("GBK") << TextCodec("GBK").encode(QStringLiteral("串口 数据位 ok"));
    QTest::newRow("gb18030 four-byte") << QByteArray("GB18030") << TextCodec("GB18030").encode(mixed);
}

void MultiLineEditTest::splitCharactersDecodeWhole()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, bytes);
    SKIP_WITHOUT_CODEC(codec);
    const TextCodec textCodec(codec);
    const QString whole = textCodec.decode(bytes);
    // Cut at every place, and byte by byte: the text is the same.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        StreamDecoder decoder(textCodec);
        QString text = decoder.decode(QByteArrayView(bytes).first(cut));
        text += decoder.decode(QByteArrayView(bytes).sliced(cut));
        QCOMPARE(text, whole);
        QVERIFY(decoder.pending().isEmpty());
    }
    StreamDecoder decoder(textCodec);
    QString text;
    for (const char byte : bytes)
        decoder.decodeAppend(QByteArrayView(&byte, 1), text);
    QCOMPARE(text, whole);
}

void MultiLineEditTest::linesBreakAtTheWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Every character one unit wide, lines ten units wide.
    QTest::newRow("short") << QStringLiteral("hello") << QStringList{QStringLiteral("hello")};
    QTest::newRow("at a space") << QStringLiteral("hello world again")
                                << QStringList{QStringLiteral("hello "), QStringLiteral("world "),
                                               QStringLiteral("again")};
    QTest::newRow("long word anywhere") << QStringLiteral("abcdefghijklmnop")
                                        << QStringList{QStringLiteral("abcdefghij"), QStringLiteral("klmnop")};
    QTest::newRow("spaces hang") << QStringLiteral("abcdefghij   x")
                                 << QStringList{QStringLiteral("abcdefghij   "), QStringLiteral("x")};
    QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringList{QStringLiteral("a\n"), QStringLiteral("b")};
    QTest::newRow("crlf is one break") << QStringLiteral("a\r\nb")
                                       << QStringList{QStringLiteral("a\r\n"), QStringLiteral("b")};
    QTest::newRow("lone cr") << QStringLiteral("a\rb") << QStringList{QStringLiteral("a\r"), QStringLiteral("b")};
    QTest::newRow("cr at the end waits") << QStringLiteral("a\r") << QStringList{QStringLiteral("a\r")};
    QTest::newRow("trailing break opens a line")
        << QStringLiteral("a\n") << QStringList{QStringLiteral("a\n"), QString()};
    QTest::newRow("ideographs anywhere") << QStringLiteral("ab 你好世界你好世界你好")
                                         << QStringList{QStringLiteral("ab 你好世界你好世"), QStringLiteral("界你好")};
    QTest::newRow("pair never split") << QStringLiteral("abcdefghi\U0001F600x")
                                      << QStringList{QStringLiteral("abcdefghi\U0001F600"), QStringLiteral("x")};
    QTest::newRow("empty") << QString() << QStringList{QString()};
}

void MultiLineEditTest::linesBreakAtTheWidth()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const CharWidths widths(1.0);
    WrappedText wrapped(&widths, 10.0);
    wrapped.setText(text);
    QCOMPARE(lineTexts(wrapped), lines);
}

void MultiLineEditTest::appendingLaysOutAsTheWholeText()
{
    const CharWidths widths(1.0);
    QRandomGenerator random(20261222);
    for (int round = 0; round < 50; ++round) {
        const QString text = randomText(random, 400);
        WrappedText whole(&widths, 17.0);
        whole.setText(text);
        WrappedText pieces(&widths, 17.0);
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype length = std::min<qsizetype>(1 + random.bounded(30), text.size() - at);
            pieces.append(QStringView(text).sliced(at, length));
            at += length;
        }
        QCOMPARE(lineStarts(pieces), lineStarts(whole));
    }
}

void MultiLineEditTest::editingLaysOutAsTheWholeText()
{
    const CharWidths widths(1.0);
    QRandomGenerator random(42);
    WrappedText edited(&widths, 13.0);
    edited.setText(randomText(random, 600));
    for (int round = 0; round < 300; ++round) {
        const qsizetype from = random.bounded(int(edited.size() + 1));
        const qsizetype length = random.bounded(int(std::min<qsizetype>(20, edited.size() - from) + 1));
        edited.replace(from, length, randomText(random, random.bounded(8)));
        WrappedText fresh(&widths, 13.0);
        fresh.setText(edited.text());
        QCOMPARE(lineStarts(edited), lineStarts(fresh));
    }
}

void MultiLineEditTest::caretPositionsFollowTheAdvances()
{
    const CharWidths widths(10.0);
    WrappedText text(&widths, 100.0);
    text.setText(QStringLiteral("ab\tc\nline two"));
    QCOMPARE(text.xOf(0, 0), 0.0);
    QCOMPARE(text.xOf(0, 2), 20.0);
    QCOMPARE(text.xOf(0, 3), 80.0); // the tab runs to the next stop, eight characters on
    QCOMPARE(text.positionAt(0, 84.0), 3);
    QCOMPARE(text.positionAt(0, 86.0), 4);
    QCOMPARE(text.positionAt(0, 500.0), 4); // past the end: before the line feed
    QCOMPARE(text.lineAt(5), 1);
    QCOMPARE(text.positionAt(1, 15.0), 7);
}

void MultiLineEditTest::viewShowsSplitCharactersWhole()
{
    MultiLineEdit view(TextCodec("UTF-8"));
    const QByteArray bytes = QStringLiteral("你好").toUtf8();
    view.appendBytes(bytes.first(1));
    QCOMPARE(view.text(), QString());
    view.appendBytes(bytes.sliced(1, 3));
    QCOMPARE(view.text(), QStringLiteral("你"));
    QCOMPARE(view.bytes(), bytes.first(4));
    view.appendBytes(bytes.sliced(4));
    QCOMPARE(view.text(), QStringLiteral("你好"));
    QVERIFY(!view.isEdited());
}

void MultiLineEditTest::viewEditsLikeAnEditBox()
{
    MultiLineEdit view(TextCodec("UTF-8"));
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    view.appendBytes("first line\nsecond");
    view.setSelection(-1, -1);

    QTest::keyClicks(&view, QStringLiteral(" end"));
    QCOMPARE(view.text(), QStringLiteral("first line\nsecond end"));
    QVERIFY(view.isEdited());

    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(view.selectionStart(), 11);
    QCOMPARE(view.selectionEnd(), 13);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("se"));

    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view.text(), QStringLiteral("sefirst line\nsecond en"));

    QTest::keyClick(&view, Qt::Key_Delete);
    // Ctrl+Enter breaks the line as an edit box stores it, CR LF: one line
    // break, that one Backspace takes away whole.
    QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(view.text(), QStringLiteral("se\r\nirst line\nsecond en"));
    QCOMPARE(view.lineCount(), 3);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QCOMPARE(view.text(), QStringLiteral("seirst line\nsecond en"));
    QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view.selectionStart(), 0);
    QCOMPARE(view.selectionEnd(), view.length());
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(view.text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("se\r\nirst line\nsecond en"));

    view.setBytes("fresh");
    QVERIFY(!view.isEdited());
    QCOMPARE(view.bytes(), QByteArray("fresh"));
}

void MultiLineEditTest::viewLeavesEnterToTheWindow()
{
    QWidget window;
    auto *view = new MultiLineEdit(TextCodec("UTF-8"), &window);
    window.show();
    view->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(view, &enter);
    QVERIFY(!enter.isAccepted());
    QCOMPARE(view->text(), QString());
}

void MultiLineEditTest::viewScrollsTheCaretIntoSight()
{
    MultiLineEdit view(TextCodec("UTF-8"));
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QByteArray lines;
    for (int i = 0; i < 500; ++i)
        lines += "line " + QByteArray::number(i) + "\n";
    view.appendBytes(lines);
    view.setSelection(-1, -1);
    view.ensureCaretVisible();
    QTRY_COMPARE(view.firstVisibleLine(), view.lineCount() - view.visibleLineCount());
    // The scroll bar follows within a quarter of a second.
    QTRY_COMPARE(view.verticalScrollBar()->value(), int(view.firstVisibleLine()));
    QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

// Received text in the scripts that devices print: every character the window
// font lacks comes from another installed font, never as the missing-glyph box
// while some font has it, and the text itself is what was received.
void MultiLineEditTest::everyScriptIsDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Greek with tonos") << QStringLiteral("ά έ ή");
    QTest::newRow("Arabic") << QStringLiteral("مرحبا");
    QTest::newRow("Hebrew") << QStringLiteral("שלום");
    QTest::newRow("Thai, vowels above and below") << QStringLiteral("สวัสดี ครับ");
    QTest::newRow("Devanagari, with matras") << QStringLiteral("नमस्ते");
    QTest::newRow("Georgian") << QStringLiteral("გამარჯობა");
    QTest::newRow("a separate combining accent") << QStringLiteral("e\u0301 a\u0308");
    QTest::newRow("emoji, outside the BMP") << QStringLiteral("\U0001F600\U0001F680");
}

void MultiLineEditTest::everyScriptIsDrawn()
{
    QFETCH(QString, text);
    MultiLineEdit view(TextCodec("UTF-8"));
    view.setFont(windowFont());
    view.resize(400, 80);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage empty = shown(view);

    const CharWidths widths(view.font());
    int drawable = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c == U' ' || !someFontHas(c))
            continue;
        ++drawable;
        QVERIFY2(widths.glyph(c) != 0, qPrintable(QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0'))));
        QVERIFY(widths.rawFont(widths.fontOf(c)).supportsCharacter(c));
        if (textview::isCombiningMark(c))
            QCOMPARE(widths.advance(c), 0.0); // on the character before it
        else
            QVERIFY(widths.advance(c) > 0);
    }
    if (drawable == 0)
        QSKIP("no installed font has these characters (fonts-noto-core and fonts-noto-color-emoji have)");

    view.appendBytes(text.toUtf8());
    QVERIFY(shown(view) != empty);
    QCOMPARE(view.text(), text);
    QCOMPARE(view.bytes(), text.toUtf8());
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);
    if (qEnvironmentVariableIsSet("KELVARO_SAVE_SCRIPTS"))
        shown(view).save(QString::fromLocal8Bit(qgetenv("KELVARO_SAVE_SCRIPTS")) + QLatin1Char('/')
                         + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))
                         + QStringLiteral(".png"));
}

// What painting only the changed parts leaves in the window equals a paint of
// the final state from scratch, pixel for pixel.
void MultiLineEditTest::incrementalPaintingEqualsAFreshPaint_data()
{
    QTest::addColumn<ViewSteps>("steps");
    QTest::newRow("lines in chunks, scrolled to the end")
        << ViewSteps([](MultiLineEdit &view) { appendInChunks(view, numberedLines(300, QStringLiteral("word ")), 1); });
    QTest::newRow("then scrolled back and selected") << ViewSteps([](MultiLineEdit &view) {
        appendInChunks(view, numberedLines(200, QStringLiteral("宽字 ")), 2);
        for (const int top : {150, 149, 140, 160, 3}) {
            view.scrollToLine(top);
            paintNow(view);
        }
        view.setSelection(40, 180);
        paintNow(view);
        view.setSelection(60, 75);
    });
    QTest::newRow("resized step by step") << ViewSteps([](MultiLineEdit &view) {
        appendInChunks(view, numberedLines(120, QStringLiteral("tab\tand more ")), 3);
        for (const int width : {360, 300, 240, 330, 400}) {
            view.resize(width, view.height());
            paintNow(view);
        }
        view.resize(380, 150);
    });
    QTest::newRow("scripts from fallback fonts") << ViewSteps([](MultiLineEdit &view) {
        appendInChunks(view, numberedLines(80, QStringLiteral("ά مرحبا สวัสดี नमस्ते e\u0301 \U0001F600 ")), 4);
        view.setSelection(30, 400);
    });
    QTest::newRow("one line of 100 KB") << ViewSteps([](MultiLineEdit &view) {
        QString line;
        for (int i = 0; line.size() < 100 * 1024; ++i)
            line += QString::number(i) + QLatin1Char(i % 5 ? ',' : ' ');
        appendInChunks(view, line, 5);
        view.scrollToLine(view.lineCount() / 2);
    });
}

void MultiLineEditTest::incrementalPaintingEqualsAFreshPaint()
{
    QFETCH(ViewSteps, steps);
    QApplication::setCursorFlashTime(0); // the caret shows steadily in both
    MultiLineEdit worked(TextCodec("UTF-8"));
    QVERIFY(showFocused(worked, {400, 150}));
    steps(worked);
    paintNow(worked); // the last frame, and the scroll bar
    const QImage incremental = onScreen(worked);
    const QSize size = worked.size();
    const QByteArray bytes = worked.bytes();
    const qsizetype anchor =
        worked.caretPosition() == worked.selectionStart() ? worked.selectionEnd() : worked.selectionStart();
    const qsizetype caret = worked.caretPosition();
    const qsizetype top = worked.firstVisibleLine();
    worked.hide();

    MultiLineEdit fresh(TextCodec("UTF-8"));
    QVERIFY(showFocused(fresh, size));
    fresh.setBytes(bytes);
    fresh.setSelection(anchor, caret);
    paintNow(fresh);
    fresh.scrollToLine(top);
    paintNow(fresh);
    QCOMPARE(fresh.firstVisibleLine(), top);
    const QImage repainted = onScreen(fresh);
    if (incremental != repainted) {
        const QString stem = QDir::temp().filePath(
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        incremental.save(stem + QStringLiteral("-incremental.png"));
        repainted.save(stem + QStringLiteral("-fresh.png"));
        QFAIL(qPrintable(QStringLiteral("the two paints differ: see %1-*.png").arg(stem)));
    }
}

// The box's text here: "alpha beta gamma" on line 0, then numbered lines.
//                         0     6    11
void MultiLineEditTest::inputMovesAndSelectsLikeAnEditBox_data()
{
    QTest::addColumn<ViewSteps>("steps");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<QString>("firstLine"); // what line 0 holds afterwards

    const QString first = QStringLiteral("alpha beta gamma");
    const auto row = [&](const char *name, ViewSteps steps, qsizetype anchor, qsizetype caret,
                         const QString &line = QString()) {
        QTest::newRow(name) << steps << anchor << caret << (line.isEmpty() ? first : line);
    };
    row(
        "a drag selects",
        [](MultiLineEdit &view) {
            QTest::mousePress(view.viewport(), Qt::LeftButton, {}, pointAt(view, 2));
            QTest::mouseMove(view.viewport(), pointAt(view, 8));
            QTest::mouseMove(view.viewport(), pointAt(view, 13));
            QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, pointAt(view, 13));
        },
        2, 13);
    row(
        "a drag backwards",
        [](MultiLineEdit &view) {
            QTest::mousePress(view.viewport(), Qt::LeftButton, {}, pointAt(view, 13));
            QTest::mouseMove(view.viewport(), pointAt(view, 6));
            QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, pointAt(view, 6));
        },
        13, 6);
    row(
        "a double click selects the word",
        [](MultiLineEdit &view) { QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, pointAt(view, 7)); }, 6, 10);
    row(
        "Shift+click extends from the caret",
        [](MultiLineEdit &view) {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointAt(view, 3));
            QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(view, 12));
        },
        3, 12);
    row(
        "Ctrl+Right goes to the next word",
        [](MultiLineEdit &view) {
            view.setSelection(1, 1);
            press(view, Qt::Key_Right, Qt::ControlModifier);
            press(view, Qt::Key_Right, Qt::ControlModifier);
        },
        11, 11);
    row(
        "Ctrl+Left goes to the word's start",
        [](MultiLineEdit &view) {
            view.setSelection(13, 13);
            press(view, Qt::Key_Left, Qt::ControlModifier);
            press(view, Qt::Key_Left, Qt::ControlModifier);
        },
        6, 6);
    row(
        "Ctrl+Shift+Right selects a word",
        [](MultiLineEdit &view) {
            view.setSelection(6, 6);
            press(view, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        },
        6, 11);
    row(
        "End, then Shift+Home",
        [](MultiLineEdit &view) {
            view.setSelection(7, 7);
            press(view, Qt::Key_End);
            press(view, Qt::Key_Home, Qt::ShiftModifier);
        },
        16, 0);
    row(
        "Ctrl+End and Ctrl+Home",
        [](MultiLineEdit &view) {
            view.setSelection(7, 7);
            press(view, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(view.caretPosition(), view.length());
            press(view, Qt::Key_Home, Qt::ControlModifier);
        },
        0, 0);
    row(
        "PageDown moves a page and scrolls it",
        [](MultiLineEdit &view) {
            view.setSelection(2, 2);
            press(view, Qt::Key_PageDown);
            press(view, Qt::Key_PageDown);
            // The caret on line 2 pages down, the last line in sight.
            const qsizetype caretLine = 2 * view.visibleLineCount();
            QTRY_COMPARE(view.firstVisibleLine(), caretLine - (view.visibleLineCount() - 1));
            press(view, Qt::Key_PageUp);
            press(view, Qt::Key_PageUp);
        },
        2, 2);
    row(
        "Right passes over a character with its marks",
        [](MultiLineEdit &view) {
            view.setSelection(0, 0);
            view.insertText(QStringLiteral("e\u0301\u0323x"));
            view.setSelection(0, 0);
            press(view, Qt::Key_Right);
            QCOMPARE(view.caretPosition(), 3);
            press(view, Qt::Key_Right);
            press(view, Qt::Key_Left);
            press(view, Qt::Key_Left);
        },
        0, 0, QStringLiteral("e\u0301\u0323xalpha beta gamma"));
    row(
        "an input method composes, then commits",
        [](MultiLineEdit &view) {
            view.setSelection(6, 6);
            QInputMethodEvent composing(QStringLiteral("zhong"), {});
            QApplication::sendEvent(&view, &composing);
            QCOMPARE(view.preeditText(), QStringLiteral("zhong"));
            QCOMPARE(view.text().first(16), QStringLiteral("alpha beta gamma")); // nothing entered yet
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("中"));
            QApplication::sendEvent(&view, &commit);
            QCOMPARE(view.preeditText(), QString());
        },
        7, 7, QStringLiteral("alpha 中beta gamma"));
    row(
        "an input method gives up",
        [](MultiLineEdit &view) {
            view.setSelection(6, 6);
            QInputMethodEvent composing(QStringLiteral("zh"), {});
            QApplication::sendEvent(&view, &composing);
            QInputMethodEvent cancel(QString(), {});
            QApplication::sendEvent(&view, &cancel);
            QCOMPARE(view.preeditText(), QString());
        },
        6, 6);
}

void MultiLineEditTest::inputMovesAndSelectsLikeAnEditBox()
{
    QFETCH(ViewSteps, steps);
    QFETCH(qsizetype, anchor);
    QFETCH(qsizetype, caret);
    QFETCH(QString, firstLine);
    MultiLineEdit view(TextCodec("UTF-8"));
    QVERIFY(showFocused(view, {400, 150}));
    view.appendBytes("alpha beta gamma\n" + numberedLines(60, QStringLiteral("x ")).toUtf8());
    paintNow(view);

    steps(view);

    const qsizetype otherEnd =
        view.caretPosition() == view.selectionStart() ? view.selectionEnd() : view.selectionStart();
    QCOMPARE(otherEnd, anchor);
    QCOMPARE(view.caretPosition(), caret);
    QCOMPARE(view.text().sliced(0, view.text().indexOf(QLatin1Char('\n'))), firstLine);
}

// What a screen reader reads of the box: its text, caret, selection, lines and
// where each character stands.
void MultiLineEditTest::screenReadersReadTheBox()
{
    MultiLineEdit view(TextCodec("UTF-8"));
    QVERIFY(showFocused(view, {200, 120}));
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::EditableText);
    QVERIFY(box->state().editable && box->state().multiLine && box->state().focused);
    QAccessibleTextInterface *text = box->textInterface();
    QAccessibleEditableTextInterface *editable = box->editableTextInterface();
    QVERIFY(text && editable);

    view.appendBytes("OK\r\nsecond line that wraps at the width of the box\n你好");
    paintNow(view);
    QCOMPARE(text->characterCount(), int(view.length()));
    QCOMPARE(text->text(0, 2), QStringLiteral("OK"));
    QCOMPARE(text->text(0, -1), view.text());
    int start = 0;
    int end = 0;
    // Lines as the box shows them, wrapped ones included.
    QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), QStringLiteral("OK\r\n"));
    QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
             view.text().sliced(view.layout().lineStart(1), view.layout().lineEnd(1) - view.layout().lineStart(1)));
    QVERIFY(view.layout().lineCount() > 3);
    QCOMPARE(text->textAtOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("second"));
    QCOMPARE(start, 4);
    QCOMPARE(text->textBeforeOffset(0, QAccessible::LineBoundary, &start, &end), QString());

    // Geometry both ways.
    for (const int offset : {0, 5, int(view.length()) - 1}) {
        const QRect character = text->characterRect(offset);
        QVERIFY(!character.isEmpty());
        QCOMPARE(text->offsetAtPoint(character.topLeft() + QPoint(1, character.height() / 2)), offset);
    }

    // The caret after typing, the selection after Ctrl+A.
    view.setSelection(-1, -1);
    QTest::keyClicks(&view, QStringLiteral("!"));
    QCOMPARE(text->cursorPosition(), int(view.length()));
    QCOMPARE(text->selectionCount(), 0);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, int(view.length()));

    // A reader may set the caret, select and edit.
    text->setCursorPosition(2);
    QCOMPARE(view.caretPosition(), 2);
    text->setSelection(0, 0, 2);
    QCOMPARE(view.selectionEnd(), 2);
    editable->replaceText(0, 2, QStringLiteral("Fine"));
    QVERIFY(view.text().startsWith(QStringLiteral("Fine\r\n")));
    QVERIFY(view.isEdited());
}

// A device that streams megabytes must not flood the accessibility bus: what
// changed between two frames is told as one change, and a change bigger than
// an event should carry is told without its text.
void MultiLineEditTest::changesAreToldMergedAndBounded_data()
{
    using Change = textview::TextChangeLog::Change;
    using Notes = std::function<void(textview::TextChangeLog &)>;
    QTest::addColumn<Notes>("notes");
    QTest::addColumn<int>("kind"); // -1: nothing to tell
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("inserted");
    const QString most(textview::TextChangeLog::kMaxToldChars, QLatin1Char('x'));

    QTest::newRow("nothing") << Notes([](auto &) {}) << -1 << qsizetype(0) << QString() << QString();
    QTest::newRow("an answer") << Notes([](auto &log) { log.note(0, {}, u"OK\r\n"); }) << int(Change::Inserted)
                               << qsizetype(0) << QString() << QStringLiteral("OK\r\n");
    QTest::newRow("a stream's pieces, one after the other") << Notes([](auto &log) {
        log.note(4, {}, u"first ");
        log.note(10, {}, u"second");
    }) << int(Change::Inserted) << qsizetype(4) << QString() << QStringLiteral("first second");
    QTest::newRow("a deletion") << Notes([](auto &log) { log.note(3, u"ab", {}); }) << int(Change::Removed)
                                << qsizetype(3) << QStringLiteral("ab") << QString();
    QTest::newRow("typing over a selection")
        << Notes([](auto &log) { log.note(1, u"old", u"new"); }) << int(Change::Replaced) << qsizetype(1)
        << QStringLiteral("old") << QStringLiteral("new");
    QTest::newRow("as much as an event carries") << Notes([most](auto &log) { log.note(0, {}, most); })
                                                 << int(Change::Inserted) << qsizetype(0) << QString() << most;
    QTest::newRow("one character more") << Notes([most](auto &log) { log.note(0, {}, most + QLatin1Char('y')); })
                                        << int(Change::Unknown) << qsizetype(0) << QString() << QString();
    QTest::newRow("a stream past the bound") << Notes([most](auto &log) {
        log.note(0, {}, most);
        log.note(most.size(), {}, u"y");
        log.note(most.size() + 1, {}, u"z");
    }) << int(Change::Unknown) << qsizetype(0)
                                             << QString() << QString();
    QTest::newRow("changes in two places") << Notes([](auto &log) {
        log.note(5, {}, u"x");
        log.note(2, u"ab", {});
    }) << int(Change::Unknown) << qsizetype(0)
                                           << QString() << QString();
    QTest::newRow("the whole text replaced") << Notes([](auto &log) { log.noteReplacedAll(); }) << int(Change::Unknown)
                                             << qsizetype(0) << QString() << QString();
}

void MultiLineEditTest::changesAreToldMergedAndBounded()
{
    using Notes = std::function<void(textview::TextChangeLog &)>;
    QFETCH(Notes, notes);
    QFETCH(int, kind);
    QFETCH(qsizetype, position);
    QFETCH(QString, removed);
    QFETCH(QString, inserted);
    textview::TextChangeLog log;
    notes(log);
    const auto change = log.take();
    QCOMPARE(change.has_value(), kind >= 0);
    if (change) {
        QCOMPARE(int(change->kind), kind);
        QCOMPARE(change->position, position);
        QCOMPARE(change->removed, removed);
        QCOMPARE(change->inserted, inserted);
    }
    QVERIFY(!log.take()); // told once
}

using ModelSteps = std::function<void(textview::EditModel &)>;

// The edit model alone, its lines laid out at ten pixels a character: what a
// sequence of calls leaves of the text, the anchor, the caret and the edited
// flag, and what a screen reader is told of it.
void MultiLineEditTest::editModelEditsWithoutAWindow_data()
{
    using textview::EditModel;
    QTest::addColumn<QString>("start");
    QTest::addColumn<ModelSteps>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("anchor");
    QTest::addColumn<qsizetype>("caret");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("told"); // kind, position: removed > inserted

    QTest::newRow("typing replaces the selection") << QStringLiteral("hello world") << ModelSteps([](EditModel &m) {
        m.select(0, 5);
        m.replaceSelection(u"bye");
    }) << QStringLiteral("bye world") << qsizetype(3)
                                                   << qsizetype(3) << true << QStringLiteral("replaced 0: hello > bye");
    QTest::newRow("Backspace takes CR LF whole") << QStringLiteral("a\r\nb") << ModelSteps([](EditModel &m) {
        m.moveCaret(3, false);
        m.deleteBackward();
    }) << QStringLiteral("ab") << qsizetype(1) << qsizetype(1)
                                                 << true << QStringLiteral("removed 1: \r\n > ");
    QTest::newRow("Delete takes a letter with its mark")
        << QStringLiteral("e\u0301x") << ModelSteps([](EditModel &m) { m.deleteForward(); }) << QStringLiteral("x")
        << qsizetype(0) << qsizetype(0) << true << QStringLiteral("removed 0: e\u0301 > ");
    QTest::newRow("text that comes in is no edit")
        << QStringLiteral("abc") << ModelSteps([](EditModel &m) { m.append(u"def"); }) << QStringLiteral("abcdef")
        << qsizetype(0) << qsizetype(0) << false << QStringLiteral("inserted 3:  > def");
    QTest::newRow("the front trimmed: the selection keeps its text")
        << QStringLiteral("0123456789") << ModelSteps([](EditModel &m) {
               m.select(4, 8);
               m.replaceFront(3, u"~");
           })
        << QStringLiteral("~3456789") << qsizetype(2) << qsizetype(6) << false << QStringLiteral("replaced 0: 012 > ~");
    QTest::newRow("the front trimmed: a caret inside it goes after the notice")
        << QStringLiteral("0123456789") << ModelSteps([](EditModel &m) {
               m.moveCaret(1, false);
               m.replaceFront(5, u"[x]");
           })
        << QStringLiteral("[x]56789") << qsizetype(3) << qsizetype(3) << false
        << QStringLiteral("replaced 0: 01234 > [x]");
    QTest::newRow("positions are clamped, -1 is the end")
        << QStringLiteral("abc") << ModelSteps([](EditModel &m) { m.select(-1, 10); }) << QStringLiteral("abc")
        << qsizetype(3) << qsizetype(3) << false << QString();
    QTest::newRow("extending keeps the anchor") << QStringLiteral("abcdef") << ModelSteps([](EditModel &m) {
        m.moveCaret(1, false);
        m.moveCaret(4, true);
        QCOMPARE(m.selectedText(), QStringLiteral("bcd"));
    }) << QStringLiteral("abcdef") << qsizetype(1)
                                                << qsizetype(4) << false << QString();
    QTest::newRow("Down and Down keep the column of the first")
        << QStringLiteral("abcdef\nab\nabcdef") << ModelSteps([](EditModel &m) {
               m.moveCaret(5, false);
               m.moveCaretToLine(1, false); // the short line's end
               m.moveCaretToLine(2, false);
           })
        << QStringLiteral("abcdef\nab\nabcdef") << qsizetype(15) << qsizetype(15) << false << QString();
    QTest::newRow("a move along the line forgets the column")
        << QStringLiteral("abcdef\nab\nabcdef") << ModelSteps([](EditModel &m) {
               m.moveCaret(5, false);
               m.moveCaretToLine(1, false);
               m.moveCaret(8, false); // Left, to after "a"
               m.moveCaretToLine(2, false);
           })
        << QStringLiteral("abcdef\nab\nabcdef") << qsizetype(11) << qsizetype(11) << false << QString();
    QTest::newRow("End on a wrapped line stays on it") << QStringLiteral("abcdefgh") << ModelSteps([](EditModel &m) {
        m.layout().setWrapWidth(45); // four characters a line
        m.moveCaretToLineEnd(false);
        QVERIFY(m.caretAtLineEnd());
        QCOMPARE(m.caretLine(), 0);
    }) << QStringLiteral("abcdefgh") << qsizetype(4) << qsizetype(4)
                                                       << false << QString();
}

void MultiLineEditTest::editModelEditsWithoutAWindow()
{
    QFETCH(QString, start);
    QFETCH(ModelSteps, steps);
    const CharWidths widths(10.0);
    textview::EditModel model(&widths);
    model.setText(start);
    model.untoldChanges().take(); // the start is told as "all changed"
    steps(model);
    QTEST(model.text().text(), "text");
    QTEST(model.anchor(), "anchor");
    QTEST(model.caret(), "caret");
    QTEST(model.isEdited(), "edited");
    QString told;
    if (const auto change = model.untoldChanges().take()) {
        static const char *const kinds[] = {"inserted", "removed", "replaced", "unknown"};
        told = QStringLiteral("%1 %2: %3 > %4")
                   .arg(QLatin1String(kinds[change->kind]))
                   .arg(change->position)
                   .arg(change->removed, change->inserted);
    }
    QTEST(told, "told");
}

// Where the caret goes from a position, with no window: a character step
// either way, a word step either way, and the word a double click selects.
void MultiLineEditTest::caretStopsWithoutAWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("previous");
    QTest::addColumn<qsizetype>("next");
    QTest::addColumn<qsizetype>("wordBack");
    QTest::addColumn<qsizetype>("wordForward");
    QTest::addColumn<qsizetype>("wordStart");
    QTest::addColumn<qsizetype>("wordEnd");
    // Forward, a word and the spaces after it are passed over together.
    QTest::newRow("inside a word") << QStringLiteral("alpha beta gamma") << qsizetype(8) << qsizetype(7) << qsizetype(9)
                                   << qsizetype(6) << qsizetype(11) << qsizetype(6) << qsizetype(10);
    QTest::newRow("a letter and its mark") << QStringLiteral("e\u0301x") << qsizetype(2) << qsizetype(0) << qsizetype(3)
                                           << qsizetype(0) << qsizetype(3) << qsizetype(0) << qsizetype(3);
    QTest::newRow("the start of a line after CR LF")
        << QStringLiteral("one\r\ntwo") << qsizetype(5) << qsizetype(3) << qsizetype(6) << qsizetype(3) << qsizetype(8)
        << qsizetype(5) << qsizetype(8);
    QTest::newRow("before CR LF") << QStringLiteral("one\r\ntwo") << qsizetype(3) << qsizetype(2) << qsizetype(5)
                                  << qsizetype(0) << qsizetype(5) << qsizetype(3) << qsizetype(3);
    QTest::newRow("after a surrogate pair")
        << QStringLiteral("a\U0001F600b") << qsizetype(3) << qsizetype(1) << qsizetype(4) << qsizetype(1)
        << qsizetype(4) << qsizetype(3) << qsizetype(4);
    QTest::newRow("the end, after spaces") << QStringLiteral("end  ") << qsizetype(5) << qsizetype(4) << qsizetype(5)
                                           << qsizetype(0) << qsizetype(5) << qsizetype(5) << qsizetype(5);
    QTest::newRow("the start") << QStringLiteral("x") << qsizetype(0) << qsizetype(0) << qsizetype(1) << qsizetype(0)
                               << qsizetype(1) << qsizetype(0) << qsizetype(1);
}

void MultiLineEditTest::caretStopsWithoutAWindow()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);
    const CharWidths widths(windowFont());
    WrappedText wrapped(&widths); // breaks only at line breaks
    wrapped.setText(text);
    QTEST(previousPosition(wrapped, position), "previous");
    QTEST(nextPosition(wrapped, position), "next");
    QTEST(wordBoundary(wrapped, position, false), "wordBack");
    QTEST(wordBoundary(wrapped, position, true), "wordForward");
    const textview::TextSpan word = wordAt(wrapped, position);
    QTEST(word.start, "wordStart");
    QTEST(word.end, "wordEnd");
}

KELVARO_TEST_MAIN(MultiLineEditTest)
#include "tst_multilineedit.moc"
