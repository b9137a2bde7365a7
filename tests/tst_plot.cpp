// The plot: what a line says in numbers, the store's decimation against the
// raw points and its bound, the CSV it writes, and the real window fed by
// the receive log (the first curve at once, legend, pause, crosshair,
// markers), and against the simulator's waves, its CSV against what came.
#include "console/PlotLines.h"
#include "console/PlotScale.h"
#include "console/PlotStore.h"
#include "console/PlotWindow.h"
#include "console/ReceiveLog.h"
#include "console/Remembered.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QValueAxis>

#include <cerrno>
#include <cmath>
#include <cstring>

using console::PlotSample;
using console::PlotStore;

namespace {

using Values = QList<std::pair<QString, double>>;
using Labels = QList<std::pair<QString, QString>>;

// What a plot window needs behind it: a receive log fed by hand, with no device and with times the
// test chooses. The log refers to the field and the exchange, so those two are declared before it,
// to be made first and destroyed last.
struct LogFixture {
    explicit LogFixture(const QByteArray &encoding = {})
        : exchange(encoding.isEmpty() ? base::TextCodec::forLocale() : base::TextCodec(encoding))
    {
    }
    console::FieldExchange exchange;
    console::TextField held;
    console::ReceiveLog log{held, exchange};
    // The time comes from the caller and not from a clock, so expected times and readouts can be
    // written down exactly.
    void receive(const QByteArray &bytes, qint64 atMs) { log.receive(bytes, {{0, atMs}}); }
};

} // namespace

// Each test and each row makes its own store or window. What plot windows remember outlives them,
// though, in a place shared by the whole process.
class PlotTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every row. Without it a series put on the right axis in one test
    // would still be there in the next.
    void init() { console::remembered().clear(); }

    void linesSayTheirNumbers_data();
    void linesSayTheirNumbers();
    void decimationKeepsEveryColumnsLeastAndGreatest_data();
    void decimationKeepsEveryColumnsLeastAndGreatest();
    void theStoreKeepsToItsBound();
    void csvHasARowPerTimeAndAColumnPerSeries();
    void csvKeepsEveryStoredDigitAndTheStoreWhatAFloatHolds();
    void manyNamesArePlottedUpToTheCapAndSaid();

    void theWindowDrawsTheFirstCurveAtOnce();
    void pauseKeepsThePointsAndTheLegendHidesASeries();
    void theCrosshairAndTheMarkersReadEverySeries();
    void namesAreReadInTheDevicesEncoding();
    void theExportedPictureShowsTheCurvesOnTheirAxes();
    void exportsOnAFullDiskLeaveNothingAndSayWhy();
    void ticksAreRoundNumbers_data();
    void ticksAreRoundNumbers();
    void theAxesAndMarkersReadWell();
    void aSeriesOnTheRightAxisHasAScaleOfItsOwn();
};

