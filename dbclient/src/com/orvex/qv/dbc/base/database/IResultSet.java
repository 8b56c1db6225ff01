package com.orvex.qv.dbc.base.database;

/**
 * Rows of a query or catalog call. Every value is read as text: numbers in decimal,
 * dates and times as ODBC escape literals, SQL NULL as null.
 */
public interface IResultSet {
    boolean isBeforeFirst() throws DatabaseException;
    boolean isLast() throws DatabaseException;
    void afterLast() throws DatabaseException;
    int getRow() throws DatabaseException;
    int findColumn(String label) throws DatabaseException;
    void beforeFirst() throws DatabaseException;
    boolean absolute(long row) throws DatabaseException;
    String getCursorName() throws DatabaseException;
    boolean isAfterLast() throws DatabaseException;
    boolean relative(long rows) throws DatabaseException;
    boolean isFirst() throws DatabaseException;
    String getRawData(int column) throws DatabaseException;
    void setFetchSize(int rows) throws DatabaseException;
    IResultSetMetaData getMetaData() throws DatabaseException;
    int getFetchSize() throws DatabaseException;
    boolean last() throws DatabaseException;
    boolean previous() throws DatabaseException;
    void close() throws DatabaseException;
    boolean first() throws DatabaseException;
    boolean next() throws DatabaseException;
}
