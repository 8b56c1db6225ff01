/*
 * Runs the data source setup dialog. fieldBoxes ties each box to its attribute key, its
 * SetupDialog member (through a member pointer) and its login protocol, so filling, checking,
 * enabling and reading the boxes are loops over one table; dialogTemplate gives the layout, and
 * dialogControls joins both with the button names into the controls a DialogModel is built from.
 * SetupDialogProc sends the dialog's events to its own SetupDialog; members change only when
 * readDialog accepts every shown box, and boxes of the protocol not chosen are then cleared.
 */
#include "setup/SetupDialog.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <unistd.h>

#include "connect/PassScrambler.h"
#include "platform/CodePage.h"
#include "platform/Dialog.h"
#include "platform/DialogHost.h"
#include "platform/Module.h"
#include "setup/ConnectionTest.h"
#include "support/Trace.h"

namespace {

// Which login protocol a box belongs to.
enum class Login { Any, Plain, Ssl };

// One box of the dialog: its control, the field it shows, the label the user
// reads beside it, and the protocol it belongs to; in tab order.
struct FieldBox {
    int id;
    const char16_t *key;
    JString SetupDialog::*field;
    const char16_t *label;
    ControlKind kind;
    Login login;
};

// Kept in tab order; a box with login Plain or Ssl is filled and read only under that protocol,
// Any boxes always.
const FieldBox fieldBoxes[] = {
    {SetupDialog::DsnBox, u"DSN", &SetupDialog::DSN, u"Data Source Name (DSN)",
     ControlKind::Edit, Login::Any},
    {SetupDialog::ProtocolList, u"ZEV_PROTOCOL", &SetupDialog::ZEV_PROTOCOL, u"Protocol",
     ControlKind::ComboBox, Login::Any},
    {SetupDialog::PortBox, u"ZEV_PORT", &SetupDialog::ZEV_PORT, u"Port", ControlKind::Edit,
     Login::Any},
    {SetupDialog::HostnameBox, u"ZEV_HOSTNAME", &SetupDialog::ZEV_HOSTNAME, u"Hostname",
     ControlKind::Edit, Login::Any},
    {SetupDialog::ZevBox, u"ZEV", &SetupDialog::ZEV, u"ZEV", ControlKind::Edit, Login::Any},
    {SetupDialog::UserBox, u"ZEV_OSUSER", &SetupDialog::ZEV_OSUSER, u"User Name",
     ControlKind::Edit, Login::Plain},
    {SetupDialog::PasswordBox, u"ZEV_OSPASSWORD", &SetupDialog::ZEV_OSPASSWORD, u"Password",
     ControlKind::Password, Login::Plain},
    {SetupDialog::KeyStoreBox, u"KEY_STORE", &SetupDialog::KEY_STORE, u"Key Store",
     ControlKind::Edit, Login::Ssl},
    {SetupDialog::KeyStorePassPhraseBox, u"KEY_STORE_PASSPHRASE",
     &SetupDialog::KEY_STORE_PASSPHRASE, u"Key Store Pass Phrase", ControlKind::Password,
     Login::Ssl},
    {SetupDialog::TrustStoreBox, u"TRUST_STORE", &SetupDialog::TRUST_STORE, u"Trust Store",
     ControlKind::Edit, Login::Ssl},
    {SetupDialog::TrustStorePassPhraseBox, u"TRUST_STORE_PASSPHRASE",
     &SetupDialog::TRUST_STORE_PASSPHRASE, u"Trust Store Pass Phrase", ControlKind::Password,
     Login::Ssl},
    {SetupDialog::Identity2Box, u"ZEV_IDENTITY2", &SetupDialog::ZEV_IDENTITY2, u"Identity2",
     ControlKind::Edit, Login::Ssl},
    {SetupDialog::TenantBox, u"ZEV_TENANT", &SetupDialog::ZEV_TENANT, u"Tenant",
     ControlKind::Edit, Login::Ssl},
    {SetupDialog::PropertiesBox, u"PROPERTIES", &SetupDialog::PROPERTIES, u"Properties",
     ControlKind::Edit, Login::Any},
};

// Dialog 129 as its template lays it out, in tab order: labels (with their
// '&' mnemonics), boxes and buttons, at x, y, width, height in dialog units.
struct TemplateItem {
    int id;  // -1 for a label
    const char16_t *text;
    DialogRect place;
};

constexpr int label = -1;

// Positions lie within dialogFrame, 271 by 245 dialog units.
const TemplateItem dialogTemplate[] = {
    {label, u"&Data Source Name (DSN):", {10, 10, 100, 8}},
    {SetupDialog::DsnBox, nullptr, {120, 8, 140, 12}},
    {label, u"P&rotocol:", {10, 26, 100, 8}},
    {SetupDialog::ProtocolList, nullptr, {120, 24, 67, 60}},
    {label, u"&Port:", {192, 27, 16, 8}},
    {SetupDialog::PortBox, nullptr, {213, 24, 46, 12}},
    {label, u"&Hostname:", {10, 43, 100, 8}},
    {SetupDialog::HostnameBox, nullptr, {120, 41, 140, 12}},
    {label, u"&ZEV:", {10, 61, 100, 8}},
    {SetupDialog::ZevBox, nullptr, {120, 59, 140, 12}},
    {label, u"&User Name:", {120, 75, 60, 8}},
    {SetupDialog::UserBox, nullptr, {120, 84, 67, 12}},
    {label, u"P&assword:", {192, 75, 32, 8}},
    {SetupDialog::PasswordBox, nullptr, {192, 84, 67, 12}},
    {label, u"Server Login:", {10, 86, 100, 8}},
    {label, u"&Key Store", {10, 107, 100, 8}},
    {SetupDialog::KeyStoreBox, nullptr, {120, 104, 140, 14}},
    {label, u"Ke&y Store Pass Phrase", {10, 125, 100, 8}},
    {SetupDialog::KeyStorePassPhraseBox, nullptr, {120, 122, 140, 14}},
    {label, u"&Trust Store", {10, 142, 100, 8}},
    {SetupDialog::TrustStoreBox, nullptr, {120, 139, 140, 14}},
    {label, u"Trust St&ore Pass Phrase", {10, 158, 100, 8}},
    {SetupDialog::TrustStorePassPhraseBox, nullptr, {120, 156, 140, 14}},
    {label, u"&Identity2", {10, 177, 100, 8}},
    {SetupDialog::Identity2Box, nullptr, {120, 174, 140, 14}},
    {label, u"Te&nant", {10, 194, 100, 8}},
    {SetupDialog::TenantBox, nullptr, {120, 192, 140, 14}},
    {label, u"Prop&erties", {10, 209, 100, 8}},
    {SetupDialog::PropertiesBox, nullptr, {120, 209, 140, 14}},
    {SetupDialog::OkButton, u"OK", {38, 227, 50, 14}},
    {SetupDialog::CancelButton, u"Cancel", {92, 227, 50, 14}},
    {SetupDialog::TestButton, u"Test Connection", {146, 227, 60, 14}},
    {SetupDialog::HelpButton, u"Help", {210, 227, 50, 14}},
};

constexpr DialogRect dialogFrame{0, 0, 271, 245};

// What scripts call the buttons.
struct Button {
    int id;
    const char16_t *name;
};

const Button buttons[] = {
    {SetupDialog::OkButton, u"OK"},
    {SetupDialog::CancelButton, u"Cancel"},
    {SetupDialog::TestButton, u"Test"},
    {SetupDialog::HelpButton, u"Help"},
};

// The driver's help page, named after the driver and lying beside it.
const char16_t helpFileName[] = u"qvodbc.html";

// Each template item becomes one control: a label keeps its text, a box takes its kind and uses
// its attribute key as name, and a button takes its scripting name and caption. Only the Port box
// accepts digits alone, and OK is the default button.
std::vector<DialogControl> dialogControls()
{
    std::vector<DialogControl> controls;
    for (const TemplateItem &item : dialogTemplate) {
        DialogControl c;
        c.id = item.id;
        c.place = item.place;
        if (item.id == label) {
            c.kind = ControlKind::Label;
            c.text = item.text;
        }
        for (const FieldBox &box : fieldBoxes) {
            if (box.id == item.id) {
                c.kind = box.kind;
                c.name = box.key;
            }
        }
        for (const Button &button : buttons) {
            if (button.id == item.id) {
                c.kind = ControlKind::Button;
                c.name = button.name;
                c.text = item.text;
            }
        }
        c.digitsOnly = item.id == SetupDialog::PortBox;
        c.isDefault = item.id == SetupDialog::OkButton;
        controls.push_back(c);
    }
    return controls;
}

bool isSslLogin(const JString &protocol)
{
    // An exact comparison: any other protocol text, the empty one included, counts as the plain
    // login.
    return protocol == SetupDialog::sslLogin;
}

// Whether a box belongs to the login protocol the fields name.
bool belongsTo(const FieldBox &box, bool ssl)
{
    // Example: a Plain box with ssl false gives (false == false), so it belongs; with ssl true it
    // does not.
    return box.login == Login::Any || (box.login == Login::Ssl) == ssl;
}

// The dialog's behaviour: the dialog procedure of the setup dialog. Each
// dialog has its own, so two dialogs open at once keep their own objects.
class SetupDialogProc : public DialogHandler {
public:
    explicit SetupDialogProc(SetupDialog &setup) : setup(setup) {}

