// The descriptor handle. Its records and fields come with the descriptor
// functions; for now it can be allocated, freed and carry diagnostics.
#pragma once

#include <sql.h>

#include "handles/OdbcObject.h"

class OdbcConnection;

class OdbcDesc final : public OdbcObject {
public:
    // Kinds: made by the application, or one of a statement's own.
    enum Kind {
        applicationKind = 0,
        apdKind = 1,
        ipdKind = 2,
        ardKind = 3,
        irdKind = 4,
        getDataKind = 5,
    };

    OdbcDesc(OdbcConnection *connection, int kind);
    ~OdbcDesc();

    SQLRETURN sqlGetDescField(SQLSMALLINT recNumber, SQLSMALLINT fieldId, SQLPOINTER value,
                              SQLINTEGER bufferLength, SQLINTEGER *stringLength);
    SQLRETURN sqlSetDescField(SQLSMALLINT recNumber, SQLSMALLINT fieldId, SQLPOINTER value,
                              SQLINTEGER bufferLength);
    SQLRETURN sqlGetDescRec(SQLSMALLINT recNumber, SQLWCHAR *name, SQLSMALLINT bufferLength,
                            SQLSMALLINT *stringLength, SQLSMALLINT *type, SQLSMALLINT *subType,
                            SQLLEN *length, SQLSMALLINT *precision, SQLSMALLINT *scale,
                            SQLSMALLINT *nullable);
    SQLRETURN sqlSetDescRec(SQLSMALLINT recNumber, SQLSMALLINT type, SQLSMALLINT subType,
                            SQLLEN length, SQLSMALLINT precision, SQLSMALLINT scale,
                            SQLPOINTER data, SQLLEN *stringLength, SQLLEN *indicator);
    SQLRETURN sqlCopyDesc(OdbcDesc *source);

    OdbcConnection *const connection;
    const int kind;
    SQLSMALLINT allocType = SQL_DESC_ALLOC_AUTO;
};
