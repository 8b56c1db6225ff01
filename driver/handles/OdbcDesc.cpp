#include "handles/OdbcDesc.h"

#include "handles/OdbcConnection.h"

OdbcDesc::OdbcDesc(OdbcConnection *connection, int kind) : connection(connection), kind(kind) {}

OdbcDesc::~OdbcDesc()
{
    connection->removeDescriptor(this);
}

SQLRETURN OdbcDesc::sqlGetDescField(SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLINTEGER,
                                    SQLINTEGER *)
{
    return notSupported();
}

SQLRETURN OdbcDesc::sqlSetDescField(SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLINTEGER)
{
    return notSupported();
}

SQLRETURN OdbcDesc::sqlGetDescRec(SQLSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLSMALLINT *,
                                  SQLSMALLINT *, SQLSMALLINT *, SQLLEN *, SQLSMALLINT *,
                                  SQLSMALLINT *, SQLSMALLINT *)
{
    return notSupported();
}

SQLRETURN OdbcDesc::sqlSetDescRec(SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLLEN, SQLSMALLINT,
                                  SQLSMALLINT, SQLPOINTER, SQLLEN *, SQLLEN *)
{
    return notSupported();
}

SQLRETURN OdbcDesc::sqlCopyDesc(OdbcDesc *)
{
    return notSupported();
}
