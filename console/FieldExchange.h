// The exchange of the console's text fields with their boxes. A pull takes each
// box's text into its field; a push gives each box its field's text. A push
// rewrites a box only when its field changed since the two last agreed, so that
// what the user typed into a box that no handler touched is kept; a pull takes
// a box back only when it differs from what the field put there, so that bytes
// the screen cannot show (invalid in the locale's encoding) survive the round
// trip unchanged.
#pragma once

#include "base/TextCodec.h"
#include "console/TextField.h"

#include <memory>
#include <optional>
#include <vector>

class QLineEdit;

namespace textview {
class MultiLineEdit;
}

namespace console {

// How a push left a box: as it was, with the field's new end appended, or
// given the whole field anew.
enum class Shown {
    Unchanged,
    Appended,
    Anew
};

// The front of a field replaced, in the characters its box shows.
struct FrontReplaced {
    qsizetype removedCharacters = 0;
    qsizetype insertedCharacters = 0;
};

class FieldBinding {
public:
    explicit FieldBinding(const TextField &field)
        : m_boundField(field)
    {
    }
    virtual ~FieldBinding() = default;
    virtual void pull() = 0;
    virtual Shown push() = 0;
    // Replaces the field's first bytes and what its box shows of them, without
    // showing the rest anew where the box can help it.
    virtual FrontReplaced replaceFront(qsizetype bytes, QByteArrayView with) = 0;
    // The exchange's encoding changed: the field takes its box's text in the
    // new one, or, where keepBytes, the box shows the field's bytes decoded anew.
    virtual void recode(bool keepBytes) = 0;

    const TextField &field() const { return m_boundField; }
    // The characters of the box that its field could not take in at the last
    // pull, since the encoding cannot hold them; empty when none were lost.
    const QString &lost() const { return m_lost; }

protected:
    QString m_lost;

private:
    const TextField &m_boundField;
};

class FieldExchange {
public:
    using Shown = console::Shown;
    using FrontReplaced = console::FrontReplaced;

    explicit FieldExchange(const base::TextCodec &codec);
    ~FieldExchange();

    // Bindings are exchanged in the order they were made.
    void bind(QLineEdit *box, TextField &field);
    void bind(textview::MultiLineEdit *box, TextField &field);

    void pullAll();
    void pushAll();
    // Only the field's box: what a tool reads of one box, with no handler run.
    void pull(const TextField &field);
    Shown push(const TextField &field);

    const base::TextCodec &codec() const { return *m_codec; }
    // From now on the fields hold text in codec's encoding: what the boxes
    // show is taken in it, but for keptAsBytes, whose bytes are shown decoded anew.
    void setCodec(const base::TextCodec &codec, const TextField &keptAsBytes);
    // The field's first bytes replaced, and its box brought up to date.
    FrontReplaced replaceFront(TextField &field, qsizetype bytes, QByteArrayView with);
    // What the box bound to field held at the last pull that its field lacks.
    QString lostCharacters(const TextField &field) const;

private:
    std::optional<base::TextCodec> m_codec; // replaced in place: the bindings refer to it
    std::vector<std::unique_ptr<FieldBinding>> m_bindings;
};

} // namespace console