void PlotTest::linesSayTheirNumbers_data()
{
    // A line gives two lists: values, which can be drawn, and labels, which are text. A row with
    // both empty expects the line to be taken for no reading at all.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Values>("values");
    QTest::addColumn<Labels>("labels");
    const auto q = [](const char *text) { return QString::fromUtf8(text); };
    QTest::newRow("the car's status") << QByteArray(
        R"({"Car":"Status","Left":250,"Motion":"Forward","Right":250,"TimeLeft":1000})")
                                      << Values{{q("Left"), 250}, {q("Right"), 250}, {q("TimeLeft"), 1000}}
                                      << Labels{{q("Car"), q("Status")}, {q("Motion"), q("Forward")}};
    // A nested value is named by its path, with dots between the keys and places in a list counted
    // from 0. true and null are neither numbers nor text and leave no trace.
    QTest::newRow("nested keys and array places")
        << QByteArray(R"({"imu":{"ax":-0.5,"g":[1,2]},"ok":true,"n":null})")
        << Values{{q("imu.ax"), -0.5}, {q("imu.g.0"), 1}, {q("imu.g.1"), 2}} << Labels{};
    QTest::newRow("label:value with commas")
        << QByteArray("a:1,b:-2.5,c:3e2") << Values{{q("a"), 1}, {q("b"), -2.5}, {q("c"), 300}} << Labels{};
    QTest::newRow("label:value with spaces and tabs")
        << QByteArray("temp:21.5 \thum:40\t  ") << Values{{q("temp"), 21.5}, {q("hum"), 40}} << Labels{};
    // Numbers without names are called by their place, counted from 1. A comma and a blank
    // together part two numbers once, with no empty place between them.
    QTest::newRow("bare numbers, every separator")
        << QByteArray("1, 2\t3 ;4") << Values{{q("1"), 1}, {q("2"), 2}, {q("3"), 3}, {q("4"), 4}} << Labels{};
    QTest::newRow("a module's answer is a number too") << QByteArray("+CHN:11") << Values{{q("+CHN"), 11}} << Labels{};
    QTest::newRow("text is no numbers") << QByteArray("OK") << Values{} << Labels{};
    QTest::newRow("an error line") << QByteArray("ERROR: not understood: x") << Values{} << Labels{};
    // One word spoils the whole line: the 1 and the 2 are not kept, or ordinary text with a number
    // in it would turn into curves.
    QTest::newRow("a word among numbers") << QByteArray("1 2 three") << Values{} << Labels{};
    QTest::newRow("NaN and infinities are no readings") << QByteArray("nan inf") << Values{} << Labels{};
    // 1e999 is too large for a double and would come out as an infinity.
    QTest::newRow("a number out of range") << QByteArray("x:1e999") << Values{} << Labels{};
    // The whole object is refused, y included, and not just the member that is out of range.
    QTest::newRow("JSON out of range is no JSON") << QByteArray(R"({"x":1e999,"y":2})") << Values{} << Labels{};
    QTest::newRow("hex is no reading") << QByteArray("0x1F") << Values{} << Labels{};
    // Nothing is saved from the part before the cut, although "a" is complete there.
    QTest::newRow("cut JSON") << QByteArray(R"({"a":1,"b)") << Values{} << Labels{};
    QTest::newRow("a JSON list is no object") << QByteArray("[1,2]") << Values{} << Labels{};
    QTest::newRow("an empty line") << QByteArray("") << Values{} << Labels{};
    // The length is given because the bytes are no plain text: 7 takes in the zero that ends the
    // literal, where a QByteArray made from the pointer alone would stop.
    QTest::newRow("bytes of any value") << QByteArray("\xff\xfe:1,\x01", 7) << Values{} << Labels{};
    // Twenty objects inside one another, closed properly, with a number at the bottom. The JSON
    // itself is in order, so it is its depth alone that gets it refused.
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
    // The window below shows about 80% of the points: some 160000 over 150 columns here, more than
    // a thousand each; about 3 each in the next row; and in the third most columns stay empty.
    QTest::newRow("thousands a column (whole chunks)") << 200000 << 150 << 1;
    QTest::newRow("a few a column") << 3000 << 700 << 3;
    QTest::newRow("more columns than points") << 50 << 800 << 10;
    // A step of 0 asks for random steps of 0 to 4 ms, so several points can share one time.
    QTest::newRow("uneven steps") << 40000 << 333 << 0;
}

