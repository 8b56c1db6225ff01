// The statement handle. Preparing, executing, fetching, catalogs and
// statement attributes come with their own work; for now a statement can be
// allocated and freed, carries diagnostics, and answers every statement
// function with IM001 so that nothing fails silently.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include "convert/ConversionContext.h"
#include "handles/OdbcObject.h"

class OdbcConnection;
class OdbcDesc;

class OdbcStatement final : public OdbcObject {
public:
    OdbcStatement(OdbcConnection *connection, long number);
    ~OdbcStatement();

    // Cancelling leaves earlier diagnostics in place.
    SQLRETURN sqlCancel();

    // Bulk operations are not offered: HYC00.
    SQLRETURN sqlBulkOperations(SQLSMALLINT operation);

    SQLRETURN sqlBindCol(SQLUSMALLINT column, SQLSMALLINT targetType, SQLPOINTER targetValue,
                         SQLLEN bufferLength, SQLLEN *indicator);
    SQLRETURN sqlBindParameter(SQLUSMALLINT parameter, SQLSMALLINT inputOutputType,
                               SQLSMALLINT valueType, SQLSMALLINT parameterType,
                               SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER value,
                               SQLLEN bufferLength, SQLLEN *indicator);
    SQLRETURN sqlCloseCursor();
    SQLRETURN sqlColAttribute(SQLUSMALLINT column, SQLUSMALLINT fieldId,
                              SQLPOINTER characterAttribute, SQLSMALLINT bufferLength,
                              SQLSMALLINT *stringLength, SQLLEN *numericAttribute);
    SQLRETURN sqlColumnPrivileges(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                  SQLSMALLINT schemaLength, SQLWCHAR *table,
                                  SQLSMALLINT tableLength, SQLWCHAR *column,
                                  SQLSMALLINT columnLength);
    SQLRETURN sqlColumns(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                         SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength,
                         SQLWCHAR *column, SQLSMALLINT columnLength);
    SQLRETURN sqlDescribeCol(SQLUSMALLINT column, SQLWCHAR *name, SQLSMALLINT bufferLength,
                             SQLSMALLINT *nameLength, SQLSMALLINT *dataType, SQLULEN *columnSize,
                             SQLSMALLINT *decimalDigits, SQLSMALLINT *nullable);
    SQLRETURN sqlDescribeParam(SQLUSMALLINT parameter, SQLSMALLINT *dataType,
                               SQLULEN *parameterSize, SQLSMALLINT *decimalDigits,
                               SQLSMALLINT *nullable);
    SQLRETURN sqlExecDirect(SQLWCHAR *text, SQLINTEGER textLength);
    SQLRETURN sqlExecute();
    SQLRETURN sqlExtendedFetch(SQLUSMALLINT fetchType, SQLLEN row, SQLULEN *rowCount,
                               SQLUSMALLINT *rowStatus);
    SQLRETURN sqlFetch();
    SQLRETURN sqlFetchScroll(SQLSMALLINT orientation, SQLLEN offset);
    SQLRETURN sqlForeignKeys(SQLWCHAR *pkCatalog, SQLSMALLINT pkCatalogLength, SQLWCHAR *pkSchema,
                             SQLSMALLINT pkSchemaLength, SQLWCHAR *pkTable,
                             SQLSMALLINT pkTableLength, SQLWCHAR *fkCatalog,
                             SQLSMALLINT fkCatalogLength, SQLWCHAR *fkSchema,
                             SQLSMALLINT fkSchemaLength, SQLWCHAR *fkTable,
                             SQLSMALLINT fkTableLength);
    SQLRETURN sqlFreeStmt(SQLUSMALLINT option);
    SQLRETURN sqlGetCursorName(SQLWCHAR *name, SQLSMALLINT bufferLength, SQLSMALLINT *nameLength);
    SQLRETURN sqlGetData(SQLUSMALLINT column, SQLSMALLINT targetType, SQLPOINTER targetValue,
                         SQLLEN bufferLength, SQLLEN *indicator);
    SQLRETURN sqlGetStmtAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                             SQLINTEGER *stringLength);
    SQLRETURN sqlGetTypeInfo(SQLSMALLINT dataType);
    SQLRETURN sqlMoreResults();
    SQLRETURN sqlNumParams(SQLSMALLINT *count);
    SQLRETURN sqlNumResultCols(SQLSMALLINT *count);
    SQLRETURN sqlParamData(SQLPOINTER *value);
    SQLRETURN sqlPrepare(SQLWCHAR *text, SQLINTEGER textLength);
    SQLRETURN sqlPrimaryKeys(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                             SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength);
    SQLRETURN sqlProcedureColumns(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                  SQLSMALLINT schemaLength, SQLWCHAR *procedure,
                                  SQLSMALLINT procedureLength, SQLWCHAR *column,
                                  SQLSMALLINT columnLength);
    SQLRETURN sqlProcedures(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                            SQLSMALLINT schemaLength, SQLWCHAR *procedure,
                            SQLSMALLINT procedureLength);
    SQLRETURN sqlPutData(SQLPOINTER data, SQLLEN length);
    SQLRETURN sqlRowCount(SQLLEN *rowCount);
    SQLRETURN sqlSetCursorName(SQLWCHAR *name, SQLSMALLINT nameLength);
    SQLRETURN sqlSetParam(SQLUSMALLINT parameter, SQLSMALLINT valueType, SQLSMALLINT parameterType,
                          SQLULEN columnSize, SQLSMALLINT decimalDigits, SQLPOINTER value,
                          SQLLEN *indicator);
    SQLRETURN sqlSetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lockType);
    SQLRETURN sqlSetScrollOptions(SQLUSMALLINT concurrency, SQLLEN keysetSize,
                                  SQLUSMALLINT rowsetSize);
    SQLRETURN sqlSetStmtAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER stringLength);
    SQLRETURN sqlSpecialColumns(SQLUSMALLINT identifierType, SQLWCHAR *catalog,
                                SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength,
                                SQLUSMALLINT scope, SQLUSMALLINT nullable);
    SQLRETURN sqlStatistics(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                            SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength,
                            SQLUSMALLINT unique, SQLUSMALLINT reserved);
    SQLRETURN sqlTablePrivileges(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                 SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength);
    SQLRETURN sqlTables(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                        SQLSMALLINT schemaLength, SQLWCHAR *table, SQLSMALLINT tableLength,
                        SQLWCHAR *tableType, SQLSMALLINT tableTypeLength);

    OdbcConnection *const connection;
    const long number;

    // --- descriptors ----------------------------------------------------------
    // The statement owns its implicit descriptors (ARD, APD, IRD, IPD and the
    // SQLGetData one); the current ARD and APD are either its own or ones the
    // application allocated, which belong to the connection.
    OdbcDesc *ard() const { return applicationRowDescriptor; }
    OdbcDesc *apd() const { return applicationParamDescriptor; }
    OdbcDesc *ird() const { return implementationRowDescriptor; }
    OdbcDesc *ipd() const { return implementationParamDescriptor; }
    OdbcDesc *implicitArd() const { return implicitRowDescriptor; }
    OdbcDesc *implicitApd() const { return implicitParamDescriptor; }
    // Makes a descriptor the current ARD (APD); null makes the statement's own
    // current again. The caller checks that it is the application's.
    void setApplicationRowDescriptor(OdbcDesc *descriptor);
    void setApplicationParamDescriptor(OdbcDesc *descriptor);
    // An application-allocated descriptor is being freed: where it is the
    // current ARD or APD, the statement goes back to its own.
    void releaseDescriptor(OdbcDesc *descriptor);

    // Handed to every conversion routine of this statement.
    ConversionContext conversionContext{this};

private:
    // The current ARD or APD changed from `former`: bindings made through its
    // records no longer hold.
    void applicationDescriptorChanged(OdbcDesc *former);

    OdbcDesc *applicationRowDescriptor;
    OdbcDesc *implicitRowDescriptor;
    OdbcDesc *applicationParamDescriptor;
    OdbcDesc *implicitParamDescriptor;
    OdbcDesc *implementationRowDescriptor;
    OdbcDesc *implementationParamDescriptor;
    OdbcDesc *getDataDescriptor = nullptr;
};
