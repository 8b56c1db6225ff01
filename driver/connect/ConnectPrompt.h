// Asking the user for a connection's server values through the setup
// dialog, when SQLDriverConnect is allowed to prompt.
#pragma once

#include <sqltypes.h>

#include "connect/ConnectionKeys.h"

enum class PromptAnswer {
    ok,           // the values were taken back from the dialog
    cancelled,    // the user cancelled
    unavailable,  // the dialog could not be made
};

// Whether a user can answer the dialog: false without a display.
bool canPrompt();

// Shows the dialog with the parent window (may be null), preloaded with the
// thirteen server and login values (DSN, DRIVER, UID and PWD are not
// shown); after OK the thirteen values are taken back, otherwise the values
// stay as they were.
PromptAnswer promptServerValues(SQLHWND parent, ConnectionValues &values);
