// How the text box paints in a real window: every script from a font that
// has it, and frames drawn piece by piece equal to a fresh paint of the whole.
#include "tests/support/TestMain.h"
#include "tests/support/TextBoxes.h"
#ifdef Q_OS_WIN
#include "tests/support/WindowsNative.h"
#endif
#include "base/TextCodec.h"
#include "textview/EditModel.h"
#include "textview/GlyphBlending.h"
#include "textview/MultiLineEdit.h"
#include "textview/MultiLineEditAccessible.h"
#include "textview/TextBoundaries.h"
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

using base::StreamDecoder;
using base::TextCodec;
using textview::CharWidths;
using textview::MultiLineEdit;
using textview::WrappedText;

using namespace testing;

namespace {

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

} // namespace

class TextPaintTest : public QObject {
    Q_OBJECT

private slots:
    void everyScriptIsDrawn_data();
    void everyScriptIsDrawn();
    void incrementalPaintingEqualsAFreshPaint_data();
    void incrementalPaintingEqualsAFreshPaint();
    void theGutterIsPaintedWithEachLineItNotes();
    void bytesThatFormNoCharacterDrawAsTheReplacementCharacter();
    void glyphsBlendWithoutGammaTablesAndStillRead();
};

// Received text in the scripts that devices print: every character the window
// font lacks comes from another installed font, never as the missing-glyph box
// while some font has it, and the text itself is what was received.
void TextPaintTest::everyScriptIsDrawn_data()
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

void TextPaintTest::everyScriptIsDrawn()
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

// ICU decodes the GBK bytes that form no character (0xFF, the user-defined
// area) to private characters, which no font has: they are drawn as U+FFFD,
// as on Windows, not as empty boxes, and the text keeps them.
void TextPaintTest::bytesThatFormNoCharacterDrawAsTheReplacementCharacter()
{
    const TextCodec gbk("GBK");
    if (gbk.name() != "GBK")
        QSKIP("GBK is not converted here");
    const QByteArray bytes("\xaa\xa1", 2); // a user-defined character of GBK
    QCOMPARE(QChar::category(gbk.decode(bytes).at(0).unicode()), QChar::Other_PrivateUse);
    const auto drawn = [&](const QByteArray &received, const TextCodec &codec) {
        MultiLineEdit view(codec);
        view.setFont(windowFont());
        view.resize(200, 60);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return QImage();
        view.appendBytes(received);
        return shown(view);
    };
    const QImage privateCharacter = drawn(bytes, gbk);
    QCOMPARE(privateCharacter, drawn(QStringLiteral("\uFFFD").toUtf8(), TextCodec("UTF-8")));
    if (!someFontHas(0xFFFD))
        QSKIP("no installed font has U+FFFD (DejaVu has)");
    const CharWidths widths(windowFont());
    QVERIFY(widths.glyph(0xFFFD) != 0);
}

// What painting only the changed parts leaves in the window equals a paint of
// the final state from scratch, pixel for pixel.
void TextPaintTest::incrementalPaintingEqualsAFreshPaint_data()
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

void TextPaintTest::incrementalPaintingEqualsAFreshPaint()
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
// Lines arriving a piece at a time, each line's note in the gutter: what the
// frames drew piece by piece is what a paint of the whole shows.
void TextPaintTest::theGutterIsPaintedWithEachLineItNotes()
{
    QApplication::setCursorFlashTime(0);
    MultiLineEdit view(TextCodec("UTF-8"));
    // As arrival times do, a line has its note once its first character is there.
    view.setGutter(
        [&view](qsizetype start) { return start < view.length() ? QStringLiteral("@%1").arg(start) : QString(); }, 40);
    QVERIFY(showFocused(view, {400, 150}));
    for (const char *piece : {"first line\r\nsec", "ond line\r\n", "third\r\nfourth\r\nfif", "th\r\n"}) {
        view.appendBytes(piece);
        paintNow(view);
    }
    QCOMPARE(view.characterRect(0).left(), 42);
    const QImage incremental = onScreen(view);
    view.viewport()->update();
    paintNow(view);
    const QImage whole = onScreen(view);
    if (incremental != whole) {
        incremental.save(QDir::temp().filePath(QStringLiteral("gutter-incremental.png")));
        whole.save(QDir::temp().filePath(QStringLiteral("gutter-whole.png")));
        QFAIL("the frames left lines without their notes: see gutter-*.png in the temporary folder");
    }
}

// The window's CFF faces blend linearly (FreeType's stem darkening off, set
// as the application starts: see GlyphBlending.h), and their glyphs still
// draw dark, whole strokes.
void TextPaintTest::glyphsBlendWithoutGammaTablesAndStillRead()
{
#ifdef Q_OS_WIN
    QVERIFY(!textview::glyphsBlendLinearly()); // DirectWrite's own blending
#else
    QVERIFY2(textview::glyphsBlendLinearly() != qEnvironmentVariableIsSet("KELVARO_STEM_DARKENING"),
             "stem darkening is as the environment asks");
#endif
    MultiLineEdit view(TextCodec("UTF-8"));
    view.setFont(windowFont());
    view.resize(400, 80);
    view.show();
    view.setBytes("AT+GETCFG 接收窗口");
    view.flushFrame();
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    int darkest = 255;
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const int grey = qGray(shown.pixel(x, y));
            darkest = std::min(darkest, grey);
            inked += grey < 128;
        }
    }
    QVERIFY2(darkest < 60, qPrintable(QStringLiteral("the darkest pixel is %1").arg(darkest)));
    QVERIFY2(inked > 150, qPrintable(QStringLiteral("%1 pixels inked").arg(inked)));
}

KELVARO_TEST_MAIN(TextPaintTest)
#include "tst_textpaint.moc"
