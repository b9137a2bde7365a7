// The exchange of the console's text fields with their boxes. A pull takes each
// box's text into its field; a push gives each box its field's text. A push
// rewrites a box only when its field changed since the two last agreed, so that
// what the user typed into a box that no handler touched is kept; a pull takes
// a box back only when it differs from what the field put there, so that bytes
// the screen cannot show (invalid in the locale's encoding) survive the round
// trip unchanged.
#pragma once

#include "console/TextCodec.h"
#include "console/TextField.h"

#include <memory>
#include <vector>

class QLineEdit;

namespace console {

class MultiLineEdit;

class FieldBinding {
public:
    virtual ~FieldBinding() = default;
    virtual void pull() = 0;
    virtual void push() = 0;
};

class FieldExchange {
public:
    explicit FieldExchange(const TextCodec &codec);
    ~FieldExchange();

    // Bindings are exchanged in the order they were made.
    void bind(QLineEdit *box, TextField &field);
    void bind(MultiLineEdit *box, TextField &field);

    void pullAll();
    void pushAll();

private:
    TextCodec m_codec;
    std::vector<std::unique_ptr<FieldBinding>> m_bindings;
};

} // namespace console
