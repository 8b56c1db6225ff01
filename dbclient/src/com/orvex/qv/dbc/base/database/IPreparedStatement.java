package com.orvex.qv.dbc.base.database;

/**
 * A statement prepared once; parameter values arrive as text, numbered from 1.
 */
public interface IPreparedStatement extends IStatement {
    IResultSet executeQuery() throws DatabaseException;
    IResultSetMetaData getMetaData() throws DatabaseException;
    void clearParameters() throws DatabaseException;
    void setParameter(int parameter, String value) throws DatabaseException;
    IParameterMetaData getParameterMetaData() throws DatabaseException;
    boolean execute() throws DatabaseException;
}
