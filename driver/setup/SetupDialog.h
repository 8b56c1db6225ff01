// The driver's one dialog: it shows and edits a data source's values (server,
// login protocol with its credentials, properties), tests them by connecting
// through the driver itself, and opens the driver's help page. Data-source
// configuration opens it to add or change a data source; SQLDriverConnect
// opens it when a connection lacks its server values. The opening code fills
// the fields, calls show(), and after OK reads the fields back.
//
// The dialog runs on the process's DialogHost (platform/DialogHost.h): a
// window on the desktop where a display is present, else none, and every
// dialog comes back cancelled.
#pragma once

#include <sqltypes.h>

#include "connect/ServerValues.h"
#include "support/JString.h"

class DialogHost;
class DialogModel;

// The process's dialog host; message boxes that no user can see go to the
// error trace.
DialogHost &driverDialogHost();

// The driver's help page: qvodbc.html beside the driver's library.
JString driverHelpFile();

// The server values are the boxes' contents.
class SetupDialog : public ServerValues {
public:
    // Control numbers of the dialog.
    enum Control {
        OkButton = 1,
        CancelButton = 2,
        DsnBox = 1000,
        UserBox = 1005,
        PropertiesBox = 1007,
        PasswordBox = 1008,
        TestButton = 1010,
        HelpButton = 1011,
        HostnameBox = 1021,
        ZevBox = 1022,
        ProtocolList = 1023,
        PortBox = 1024,
        KeyStoreBox = 1029,
        KeyStorePassPhraseBox = 1030,
        TrustStorePassPhraseBox = 1031,
        TrustStoreBox = 1032,
        TenantBox = 1033,
        Identity2Box = 1034,
    };

    static constexpr const char16_t *caption = u"Korrin for ODBC Data Source Setup";
    static constexpr const char16_t *plainLogin = u"TovoLogin";
    static constexpr const char16_t *sslLogin = u"TovoLoginSSL";
    // The longest text a box gives back.
    static constexpr int maxBoxLength = 255;

    // Starts with the protocol "TovoLogin", the port "7150" and every other
    // value empty.
    explicit SetupDialog(HWND parent);
    SetupDialog(const SetupDialog &) = delete;
    SetupDialog &operator=(const SetupDialog &) = delete;

    // Runs the dialog modally: 1 after OK, 0 after Cancel, -1 when it cannot
    // be shown. OK has read the boxes into the fields; Cancel has not. A help
    // page that the dialog opened is closed with it.
    int show();
    // The same on a host of the caller's.
    int show(DialogHost &host);

    HWND parentWindow;
    // The help viewer's window, once Help opened one; closed with the dialog
    // (a page handed to the desktop's browser stays the user's).
    void *helpWindow = nullptr;
    JString DSN;
    JString driverName;  // carried for saving the data source; not shown

    // The dialog's steps, on its model while it is shown.
    void fillProtocolList(DialogModel &dialog);
    // direction 0: fields to the boxes; 1: boxes to the fields.
    void exchangeFields(DialogModel &dialog, int direction);
    void enableProtocolFields(DialogModel &dialog);
    void onProtocolChanged(DialogModel &dialog);
    void onTestConnection(DialogModel &dialog);
    void onHelp(DialogModel &dialog);
    // Whether a data source name can be written into a connection string and
    // an ini file as it stands: no ';', '=', braces or brackets.
    static bool isSafeDataSourceName(const char16_t *name);

    // Reads the boxes into the fields when every value can be kept whole;
    // otherwise says why in a message box, leaves the fields alone and
    // answers false.
    bool readDialog(DialogModel &dialog);
};
