/*
 * Runs the setup dialog over a connection's server values and copies them back only when show()
 * returns 1.
 */
#include "connect/ConnectPrompt.h"

#include "platform/DialogHost.h"
#include "setup/SetupDialog.h"

bool canPrompt()
{
    return driverDialogHost().interactive();
}

PromptAnswer promptServerValues(SQLHWND parent, ConnectionValues &values)
{
    SetupDialog dialog(static_cast<HWND>(parent));
    // The values are the connection's own, not a data source's.
    dialog.DSN = u"< File DSN >";
    // Assigning through the ServerValues base copies just those fields, so the dialog's DSN set
    // above survives.
    static_cast<ServerValues &>(dialog) = values;
    switch (dialog.show()) {
    case 1:
        static_cast<ServerValues &>(values) = dialog;
        return PromptAnswer::ok;
    case 0:
        return PromptAnswer::cancelled;
    default:
        return PromptAnswer::unavailable;
    }
}
