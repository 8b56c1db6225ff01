/*
 * Implements the environment handle. It owns a singly linked list of the connections it allocates,
 * holds the ODBC version the application declares, and answers SQLDataSources and SQLDrivers from
 * name lists read out of the ODBC configuration. Both listings go through answerListing, which
 * reloads a list on a FIRST direction and steps a current/next cursor on NEXT, writing each name
 * with writeName. When the environment is destroyed first, connections still on the list are
 * unlinked and detached but not deleted.
 */
#include "handles/OdbcEnv.h"

#include <sqlext.h>

#include "connect/OdbcConfig.h"
#include "handles/OdbcConnection.h"
#include "support/Trace.h"

namespace {

// What a data source of this driver names as its driver, and what the
// listings answer as description.
const char16_t driverDisplayName[] = u"Orvex QV ODBC Driver";

// A text shorter than the prefix fails at its terminator, which differs from every prefix
// character; an empty prefix matches any text.
bool startsWith(const JString &text, const char16_t *prefix)
{
    const char16_t *t = text.getString();
    for (; *prefix; ++prefix, ++t) {
        if (*t != *prefix)
            return false;
    }
    return true;
}

}  // namespace

OdbcEnv::OdbcEnv() : OdbcObject(handleKind) {}

OdbcEnv::~OdbcEnv()
{
    // ODBC wants connections freed first; one left over must not reach back
    // into a freed environment later.
    while (connections) {
        OdbcObject *connection = connections;
        connections = connection->next;
        connection->next = nullptr;
        // The connection is only unlinked and told its environment is gone; freeing it stays with
        // the application.
        static_cast<OdbcConnection *>(connection)->detachEnvironment();
    }
}

SQLRETURN OdbcEnv::allocHandle(SQLSMALLINT handleType, SQLHANDLE *outputHandle)
{
    return run([&]() -> SQLRETURN {
        if (!outputHandle)
            return postError(diag::InvalidNullPointer);
        *outputHandle = nullptr;
        // Only a connection can be allocated from an environment; any other type posts a general
        // error.
        if (handleType != SQL_HANDLE_DBC)
            return postError(diag::GeneralError);
        auto *connection = new OdbcConnection(this);
        // New connections go to the head of the list.
        connection->next = connections;
        connections = connection;
        *outputHandle = connection;
        return returnSuccess();
    });
}

void OdbcEnv::removeConnection(OdbcConnection *connection)
{
    // Walking the links themselves lets the head be unlinked like any other; a connection not on
    // the list leaves it unchanged.
    for (OdbcObject **link = &connections; *link; link = &(*link)->next) {
        if (*link == connection) {
            *link = connection->next;
            connection->next = nullptr;
            return;
        }
    }
}

SQLRETURN OdbcEnv::sqlEndTran(SQLSMALLINT)
{
    // Every connection commits each statement as it runs, so no connection
    // has work to end: nothing to visit (and no connection's lock to wait
    // for behind a long query).
    return run([&] { return returnSuccess(); });
}

SQLRETURN OdbcEnv::sqlGetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                 SQLINTEGER *stringLength)
{
    return run([&]() -> SQLRETURN {
        SQLINTEGER answer;
        switch (attribute) {
        case SQL_ATTR_ODBC_VERSION:
            // What the application declared: the Driver Manager reads it back.
            answer = odbcVersion;
            break;
        case SQL_ATTR_OUTPUT_NTS:
            answer = SQL_TRUE;
            break;
        default:
            return postError(diag::OptionalFeature);
        }
        // A null value pointer still gets its length reported.
        if (value)
            *static_cast<SQLINTEGER *>(value) = answer;
        if (stringLength)
            *stringLength = sizeof(SQLINTEGER);
        return returnSuccess();
    });
}

SQLRETURN OdbcEnv::sqlSetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return run([&]() -> SQLRETURN {
        // Integer attributes arrive in the pointer itself.
        auto number = (SQLINTEGER)(intptr_t)value;
        switch (attribute) {
        case SQL_ATTR_ODBC_VERSION:
            // Only ODBC 2, 3 and 3.80 are accepted; the value read back by sqlGetEnvAttr is
            // whatever was last set here.
            if (number != SQL_OV_ODBC2 && number != SQL_OV_ODBC3 && number != SQL_OV_ODBC3_80)
                return postError(diag::InvalidAttributeValue);
            odbcVersion = number;
            return returnSuccess();
        case SQL_ATTR_OUTPUT_NTS:
            // Output strings are always terminated, so only a true value is accepted.
            if (number == 0)
                return postError(diag::OptionalFeature);
            return returnSuccess();
        default:
            return postError(diag::OptionalFeature);
        }
    });
}

