package com.orvex.qv.dbc.base.database;

/**
 * A session with the database: statements, metadata and the product's own description.
 */
public interface IConnection {
    IDatabaseMetaData getDatabaseMetaData() throws DatabaseException;
    String getDatabaseProductVersion() throws DatabaseException;
    String getDatabaseProductName() throws DatabaseException;
    IStatement createStatement() throws DatabaseException;
    IDatabaseInformation getInformation() throws DatabaseException;
    IPreparedStatement prepareStatement(String sql) throws DatabaseException;
    void close() throws DatabaseException;
}
