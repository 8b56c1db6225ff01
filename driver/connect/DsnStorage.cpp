// Reading a connection's values from its data source: a section of ODBC.INI
// named by DSN, or section "ODBC" of the file named by FILEDSN.
#include "handles/OdbcConnection.h"
#include "connect/OdbcConfig.h"
#include "connect/PassScrambler.h"
#include "connect/StoreBatch.h"

namespace {

// A stored value is read with room for 338 characters and the terminator.
constexpr int storedValueSize = 339;

// Order in which a machine data source fills the values.
const char16_t *const machineKeys[] = {
    u"UID", u"KEY_STORE", u"KEY_STORE_PASSPHRASE", u"TRUST_STORE", u"TRUST_STORE_PASSPHRASE",
    u"ZEV_IDENTITY2", u"ZEV_TENANT", u"PWD", u"ZEV_HOSTNAME", u"ZEV", u"ZEV_PROTOCOL",
    u"ZEV_PORT", u"ZEV_OSUSER", u"ZEV_OSPASSWORD", u"PROPERTIES",
};

// Order in which a file data source fills them; PROPERTIES comes last, after
// the machine data source the file may name.
const char16_t *const fileKeys[] = {
    u"UID", u"PWD", u"ZEV_HOSTNAME", u"ZEV", u"ZEV_PROTOCOL", u"ZEV_PORT", u"ZEV_OSUSER",
    u"ZEV_OSPASSWORD", u"KEY_STORE", u"KEY_STORE_PASSPHRASE", u"TRUST_STORE",
    u"TRUST_STORE_PASSPHRASE", u"ZEV_IDENTITY2", u"ZEV_TENANT",
};

template <class Reader>
void fillEmpty(ConnectionValues &values, const char16_t *const *keys, size_t count, Reader read)
{
    for (size_t i = 0; i < count; ++i) {
        const ConnectionKey *key = findConnectionKey(keys[i]);
        JString &value = values.*(key->field);
        if (!value.IsEmpty())
            continue;
        JString stored = read(keys[i]);
        value = key->passPhrase ? PassScrambler::plainPassPhrase(stored) : stored;
    }
}

// A driver name as given in a connection string, without its braces.
JString unbraced(const JString &name)
{
    const int length = name.length();
    if (length >= 2 && name.getString()[0] == u'{' && name.getString()[length - 1] == u'}')
        return JString(name.getString() + 1, length - 2);
    return name;
}

}  // namespace

JString OdbcConnection::readDsnValue(const char16_t *key)
{
    return odbcconfig::readValue(values.DSN.getString(), key, odbcconfig::dataSourceFile,
                                 storedValueSize);
}

JString OdbcConnection::readFileDsnValue(const char16_t *key)
{
    return odbcconfig::readFileDsnValue(values.FILEDSN.getString(), key, storedValueSize);
}

void OdbcConnection::loadDsnAttributes()
{
    auto fromMachine = [this](const char16_t *key) { return readDsnValue(key); };
    auto fromFile = [this](const char16_t *key) { return readFileDsnValue(key); };
    constexpr size_t machineCount = sizeof machineKeys / sizeof machineKeys[0];

    if (!values.DSN.IsEmpty()) {
        fillEmpty(values, machineKeys, machineCount, fromMachine);
        return;
    }
    if (values.FILEDSN.IsEmpty())
        return;
    fillEmpty(values, fileKeys, sizeof fileKeys / sizeof fileKeys[0], fromFile);
    values.DSN = readFileDsnValue(u"DSN");
    if (!values.DSN.IsEmpty())
        fillEmpty(values, machineKeys, machineCount, fromMachine);
    if (values.PROPERTIES.IsEmpty())
        values.PROPERTIES = readFileDsnValue(u"PROPERTIES");
}

JString OdbcConnection::saveFileDsnAttributes()
{
    const ConnectionValues &v = values;
    StoreBatch batch;
    batch.checkName(u"file name", v.SAVEFILE);
    // unixODBC's Driver Manager reads a FILEDSN itself and loads the driver
    // the file names: without DRIVER the file could not be connected again.
    batch.add(u"DRIVER", v.DRIVER.IsEmpty() ? JString(registeredDriverName) : unbraced(v.DRIVER));
    // Every pass phrase goes scrambled, an empty one too, so the file never
    // tells an empty pass phrase from a set one.
    for (std::size_t i = 0; i < sourceKeyCount; ++i) {
        const ConnectionKey &key = sourceKeys[i];
        if (key.passPhrase)
            batch.addPassPhrase(key.name, v.*(key.field), false);
        else
            batch.add(key.name, v.*(key.field));
    }
    if (!batch.problem().IsEmpty())
        return batch.problem();
    for (const StoreBatch::Entry &entry : batch.entries())
        odbcconfig::writeFileDsnValue(v.SAVEFILE.getString(), entry.key, entry.value.getString());
    return JString();
}
