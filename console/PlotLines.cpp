/*
 * Extracts named numbers, and from JSON also named strings, from one received line for plotting. A
 * line that begins with a brace is parsed as JSON and walked recursively; any other is split into
 * tokens that must all be numbers or label and number pairs. A line that fits neither form gives
 * an empty sample, not an error, so ordinary text can be passed in.
 */
#include "console/PlotLines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace console {
namespace {

// Deeper than this a JSON line is no device's status: it is not walked.
constexpr int kMostDepth = 8;
// In a JSON line, numbers and strings count together towards this limit.
constexpr qsizetype kMostSeries = 64;

// Flattens nested values into dotted names, with array items named by index from 0:
// {"a":{"b":[5,6]}} gives a.b.0 = 5 and a.b.1 = 6. The limits are tested on entry for each value,
// so what was collected before one is reached stays in the sample.
void walk(const QJsonValue &value, const QString &key, int depth, PlotSample &sample)
{
    if (depth > kMostDepth || sample.values.size() + sample.labels.size() >= kMostSeries)
        return;
    const auto name = [&key](const QString &part) { return key.isEmpty() ? part : key + u'.' + part; };
    switch (value.type()) {
    case QJsonValue::Double:
        if (std::isfinite(value.toDouble()))
            sample.values.append({key, value.toDouble()});
        break;
    case QJsonValue::String:
        sample.labels.append({key, value.toString()});
        break;
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member)
            walk(member.value(), name(member.key()), depth + 1, sample);
        break;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            walk(array[i], name(QString::number(i)), depth + 1, sample);
        break;
    }
    default:
        break; // true, false and null are no numbers
    }
}

bool isSeparator(char c)
{
    return c == ',' || c == ' ' || c == '\t' || c == ';';
}

std::optional<double> numberOf(QByteArrayView text)
{
    // Digits, a sign, a point and an exponent: "nan", "inf" and hex are no
    // device's reading.
    if (text.isEmpty())
        return std::nullopt;
    for (const char c : text) {
        // The cast matters: isdigit is undefined for the negative values that bytes above 127 have
        // where char is signed.
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    // The permitted characters alone do not make a number: "1-2" and "e" get this far and are
    // refused by the conversion.
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

PlotSample pairsOrNumbers(QByteArrayView line, const base::TextCodec &codec)
{
    PlotSample sample;
    int place = 0;
    qsizetype at = 0;
    while (at < line.size()) {
        // A run of separators counts as one, so "21.5, 40" has two tokens and no empty one between
        // them.
        while (at < line.size() && isSeparator(line[at]))
            ++at;
        qsizetype end = at;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        if (end == at)
            break;
        const QByteArrayView token = line.sliced(at, end - at);
        at = end;
        // Labelled tokens are counted as well, so a bare number is named by its place in the line:
        // "T:21.5 40" gives T = 21.5 and 2 = 40.
        ++place;
        // The last colon splits the token, so a label may contain colons itself: "a:b:5" is the
        // label a:b with the value 5.
        const qsizetype colon = token.lastIndexOf(':');
        if (colon < 0) {
            const std::optional<double> value = numberOf(token);
            if (!value)
                return {}; // a word among them: this is text, not numbers
            sample.values.append({QString::number(place), *value});
            continue;
        }
        const QByteArrayView label = token.first(colon);
        const std::optional<double> value = numberOf(token.sliced(colon + 1));
        // One bad token discards the values already gathered. "T: 21.5" fails here too, because
        // the space ends the token right after the colon and leaves no number in it.
        if (label.isEmpty() || !value)
            return {};
        sample.values.append({codec.decode(label), *value});
        if (sample.values.size() >= kMostSeries)
            break;
    }
    return sample;
}

} // namespace

PlotSample plotSampleOf(QByteArrayView line, const base::TextCodec &codec)
{
    while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    // The opening brace settles the form: a line with broken JSON gives an empty sample and is not
    // tried as numbers.
    if (line.startsWith('{')) {
        // JSON is read as UTF-8: a device's own encoding is turned into it first.
        const QByteArray json = codec.name() == "UTF-8" ? line.toByteArray() : codec.decode(line).toUtf8();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        PlotSample sample;
        if (error.error == QJsonParseError::NoError && document.isObject())
            walk(document.object(), {}, 0, sample);
        return sample;
    }
    return pairsOrNumbers(line, codec);
}

PlotSample plotSampleOf(QByteArrayView line)
{
    // Built at the first call and shared by later ones, so a codec is not constructed for each
    // line.
    static const base::TextCodec utf8(QByteArrayLiteral("UTF-8"));
    return plotSampleOf(line, utf8);
}

} // namespace console
