/*
 * Moves one machine data source's values between the installer's attribute list (read by
 * findAttribute), its odbc.ini section (loadFromIni, saveToIni) and the setup dialog. The
 * storedKeys table drives every copy, pairing each key name with its member and whether it is a
 * pass phrase. Writes go through batchOf, so a value the batch refuses stops the whole write;
 * addDsn and showDialog both end in writeDataSource.
 */
#include "connect/DsnAttributes.h"

#include <odbcinst.h>

#include "connect/Installer.h"
#include "connect/OdbcConfig.h"
#include "connect/PassScrambler.h"
#include "connect/StoreBatch.h"
#include "platform/DialogHost.h"
#include "setup/SetupDialog.h"
#include "support/Trace.h"

namespace {

// A stored value is read with room for 338 characters and the terminator.
constexpr int storedValueSize = 339;

// One row of the table: the key's name in odbc.ini and the attribute list, the member holding its
// value, and whether it is a pass phrase, made plain when read and handed to the batch as a pass
// phrase when written.
struct StoredKey {
    const char16_t *name;
    JString DsnAttributes::*field;
    bool passPhrase;
};

// The keys a machine data source keeps, in the order they are written.
const StoredKey storedKeys[] = {
    {u"ZEV_HOSTNAME", &DsnAttributes::ZEV_HOSTNAME, false},
    {u"ZEV", &DsnAttributes::ZEV, false},
    {u"ZEV_PROTOCOL", &DsnAttributes::ZEV_PROTOCOL, false},
    {u"ZEV_PORT", &DsnAttributes::ZEV_PORT, false},
    {u"ZEV_OSUSER", &DsnAttributes::ZEV_OSUSER, false},
    {u"ZEV_OSPASSWORD", &DsnAttributes::ZEV_OSPASSWORD, true},
    {u"KEY_STORE", &DsnAttributes::KEY_STORE, false},
    {u"KEY_STORE_PASSPHRASE", &DsnAttributes::KEY_STORE_PASSPHRASE, true},
    {u"TRUST_STORE", &DsnAttributes::TRUST_STORE, false},
    {u"TRUST_STORE_PASSPHRASE", &DsnAttributes::TRUST_STORE_PASSPHRASE, true},
    {u"ZEV_IDENTITY2", &DsnAttributes::ZEV_IDENTITY2, false},
    {u"ZEV_TENANT", &DsnAttributes::ZEV_TENANT, false},
    {u"PROPERTIES", &DsnAttributes::PROPERTIES, false},
};

// Gathers the DSN as a name and every stored key in table order; storageProblem and saveToIni both
// build it, so they judge the same values the same way.
StoreBatch batchOf(const DsnAttributes &attributes)
{
    StoreBatch batch;
    batch.checkName(u"data source name", attributes.DSN);
    for (const StoredKey &key : storedKeys) {
        const JString &value = attributes.*(key.field);
        if (key.passPhrase)
            batch.addPassPhrase(key.name, value, true);
        else
            batch.add(key.name, value);
    }
    return batch;
}

}  // namespace

DsnAttributes::DsnAttributes(HWND window, const char16_t *driverName,
                             const char16_t *attributeList)
    : window(window), driverName(driverName), attributeList(attributeList)
{
}

JString DsnAttributes::readIniValue(const char16_t *key) const
{
    return odbcconfig::readValue(DSN.getString(), key, odbcconfig::dataSourceFile,
                                 storedValueSize);
}

void DsnAttributes::loadFromIni()
{
    // The plain values first, then the pass phrases.
    for (bool passPhrases : {false, true}) {
        for (const StoredKey &key : storedKeys) {
            if (key.passPhrase != passPhrases)
                continue;
            const JString stored = readIniValue(key.name);
            this->*(key.field) = key.passPhrase ? PassScrambler::plainPassPhrase(stored) : stored;
        }
    }
}

JString DsnAttributes::storageProblem() const
{
    return batchOf(*this).problem();
}

bool DsnAttributes::saveToIni() const
{
    const StoreBatch batch = batchOf(*this);
    // A refused batch writes no key at all; the reason goes to the trace and to the installer as
    // an invalid keyword value.
    if (!batch.problem().IsEmpty()) {
        JString message;
        message.Format(u"Data source %s not saved: %s", DSN.getString(),
                       batch.problem().getString());
        traceError(u"%s", message.getString());
        Installer::get().SQLPostInstallerErrorW(ODBC_ERROR_INVALID_KEYWORD_VALUE,
                                                message.getString());
        return false;
    }
    // Write failures are the installer's to report; the other keys still go.
    for (const StoreBatch::Entry &entry : batch.entries())
        odbcconfig::writeValue(DSN.getString(), entry.key, entry.value.getString(),
                               odbcconfig::dataSourceFile);
    return true;
}

