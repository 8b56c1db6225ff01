// The catalog functions: each asks the database metadata for one result set
// and attaches it to the statement like the result of a query, so the
// application describes and fetches it as any other. Only the table name
// (and per function a column name, type list or option) reaches Java:
// catalogs and schemas do not exist for this database.
#include <functional>
#include <utility>

#include "handles/OdbcConnection.h"
#include "handles/OdbcStatement.h"
#include "support/Trace.h"
#include "QOTString.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IConnection.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IDatabaseMetaData.h"
#include "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IResultSet.h"

namespace {

// A catalog argument as text: a null pointer is the empty string.
JString argument(const SQLWCHAR *text, SQLSMALLINT length)
{
    if (!text)
        return JString();
    if (length == SQL_NTS)
        return JString(wide(text));
    if (length < 0)
        throw OdbcError(diag::InvalidStringLength);
    return JString(wide(text), length);
}

QOTString java(const JString &text) { return QOTString(text.getString()); }

// The database has neither catalogs nor schemas, so a name that stands for
// all of them (none, or '%') restricts nothing.
bool namesEvery(const JString &name) { return name.IsEmpty() || name == u"%"; }

}  // namespace

template <class Work>
SQLRETURN OdbcStatement::catalogCall(Work &&work)
{
    return run([&]() -> SQLRETURN {
        closeStatement();
        return work();
    });
}

template <class JavaCall>
SQLRETURN OdbcStatement::catalogResult(JavaCall &&javaCall)
{
    if (!connection->isConnected())
        return postError(diag::ConnectionDoesNotExist);
    DatabaseMetaData metaData = connection->getJavaConnection()->getDatabaseMetaData();
    ResultSet result = javaCall(metaData);
    setResultSet(result, true);
    return returnSuccess();
}

// A table name given as '' (not left out) is a pattern that matches only an
// empty name, which no table has. The client takes '' for every table: the
// answer is the catalog's layout without rows.
template <class JavaCall>
SQLRETURN OdbcStatement::catalogWithoutRows(JavaCall &&javaCall)
{
    SQLRETURN answer = catalogResult(std::forward<JavaCall>(javaCall));
    endOfResult = true;
    return answer;
}

SQLRETURN OdbcStatement::sqlTables(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                   SQLSMALLINT schemaLength, SQLWCHAR *table,
                                   SQLSMALLINT tableLength, SQLWCHAR *tableType,
                                   SQLSMALLINT tableTypeLength)
{
    return catalogCall([&]() -> SQLRETURN {
        JString c = argument(catalog, catalogLength), s = argument(schema, schemaLength),
                t = argument(table, tableLength), types = argument(tableType, tableTypeLength);
        traceFlow(u"\tcatalog=%s schema=%s table=%s types=%s", c.getString(), s.getString(),
                  t.getString(), types.getString());
        if (!namesEvery(c) || !namesEvery(s))
            return postError(diag::OptionalFeature);
        auto tables = [&](DatabaseMetaData &m) { return m.getTables(java(t), java(types)); };
        // ODBC's enumerations of catalogs and schemas (none here) and of
        // table types give the table name as ''. Catalog and schema may be
        // left out for the table types too: applications that read no
        // catalog or schema usage in SQLGetInfo pass none (DBD::ODBC for
        // DBI's '').
        if (table && t.IsEmpty()) {
            if (types == u"%" && c.IsEmpty() && s.IsEmpty())
                return catalogResult([&](DatabaseMetaData &m) { return m.getTableTypes(); });
            return catalogWithoutRows(tables);
        }
        return catalogResult(tables);
    });
}

SQLRETURN OdbcStatement::sqlColumns(SQLWCHAR *catalog, SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                    SQLSMALLINT schemaLength, SQLWCHAR *table,
                                    SQLSMALLINT tableLength, SQLWCHAR *column,
                                    SQLSMALLINT columnLength)
{
    return catalogCall([&]() -> SQLRETURN {
        JString c = argument(catalog, catalogLength), s = argument(schema, schemaLength),
                t = argument(table, tableLength), name = argument(column, columnLength);
        traceFlow(u"\tcatalog=%s schema=%s table=%s column=%s", c.getString(), s.getString(),
                  t.getString(), name.getString());
        auto columns = [&](DatabaseMetaData &m) { return m.getColumns(java(t), java(name)); };
        if (table && t.IsEmpty())
            return catalogWithoutRows(columns);
        return catalogResult(columns);
    });
}

SQLRETURN OdbcStatement::sqlPrimaryKeys(SQLWCHAR *catalog, SQLSMALLINT catalogLength,
                                        SQLWCHAR *schema, SQLSMALLINT schemaLength,
                                        SQLWCHAR *table, SQLSMALLINT tableLength)
{
    return catalogCall([&]() -> SQLRETURN {
        JString c = argument(catalog, catalogLength), s = argument(schema, schemaLength),
                t = argument(table, tableLength);
        traceFlow(u"\tcatalog=%s schema=%s table=%s", c.getString(), s.getString(), t.getString());
        return catalogResult([&](DatabaseMetaData &m) { return m.getPrimaryKeys(java(t)); });
    });
}

