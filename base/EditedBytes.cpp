#include "base/EditedBytes.h"

#include <algorithm>
#include <vector>

namespace base {
namespace {

// A line ends after its LF: no encoding the console knows puts 0x0A inside a
// character, so lines of the bytes and of the text pair up one to one. Over
// bytes (QByteArrayView) and text (QStringView) alike.
template<typename View> constexpr auto kLineFeed = typename View::value_type(u'\n');

template<typename View> qsizetype nextLine(View view, qsizetype from)
{
    const qsizetype at = view.indexOf(kLineFeed<View>, from);
    return at < 0 ? view.size() : at + 1;
}

template<typename View> qsizetype previousLine(View view, qsizetype end)
{
    const qsizetype at = end >= 2 ? view.lastIndexOf(kLineFeed<View>, end - 2) : -1;
    return at + 1;
}

// Where characters begin in bytes: (byte offset, character offset) pairs,
// from the start up to and including the first boundary at or past characters.
struct Boundary {
    qsizetype byte;
    qsizetype character;
};

std::vector<Boundary> boundariesUpTo(const TextCodec &codec, QByteArrayView bytes, qsizetype characters)
{
    std::vector<Boundary> found{{0, 0}};
    StreamDecoder decoder(codec);
    QString text;
    for (qsizetype at = 0; at < bytes.size() && found.back().character < characters; ++at) {
        decoder.decodeAppend(bytes.sliced(at, 1), text);
        if (decoder.pending().isEmpty())
            found.push_back({at + 1, text.size()});
    }
    return found;
}

qsizetype commonPrefix(QStringView a, QStringView b)
{
    const auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ai - a.begin();
}

qsizetype commonSuffix(QStringView a, QStringView b)
{
    const auto [ai, bi] = std::mismatch(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    return ai - a.rbegin();
}

} // namespace

QByteArray bytesAfterEdit(const TextCodec &codec, QByteArrayView bytes, QStringView edited, QString *lost)
{
    // Whole lines that read as they did keep their bytes: from the front...
    qsizetype frontBytes = 0;
    qsizetype frontText = 0;
    while (frontBytes < bytes.size() && frontText < edited.size()) {
        const qsizetype byteEnd = nextLine(bytes, frontBytes);
        const qsizetype textEnd = nextLine(edited, frontText);
        if (codec.decode(bytes.sliced(frontBytes, byteEnd - frontBytes))
            != edited.sliced(frontText, textEnd - frontText))
            break;
        frontBytes = byteEnd;
        frontText = textEnd;
    }
    // ...and from the back, up to the front's lines.
    qsizetype backBytes = bytes.size();
    qsizetype backText = edited.size();
    while (backBytes > frontBytes && backText > frontText) {
        const qsizetype byteStart = std::max(previousLine(bytes, backBytes), frontBytes);
        const qsizetype textStart = std::max(previousLine(edited, backText), frontText);
        if (codec.decode(bytes.sliced(byteStart, backBytes - byteStart))
            != edited.sliced(textStart, backText - textStart))
            break;
        backBytes = byteStart;
        backText = textStart;
    }

    // Within the lines between, the characters both share at either end keep
    // their bytes too; those must end and begin on character boundaries.
    const QByteArrayView oldBytes = bytes.sliced(frontBytes, backBytes - frontBytes);
    const QString oldText = codec.decode(oldBytes);
    const QStringView newText = edited.sliced(frontText, backText - frontText);
    const qsizetype prefix = commonPrefix(oldText, newText);
    const qsizetype suffix = commonSuffix(QStringView(oldText).sliced(prefix), newText.sliced(prefix));
    const std::vector<Boundary> boundaries = boundariesUpTo(codec, oldBytes, oldText.size() - suffix);
    Boundary keptFront{0, 0};
    for (const Boundary &b : boundaries) {
        if (b.character <= prefix)
            keptFront = b;
    }
    Boundary keptBack{oldBytes.size(), oldText.size()};
    if (suffix > 0) {
        const auto at = std::find_if(boundaries.begin(), boundaries.end(),
                                     [&](const Boundary &b) { return b.character >= oldText.size() - suffix; });
        if (at != boundaries.end())
            keptBack = *at;
    }
    const qsizetype keptBackCharacters = oldText.size() - keptBack.character;
    const QStringView typed =
        newText.sliced(keptFront.character, newText.size() - keptFront.character - keptBackCharacters);

    QByteArray result;
    result.reserve(bytes.size() + typed.size() * 3);
    result.append(bytes.first(frontBytes));
    result.append(oldBytes.first(keptFront.byte));
    result.append(codec.encode(typed, lost));
    result.append(oldBytes.sliced(keptBack.byte));
    result.append(bytes.sliced(backBytes));
    return result;
}

} // namespace base
