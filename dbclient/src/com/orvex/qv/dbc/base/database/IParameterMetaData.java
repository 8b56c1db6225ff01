package com.orvex.qv.dbc.base.database;

/**
 * Parameters of a prepared statement, numbered from 1; types are ODBC SQL type codes.
 */
public interface IParameterMetaData {
    String getParameterTypeName(int parameter) throws DatabaseException;
    boolean isSigned(int parameter) throws DatabaseException;
    int getScale(int parameter) throws DatabaseException;
    int getParameterType(int parameter) throws DatabaseException;
    int isNullable(int parameter) throws DatabaseException;
    int getPrecision(int parameter) throws DatabaseException;
    int getParameterMode(int parameter) throws DatabaseException;
    int getParameterCount() throws DatabaseException;
}
