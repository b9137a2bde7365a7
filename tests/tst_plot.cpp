// The plot: what a line says in numbers, the store's decimation against the
// raw points and its bound, the CSV it writes, and the real window fed by
// the receive log (the first curve at once, legend, pause, crosshair,
// markers), and against the simulator's waves, its CSV against what came.
#include "console/PlotLines.h"
#include "console/PlotStore.h"
#include "console/PlotWindow.h"
#include "console/ReceiveLog.h"
#include "console/Remembered.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>

using console::PlotSample;
using console::PlotStore;

namespace {

using Values = QList<std::pair<QString, double>>;
using Labels = QList<std::pair<QString, QString>>;

struct LogFixture {
    console::FieldExchange exchange{base::TextCodec::forLocale()};
    console::TextField held;
    console::ReceiveLog log{held, exchange};
    void receive(const QByteArray &bytes, qint64 atMs) { log.receive(bytes, {{0, atMs}}); }
};

} // namespace

class PlotTest : public QObject {
    Q_OBJECT

private slots:
    void init() { console::remembered().clear(); }

    void linesSayTheirNumbers_data();
    void linesSayTheirNumbers();
    void decimationKeepsEveryColumnsLeastAndGreatest_data();
    void decimationKeepsEveryColumnsLeastAndGreatest();
    void theStoreKeepsToItsBound();
    void csvHasARowPerTimeAndAColumnPerSeries();

    void theWindowDrawsTheFirstCurveAtOnce();
    void pauseKeepsThePointsAndTheLegendHidesASeries();
    void theCrosshairAndTheMarkersReadEverySeries();
};

void PlotTest::linesSayTheirNumbers_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Values>("values");
    QTest::addColumn<Labels>("labels");
    const auto q = [](const char *text) { return QString::fromUtf8(text); };
    QTest::newRow("the car's status") << QByteArray(
        R"({"Car":"Status","Left":250,"Motion":"Forward","Right":250,"TimeLeft":1000})")
                                      << Values{{q("Left"), 250}, {q("Right"), 250}, {q("TimeLeft"), 1000}}
                                      << Labels{{q("Car"), q("Status")}, {q("Motion"), q("Forward")}};
    QTest::newRow("nested keys and array places")
        << QByteArray(R"({"imu":{"ax":-0.5,"g":[1,2]},"ok":true,"n":null})")
        << Values{{q("imu.ax"), -0.5}, {q("imu.g.0"), 1}, {q("imu.g.1"), 2}} << Labels{};
    QTest::newRow("label:value with commas")
        << QByteArray("a:1,b:-2.5,c:3e2") << Values{{q("a"), 1}, {q("b"), -2.5}, {q("c"), 300}} << Labels{};
    QTest::newRow("label:value with spaces and tabs")
        << QByteArray("temp:21.5 \thum:40\t  ") << Values{{q("temp"), 21.5}, {q("hum"), 40}} << Labels{};
    QTest::newRow("bare numbers, every separator")
        << QByteArray("1, 2\t3 ;4") << Values{{q("1"), 1}, {q("2"), 2}, {q("3"), 3}, {q("4"), 4}} << Labels{};
    QTest::newRow("a module's answer is a number too") << QByteArray("+CHN:11") << Values{{q("+CHN"), 11}} << Labels{};
    QTest::newRow("text is no numbers") << QByteArray("OK") << Values{} << Labels{};
    QTest::newRow("an error line") << QByteArray("ERROR: not understood: x") << Values{} << Labels{};
    QTest::newRow("a word among numbers") << QByteArray("1 2 three") << Values{} << Labels{};
    QTest::newRow("NaN and infinities are no readings") << QByteArray("nan inf") << Values{} << Labels{};
    QTest::newRow("a number out of range") << QByteArray("x:1e999") << Values{} << Labels{};
    QTest::newRow("JSON out of range is no JSON") << QByteArray(R"({"x":1e999,"y":2})") << Values{} << Labels{};
    QTest::newRow("hex is no reading") << QByteArray("0x1F") << Values{} << Labels{};
    QTest::newRow("cut JSON") << QByteArray(R"({"a":1,"b)") << Values{} << Labels{};
    QTest::newRow("a JSON list is no object") << QByteArray("[1,2]") << Values{} << Labels{};
    QTest::newRow("an empty line") << QByteArray("") << Values{} << Labels{};
    QTest::newRow("bytes of any value") << QByteArray("\xff\xfe:1,\x01", 7) << Values{} << Labels{};
    QByteArray deep;
    for (int i = 0; i < 20; ++i)
        deep += R"({"a":)";
    deep += '1' + QByteArray(20, '}');
    QTest::newRow("nested past reason") << deep << Values{} << Labels{};
}

