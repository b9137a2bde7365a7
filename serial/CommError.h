// An error raised by the port control where the call that failed cannot go on:
// it carries the message for the user.
#pragma once

#include "base/UserError.h"

class CommError : public UserError {
public:
    using UserError::UserError;
};