    void onInit(DialogModel &dialog) override
    {
        // The list entries must exist before exchangeFields tries to select the stored protocol
        // among them.
        setup.fillProtocolList(dialog);
        setup.exchangeFields(dialog, 0);
    }

    void onCommand(DialogModel &dialog, int controlId) override
    {
        switch (controlId) {
        case SetupDialog::OkButton:
            // A value that cannot be kept whole keeps the dialog open.
            if (setup.readDialog(dialog))
                dialog.end(1);
            break;
        case SetupDialog::CancelButton:
            dialog.end(0);  // nothing is read back
            break;
        case SetupDialog::TestButton:
            setup.onTestConnection(dialog);
            break;
        case SetupDialog::HelpButton:
            setup.onHelp(dialog);
            break;
        // A change in the protocol list arrives here as a command and switches which login boxes
        // are enabled.
        case SetupDialog::ProtocolList:
            setup.onProtocolChanged(dialog);
            break;
        default:
            break;
        }
    }

private:
    SetupDialog &setup;
};

}  // namespace

DialogHost &driverDialogHost()
{
    // Hands processDialogHost a reporter that writes the host's error texts to the error trace.
    return processDialogHost(
        [](const std::u16string &text) { traceError(u"%s", text.c_str()); });
}

JString driverHelpFile()
{
    const std::string module = moduleFileOf(reinterpret_cast<const void *>(&driverHelpFile));
    const std::size_t slash = module.rfind('/');
    // A module path without a slash gives an empty name, and onHelp then returns without a
    // message.
    if (slash == std::string::npos)
        return JString();
    // Keeps the directory with its trailing slash: for a module at /opt/lib/x.so the help file is
    // /opt/lib/qvodbc.html.
    std::u16string path(module.begin(), module.begin() + slash + 1);
    return JString((path + helpFileName).c_str());
}