void PlotTest::linesSayTheirNumbers()
{
    QFETCH(QByteArray, line);
    QFETCH(Values, values);
    QFETCH(Labels, labels);
    const PlotSample sample = console::plotSampleOf(line);
    QCOMPARE(sample.values, values);
    QCOMPARE(sample.labels, labels);
}

void PlotTest::decimationKeepsEveryColumnsLeastAndGreatest_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("stepMs");
    QTest::newRow("thousands a column (whole chunks)") << 200000 << 150 << 1;
    QTest::newRow("a few a column") << 3000 << 700 << 3;
    QTest::newRow("more columns than points") << 50 << 800 << 10;
    QTest::newRow("uneven steps") << 40000 << 333 << 0;
}

void PlotTest::decimationKeepsEveryColumnsLeastAndGreatest()
{
    QFETCH(int, points);
    QFETCH(int, columns);
    QFETCH(int, stepMs);
    QRandomGenerator random(points);
    PlotStore store;
    QList<std::pair<qint64, float>> raw;
    qint64 time = 1'700'000'000'000;
    for (int i = 0; i < points; ++i) {
        time += stepMs > 0 ? stepMs : qint64(random.bounded(5));
        // Noise with a rare spike, which no column may lose.
        const double value = random.bounded(1.0) + (random.bounded(997) == 0 ? 50.0 : 0.0);
        store.add(time, {{{QStringLiteral("s"), value}}, {}});
        raw.append({time, float(value)});
    }
    // A window that cuts into the data at both ends.
    const qint64 from = raw[points / 10].first;
    const qint64 to = raw[points - points / 10].first;
    const QList<QPointF> shown = store.decimated(0, from, to, columns);
    QVERIFY(shown.size() <= 2 * columns);
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY(shown[i].x() >= shown[i - 1].x());
    // Every column's least and greatest of the raw points is among those shown.
    const double width = double(to - from + 1) / columns;
    QMap<int, std::pair<float, float>> extremes;
    for (const auto &[t, v] : raw) {
        if (t < from || t > to)
            continue;
        const int column = int(std::min<double>(columns - 1, double(t - from) / width));
        auto found = extremes.find(column);
        if (found == extremes.end())
            extremes.insert(column, {v, v});
        else
            *found = {std::min(found->first, v), std::max(found->second, v)};
    }
    QMap<int, std::pair<float, float>> drawn;
    for (const QPointF &point : shown) {
        const int column = int(std::min<double>(columns - 1, (point.x() - double(from)) / width));
        const float v = float(point.y());
        auto found = drawn.find(column);
        if (found == drawn.end())
            drawn.insert(column, {v, v});
        else
            *found = {std::min(found->first, v), std::max(found->second, v)};
    }
    QCOMPARE(drawn, extremes);
}

void PlotTest::theStoreKeepsToItsBound()
{
    const qsizetype bound = 4 * PlotStore::kBlockPoints;
    PlotStore store(bound);
    for (int i = 0; i < 100000; ++i)
        store.add(1000 + i, {{{QStringLiteral("a"), double(i)}, {QStringLiteral("b"), double(-i)}}, {}});
    QVERIFY(store.points() <= bound);
    QVERIFY(store.points() > bound - 2 * PlotStore::kBlockPoints);
    // The newest are kept, the oldest went, from both series alike.
    QCOMPARE(store.valueAt(0, 1000 + 99999)->y(), 99999.0);
    QCOMPARE(store.valueAt(1, 1000 + 99999)->y(), -99999.0);
    QVERIFY(!store.valueAt(0, 1000 + 50000).has_value());
    QVERIFY(std::abs(store.pointsOf(0) - store.pointsOf(1)) <= PlotStore::kBlockPoints);
}

