#include "handles/OdbcStatement.h"

#include "handles/OdbcConnection.h"
#include "handles/OdbcDesc.h"

OdbcStatement::OdbcStatement(OdbcConnection *connection, long number)
    : connection(connection), number(number)
{
    implicitRowDescriptor = connection->allocDescriptor(OdbcDesc::ardKind);
    applicationRowDescriptor = implicitRowDescriptor;
    implicitParamDescriptor = connection->allocDescriptor(OdbcDesc::apdKind);
    applicationParamDescriptor = implicitParamDescriptor;
    implementationRowDescriptor = connection->allocDescriptor(OdbcDesc::irdKind);
    implementationParamDescriptor = connection->allocDescriptor(OdbcDesc::ipdKind);
}

OdbcStatement::~OdbcStatement()
{
    // Only the statement's own descriptors: a current one that the
    // application allocated stays with the connection, usable by its handle.
    delete implicitRowDescriptor;
    delete implicitParamDescriptor;
    delete implementationRowDescriptor;
    delete implementationParamDescriptor;
    delete getDataDescriptor;
    connection->removeStatement(this);
}

// --- descriptors --------------------------------------------------------------

void OdbcStatement::setApplicationRowDescriptor(OdbcDesc *descriptor)
{
    OdbcDesc *former = applicationRowDescriptor;
    applicationRowDescriptor = descriptor ? descriptor : implicitRowDescriptor;
    if (former != applicationRowDescriptor)
        applicationDescriptorChanged(former);
}

void OdbcStatement::setApplicationParamDescriptor(OdbcDesc *descriptor)
{
    OdbcDesc *former = applicationParamDescriptor;
    applicationParamDescriptor = descriptor ? descriptor : implicitParamDescriptor;
    if (former != applicationParamDescriptor)
        applicationDescriptorChanged(former);
}

void OdbcStatement::releaseDescriptor(OdbcDesc *descriptor)
{
    if (applicationRowDescriptor == descriptor)
        setApplicationRowDescriptor(nullptr);
    if (applicationParamDescriptor == descriptor)
        setApplicationParamDescriptor(nullptr);
}

void OdbcStatement::applicationDescriptorChanged(OdbcDesc *)
{
    // The binding lists, once they exist, hold records of the former
    // descriptor: they must be dropped here, so that no transfer reaches a
    // record of a freed descriptor and the new one's records are bound anew.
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
