#include "console/FieldExchange.h"

#include "base/TextCodec.h"
#include "textview/MultiLineEdit.h"

#include <QLineEdit>

#include <limits>
#include <optional>

namespace console {

using base::TextCodec;
using textview::MultiLineEdit;
namespace {

constexpr quint64 kNeverAgreed = std::numeric_limits<quint64>::max();

// A single-line edit box: the agreed text and bytes are kept as they were.
class LineEditBinding final : public FieldBinding {
public:
    LineEditBinding(QLineEdit *box, TextField &field, const TextCodec &codec)
        : FieldBinding(field)
        , m_box(box)
        , m_field(field)
        , m_codec(codec)
    {
    }

    void pull() override
    {
        const QString shown = m_box->text();
        if (m_agreedRevision == kNeverAgreed || shown != m_agreedText)
            m_field = m_codec.encode(shown, &m_lost);
        else if (m_field.revision() != m_agreedRevision)
            m_field = m_agreedBytes; // the box still shows these bytes
        agree(shown);
    }

    FrontReplaced replaceFront(qsizetype bytes, QByteArrayView with) override
    {
        const FrontReplaced replaced{m_codec.decode(QByteArrayView(m_field.bytes()).first(bytes)).size(),
                                     m_codec.decode(with).size()};
        m_field.replaceFront(bytes, with);
        push();
        return replaced;
    }

    void recode(bool) override
    {
        const QString shown = m_box->text();
        m_field = m_codec.encode(shown, &m_lost);
        agree(shown);
    }

    Shown push() override
    {
        if (m_field.revision() == m_agreedRevision)
            return Shown::Unchanged;
        m_box->setText(m_codec.decode(m_field.bytes()));
        m_lost.clear();
        agree(m_box->text());
        return Shown::Anew;
    }

private:
    void agree(const QString &shown)
    {
        m_agreedText = shown;
        m_agreedBytes = m_field.bytes();
        m_agreedRevision = m_field.revision();
    }

    QLineEdit *m_box;
    TextField &m_field;
    const TextCodec &m_codec;
    QString m_agreedText;
    QByteArray m_agreedBytes;
    quint64 m_agreedRevision = kNeverAgreed;
};

// A multi-line box holds the text once: the binding keeps only how far the box
// has been given the field's bytes, and hands it what was appended since (the
// receive text grows that way) or, after any other change, the whole field.
class MultiLineBinding final : public FieldBinding {
public:
    MultiLineBinding(MultiLineEdit *view, TextField &field, const TextCodec &codec)
        : FieldBinding(field)
        , m_view(view)
        , m_field(field)
        , m_codec(codec)
    {
    }

    FrontReplaced replaceFront(qsizetype bytes, QByteArrayView with) override
    {
        push();
        // The view shows the field: it drops the characters of those bytes.
        const QByteArrayView front = QByteArrayView(m_field.bytes()).first(bytes);
        const qsizetype characters = shownLength(front);
        const QString inserted = m_codec.decode(with);
        m_field.replaceFront(bytes, with);
        m_view->replaceFront(characters, inserted);
        agree(true);
        return {characters, inserted.size()};
    }

    void recode(bool keepBytes) override
    {
        m_view->setCodec(m_codec);
        if (keepBytes) {
            m_view->setBytes(m_field.bytes());
            m_lost.clear();
            agree(true);
        } else {
            m_field = m_view->bytes(&m_lost);
            m_view->setEdited(false);
            agree(false);
        }
    }

    void pull() override
    {
        if (m_view->isEdited()) {
            // Only what the user changed is taken anew: the rest keeps the
            // bytes the view was given, bytes it cannot show among them.
            if (const std::optional<QByteArray> given = givenBytes())
                m_field = m_view->bytesEditedFrom(*given, &m_lost);
            else
                m_field = m_view->bytes(&m_lost);
            m_view->setEdited(false);
        } else if (m_field.revision() != m_agreedRevision && m_agreedRevision != kNeverAgreed) {
            // The field changed but the box was not given it (a refused command):
            // the box still shows what it was last given, and that is its text.
            if (m_field.lastReplacement() <= m_agreedRevision)
                m_field = m_field.bytes().first(m_agreedSize);
            else if (m_agreedBytesKept)
                m_field = m_agreedBytes;
            else
                m_field = m_view->bytes();
        } else {
            return; // they agree: a pull costs nothing, however long the text
        }
        agree(false);
    }