SetupDialog::SetupDialog(HWND parent) : parentWindow(parent)
{
    ZEV_PROTOCOL = plainLogin;
    ZEV_PORT = u"7150";
}

int SetupDialog::show()
{
    return show(driverDialogHost());
}

int SetupDialog::show(DialogHost &host)
{
    try {
        SetupDialogProc procedure(*this);
        DialogModel dialog(caption, dialogControls(), procedure, parentWindow);
        dialog.setFrame(dialogFrame);
        const int result = host.runDialog(dialog);
        // The help window opened by onHelp lives only as long as the dialog.
        if (helpWindow)
            host.closeHelp(helpWindow);
        helpWindow = nullptr;
        return result;
    } catch (const std::exception &e) {
        // Any exception from building or running the dialog ends as -1, with its reason traced.
        traceError(u"The setup dialog failed: %s", std::u16string(e.what(), e.what() + std::strlen(e.what())).c_str());
    } catch (...) {
        traceError(u"The setup dialog failed");
    }
    return -1;
}

bool SetupDialog::isSafeDataSourceName(const char16_t *name)
{
    // A null or empty name is accepted; any one of ';', '=', braces or brackets gets it refused.
    for (; name && *name; ++name)
        if (std::u16string(u";={}[]").find(*name) != std::u16string::npos)
            return false;
    return true;
}

void SetupDialog::fillProtocolList(DialogModel &dialog)
{
    dialog.addEntry(ProtocolList, plainLogin);
    dialog.addEntry(ProtocolList, sslLogin);
}

