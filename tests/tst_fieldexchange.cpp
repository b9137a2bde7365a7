// The exchange of the console's fields with their boxes, without a console or a
// port: a line edit, the send box and the receive view, each bound to its field,
// worked through sequences of what the user types, what handlers assign or
// append, pulls, pushes and a change of encoding, and checked for what each box
// shows and each field holds.
#include "base/TextCodec.h"
#include "console/FieldExchange.h"
#include "console/TextField.h"
#include "tests/support/TestMain.h"
#include "textview/MultiLineEdit.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <array>

namespace {

enum Box {
    PanId,
    Send,
    Receive
};

struct Step {
    enum Kind {
        Type, // the user replaces the box's text
        Assign, // a handler assigns the field
        Append, // bytes arrive into the field
        Pull,
        Push,
        RecodeToUtf8, // the encoding becomes UTF-8; the receive field keeps its bytes
        Insert, // the user types at a position of a multi-line box (-1: its end)
        Undo, // the user takes the last edit of a multi-line box back
    } kind;
    Box box = PanId;
    QByteArray bytes = {}; // UTF-8 for Type and Insert, the field's encoding for Assign and Append
    qsizetype at = -1;
};

using Steps = QList<Step>;
using Texts = std::array<QString, 3>; // what each box shows
using Fields = std::array<QByteArray, 3>; // what each field holds
// A field not compared: what stands in for a character the encoding lacks is
// the system's (one "?" on Linux, one for each UTF-16 unit on Windows); that it
// is said lost is what counts.
const QByteArray kAny("<any>");

} // namespace

Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Texts)
Q_DECLARE_METATYPE(Fields)

class FieldExchangeTest : public QObject {
    Q_OBJECT

private slots:
    void boxesAndFieldsAfterASequence_data();
    void boxesAndFieldsAfterASequence();
};

void FieldExchangeTest::boxesAndFieldsAfterASequence_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Texts>("shown");
    QTest::addColumn<Fields>("held");
    QTest::addColumn<QString>("lost"); // what the send box held that its field could not
    QTest::addColumn<int>("resets"); // how often the receive view was set anew

    const QByteArray gbk("GBK");
    const QByteArray utf8("UTF-8");
    const QString zhong = QStringLiteral("中");
    const QByteArray zhongGbk("\xd6\xd0");

    QTest::newRow("what was typed stays when its field did not change")
        << utf8 << Steps{{Step::Type, Send, "typed"}, {Step::Type, PanId, "0x1234"}, {Step::Push}}
        << Texts{QStringLiteral("0x1234"), QStringLiteral("typed"), QString()} << Fields{"0x1000", "", ""} << QString()
        << 0;
    QTest::newRow("a handler's value replaces what was typed")
        << utf8 << Steps{{Step::Type, Send, "typed"}, {Step::Assign, Send, "AT+GETCFG"}, {Step::Push}}
        << Texts{QStringLiteral("0x1000"), QStringLiteral("AT+GETCFG"), QString()} << Fields{"0x1000", "AT+GETCFG", ""}
        << QString() << 0;
    // A refused command assigns the send field and shows nothing (no push); the
    // next pull takes what the box shows, so what was typed is what is sent.
    QTest::newRow("a refused command, then a pull")
        << utf8 << Steps{{Step::Type, Send, "typed"}, {Step::Pull}, {Step::Assign, Send, "AT+RESET"}, {Step::Pull}}
        << Texts{QStringLiteral("0x1000"), QStringLiteral("typed"), QString()} << Fields{"0x1000", "typed", ""}
        << QString() << 0;
    QTest::newRow("received bytes are appended, the view not set anew")
        << utf8
        << Steps{{Step::Append, Receive, "OK\r\n"}, {Step::Push}, {Step::Append, Receive, "+CHN:11"}, {Step::Push}}
        << Texts{QStringLiteral("0x1000"), QString(), QStringLiteral("OK\r\n+CHN:11")}
        << Fields{"0x1000", "", "OK\r\n+CHN:11"} << QString() << 0;
    QTest::newRow("a cleared view is set anew once")
        << utf8 << Steps{{Step::Append, Receive, "OK"}, {Step::Push}, {Step::Assign, Receive, ""}, {Step::Push}}
        << Texts{QStringLiteral("0x1000"), QString(), QString()} << Fields{"0x1000", "", ""} << QString() << 1;
    QTest::newRow("bytes the screen cannot show survive a pull")
        << utf8 << Steps{{Step::Append, Receive, "\xff\xfeOK"}, {Step::Push}, {Step::Pull}}
        << Texts{QStringLiteral("0x1000"), QString(), QStringLiteral("\uFFFD\uFFFDOK")}
        << Fields{"0x1000", "", "\xff\xfeOK"} << QString() << 0;
    // Bytes that form no character show as U+FFFD; an edit elsewhere, or
    // beside them, leaves them as they came, and undo gives them back.
    const QByteArray bad("line1 bad:\xff\xfe end\r\nline2 bad:\xff\xfe end\r\n");
    QTest::newRow("an edit at the end keeps the bytes of every line before")
        << utf8 << Steps{{Step::Append, Receive, bad}, {Step::Push}, {Step::Insert, Receive, "x"}, {Step::Pull}}
        << Texts{QStringLiteral("0x1000"), QString(), QString::fromUtf8(bad) + u'x'} << Fields{"0x1000", "", bad + 'x'}
        << QString() << 0;
    QTest::newRow("an edit beside bytes that form no character keeps them")
        << utf8 << Steps{{Step::Append, Receive, bad}, {Step::Push}, {Step::Insert, Receive, "y", 10}, {Step::Pull}}
        << Texts{QStringLiteral("0x1000"), QString(), QString::fromUtf8(bad).insert(10, u'y')}
        << Fields{"0x1000", "", QByteArray(bad).insert(10, 'y')} << QString() << 0;
    QTest::newRow("an undone edit gives the bytes back")
        << utf8 << Steps{{Step::Append, Receive, bad}, {Step::Push}, {Step::Insert, Receive, "x"}, {Step::Pull},
                         {Step::Undo, Receive},        {Step::Pull}}
        << Texts{QStringLiteral("0x1000"), QString(), QString::fromUtf8(bad)} << Fields{"0x1000", "", bad} << QString()
        << 0;
    QTest::newRow("GBK: an edit between double-byte characters and a lead byte without its trail")
        << gbk
        << Steps{{Step::Append, Receive, zhongGbk + "\x81 A" + zhongGbk + "\r\n"},
                 {Step::Push},
                 {Step::Insert, Receive, zhong.toUtf8(), 1},
                 {Step::Pull}}
        << Texts{QStringLiteral("0x1000"), QString(),
                 zhong + zhong + QStringLiteral("\uFFFD A") + zhong + QStringLiteral("\r\n")}
        << Fields{"0x1000", "", zhongGbk + zhongGbk + "\x81 A" + zhongGbk + "\r\n"} << QString() << 0;
    QTest::newRow("a character not yet finished stays behind the edit")
        << utf8
        << Steps{{Step::Append, Receive, "OK\xe4\xb8"}, {Step::Push}, {Step::Insert, Receive, "x", 0}, {Step::Pull}}
        << Texts{QStringLiteral("0x1000"), QString(), QStringLiteral("xOK")} << Fields{"0x1000", "", "xOK\xe4\xb8"}
        << QString() << 0;
    QTest::newRow("typed text is taken in the exchange's encoding")
        << gbk << Steps{{Step::Type, Send, zhong.toUtf8()}, {Step::Pull}}
        << Texts{QStringLiteral("0x1000"), zhong, QString()} << Fields{"0x1000", zhongGbk, ""} << QString() << 0;
    QTest::newRow("a character the encoding lacks is said lost")
        << gbk << Steps{{Step::Type, Send, QStringLiteral("A😀").toUtf8()}, {Step::Pull}}
        << Texts{QStringLiteral("0x1000"), QStringLiteral("A😀"), QString()} << Fields{"0x1000", kAny, ""}
        << QStringLiteral("😀") << 0;
    // The receive field keeps its bytes and shows them decoded anew; the send
    // box keeps its text, which its field takes in the new encoding.
    QTest::newRow("recode: the received bytes kept, the typed text retaken")
        << gbk
        << Steps{{Step::Append, Receive, zhongGbk},
                 {Step::Push},
                 {Step::Type, Send, zhong.toUtf8()},
                 {Step::Pull},
                 {Step::RecodeToUtf8}}
        << Texts{QStringLiteral("0x1000"), zhong, QStringLiteral("\uFFFD")}
        << Fields{"0x1000", zhong.toUtf8(), zhongGbk} << QString() << 1;
}