namespace {

bool isItemEnd(char16_t c)
{
    // An item ends at a NUL, ';' or a line break, so a value never spans lines.
    return c == u'\0' || c == u';' || c == u'\n' || c == u'\r';
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

char16_t foldCase(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Items of an attribute list that start this far from its start or beyond
// are not examined.
constexpr std::ptrdiff_t attributeListReach = 4096;

// Finds key's item in the list; answers whether there is one, with its value.
bool findAttribute(const char16_t *list, const char16_t *key, JString &value)
{
    if (!list || !key || !*key)
        return false;
    // Items may be separated by ';', a line break or a single NUL; the loop also stops at a NUL
    // right after a separator.
    for (const char16_t *item = list; *item && item - list <= attributeListReach;) {
        const char16_t *k = key;
        const char16_t *c = item;
        // The first character must match exactly, the rest without regard to case: for key "ZEV",
        // "Zev = 1" matches with value "1", while "zev=1" does not.
        bool same = *c == *k;
        for (++c, ++k; same && *k; ++c, ++k)
            same = foldCase(*c) == foldCase(*k);
        if (same) {
            while (isBlank(*c))
                ++c;
            // A key that is only a prefix fails here: for key "ZEV", item "ZEV_PORT=5" stops at
            // '_' and the scan moves to the next item.
            if (*c == u'=') {
                ++c;
                while (isBlank(*c))
                    ++c;
                // Blanks after '=' are skipped but trailing ones stay: "ZEV= a ;" gives "a ".
                const char16_t *end = c;
                while (!isItemEnd(*end))
                    ++end;
                value = JString(c, static_cast<int32_t>(end - c));
                return true;
            }
        }
        while (!isItemEnd(*item))
            ++item;
        // Past the separator; an empty item (two NULs) ends the list.
        if (*item == u'\0' && item[1] == u'\0')
            break;
        ++item;
    }
    return false;
}

// The longest value a stored key gives back whole.
constexpr int32_t maxStoredLength = storedValueSize - 1;

}  // namespace

JString DsnAttributes::getAttribute(const char16_t *key) const
{
    JString value;
    findAttribute(attributeList, key, value);
    return value;
}

void DsnAttributes::takeGivenAttributes()
{
    for (const StoredKey &key : storedKeys) {
        JString value;
        if (findAttribute(attributeList, key.name, value))
            this->*(key.field) = value;
    }
}

bool DsnAttributes::writeDataSource() const
{
    for (const StoredKey &key : storedKeys) {
        // A value longer than 338 characters is refused before anything is written, since
        // readIniValue brings back at most 338: one of 339 would be read back cut.
        if ((this->*(key.field)).length() > maxStoredLength) {
            JString message;
            message.Format(u"Data source %s not saved: the value of %s is longer than %d "
                           u"characters",
                           DSN.getString(), key.name, (int)maxStoredLength);
            traceError(u"%s", message.getString());
            Installer::get().SQLPostInstallerErrorW(ODBC_ERROR_INVALID_KEYWORD_VALUE,
                                                    message.getString());
            return false;
        }
    }
    // saveToIni is called here to post the batch's reason and answer false.
    if (!storageProblem().IsEmpty())
        return saveToIni();  // refuses, saying why
    // The name is judged before registration, so a refused name leaves nothing registered by this
    // call.
    if (!SetupDialog::isSafeDataSourceName(DSN)) {
        JString message;
        message.Format(u"Data source %s not saved: a name must not hold ';', '=', braces or "
                       u"brackets",
                       DSN.getString());
        traceError(u"%s", message.getString());
        Installer::get().SQLPostInstallerErrorW(ODBC_ERROR_INVALID_DSN, message.getString());
        return false;
    }
    if (DSN.IsEmpty()) {
        traceError(u"Data source not saved: it has no name");
        Installer::get().SQLPostInstallerErrorW(ODBC_ERROR_INVALID_DSN,
                                                u"Data source not saved: it has no name");
        return false;
    }
    const JString driver = driverName.IsEmpty() ? JString(u"Orvex QV ODBC Driver") : driverName;
    if (!Installer::get().SQLWriteDSNToIniW(DSN.getString(), driver.getString())) {
        JString message;
        message.Format(u"Data source %s cannot be written", DSN.getString());
        traceError(u"%s", message.getString());
        Installer::get().SQLPostInstallerErrorW(ODBC_ERROR_CREATE_DSN_FAILED,
                                                message.getString());
        return false;
    }
    return saveToIni();
}

bool DsnAttributes::addDsn()
{
    // A user can answer only with a parent window and a dialog host that is interactive.
    const bool userCanAnswer = window && driverDialogHost().interactive();
    takeGivenAttributes();
    if (ZEV_PROTOCOL.IsEmpty())
        ZEV_PROTOCOL = SetupDialog::plainLogin;
    // Without a user but with a name the values are written at once; otherwise the dialog is
    // tried, and only a negative end (not shown, or not stored) answers false, while Cancel (0)
    // answers true.
    if (!userCanAnswer && !DSN.IsEmpty())
        return writeDataSource();
    return showDialog() >= 0;
}

int DsnAttributes::showDialog()
{
    SetupDialog dialog(window);
    dialog.DSN = DSN;
    // Copies only the ServerValues part; DSN and driverName are set on their own.
    static_cast<ServerValues &>(dialog) = *this;
    dialog.driverName = driverName;
    const int ended = dialog.show();
    // Only OK (1) stores; a failed store answers -1 with its reason already posted by
    // writeDataSource, and any other end is returned as is.
    if (ended == 1)
        return saveFromDialog(dialog) ? 1 : -1;
    if (ended < 0) {
        traceError(u"The setup dialog cannot be shown");
        Installer::get().SQLPostInstallerErrorW(ODBC_ERROR_REQUEST_FAILED,
                                                u"The setup dialog cannot be shown");
    }
    return ended;
}

void DsnAttributes::takeFromDialog(const SetupDialog &dialog)
{
    DSN = dialog.DSN;
    static_cast<ServerValues &>(*this) = dialog;
    driverName = dialog.driverName;
}

bool DsnAttributes::saveFromDialog(const SetupDialog &dialog)
{
    takeFromDialog(dialog);
    return writeDataSource();
}
