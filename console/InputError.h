// Refusal of a command because of what the user entered: a selector without a
// selected item, a box with characters that cannot be written.
#pragma once

#include "base/UserError.h"

namespace console {

class InputError : public UserError {
public:
    using UserError::UserError;
};

} // namespace console