void OdbcEnv::loadDataSources(int configMode)
{
    clearErrors();
    // The mode is 0 for SQL_FETCH_FIRST, 1 for SQL_FETCH_FIRST_USER and 2 for
    // SQL_FETCH_FIRST_SYSTEM, as answerListing passes it.
    odbcconfig::setConfigMode(configMode);
    dataSources.names.clear();
    const char16_t *section = u"ODBC Data Sources";
    for (JString &name : odbcconfig::readKeyNames(section, odbcconfig::dataSourceFile)) {
        // The value names the data source's driver; 31 characters tell ours.
        JString driver =
            odbcconfig::readValue(section, name.getString(), odbcconfig::dataSourceFile, 32);
        // Data sources of other drivers are left out of the listing.
        if (startsWith(driver, driverDisplayName))
            dataSources.names.push_back(name);
    }
    // Both at 0: the next answer is the first name.
    dataSources.current = dataSources.next = 0;
}

void OdbcEnv::loadDrivers()
{
    clearErrors();
    drivers.names = odbcconfig::readKeyNames(u"ODBC Drivers", odbcconfig::driverFile);
    drivers.current = drivers.next = 0;
}

void OdbcEnv::loadDriverList(int)
{
    // The mode is ignored: drivers are listed the same for every FIRST direction.
    loadDrivers();
}

void OdbcEnv::writeName(const JString &text, SQLWCHAR *buffer, SQLSMALLINT bufferLength,
                        SQLSMALLINT *length)
{
    // The full length is reported, with no warning, cut to 16 bits by the cast.
    if (!buffer || bufferLength == 0) {
        // Without a buffer the length is how an application sizes the next call.
        if (length)
            *length = (SQLSMALLINT)text.length();
        return;
    }
    TextCopy copy = copyText(text.getString(), text.length(), wide(buffer), bufferLength);
    // With a buffer the length reported is what was copied, not the full text's length.
    if (length)
        *length = (SQLSMALLINT)copy.copied;
    // A buffer with room for the terminator alone takes an empty text silently.
    if (copy.truncated && copy.copied > 0)
        addWarning(diag::StringTruncated);
}

SQLRETURN OdbcEnv::answerListing(Listing &list, SQLUSMALLINT direction, Loader load,
                                 SQLWCHAR *name, SQLSMALLINT bufferLength1,
                                 SQLSMALLINT *nameLength1, SQLWCHAR *description,
                                 SQLSMALLINT bufferLength2, SQLSMALLINT *nameLength2)
{
    return run([&]() -> SQLRETURN {
        // A negative length is an error only when a buffer comes with it.
        if ((name && bufferLength1 < 0) || (description && bufferLength2 < 0))
            return postError(diag::InvalidStringLength);
        int end = (int)list.names.size();
        switch (direction) {
        case SQL_FETCH_FIRST:
            (this->*load)(0);
            break;
        case SQL_FETCH_FIRST_USER:
        case SQL_FETCH_FIRST_SYSTEM:
            // Drivers have no user and system split, so only the data source listing takes these
            // directions.
            if (load != &OdbcEnv::loadDataSources)
                return postError(diag::InvalidRetrievalCode);
            (this->*load)(direction == SQL_FETCH_FIRST_USER ? 1 : 2);
            break;
        case SQL_FETCH_NEXT:
            // Example with names A and B: FIRST answers A (next 1), NEXT answers B (next 2), NEXT
            // finds next at the end and answers SQL_NO_DATA, and the NEXT after that answers A
            // again without reloading.
            if (list.current < 0) {
                (this->*load)(0);
            } else if (list.next == end) {
                // Past the last name: the next call starts over from the top.
                list.current = list.next = 0;
                return SQL_NO_DATA;
            } else {
                list.current = list.next;
            }
            break;
        default:
            return postError(diag::InvalidRetrievalCode);
        }
        // Counted again because loading replaces the names.
        end = (int)list.names.size();
        if (list.next < end)
            ++list.next;
        if (list.current >= end) {
            // An empty list answers SQL_NO_DATA at once and leaves current at -1, so the next NEXT
            // reloads.
            list.current = -1;
            return SQL_NO_DATA;
        }
        writeName(list.names[list.current], name, bufferLength1, nameLength1);
        // The second text of every row, data source or driver, is this driver's display name.
        writeName(JString(driverDisplayName), description, bufferLength2, nameLength2);
        return returnSuccess();
    });
}

SQLRETURN OdbcEnv::sqlDataSources(SQLUSMALLINT direction, SQLWCHAR *serverName,
                                  SQLSMALLINT bufferLength1, SQLSMALLINT *nameLength1,
                                  SQLWCHAR *description, SQLSMALLINT bufferLength2,
                                  SQLSMALLINT *nameLength2)
{
    return answerListing(dataSources, direction, &OdbcEnv::loadDataSources, serverName,
                         bufferLength1, nameLength1, description, bufferLength2, nameLength2);
}

SQLRETURN OdbcEnv::sqlDrivers(SQLUSMALLINT direction, SQLWCHAR *driverDescription,
                              SQLSMALLINT bufferLength1, SQLSMALLINT *descriptionLength,
                              SQLWCHAR *driverAttributes, SQLSMALLINT bufferLength2,
                              SQLSMALLINT *attributesLength)
{
    return answerListing(drivers, direction, &OdbcEnv::loadDriverList, driverDescription,
                         bufferLength1, descriptionLength, driverAttributes, bufferLength2,
                         attributesLength);
}
