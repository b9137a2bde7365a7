/*
 * Stores plotted numbers by series in blocks and text labels as runs, under a bound on the number
 * of points, and answers queries by time for drawing, readout and export. Samples enter through
 * add(), which keeps each time as an offset from the first sample's and drops whole blocks once
 * the bound is passed. A series' position is the same in m_names and m_series, and that index is
 * what the queries take. Lookups are binary searches over blocks and then within one, so they
 * depend on points arriving in time order.
 */
#include "console/PlotStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace console {

// Blocks fill one after another, so all but the last are full; points is the sum of their sizes.
struct PlotStore::Series {
    struct Block {
        std::vector<qint32> times;
        std::vector<float> values;
        // Where each whole chunk has its least and greatest value, from its start.
        std::vector<quint8> chunkLeastAt;
        // An offset within a chunk is 0 to 63, so one byte holds it.
        std::vector<quint8> chunkMostAt;
    };
    std::deque<Block> blocks;
    qsizetype points = 0;

    // Only a finished chunk gets its extremes: the 64th value fills entry 0, the 128th entry 1.
    // Values after the last whole chunk have no entry, and readers must look at them one by one.
    void add(qint32 time, float value)
    {
        // Reserving the full size at once means a block's vectors do not grow again while it
        // fills.
        if (blocks.empty() || qsizetype(blocks.back().times.size()) == kBlockPoints) {
            blocks.emplace_back();
            blocks.back().times.reserve(kBlockPoints);
            blocks.back().values.reserve(kBlockPoints);
        }
        Block &block = blocks.back();
        block.times.push_back(time);
        block.values.push_back(value);
        if (block.values.size() % kChunkPoints == 0) {
            const auto chunk = block.values.end() - kChunkPoints;
            const auto [least, most] = std::minmax_element(chunk, block.values.end());
            block.chunkLeastAt.push_back(quint8(least - chunk));
            block.chunkMostAt.push_back(quint8(most - chunk));
        }
        ++points;
    }
};

// At least two blocks, 8192 points, are allowed whatever is asked for: dropping one block then
// still leaves more than 4096 points.
PlotStore::PlotStore(qsizetype mostPoints)
    : m_mostPoints(std::max<qsizetype>(mostPoints, kBlockPoints * 2))
{
}

// Defined here, where Series is complete, since destroying the unique_ptrs needs its full type.
PlotStore::~PlotStore() = default;

// Names and series go together, so earlier indices mean nothing afterwards. The next sample sets a
// new origin; the bound stays.
void PlotStore::clear()
{
    m_points = 0;
    m_origin.reset();
    m_names.clear();
    m_refusedNames.clear();
    m_outOfRange = 0;
    m_pastSeriesCap = 0;
    m_series.clear();
    m_labels.clear();
}

