#include "connect/ConnectPrompt.h"

#include "setup/SetupDialog.h"

namespace {

// The values the dialog shows and gives back, in its order.
struct Shown {
    JString SetupDialog::*box;
    JString ConnectionValues::*value;
};
const Shown shownValues[] = {
    {&SetupDialog::ZEV_HOSTNAME, &ConnectionValues::ZEV_HOSTNAME},
    {&SetupDialog::ZEV, &ConnectionValues::ZEV},
    {&SetupDialog::ZEV_PROTOCOL, &ConnectionValues::ZEV_PROTOCOL},
    {&SetupDialog::ZEV_PORT, &ConnectionValues::ZEV_PORT},
    {&SetupDialog::ZEV_OSUSER, &ConnectionValues::ZEV_OSUSER},
    {&SetupDialog::ZEV_OSPASSWORD, &ConnectionValues::ZEV_OSPASSWORD},
    {&SetupDialog::KEY_STORE, &ConnectionValues::KEY_STORE},
    {&SetupDialog::KEY_STORE_PASSPHRASE, &ConnectionValues::KEY_STORE_PASSPHRASE},
    {&SetupDialog::TRUST_STORE, &ConnectionValues::TRUST_STORE},
    {&SetupDialog::TRUST_STORE_PASSPHRASE, &ConnectionValues::TRUST_STORE_PASSPHRASE},
    {&SetupDialog::ZEV_IDENTITY2, &ConnectionValues::ZEV_IDENTITY2},
    {&SetupDialog::ZEV_TENANT, &ConnectionValues::ZEV_TENANT},
    {&SetupDialog::PROPERTIES, &ConnectionValues::PROPERTIES},
};

}  // namespace

PromptAnswer promptServerValues(SQLHWND parent, ConnectionValues &values)
{
    SetupDialog dialog(static_cast<HWND>(parent));
    // The values are the connection's own, not a data source's.
    dialog.DSN = u"< File DSN >";
    for (const Shown &shown : shownValues)
        dialog.*(shown.box) = values.*(shown.value);
    switch (dialog.show()) {
    case 1:
        for (const Shown &shown : shownValues)
            values.*(shown.value) = dialog.*(shown.box);
        return PromptAnswer::ok;
    case 0:
        return PromptAnswer::cancelled;
    default:
        return PromptAnswer::unavailable;
    }
}