void PlotTest::decimationKeepsEveryColumnsLeastAndGreatest()
{
    QFETCH(int, points);
    QFETCH(int, columns);
    QFETCH(int, stepMs);
    // Seeded with the number of points, so a row gets the same data in each run.
    QRandomGenerator random(points);
    PlotStore store;
    QList<std::pair<qint64, float>> raw;
    // As large as real times in milliseconds since 1970. A double holds these exactly; a float on
    // the way would run many neighbouring times together.
    qint64 time = 1'700'000'000'000;
    for (int i = 0; i < points; ++i) {
        time += stepMs > 0 ? stepMs : qint64(random.bounded(5));
        // Noise with a rare spike, which no column may lose.
        const double value = random.bounded(1.0) + (random.bounded(997) == 0 ? 50.0 : 0.0);
        store.add(time, {{{QStringLiteral("s"), value}}, {}});
        // Held as a float, as the store does, so that the comparison at the end can be exact.
        raw.append({time, float(value)});
    }
    // A window that cuts into the data at both ends.
    const qint64 from = raw[points / 10].first;
    // With 50 points the window runs from point 5 to point 45, so there are points outside it on
    // both sides that must not be drawn.
    const qint64 to = raw[points - points / 10].first;
    const QList<QPointF> shown = store.decimated(0, from, to, columns);
    // At most two points a column, its least and its greatest, however many points fall into it.
    QVERIFY(shown.size() <= 2 * columns);
    // The curve is joined in this order, so a step back in time would draw a line backwards. Equal
    // times are allowed.
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY(shown[i].x() >= shown[i - 1].x());
    // Every column's least and greatest of the raw points is among those shown.
    const double width = double(to - from + 1) / columns;
    QMap<int, std::pair<float, float>> extremes;
    for (const auto &[t, v] : raw) {
        if (t < from || t > to)
            continue;
        // The limit to the last column guards against rounding, which could put the last time one
        // column too far.
        const int column = int(std::min<double>(columns - 1, double(t - from) / width));
        auto found = extremes.find(column);
        if (found == extremes.end())
            extremes.insert(column, {v, v});
        else
            *found = {std::min(found->first, v), std::max(found->second, v)};
    }
    // The points shown are sorted into columns by the same sum as the raw ones. Comparing the two
    // maps whole then also finds a column that was left out and one that has points where the data
    // has none.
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
    // The bound is for all series together. 100000 times with two values each make 200000 points,
    // so the store has to let go of old ones again and again.
    const qsizetype bound = 4 * PlotStore::kBlockPoints;
    PlotStore store(bound);
    for (int i = 0; i < 100000; ++i)
        store.add(1000 + i, {{{QStringLiteral("a"), double(i)}, {QStringLiteral("b"), double(-i)}}, {}});
    QVERIFY(store.points() <= bound);
    // It must not let go of much more than it has to: less than two blocks below the bound.
    QVERIFY(store.points() > bound - 2 * PlotStore::kBlockPoints);
    // The newest are kept, the oldest went, from both series alike.
    QCOMPARE(store.valueAt(0, 1000 + 99999)->y(), 99999.0);
    QCOMPARE(store.valueAt(1, 1000 + 99999)->y(), -99999.0);
    QVERIFY(!store.valueAt(0, 1000 + 50000).has_value());
    // The two series grow evenly, so they may differ by a block at most; more would mean that one
    // was paying for the other.
    QVERIFY(std::abs(store.pointsOf(0) - store.pointsOf(1)) <= PlotStore::kBlockPoints);
}

