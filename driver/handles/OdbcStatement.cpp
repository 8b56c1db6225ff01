#include "handles/OdbcStatement.h"

#include "handles/OdbcConnection.h"
#include "handles/OdbcDesc.h"

OdbcStatement::OdbcStatement(OdbcConnection *connection, long number)
    : connection(connection), number(number)
{
    applicationParameters = connection->allocDescriptor(OdbcDesc::apdKind);
    implementationParameters = connection->allocDescriptor(OdbcDesc::ipdKind);
    applicationRows = connection->allocDescriptor(OdbcDesc::ardKind);
    implementationRows = connection->allocDescriptor(OdbcDesc::irdKind);
}

OdbcStatement::~OdbcStatement()
{
    delete applicationParameters;
    delete implementationParameters;
    delete applicationRows;
    delete implementationRows;
    connection->removeStatement(this);
}

SQLRETURN OdbcStatement::sqlCancel()
{
    return guarded([&] { return traceReturn(SQL_SUCCESS); });
}

SQLRETURN OdbcStatement::sqlBulkOperations(SQLSMALLINT)
{
    return run([&] { return postError(diag::OptionalFeature); });
}

SQLRETURN OdbcStatement::sqlBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlBindParameter(SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT,
                                          SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlCloseCursor()
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlColAttribute(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                                         SQLSMALLINT *, SQLLEN *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlColumnPrivileges(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                             SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlColumns(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *,
                                    SQLSMALLINT, SQLWCHAR *, SQLSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlDescribeCol(SQLUSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLSMALLINT *,
                                        SQLSMALLINT *, SQLULEN *, SQLSMALLINT *, SQLSMALLINT *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlDescribeParam(SQLUSMALLINT, SQLSMALLINT *, SQLULEN *, SQLSMALLINT *,
                                          SQLSMALLINT *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlExecDirect(SQLWCHAR *, SQLINTEGER)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlExecute()
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN *, SQLUSMALLINT *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlFetch()
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlFetchScroll(SQLSMALLINT, SQLLEN)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlForeignKeys(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                        SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                        SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlFreeStmt(SQLUSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlGetCursorName(SQLWCHAR *, SQLSMALLINT, SQLSMALLINT *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlGetStmtAttr(SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlGetTypeInfo(SQLSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlMoreResults()
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlNumParams(SQLSMALLINT *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlNumResultCols(SQLSMALLINT *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlParamData(SQLPOINTER *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlPrepare(SQLWCHAR *, SQLINTEGER)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlPrimaryKeys(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                        SQLWCHAR *, SQLSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlProcedureColumns(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                             SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlProcedures(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                       SQLWCHAR *, SQLSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlPutData(SQLPOINTER, SQLLEN)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlRowCount(SQLLEN *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlSetCursorName(SQLWCHAR *, SQLSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlSetParam(SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT,
                                     SQLPOINTER, SQLLEN *)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlSetScrollOptions(SQLUSMALLINT, SQLLEN, SQLUSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlSetStmtAttr(SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlSpecialColumns(SQLUSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *,
                                           SQLSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLUSMALLINT,
                                           SQLUSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlStatistics(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                       SQLWCHAR *, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlTablePrivileges(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                            SQLWCHAR *, SQLSMALLINT)
{
    return notSupported();
}

SQLRETURN OdbcStatement::sqlTables(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT, SQLWCHAR *,
                                   SQLSMALLINT, SQLWCHAR *, SQLSMALLINT)
{
    return notSupported();
}