SQLRETURN OdbcStatement::sqlForeignKeys(SQLWCHAR *pkCatalog, SQLSMALLINT pkCatalogLength,
                                        SQLWCHAR *pkSchema, SQLSMALLINT pkSchemaLength,
                                        SQLWCHAR *pkTable, SQLSMALLINT pkTableLength,
                                        SQLWCHAR *fkCatalog, SQLSMALLINT fkCatalogLength,
                                        SQLWCHAR *fkSchema, SQLSMALLINT fkSchemaLength,
                                        SQLWCHAR *fkTable, SQLSMALLINT fkTableLength)
{
    return catalogCall([&]() -> SQLRETURN {
        JString pc = argument(pkCatalog, pkCatalogLength), ps = argument(pkSchema, pkSchemaLength),
                pt = argument(pkTable, pkTableLength), fc = argument(fkCatalog, fkCatalogLength),
                fs = argument(fkSchema, fkSchemaLength), ft = argument(fkTable, fkTableLength);
        traceFlow(u"\tpk-catalog=%s pk-schema=%s pk-table=%s", pc.getString(), ps.getString(),
                  pt.getString());
        traceFlow(u"\tfk-catalog=%s fk-schema=%s fk-table=%s", fc.getString(), fs.getString(),
                  ft.getString());
        if (pt.IsEmpty() && ft.IsEmpty())
            return returnSuccess();  // nothing asked, no cursor
        return catalogResult([&](DatabaseMetaData &m) {
            if (!pt.IsEmpty() && !ft.IsEmpty())
                return m.getCrossReference(java(pt), java(ft));
            return pt.IsEmpty() ? m.getImportedKeys(java(ft)) : m.getExportedKeys(java(pt));
        });
    });
}

SQLRETURN OdbcStatement::sqlSpecialColumns(SQLUSMALLINT identifierType, SQLWCHAR *catalog,
                                           SQLSMALLINT catalogLength, SQLWCHAR *schema,
                                           SQLSMALLINT schemaLength, SQLWCHAR *table,
                                           SQLSMALLINT tableLength, SQLUSMALLINT scope,
                                           SQLUSMALLINT nullable)
{
    return catalogCall([&]() -> SQLRETURN {
        JString c = argument(catalog, catalogLength), s = argument(schema, schemaLength),
                t = argument(table, tableLength);
        traceFlow(u"\tcatalog=%s schema=%s table=%s rowId=%d scope=%d nullable=%d", c.getString(),
                  s.getString(), t.getString(), (int)identifierType, (int)scope, (int)nullable);
        return catalogResult([&](DatabaseMetaData &m) {
            return m.getSpecialColumns(java(t), identifierType, scope, nullable);
        });
    });
}

SQLRETURN OdbcStatement::sqlStatistics(SQLWCHAR *catalog, SQLSMALLINT catalogLength,
                                       SQLWCHAR *schema, SQLSMALLINT schemaLength,
                                       SQLWCHAR *table, SQLSMALLINT tableLength,
                                       SQLUSMALLINT unique, SQLUSMALLINT reserved)
{
    return catalogCall([&]() -> SQLRETURN {
        JString c = argument(catalog, catalogLength), s = argument(schema, schemaLength),
                t = argument(table, tableLength);
        traceFlow(u"\tcatalog=%s schema=%s table=%s unique=%d approximate=%d", c.getString(),
                  s.getString(), t.getString(), (int)unique, (int)reserved);
        return catalogResult([&](DatabaseMetaData &m) {
            return m.getIndexInfo(java(t), unique == SQL_INDEX_UNIQUE, reserved == SQL_QUICK);
        });
    });
}

namespace {

// ODBC 2's codes of the date, time and timestamp types reach the driver as
// they stand, from ODBC 2 and ODBC 3 applications alike (unixODBC maps
// neither; RODBC asks for dates with 9). In ODBC 3, 9 and 10 are the
// families SQL_DATETIME and SQL_INTERVAL, which name no type to list: read
// as the ODBC 2 types they were, they find the matching type.
SQLSMALLINT listedType(SQLSMALLINT dataType)
{
    switch (dataType) {
    case SQL_DATE: return SQL_TYPE_DATE;
    case SQL_TIME: return SQL_TYPE_TIME;
    case SQL_TIMESTAMP: return SQL_TYPE_TIMESTAMP;
    default: return dataType;
    }
}

}  // namespace

SQLRETURN OdbcStatement::sqlGetTypeInfo(SQLSMALLINT dataType)
{
    return catalogCall([&]() -> SQLRETURN {
        return catalogResult(
            [&](DatabaseMetaData &m) { return m.getTypeInfo(listedType(dataType)); });
    });
}

// Catalogs the database metadata does not offer.

SQLRETURN OdbcStatement::sqlColumnPrivileges(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                             SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT)
{
    return catalogCall([&] { return postError(diag::NotSupported); });
}

SQLRETURN OdbcStatement::sqlProcedures(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                       SQLWCHAR *, SQLSMALLINT)
{
    return catalogCall([&] { return postError(diag::NotSupported); });
}

SQLRETURN OdbcStatement::sqlProcedureColumns(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                             SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT)
{
    return catalogCall([&] { return postError(diag::NotSupported); });
}

SQLRETURN OdbcStatement::sqlTablePrivileges(SQLWCHAR *, SQLSMALLINT, SQLWCHAR *, SQLSMALLINT,
                                            SQLWCHAR *, SQLSMALLINT)
{
    return catalogCall([&] { return postError(diag::NotSupported); });
}