void PlotTest::csvHasARowPerTimeAndAColumnPerSeries()
{
    PlotStore store;
    // Times in the file count from the first point: 10000 becomes 0.000 and 11000 becomes 1.000.
    store.add(10'000, console::plotSampleOf("a:1,b:2"));
    // A line without a leaves an empty cell in its row, not a zero and not the value from before.
    store.add(10'250, console::plotSampleOf("b:3.25"));
    store.add(11'000, console::plotSampleOf(R"({"a":-4,"x,y":5})"));
    QByteArray csv;
    // The file comes in pieces, so they are added up. Returning true asks for more; the window's
    // export to a full disk, tested below, is where writing fails.
    store.writeCsv([&csv](QByteArrayView bytes) {
        csv += bytes;
        return true;
    });
    // Columns stand in the order in which the names first came. A name with a comma in it is put
    // in quotes, or it would read as two columns.
    QCOMPARE(csv,
             QByteArray("time,a,b,\"x,y\"\r\n"
                        "0.000,1,2,\r\n"
                        "0.250,,3.25,\r\n"
                        "1.000,-4,,5\r\n"));
}

// A float holds about 7 significant digits: what it holds is written, and a
// value past its range is left out, not held as an infinity.
void PlotTest::csvKeepsEveryStoredDigitAndTheStoreWhatAFloatHolds()
{
    PlotStore store;
    // 16777216 is 2 to the 24th: eight digits, yet a float holds it exactly, as it does 16777220.
    // Six or seven digits would make the two look alike. 0.1 is written with the fewest digits
    // that give the same float again.
    store.add(0, console::plotSampleOf("a:16777216,b:0.1"));
    store.add(1, console::plotSampleOf("a:16777220,b:-3.4028234e38"));
    // 1e308 is a fine double but too large for a float. It is counted and not stored, so a has two
    // points, while b of the same line is kept and its row has an empty cell.
    store.add(2, console::plotSampleOf("a:1e308,b:123456.7"));
    QCOMPARE(store.valuesOutOfRange(), 1);
    QCOMPARE(store.pointsOf(0), 2);
    QByteArray csv;
    QVERIFY(store.writeCsv([&csv](QByteArrayView bytes) {
        csv += bytes;
        return true;
    }));
    QCOMPARE(csv,
             QByteArray("time,a,b\r\n"
                        "0.000,16777216,0.1\r\n"
                        "0.001,16777220,-3.4028235e+38\r\n"
                        "0.002,,123456.7\r\n"));
}

// A counter in the name makes a new series of every line: past the cap they
// are not plotted, and that is said with how many.
void PlotTest::manyNamesArePlottedUpToTheCapAndSaid()
{
    LogFixture fixture;
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Each line brings a new name, k0 to k25999, with one value each.
    for (int i = 0; i < 26000; ++i)
        fixture.receive("k" + QByteArray::number(i) + ":1.5\r\n", 1'000'000 + i);
    // Draws now instead of waiting for the frame clock, so that chart and message are up to date
    // for the checks.
    window.drawFrame();
    QCOMPARE(window.store().series().size(), PlotStore::kMostSeries);
    QCOMPARE(window.chartSeries().size(), PlotStore::kMostSeries);
    // With a cap of 128, the other 25872 lines are counted, though none of their values is kept.
    QCOMPARE(window.store().valuesPastSeriesCap(), 26000 - PlotStore::kMostSeries);
    QVERIFY2(window.status().contains(QStringLiteral("只画前 128 个序列")), qPrintable(window.status()));
    QVERIFY2(window.status().contains(QString::number(26000 - PlotStore::kMostSeries)), qPrintable(window.status()));
    // The names kept aside for the message are bounded too.
    QCOMPARE(window.store().seriesPastCap(), PlotStore::kMostSeries);
}

void PlotTest::theWindowDrawsTheFirstCurveAtOnce()
{
    LogFixture fixture;
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken after the window is shown, so that frames drawn for showing it are not counted.
    const quint64 before = window.framesDrawn();
    // A number split across two reads is one reading.
    fixture.receive("w1:1", 1'000'000);
    // Only the line end makes the reading: taken too early, the first piece would have given 1 and
    // not 1.5.
    fixture.receive(".5,w2:-2\r\n", 1'000'001);
    // Nothing has run the event loop since the bytes came, so this frame was drawn within
    // receive() itself.
    QCOMPARE(window.framesDrawn(), before + 1); // no wait for the frame clock
    QCOMPARE(window.chartSeries().size(), 2);
    QCOMPARE(window.shownCurves()[0].size(), 1);
    QCOMPARE(window.shownCurves()[0][0].y(), 1.5);
    QCOMPARE(window.store().series(), QStringList({QStringLiteral("w1"), QStringLiteral("w2")}));
    // Later lines come with the clock.
    for (int i = 1; i <= 20; ++i)
        fixture.receive("w1:" + QByteArray::number(i) + "\r\n", 1'000'000 + i * 10);
    // The first point and 20 more. Here the wait does run the event loop, which the frame clock
    // needs to tick.
    QTRY_COMPARE(window.shownCurves()[0].size(), 21);
}

void PlotTest::pauseKeepsThePointsAndTheLegendHidesASeries()
{
    LogFixture fixture;
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Two numbers without names: the series are called "1" and "2" and have the indexes 0 and 1.
    fixture.receive("1 2\r\n", 5000);
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(window.paused());
    const quint64 frames = window.framesDrawn();
    for (int i = 1; i <= 10; ++i)
        fixture.receive(QByteArray::number(i) + " 0\r\n", 5000 + i * 10);
    // Read after the lines have come in. Waiting for two more ticks shows that the clock had its
    // chance to draw them; without that, an unchanged count of frames would prove nothing.
    const quint64 ticks = window.frameClockTicks();
    QTRY_VERIFY(window.frameClockTicks() >= ticks + 2);
    QCOMPARE(window.framesDrawn(), frames); // the clock ran, and drew nothing
    QCOMPARE(window.store().pointsOf(0), 11); // all kept
    QTest::keyClick(&window, Qt::Key_Space);
    QVERIFY(!window.paused());
    // Checked without waiting: going on draws at once what the store has gathered.
    QCOMPARE(window.shownCurves()[0].constLast().y(), 10.0); // what came while paused is drawn
    // The legend entry turns its series off, and on again.
    QLegendMarker *marker = window.chartView()->chart()->legend()->markers(window.chartSeries()[1]).constFirst();
    emit marker->clicked();
    QVERIFY(!window.chartSeries()[1]->isVisible());
    emit marker->clicked();
    QVERIFY(window.chartSeries()[1]->isVisible());
    // Closed, it takes nothing in; shown again, it goes on.
    const qsizetype held = window.store().points();
    // Closing hides the window without destroying it, so the store keeps its points while new
    // lines pass it by.
    window.close();
    fixture.receive("7 7\r\n", 6000);
    QCOMPARE(window.store().points(), held);
    window.show();
    fixture.receive("8 8\r\n", 6010);
    // One line with two numbers is two points. The 7s that came while it was closed are not made
    // up for.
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
    // The precision of the readout comes from the value axis, whose ticks must be up to date
    // before pointing.
    window.drawFrame();
    // 2350 lies halfway between the points at 2300 and 2400. The readout gives the pointer's own
    // time, 0.350, with the values of the earlier point, a = 3 and b = 6; nothing is interpolated.
    window.pointAt(2000 + 350);
    // One precision for all, two decimals finer than the value axis' ticks.
    QCOMPARE(window.readout(), QStringLiteral("0.350 s：a = 3.00，b = 6.00"));
    // The first call sets A and the second B. At 2100 a and b are 1 and 2, at 2900 they are 9 and
    // 18, which makes the differences 8 and 16 over 0.8 s.
    window.setMarker(2000 + 100);
    window.setMarker(2000 + 900);
    QVERIFY2(window.readout().contains(QStringLiteral("A→B：Δt = 0.800 s，Δa = 8.00，Δb = 16.00")),
             qPrintable(window.readout()));
}

// A GBK device's names show as it wrote them, in pairs and in JSON.
void PlotTest::namesAreReadInTheDevicesEncoding()
{
    // The encoding reaches the window through the log's exchange; the window itself is told
    // nothing of it.
    LogFixture fixture(QByteArrayLiteral("GBK"));
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    fixture.receive("\xce\xc2\xb6\xc8:20.0,\xca\xaa\xb6\xc8:40\r\n", 1000);
    // JSON is meant to be UTF-8, which these bytes are not, so the name comes out right only if
    // the line is read in the device's encoding.
    fixture.receive("{\"\xb5\xe7\xd1\xb9\":3.3}\r\n", 1010);
    QCOMPARE(window.store().series(),
             QStringList({QStringLiteral("温度"), QStringLiteral("湿度"), QStringLiteral("电压")}));
}

namespace {

// Where a colour stands within an area of an image: its bounding rectangle.
QRect extentOf(const QImage &image, const QRect &area, const QColor &colour)
{
    // A null rectangle united with another gives that other one, so the first pixel found needs no
    // case of its own.
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The differences of the three channels are added up; less than 48 in all still
            // counts, which lets in the slightly blended pixels at the edge of a smooth line.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 48)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

} // namespace

// Paused, then zoomed into the part of ±10 after a part of ±1000: the value
// axis' labels narrow and the chart is laid out again after the frame. The
// picture's curve spans its own axis' ±10 and ends at the plot's right edge,
// not where last layout's area put it.
void PlotTest::theExportedPictureShowsTheCurvesOnTheirAxes()
{
    LogFixture fixture;
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A square wave over 8 s, ten points up and ten down: ±1000 in the first half, ±10 in the
    // second.
    for (int i = 0; i < 800; ++i) {
        const QByteArray high = i < 400 ? "1000" : "10";
        fixture.receive("w1:" + (i % 20 < 10 ? high : '-' + high) + "\r\n", 5000 + i * 10);
    }
    window.drawFrame();
    QTest::keyClick(&window, Qt::Key_Space);
    QWidget *viewport = window.chartView()->viewport();
    QChart *chart = window.chartView()->chart();
    // Just inside the right edge of the plot, so that the part zoomed into is the newest, where
    // the wave is ±10. The plot area is in the chart's coordinates and has to go by way of the
    // scene to reach the viewport's.
    const QPoint right(window.chartView()->mapFromScene(chart->mapToScene(chart->plotArea().topRight())).x() - 2,
                       viewport->height() / 2);
    for (int i = 0; i < 8; ++i) {
        // 120 is one notch of an ordinary wheel; eight of them narrow the time shown enough to
        // leave the ±1000 part out of sight.
        QWheelEvent wheel(right, viewport->mapToGlobal(right), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
    // Lets the chart's layout catch up with the narrower labels before the picture is taken.
    QCoreApplication::processEvents();
    QTemporaryDir folder;
    QVERIFY(window.exportPng(folder.filePath(QStringLiteral("plot.png"))));
    const QImage picture = QImage(folder.filePath(QStringLiteral("plot.png"))).convertToFormat(QImage::Format_RGB32);
    // Taken after the export, so that curve and axis are measured in the same layout.
    const QRect area =
        window.chartView()->mapFromScene(chart->mapToScene(chart->plotArea()).boundingRect()).boundingRect();
    // Only the row is used; the time 1.0 is there because a position needs both coordinates.
    const auto rowOf = [&](double value) {
        const QPointF inScene = chart->mapToScene(chart->mapToPosition(QPointF(1.0, value)));
        return window.chartView()->mapFromScene(inScene).y();
    };
    const QRect curve = extentOf(picture, area, window.chartSeries()[0]->color());
    // Rows count downwards, so +10 is the top of the curve and -10 its bottom. A pixel or two is
    // allowed for the width of the line and for rounding.
    QVERIFY2(std::abs(curve.top() - rowOf(10)) <= 1.5 && std::abs(curve.bottom() - rowOf(-10)) <= 1.5
                 && std::abs(curve.right() - area.right()) <= 2,
             qPrintable(QStringLiteral("drawn in %1-%2 (right %3); the axis puts ±10 at %4-%5, the plot ends at %6")
                            .arg(curve.top())
                            .arg(curve.bottom())
                            .arg(curve.right())
                            .arg(rowOf(10))
                            .arg(rowOf(-10))
                            .arg(area.right())));
}

// A full disk leaves neither a CSV cut mid-row nor a PNG without its end: the
// export is said to have failed, with the system's reason.
void PlotTest::exportsOnAFullDiskLeaveNothingAndSayWhy()
{
    // Room for 4k, while 4000 rows of at least 11 bytes each come to 44000 or more, so the CSV
    // can't fit.
    const testing::SmallDisk disk(QStringLiteral("4k"));
    // Mounting may need rights or a system that this machine does not have; the test is then
    // skipped and does not fail.
    if (!disk.mounted())
        QSKIP("no small file system can be mounted here");
    LogFixture fixture;
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 4000; ++i)
        fixture.receive("a:" + QByteArray::number(i * 1.25) + ",b:" + QByteArray::number(-i) + "\r\n", 1000 + i);
    for (const QString &name : {QStringLiteral("plot.csv"), QStringLiteral("plot.png")}) {
        const QString path = disk.filePath(name);
        const bool written = name.endsWith(QStringLiteral(".csv")) ? window.exportCsv(path) : window.exportPng(path);
        QVERIFY2(!written, qPrintable(name));
        // Not even a shortened file may stay under the name asked for, where it would be taken for
        // a whole export.
        QVERIFY2(!QFileInfo::exists(path), qPrintable(name));
        QVERIFY2(window.status().startsWith(QStringLiteral("没有导出到“%1”：").arg(path)), qPrintable(window.status()));
        // strerror answers in the locale's encoding and language, so it is asked here as well and
        // not compared with a fixed text.
        QVERIFY2(window.status().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(window.status()));
    }
    // Hidden files are looked for too: a temporary file left behind would go on filling the disk.
    QVERIFY(QDir(disk.filePath(QString())).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void PlotTest::ticksAreRoundNumbers_data()
{
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("decimals");
    // Steps are 1, 2 or 5 times a power of ten, and the spans here get 5 to 8 of them: 12.2 / 2 is
    // about 6, 0.37 / 0.05 about 7. The decimals are the fewest that write such a step exactly.
    QTest::newRow("a dozen") << 12.2 << 2.0 << 0;
    QTest::newRow("under one") << 0.37 << 0.05 << 2;
    // Steps of 0.05 would make 11 parts, so it goes on to 0.1, which is the next power of ten and
    // needs one decimal and not two.
    QTest::newRow("up to the next power") << 0.55 << 0.1 << 1;
    QTest::newRow("-6.1 to 775") << 781.1 << 100.0 << 0;
    QTest::newRow("one") << 1.0 << 0.2 << 1;
    QTest::newRow("thousands") << 3000.0 << 500.0 << 0;
    QTest::newRow("tiny") << 3e-6 << 5e-7 << 7;
    // No span, or one that is no number, has no logarithm to work with; a step of 1 keeps the axis
    // drawable.
    QTest::newRow("nothing to span") << 0.0 << 1.0 << 0;
    QTest::newRow("not a number") << std::nan("") << 1.0 << 0;
}

void PlotTest::ticksAreRoundNumbers()
{
    QFETCH(double, span);
    QFETCH(double, interval);
    QFETCH(int, decimals);
    const console::TickStep step = console::niceTickStep(span);
    // The tolerance goes with the size of the step: powers of ten below one are not exact in a
    // double, and a fixed tolerance would mean nothing for 5e-7.
    QVERIFY2(std::abs(step.interval - interval) <= interval * 1e-9, qPrintable(QString::number(step.interval)));
    QCOMPARE(step.decimals, decimals);
}

// Values from -6.1 to 775 over 4 s in a 10 s window: the time axis runs from
// 0, both axes tick on round numbers, and A and B are drawn where they are
// (a line, its letter to its right),
// in the window and in its picture.
void PlotTest::theAxesAndMarkersReadWell()
{
    LogFixture fixture;
    console::PlotWindow window(fixture.log, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // 401 points over 4 s, of which each 50th is a spike to 775.
    for (int i = 0; i <= 400; ++i)
        fixture.receive("v:" + QByteArray::number(i % 50 == 0 ? 775.0 : -6.1) + "\r\n", 1000 + i * 10);
    window.drawFrame();
    QChart *chart = window.chartView()->chart();
    const auto axis = [&](Qt::Orientation orientation) {
        return qobject_cast<QValueAxis *>(chart->axes(orientation).first());
    };
    QCOMPARE(axis(Qt::Horizontal)->min(), 0.0);
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QValueAxis *shown = axis(orientation);
        QCOMPARE(shown->tickType(), QValueAxis::TicksDynamic);
        QCOMPARE(shown->tickAnchor(), 0.0);
        // Divides the step by its power of ten, leaving the leading digit: 0.5 has the logarithm
        // -0.3, rounded down to -1, so 0.5 / 0.1 = 5.
        const double power = std::pow(10.0, std::floor(std::log10(shown->tickInterval())));
        const double leading = shown->tickInterval() / power;
        QVERIFY2(std::abs(leading - 1) < 1e-9 || std::abs(leading - 2) < 1e-9 || std::abs(leading - 5) < 1e-9,
                 qPrintable(QString::number(shown->tickInterval())));
    }
    // The values span 781.1, the same case as in the table above: a step of 100, with labels
    // without decimals.
    QCOMPARE(axis(Qt::Vertical)->tickInterval(), 100.0);
    QCOMPARE(axis(Qt::Vertical)->labelFormat(), QStringLiteral("%.0f"));

    // The first point came at 1000 and is 0 on the axis, so the markers belong at 1 s and at 3 s.
    window.setMarker(1000 + 1000);
    window.setMarker(1000 + 3000);
    QTemporaryDir folder;
    QVERIFY(window.exportPng(folder.filePath(QStringLiteral("plot.png"))));
    const QImage picture = QImage(folder.filePath(QStringLiteral("plot.png"))).convertToFormat(QImage::Format_RGB32);
    const QRect area =
        window.chartView()->mapFromScene(chart->mapToScene(chart->plotArea()).boundingRect()).boundingRect();
    // The counterpart of rowOf above: only the column counts, and the value 0 fills in the other
    // coordinate.
    const auto columnOf = [&](double seconds) {
        return window.chartView()->mapFromScene(chart->mapToScene(chart->mapToPosition(QPointF(seconds, 0)))).x();
    };
    const QRect a = extentOf(picture, area, console::PlotWindow::markerColour(0));
    const QRect b = extentOf(picture, area, console::PlotWindow::markerColour(1));
    // The letter stands to the right of the line in the same colour, so the left edge of what was
    // found is the line. A letter alone would not be half as high as the plot.
    QVERIFY2(
        std::abs(a.left() - columnOf(1.0)) <= 1 && a.height() > area.height() / 2,
        qPrintable(QStringLiteral("A at %1 (%2 high), 1 s at %3").arg(a.left()).arg(a.height()).arg(columnOf(1.0))));
    QVERIFY2(std::abs(b.left() - columnOf(3.0)) <= 1 && b.height() > area.height() / 2,
             qPrintable(QStringLiteral("B at %1, 3 s at %2").arg(b.left()).arg(columnOf(3.0))));
}

// The car's TimeLeft (0-1000) beside a wave of ±50: on one axis the wave is
// a flat line; with TimeLeft on the right axis each fills the plot on its
// own scale, the legend says which is where, and the choice is remembered.
void PlotTest::aSeriesOnTheRightAxisHasAScaleOfItsOwn()
{
    LogFixture fixture;
    // 100 points, 10 ms apart: w swings within ±50 while TimeLeft falls from 1000 to 10.
    const auto feed = [&](qint64 from) {
        for (int i = 0; i < 100; ++i)
            fixture.receive("w:" + QByteArray::number(std::sin(i / 5.0) * 50)
                                + ",TimeLeft:" + QByteArray::number(1000 - i * 10) + "\r\n",
                            from + i * 10);
    };
    // Index 0 is the left axis and index 1 the right one, which the chart has even while it is
    // hidden.
    const auto axes = [](console::PlotWindow &window) {
        QList<QValueAxis *> found;
        for (QAbstractAxis *axis : window.chartView()->chart()->axes(Qt::Vertical))
            found.append(qobject_cast<QValueAxis *>(axis));
        return found;
    };
    {
        // In a scope of its own, so this window is gone before the next is made and the choice can
        // reach that one only by being remembered.
        console::PlotWindow window(fixture.log, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        feed(1000);
        window.drawFrame();
        QVERIFY(axes(window)[0]->max() > 1000);
        QVERIFY(!axes(window)[1]->isVisible());
        // Takes effect within the call: the axes below are checked with no frame drawn in between.
        window.setOnRightAxis(QStringLiteral("TimeLeft"), true);
        QVERIFY(axes(window)[1]->isVisible());
        // With TimeLeft gone from it, the left axis closes in on the wave: ±50 and a small margin.
        QVERIFY2(axes(window)[0]->max() < 60 && axes(window)[0]->min() > -60,
                 qPrintable(QString::number(axes(window)[0]->max())));
        QVERIFY(axes(window)[1]->max() >= 1000 && axes(window)[1]->min() < 20);
        QCOMPARE(window.chartSeries()[1]->name(), QStringLiteral("TimeLeft（右轴）"));
        QCOMPARE(window.chartSeries()[0]->name(), QStringLiteral("w"));
    }
    console::PlotWindow again(fixture.log, nullptr);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // Later times than the first feed, so the new window has fresh lines to draw; it must put
    // TimeLeft on the right without being told.
    feed(5000);
    again.drawFrame();
    QVERIFY(again.onRightAxis(QStringLiteral("TimeLeft")));
    QVERIFY(axes(again)[1]->isVisible() && axes(again)[0]->max() < 60);
    // Undone, both curves share the left axis again, and the name loses the addition that told
    // where it was.
    again.setOnRightAxis(QStringLiteral("TimeLeft"), false);
    QVERIFY(!axes(again)[1]->isVisible());
    QCOMPARE(again.chartSeries()[1]->name(), QStringLiteral("TimeLeft"));
}

KELVARO_TEST_MAIN(PlotTest)
#include "tst_plot.moc"