void PlotTest::csvHasARowPerTimeAndAColumnPerSeries()
{
    PlotStore store;
    store.add(10'000, console::plotSampleOf("a:1,b:2"));
    store.add(10'250, console::plotSampleOf("b:3.25"));
    store.add(11'000, console::plotSampleOf(R"({"a":-4,"x,y":5})"));
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    store.writeCsv(csv);
    QCOMPARE(csv.data(),
             QByteArray("time,a,b,\"x,y\"\r\n"
                        "0.000,1,2,\r\n"
                        "0.250,,3.25,\r\n"
                        "1.000,-4,,5\r\n"));
}

void PlotTest::theWindowDrawsTheFirstCurveAtOnce()
{
    LogFixture fixture;
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const quint64 before = window.framesDrawn();
    // A number split across two reads is one reading.
    fixture.receive("w1:1", 1'000'000);
    fixture.receive(".5,w2:-2\r\n", 1'000'001);
    QCOMPARE(window.framesDrawn(), before + 1); // no wait for the frame clock
    QCOMPARE(window.chartSeries().size(), 2);
    QCOMPARE(window.shownCurves()[0].size(), 1);
    QCOMPARE(window.shownCurves()[0][0].y(), 1.5);
    QCOMPARE(window.store().series(), QStringList({QStringLiteral("w1"), QStringLiteral("w2")}));
    // Later lines come with the clock.
    for (int i = 1; i <= 20; ++i)
        fixture.receive("w1:" + QByteArray::number(i) + "\r\n", 1'000'000 + i * 10);
    QTRY_COMPARE(window.shownCurves()[0].size(), 21);
}

void PlotTest::pauseKeepsThePointsAndTheLegendHidesASeries()
{
    LogFixture fixture;
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    fixture.receive("1 2\r\n", 5000);
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(window.paused());
    const quint64 frames = window.framesDrawn();
    for (int i = 1; i <= 10; ++i)
        fixture.receive(QByteArray::number(i) + " 0\r\n", 5000 + i * 10);
    const quint64 ticks = window.frameClockTicks();
    QTRY_VERIFY(window.frameClockTicks() >= ticks + 2);
    QCOMPARE(window.framesDrawn(), frames); // the clock ran, and drew nothing
    QCOMPARE(window.store().pointsOf(0), 11); // all kept
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(!window.paused());
    QCOMPARE(window.shownCurves()[0].constLast().y(), 10.0); // what came while paused is drawn
    // The legend entry turns its series off, and on again.
    QLegendMarker *marker = window.chartView()->chart()->legend()->markers(window.chartSeries()[1]).constFirst();
    emit marker->clicked();
    QVERIFY(!window.chartSeries()[1]->isVisible());
    emit marker->clicked();
    QVERIFY(window.chartSeries()[1]->isVisible());
    // Closed, it takes nothing in; shown again, it goes on.
    const qsizetype held = window.store().points();
    window.close();
    fixture.receive("7 7\r\n", 6000);
    QCOMPARE(window.store().points(), held);
    window.show();
    fixture.receive("8 8\r\n", 6010);
    QCOMPARE(window.store().points(), held + 2);
    // 清空 empties it.
    window.clear();
    QCOMPARE(window.store().points(), 0);
}

void PlotTest::theCrosshairAndTheMarkersReadEverySeries()
{
    LogFixture fixture;
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i <= 10; ++i)
        fixture.receive("a:" + QByteArray::number(i) + ",b:" + QByteArray::number(2 * i) + "\r\n", 2000 + i * 100);
    window.drawFrame();
    window.pointAt(2000 + 350);
    QCOMPARE(window.readout(), QStringLiteral("0.350 s：a = 3，b = 6"));
    window.setMarker(2000 + 100);
    window.setMarker(2000 + 900);
    QVERIFY2(window.readout().contains(QStringLiteral("A→B：Δt = 0.800 s，Δa = 8，Δb = 16")),
             qPrintable(window.readout()));
}

KELVARO_TEST_MAIN(PlotTest)
#include "tst_plot.moc"