void SetupDialog::exchangeFields(DialogModel &dialog, int direction)
{
    // Direction 1 reads the boxes into the members; every other value writes the members into the
    // boxes.
    if (direction == 1) {
        readDialog(dialog);
        return;
    }
    const bool ssl = isSslLogin(ZEV_PROTOCOL);
    for (const FieldBox &box : fieldBoxes) {
        if (box.id == ProtocolList) {
            // An empty protocol is shown as the plain login; a protocol missing from the list is
            // still shown, as text.
            const JString shown = ZEV_PROTOCOL.IsEmpty() ? JString(plainLogin) : ZEV_PROTOCOL;
            if (!dialog.selectEntry(ProtocolList, shown.getString()))
                dialog.setText(ProtocolList, shown.getString());
        } else if (belongsTo(box, ssl)) {
            dialog.setText(box.id, (this->*box.field).getString());
        }
    }
    enableProtocolFields(dialog);
}

void SetupDialog::enableProtocolFields(DialogModel &dialog)
{
    const bool ssl = isSslLogin(ZEV_PROTOCOL);
    for (const FieldBox &box : fieldBoxes)
        if (box.login != Login::Any)
            dialog.enable(box.id, belongsTo(box, ssl));
    // The name box is read-only once the dialog has a name, so a named data source is not renamed
    // here; readDialog then skips the name check.
    dialog.setReadOnly(DsnBox, !DSN.IsEmpty());
}

void SetupDialog::onProtocolChanged(DialogModel &dialog)
{
    // Cut to maxBoxLength before it is kept as the protocol.
    ZEV_PROTOCOL = dialog.text(ProtocolList).substr(0, maxBoxLength).c_str();
    enableProtocolFields(dialog);
}

bool SetupDialog::readDialog(DialogModel &dialog)
{
    // Judges by the protocol in the list now, not by ZEV_PROTOCOL.
    const JString protocol = dialog.text(ProtocolList).c_str();
    const bool ssl = isSslLogin(protocol);
    // First pass only checks: the first problem found is shown and nothing is stored, so the
    // members stay as they were.
    for (const FieldBox &box : fieldBoxes) {
        if (!belongsTo(box, ssl))
            continue;
        const std::u16string text = dialog.text(box.id);
        std::u16string problem;
        const DialogControl *control = dialog.find(box.id);
        if (box.id == DsnBox && !control->readOnly &&
            !isSafeDataSourceName(text.c_str())) {
            problem = u"The data source name must not hold ';', '=', braces or brackets.";
        } else if (text.size() > static_cast<std::size_t>(maxBoxLength)) {
            problem = u"The " + std::u16string(box.label) + u" is longer than " +
                      u"255 characters.";
        } else if (box.kind == ControlKind::Password && !text.empty()) {
            // Scrambling here only tests that the pass phrase fits; the scrambled form is thrown
            // away.
            char16_t scrambled[PassScrambler::scrambledCapacity];
            if (!PassScrambler().scramble(JString(text.c_str()), scrambled))
                problem = u"The " + std::u16string(box.label) +
                          u" cannot be stored: it may hold at most 87 characters, each of "
                          u"one byte in the current locale.";
        }
        if (!problem.empty()) {
            dialog.host().messageBox(problem, dialog.caption(), MessageIcon::Error);
            return false;
        }
    }
    // Second pass, reached only when every box passed: boxes of the other protocol are stored as
    // empty values.
    for (const FieldBox &box : fieldBoxes)
        this->*box.field = belongsTo(box, ssl) ? JString(dialog.text(box.id).c_str()) : JString();
    return true;
}

void SetupDialog::onTestConnection(DialogModel &dialog)
{
    // The dialog's values become the members before the test, even if the user cancels afterwards.
    if (!readDialog(dialog))
        return;
    std::u16string text;
    const bool passed = testDialogValues(*this, text);
    // The test's text is shown either way; only the icon tells passing from failing.
    dialog.host().messageBox(text, dialog.caption(),
                             passed ? MessageIcon::Information : MessageIcon::Error);
}

void SetupDialog::onHelp(DialogModel &dialog)
{
    DialogHost &host = dialog.host();
    if (!host.helpViewerAvailable()) {
        host.messageBox(u"Cannot load help viewer library", dialog.caption(),
                        MessageIcon::Error);
        return;
    }
    const JString file = driverHelpFile();
    if (file.IsEmpty())
        return;
    // The help file must be readable by this process; the path is converted to UTF-8 for access.
    if (access(utf16ToUtf8(file.getString()).c_str(), R_OK) != 0) {
        host.messageBox(u"Cannot load help file", dialog.caption(), MessageIcon::Error);
        return;
    }
    // Kept so that show closes the viewer once the dialog ends.
    helpWindow = host.openHelp(file.getString());
    if (!helpWindow)
        host.messageBox(u"Cannot load help viewer", dialog.caption(), MessageIcon::Error);
}