void PlotStore::add(qint64 timeMs, const PlotSample &sample)
{
    if (!m_origin)
        m_origin = timeMs;
    // Offsets are kept in 32 bits, which end at 2147483647 ms, a little under 25 days.
    qint64 offset = timeMs - *m_origin;
    if (offset > std::numeric_limits<qint32>::max()) {
        clear(); // 24 days held: begin again
        m_origin = timeMs;
        offset = 0;
    }
    offset = std::max<qint64>(offset, 0); // a clock set back draws at the start
    for (const auto &[name, value] : sample.values) {
        // Tested before the cast below, as converting a double beyond float's range is undefined.
        if (std::abs(value) > double(std::numeric_limits<float>::max())) {
            ++m_outOfRange;
            continue;
        }
        qsizetype index = m_names.indexOf(name);
        if (index < 0) {
            if (m_names.size() >= kMostSeries) {
                ++m_pastSeriesCap;
                // The list of names is itself bounded, while the count of values goes on: a name
                // refused after 128 others adds to m_pastSeriesCap only.
                if (m_refusedNames.size() < kMostSeries && !m_refusedNames.contains(name))
                    m_refusedNames.append(name);
                continue;
            }
            index = m_names.size();
            m_names.append(name);
            m_series.push_back(std::make_unique<Series>());
        }
        m_series[size_t(index)]->add(qint32(offset), float(value));
        ++m_points;
    }
    for (const auto &[name, text] : sample.labels) {
        const QString &key = name; // clang 14 lambdas cannot capture a structured binding
        auto label =
            std::find_if(m_labels.begin(), m_labels.end(), [&key](const auto &entry) { return entry.first == key; });
        if (label == m_labels.end()) {
            // Labels past the cap are left out without being counted.
            if (m_labels.size() >= kMostSeries)
                continue;
            m_labels.append({key, {}});
            label = m_labels.end() - 1;
        }
        // The last run is stretched before the texts are compared, so runs meet without a gap: "a"
        // at 0 and 100, then "b" at 250, gives a from 0 to 250 and b from 250 to 250.
        std::deque<Stretch> &runs = label->second;
        if (!runs.empty())
            runs.back().toMs = timeMs; // a stretch lasts until the next sample says otherwise
        if (runs.empty() || runs.back().text != text)
            runs.push_back({timeMs, timeMs, text});
        // At most one run was added above, so removing one is enough.
        if (qsizetype(runs.size()) > kMostStretches)
            runs.pop_front();
    }
    while (m_points > m_mostPoints)
        dropOldest();
}

// Called only while the store is over its bound, so the fullest series has a block to give. It may
// lose its only block; the series then stays, empty, so that the indices of the others hold.
void PlotStore::dropOldest()
{
    const auto fullest = std::max_element(m_series.begin(), m_series.end(),
                                          [](const auto &a, const auto &b) { return a->points < b->points; });
    Series &series = **fullest;
    const qsizetype dropped = qsizetype(series.blocks.front().times.size());
    series.blocks.pop_front();
    series.points -= dropped;
    m_points -= dropped;
}

QStringList PlotStore::labelKeys() const
{
    QStringList keys;
    for (const auto &entry : m_labels)
        keys.append(entry.first);
    return keys;
}

qsizetype PlotStore::pointsOf(qsizetype series) const
{
    return series >= 0 && series < qsizetype(m_series.size()) ? m_series[size_t(series)]->points : 0;
}

// Only the ends of each series are read. A series emptied by dropOldest() is passed over.
std::optional<std::pair<qint64, qint64>> PlotStore::span() const
{
    std::optional<std::pair<qint64, qint64>> span;
    for (const auto &series : m_series) {
        if (series->blocks.empty())
            continue;
        const qint64 first = *m_origin + series->blocks.front().times.front();
        const qint64 last = *m_origin + series->blocks.back().times.back();
        span = span ? std::pair{std::min(span->first, first), std::max(span->second, last)} : std::pair{first, last};
    }
    return span;
}

