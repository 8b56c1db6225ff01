package com.orvex.qv.dbc.base.database;

/**
 * Columns of a result, numbered from 1; types are ODBC SQL type codes.
 */
public interface IResultSetMetaData {
    boolean isDefinitelyWritable(int column) throws DatabaseException;
    int getColumnDisplaySize(int column) throws DatabaseException;
    String getColumnTypeName(int column) throws DatabaseException;
    String getCatalogName(int column) throws DatabaseException;
    boolean isWritable(int column) throws DatabaseException;
    int getColumnType(int column) throws DatabaseException;
    String getTableName(int column) throws DatabaseException;
    String getSchemaName(int column) throws DatabaseException;
    String getColumnName(int column) throws DatabaseException;
    String getColumnLabel(int column) throws DatabaseException;
    boolean isCurrency(int column) throws DatabaseException;
    boolean isSearchable(int column) throws DatabaseException;
    boolean isCaseSensitive(int column) throws DatabaseException;
    boolean isAutoIncrement(int column) throws DatabaseException;
    int getColumnCount() throws DatabaseException;
    boolean isSigned(int column) throws DatabaseException;
    int getScale(int column) throws DatabaseException;
    int isNullable(int column) throws DatabaseException;
    int getPrecision(int column) throws DatabaseException;
    boolean isReadOnly(int column) throws DatabaseException;
}
