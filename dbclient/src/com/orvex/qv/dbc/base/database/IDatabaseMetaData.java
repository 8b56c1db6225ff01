package com.orvex.qv.dbc.base.database;

/**
 * Catalog queries. Each answers a result set in the column layout of the ODBC 3 catalog
 * function of the same purpose (SQLTables, SQLColumns, SQLPrimaryKeys, SQLForeignKeys,
 * SQLSpecialColumns, SQLStatistics, SQLGetTypeInfo).
 */
public interface IDatabaseMetaData {
    IResultSet getSpecialColumns(String table, int identifierType, int scope, int nullable) throws DatabaseException;
    IResultSet getCrossReference(String primaryKeyTable, String foreignKeyTable) throws DatabaseException;
    IResultSet getTables(String table, String types) throws DatabaseException;
    IResultSet getPrimaryKeys(String table) throws DatabaseException;
    IResultSet getColumns(String table, String column) throws DatabaseException;
    IResultSet getTableTypes() throws DatabaseException;
    IResultSet getExportedKeys(String table) throws DatabaseException;
    IResultSet getTypeInfo(int dataType) throws DatabaseException;
    IResultSet getImportedKeys(String table) throws DatabaseException;
    IResultSet getIndexInfo(String table, boolean unique, boolean approximate) throws DatabaseException;
}