QList<QPointF> PlotStore::decimated(qsizetype index, qint64 fromMs, qint64 toMs, int columns) const
{
    QList<QPointF> points;
    if (index < 0 || index >= qsizetype(m_series.size()) || !m_origin || toMs < fromMs || columns < 1)
        return points;
    const Series &series = *m_series[size_t(index)];
    const qint64 from = fromMs - *m_origin;
    const qint64 to = toMs - *m_origin;
    // Both ends count, hence the 1: 0 to 9999 in 100 columns gives 100 ms each, and time 250 falls
    // in column 2. The clamp below keeps rounding from yielding a column past the last.
    const double width = double(to - from + 1) / columns;
    const auto columnOf = [&](qint64 time) { return int(std::min<double>(columns - 1, double(time - from) / width)); };

    // The column being gathered: its least and greatest, in the order they came.
    int column = -1;
    std::optional<std::pair<qint64, float>> least, most;
    const auto flush = [&] {
        if (!least)
            return;
        // Ordered by time, whichever was found first. A column with one point, or with equal
        // values throughout, can have the same point as both, and it is then given once.
        const auto first = least->first <= most->first ? *least : *most;
        const auto second = least->first <= most->first ? *most : *least;
        points.append({double(*m_origin + first.first), double(first.second)});
        if (second != first)
            points.append({double(*m_origin + second.first), double(second.second)});
        least.reset();
        most.reset();
    };
    // The column is kept between calls because its points may lie in two blocks; it is given out
    // only when a later column begins.
    const auto take = [&](qint64 time, float value) {
        const int at = columnOf(time);
        if (at != column) {
            flush();
            column = at;
        }
        if (!least || value < least->second)
            least = std::pair{time, value};
        if (!most || value > most->second)
            most = std::pair{time, value};
    };

    // Per column and block: the column's stretch of the block is found by a
    // binary search, and its least and greatest taken over the values (whole
    // chunks by their extremes found as they were added).
    const auto columnEnd = [&](int at) { return from + qint64(std::ceil(width * (at + 1))) - 1; };
    // Skips the blocks that end before the window.
    auto block = std::lower_bound(series.blocks.begin(), series.blocks.end(), from,
                                  [](const Series::Block &b, qint64 time) { return b.times.back() < time; });
    for (; block != series.blocks.end() && block->times.front() <= to; ++block) {
        const qint32 *times = block->times.data();
        const float *values = block->values.data();
        const qsizetype size = qsizetype(block->times.size());
        qsizetype i = std::lower_bound(times, times + size, from) - times;
        const qsizetype end = std::upper_bound(times + i, times + size, to) - times;
        while (i < end) {
            // A column's last whole millisecond bounds the stretch: with from at 0 and a width of
            // 2.5, column 0 ends at 2 and column 1 at 4. At least one point is taken each time, so
            // rounding cannot stall the loop.
            const int at = columnOf(times[i]);
            const qsizetype stop =
                std::max(i + 1, qsizetype(std::upper_bound(times + i, times + end, columnEnd(at)) - times));
            qsizetype lowest = i;
            qsizetype highest = i;
            const auto consider = [&](qsizetype k) {
                if (values[k] < values[lowest])
                    lowest = k;
                if (values[k] > values[highest])
                    highest = k;
            };
            // For points 100 to 399, 100 to 127 are looked at singly, 128 to 383 as four chunks by
            // two values each, and 384 to 399 singly again.
            qsizetype k = i;
            for (; k < stop && k % kChunkPoints != 0; ++k)
                consider(k);
            for (; k + kChunkPoints <= stop && qsizetype(block->chunkLeastAt.size()) > k / kChunkPoints;
                 k += kChunkPoints) {
                consider(k + block->chunkLeastAt[size_t(k / kChunkPoints)]);
                consider(k + block->chunkMostAt[size_t(k / kChunkPoints)]);
            }
            for (; k < stop; ++k)
                consider(k);
            take(times[lowest], values[lowest]);
            take(times[highest], values[highest]);
            i = stop;
        }
    }
    // No later column follows to push the last one out.
    flush();
    return points;
}

std::optional<QPointF> PlotStore::valueAt(qsizetype index, qint64 timeMs) const
{
    if (index < 0 || index >= qsizetype(m_series.size()) || !m_origin)
        return std::nullopt;
    const Series &series = *m_series[size_t(index)];
    const qint64 time = timeMs - *m_origin;
    auto block = std::upper_bound(series.blocks.begin(), series.blocks.end(), time,
                                  [](qint64 t, const Series::Block &b) { return t < b.times.front(); });
    // Every point is later than the time asked for, or the series is empty.
    if (block == series.blocks.begin())
        return std::nullopt;
    --block;
    // The block's first time is not after the one sought, so the subtraction below cannot go under
    // zero. Of points with equal times the last is taken.
    const auto after = std::upper_bound(block->times.begin(), block->times.end(), time);
    const size_t i = size_t(after - block->times.begin()) - 1;
    return QPointF(double(*m_origin + block->times[i]), double(block->values[i]));
}

