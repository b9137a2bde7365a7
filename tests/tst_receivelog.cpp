// The receive log as its subscribers see it, with a real receive view bound to
// the field and no console: what each signal says, in which order, and that the
// view shows exactly the log's bytes after each.
#include "base/TextCodec.h"
#include "console/FieldExchange.h"
#include "console/ReceiveLog.h"
#include "console/TextField.h"
#include "tests/support/TestMain.h"
#include "textview/MultiLineEdit.h"

#include <QSignalSpy>

namespace {

// Builds a receive log wired to a real view, then checks its signals and contents through three
// tests. Bytes go in through the log, and the view's text is compared with the log's bytes decoded
// afresh. The tests cover the order of signals on arrival, the figures reported when old bytes are
// dropped, and the single reset when the whole text is replaced.
struct Bound {
    // The comma expression binds the view to the field before the log is constructed with that
    // field.
    explicit Bound(qint64 budget = 0)
        : view(codec)
        , exchange(codec)
        , log((exchange.bind(&view, held), held), exchange, budget)
    {
    }
    QString shown() const { return view.text(); }
    // Decodes with the codec the log reports, so the expected text follows a recode.
    QString decoded() const { return log.codec().decode(log.bytes()); }

    // Members are initialised in declaration order: the codec precedes the view and exchange that
    // take it, and the log comes last because its initialiser uses the others.
    base::TextCodec codec{"UTF-8"};
    textview::MultiLineEdit view;
    console::TextField held;
    console::FieldExchange exchange;
    console::ReceiveLog log;
};

} // namespace

class ReceiveLogTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteIsToldBeforeItIsHeld();
    void aDroppedFrontIsToldInBytesAndInTheViewsCharacters();
    void aTextSetAnewIsToldAsAReset_data();
    void aTextSetAnewIsToldAsAReset();
};

void ReceiveLogTest::everyByteIsToldBeforeItIsHeld()
{
    Bound b;
    QStringList order;
    connect(&b.log, &console::ReceiveLog::received, this, [&](QByteArrayView bytes, const serial::Arrivals &) {
        order << QStringLiteral("received %1, held %2").arg(bytes.size()).arg(b.log.bytes().size());
    });
    connect(&b.log, &console::ReceiveLog::appended, this,
            [&] { order << QStringLiteral("appended, held %1").arg(b.log.bytes().size()); });
    b.log.receive(QByteArray("OK\0\r\n", 5), {});
    b.log.notice(QStringLiteral("COM1 已断开"));
    // The NUL is counted on arrival but not held, so 5 bytes become 4. The notice adds 22 in
    // UTF-8, brackets and line end included, giving 26.
    QCOMPARE(order, (QStringList{u"received 5, held 0"_qs, u"appended, held 4"_qs, u"appended, held 26"_qs}));
    QCOMPARE(b.log.bytes(), QByteArray("OK\r\n") + QStringLiteral("【COM1 已断开】\r\n").toUtf8());
    QCOMPARE(b.shown(), b.decoded());
}

void ReceiveLogTest::aDroppedFrontIsToldInBytesAndInTheViewsCharacters()
{
    Bound b(600 * 1024); // past about 100 KiB held, the front goes
    QList<console::ReceiveLog::FrontDrop> drops;
    connect(&b.log, &console::ReceiveLog::frontDropped, this,
            [&](const console::ReceiveLog::FrontDrop &drop) { drops.append(drop); });
    // One line is 25 bytes but 15 characters, so a count given in the wrong unit fails the
    // comparisons below.
    const QByteArray line = QStringLiteral("温度 25℃ 湿度 40%\r\n").toUtf8(); // 3-byte characters
    QString before;
    qsizetype arrivingCharacters = 0;
    // The limit ends the loop even if nothing is dropped; the size check then fails.
    for (int n = 0; n < 20000 && drops.isEmpty(); ++n) {
        // Taken before each arrival, so it ends up as the text just before the drop.
        before = b.shown();
        arrivingCharacters = b.codec.decode(line.repeated(4)).size();
        b.log.receive(line.repeated(4), {});
    }
    QCOMPARE(drops.size(), 1);
    const console::ReceiveLog::FrontDrop drop = drops.first();
    const QString after = b.shown();
    QCOMPARE(after, b.decoded());
    QVERIFY(after.startsWith(QStringLiteral("【接收窗口只保留最近接收的内容")));
    QCOMPARE(drop.insertedCharacters, after.indexOf(u'\n') + 1);
    QCOMPARE(drop.insertedBytes, b.log.bytes().indexOf('\n') + 1);
    // Everything shown before plus what arrived, less what survived behind the inserted notice
    // line, is what was removed.
    QCOMPARE(drop.removedCharacters, before.size() + arrivingCharacters - (after.size() - drop.insertedCharacters));
    QCOMPARE(b.log.dropped(), drop.removedBytes);
    QCOMPARE(drop.removedBytes % line.size(), 0); // whole lines went
}

void ReceiveLogTest::aTextSetAnewIsToldAsAReset_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("held");
    QTest::newRow("cleared") << 0 << QByteArray();
    QTest::newRow("recoded") << 1 << QByteArray("first\r\n");
    // The typed text is discarded and the new bytes follow the log's own.
    QTest::newRow("an edit given up as bytes arrive") << 2 << QByteArray("first\r\nnext");
}

void ReceiveLogTest::aTextSetAnewIsToldAsAReset()
{
    QFETCH(int, action);
    QFETCH(QByteArray, held);
    Bound b;
    b.log.receive("first\r\n", {});
    // Created after the first arrival, so it counts only resets caused by the action.
    QSignalSpy resets(&b.log, &console::ReceiveLog::reset);
    switch (action) {
    case 0:
        b.log.clear();
        break;
    case 1:
        b.log.recode("ISO-8859-1");
        break;
    case 2:
        b.view.selectAll();
        b.view.insertText(u"typed over");
        b.log.receive("next", {});
        break;
    }
    QCOMPARE(resets.size(), 1);
    QCOMPARE(b.log.bytes(), held);
    QCOMPARE(b.shown(), b.decoded());
}

KELVARO_TEST_MAIN(ReceiveLogTest)
#include "tst_receivelog.moc"
