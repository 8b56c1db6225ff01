#include "connect/DsnAttributes.h"

#include <odbcinst.h>

#include "connect/Installer.h"
#include "connect/OdbcConfig.h"
#include "connect/PassScrambler.h"
#include "connect/StoreBatch.h"
#include "support/Trace.h"

namespace {

// A stored value is read with room for 338 characters and the terminator.
constexpr int storedValueSize = 339;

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