// Strictly after: with times 10, 20, 20, 30, asking at 20 gives 30, where valueAt() gives the
// second 20.
std::optional<QPointF> PlotStore::valueAfter(qsizetype index, qint64 timeMs) const
{
    if (index < 0 || index >= qsizetype(m_series.size()) || !m_origin)
        return std::nullopt;
    const Series &series = *m_series[size_t(index)];
    const qint64 time = timeMs - *m_origin;
    // The first block whose last time is beyond the one sought must contain the answer.
    const auto block = std::upper_bound(series.blocks.begin(), series.blocks.end(), time,
                                        [](qint64 t, const Series::Block &b) { return t < b.times.back(); });
    if (block == series.blocks.end())
        return std::nullopt;
    const size_t i = size_t(std::upper_bound(block->times.begin(), block->times.end(), time) - block->times.begin());
    return QPointF(double(*m_origin + block->times[i]), double(block->values[i]));
}

QList<PlotStore::Stretch> PlotStore::stretches(const QString &key, qint64 fromMs, qint64 toMs) const
{
    QList<Stretch> within;
    for (const auto &[name, runs] : m_labels) {
        if (name != key)
            continue;
        for (const Stretch &run : runs) {
            // Any overlap counts, ends included, and runs are returned whole, not trimmed to the
            // window.
            if (run.toMs >= fromMs && run.fromMs <= toMs)
                within.append(run);
        }
    }
    return within;
}

bool PlotStore::writeCsv(const std::function<bool(QByteArrayView)> &write) const
{
    // The shortest text that reads back as the same float: every digit the
    // store holds, and none it does not.
    const auto number = [](float value) {
        // The shortest form of a float takes far fewer than 32 characters.
        char text[32];
        const auto [end, error] = std::to_chars(std::begin(text), std::end(text), value);
        return QByteArray(text, end - text);
    };
    // A name such as a"b becomes "a""b"; names without a comma, quote or newline stay bare.
    const auto quoted = [](QString text) {
        if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n'))
            text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
        return text;
    };
    QStringList header{QStringLiteral("time")};
    for (const QString &name : m_names)
        header.append(quoted(name));
    if (!write(header.join(u',').toUtf8() + "\r\n"))
        return false;
    // A merge of the series by time: one row per time, a blank where a series has none.
    struct Cursor {
        const Series *series;
        size_t block = 0;
        size_t point = 0;
        bool done() const { return block >= series->blocks.size(); }
        qint32 time() const { return series->blocks[block].times[point]; }
        float value() const { return series->blocks[block].values[point]; }
        void next()
        {
            // Steps into the next block at the end of one; past the last block the cursor is done.
            if (++point >= series->blocks[block].times.size()) {
                point = 0;
                ++block;
            }
        }
    };
    std::vector<Cursor> cursors;
    for (const auto &series : m_series)
        cursors.push_back({series.get()});
    QByteArray rows;
    for (;;) {
        // The earliest time among the cursors is the next row; none left ends the merge.
        std::optional<qint32> time;
        for (const Cursor &cursor : cursors) {
            if (!cursor.done() && (!time || cursor.time() < *time))
                time = cursor.time();
        }
        if (!time)
            break;
        rows += QByteArray::number(double(*time) / 1000.0, 'f', 3);
        // Each cursor moves by one point a row at most. A series with two points at 5 ms therefore
        // gives two rows of 0.005, the second blank for a series with only one there.
        for (Cursor &cursor : cursors) {
            rows += ',';
            if (!cursor.done() && cursor.time() == *time) {
                rows += number(cursor.value());
                cursor.next();
            }
        }
        rows += "\r\n";
        // Handed on in pieces of just over 1 MiB, so memory stays small however much is held; the
        // exchange leaves rows empty for the next piece.
        if (rows.size() > 1 << 20 && !write(std::exchange(rows, {})))
            return false;
    }
    return write(rows);
}

} // namespace console
