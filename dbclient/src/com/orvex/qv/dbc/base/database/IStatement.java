package com.orvex.qv.dbc.base.database;

/**
 * A statement run with its SQL text given at execution.
 */
public interface IStatement {
    IResultSet executeQuery(String sql) throws DatabaseException;
    void setFetchSize(int rows) throws DatabaseException;
    void setQueryTimeout(int seconds) throws DatabaseException;
    int getFetchSize() throws DatabaseException;
    int getQueryTimeout() throws DatabaseException;
    IResultSet getResultSet() throws DatabaseException;
    void close() throws DatabaseException;
    boolean execute(String sql) throws DatabaseException;
}