void FieldExchangeTest::boxesAndFieldsAfterASequence()
{
    QFETCH(QByteArray, codec);
    QFETCH(Steps, steps);
    QFETCH(Texts, shown);
    QFETCH(Fields, held);
    QFETCH(QString, lost);
    QFETCH(int, resets);

    const base::TextCodec encoding(codec);
    QLineEdit panIdBox;
    textview::MultiLineEdit sendBox(encoding);
    textview::MultiLineEdit receiveView(encoding);
    std::array<console::TextField, 3> fields{console::TextField("0x1000"), console::TextField(), console::TextField()};
    console::FieldExchange exchange(encoding);
    exchange.bind(&panIdBox, fields[PanId]);
    exchange.bind(&sendBox, fields[Send]);
    exchange.bind(&receiveView, fields[Receive]);
    exchange.pushAll();
    const QSignalSpy reset(&receiveView, &textview::MultiLineEdit::textReset);

    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Type:
            if (step.box == PanId)
                panIdBox.setText(QString::fromUtf8(step.bytes));
            else {
                textview::MultiLineEdit &box = step.box == Send ? sendBox : receiveView;
                box.selectAll();
                box.insertText(QString::fromUtf8(step.bytes));
            }
            break;
        case Step::Assign:
            fields[size_t(step.box)] = step.bytes;
            break;
        case Step::Append:
            fields[size_t(step.box)].append(step.bytes);
            break;
        case Step::Pull:
            exchange.pullAll();
            break;
        case Step::Push:
            exchange.pushAll();
            break;
        case Step::Insert: {
            textview::MultiLineEdit &box = step.box == Send ? sendBox : receiveView;
            box.setSelection(step.at, step.at);
            box.insertText(QString::fromUtf8(step.bytes));
            break;
        }
        case Step::Undo:
            (step.box == Send ? sendBox : receiveView).undo();
            break;
        case Step::RecodeToUtf8:
            exchange.setCodec(base::TextCodec(QByteArrayLiteral("UTF-8")), fields[Receive]);
            break;
        }
    }

    QCOMPARE(panIdBox.text(), shown[PanId]);
    QCOMPARE(sendBox.text(), shown[Send]);
    QCOMPARE(receiveView.text(), shown[Receive]);
    for (size_t box = 0; box < fields.size(); ++box) {
        if (held[box] != kAny)
            QCOMPARE(fields[box].bytes(), held[box]);
    }
    QCOMPARE(exchange.lostCharacters(fields[Send]), lost);
    QCOMPARE(reset.count(), resets);
}

KELVARO_TEST_MAIN(FieldExchangeTest)
#include "tst_fieldexchange.moc"