    Shown push() override
    {
        if (m_field.revision() == m_agreedRevision)
            return Shown::Unchanged;
        // What the user typed into the box since is replaced by the field whole.
        const bool appendedOnly = m_agreedRevision != kNeverAgreed && m_field.lastReplacement() <= m_agreedRevision
            && m_field.size() >= m_agreedSize && !m_view->isEdited();
        if (appendedOnly)
            m_view->appendBytes(QByteArrayView(m_field.bytes()).sliced(m_agreedSize));
        else
            m_view->setBytes(m_field.bytes());
        m_lost.clear();
        agree(appendedOnly);
        return appendedOnly ? Shown::Appended : Shown::Anew;
    }

private:
    // The bytes the view was last given, where they are still known.
    std::optional<QByteArray> givenBytes() const
    {
        if (m_agreedRevision == kNeverAgreed)
            return std::nullopt;
        if (m_field.revision() == m_agreedRevision)
            return m_field.bytes();
        if (m_field.lastReplacement() <= m_agreedRevision)
            return m_field.bytes().first(m_agreedSize);
        if (m_agreedBytesKept)
            return m_agreedBytes;
        return std::nullopt;
    }

    // How many characters the view shows for bytes at the start of the field,
    // which end on a character boundary: after the last line feed, as many as
    // the view's text holds up to its line feed of the same count.
    qsizetype shownLength(QByteArrayView bytes) const
    {
        const qsizetype lineFeeds = bytes.count('\n');
        if (lineFeeds == 0 || !bytes.endsWith('\n'))
            return m_codec.decode(bytes).size();
        const QString &text = m_view->text();
        qsizetype at = -1;
        for (qsizetype n = 0; n < lineFeeds; ++n)
            at = text.indexOf(u'\n', at + 1);
        return at + 1;
    }

    // What the box was given is kept (shared, so free) for a pull that finds the
    // field replaced behind the box's back. A field that grows by appends (the
    // receive text) keeps no copy: sharing would make every append copy it all.
    void agree(bool appended)
    {
        m_agreedSize = m_field.size();
        m_agreedRevision = m_field.revision();
        m_agreedBytesKept = !appended;
        m_agreedBytes = appended ? QByteArray() : m_field.bytes();
    }

    MultiLineEdit *m_view;
    TextField &m_field;
    const TextCodec &m_codec;
    qsizetype m_agreedSize = 0;
    quint64 m_agreedRevision = kNeverAgreed;
    QByteArray m_agreedBytes;
    bool m_agreedBytesKept = false;
};

} // namespace

FieldExchange::FieldExchange(const TextCodec &codec)
    : m_codec(std::in_place, codec)
{
}

void FieldExchange::setCodec(const TextCodec &codec, const TextField &keptAsBytes)
{
    pullAll(); // what the boxes hold, in the encoding it was typed in
    m_codec.emplace(codec);
    for (const auto &binding : m_bindings)
        binding->recode(&binding->field() == &keptAsBytes);
}

FieldExchange::~FieldExchange() = default;

void FieldExchange::bind(QLineEdit *box, TextField &field)
{
    m_bindings.push_back(std::make_unique<LineEditBinding>(box, field, *m_codec));
}

void FieldExchange::bind(MultiLineEdit *box, TextField &field)
{
    m_bindings.push_back(std::make_unique<MultiLineBinding>(box, field, *m_codec));
}

void FieldExchange::pullAll()
{
    for (const auto &binding : m_bindings)
        binding->pull();
}

void FieldExchange::pull(const TextField &field)
{
    for (const auto &binding : m_bindings) {
        if (&binding->field() == &field)
            binding->pull();
    }
}

Shown FieldExchange::push(const TextField &field)
{
    for (const auto &binding : m_bindings) {
        if (&binding->field() == &field)
            return binding->push();
    }
    return Shown::Unchanged;
}

void FieldExchange::pushAll()
{
    for (const auto &binding : m_bindings)
        binding->push();
}

FrontReplaced FieldExchange::replaceFront(TextField &field, qsizetype bytes, QByteArrayView with)
{
    for (const auto &binding : m_bindings) {
        if (&binding->field() == &field)
            return binding->replaceFront(bytes, with);
    }
    field.replaceFront(bytes, with);
    return {bytes, with.size()};
}

QString FieldExchange::lostCharacters(const TextField &field) const
{
    for (const auto &binding : m_bindings) {
        if (&binding->field() == &field)
            return binding->lost();
    }
    return {};
}

} // namespace console
