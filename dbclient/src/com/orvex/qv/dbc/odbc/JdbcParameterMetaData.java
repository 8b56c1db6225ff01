package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IParameterMetaData;
import java.sql.ParameterMetaData;
import java.sql.SQLException;

/**
 * IParameterMetaData over JDBC's, with types and sizes in ODBC terms (OdbcTypes), read once
 * when the statement is prepared, before any value is bound: the database describes a
 * parameter by the value bound to it last, and by no type after a NULL, where a prepared
 * statement's parameters must keep the type of what they go into for every run.
 */
final class JdbcParameterMetaData implements IParameterMetaData {
    /** One parameter as the database describes it before a value is bound. */
    static final class Parameter {
        final int jdbcType;
        final String typeName;
        final int precision;
        final int scale;
        final int nullable;
        final boolean signed;
        final int mode;

        Parameter(ParameterMetaData jdbc, int number) throws SQLException {
            jdbcType = jdbc.getParameterType(number);
            typeName = JdbcResultSetMetaData.text(jdbc.getParameterTypeName(number));
            precision = jdbc.getPrecision(number);
            scale = jdbc.getScale(number);
            nullable = jdbc.isNullable(number);
            signed = jdbc.isSigned(number);
            mode = jdbc.getParameterMode(number);
        }
    }

    private final Parameter[] parameters;

    JdbcParameterMetaData(ParameterMetaData jdbc) throws SQLException {
        parameters = new Parameter[jdbc.getParameterCount()];
        for (int i = 0; i < parameters.length; i++) {
            parameters[i] = new Parameter(jdbc, i + 1);
        }
    }

    /** Parameter `number`, counted from 1. */
    Parameter parameter(int number) throws DatabaseException {
        if (number < 1 || number > parameters.length) {
            throw new DatabaseException("Invalid parameter number " + number, "07009", 0);
        }
        return parameters[number - 1];
    }

    @Override
    public int getParameterCount() {
        return parameters.length;
    }

    @Override
    public int getParameterType(int number) throws DatabaseException {
        Parameter parameter = parameter(number);
        return OdbcTypes.sqlType(parameter.jdbcType, parameter.typeName);
    }

    @Override
    public String getParameterTypeName(int number) throws DatabaseException {
        return parameter(number).typeName;
    }

    @Override
    public int getPrecision(int number) throws DatabaseException {
        Parameter parameter = parameter(number);
        return OdbcTypes.columnSize(parameter.jdbcType, parameter.typeName, parameter.precision, parameter.scale);
    }

    @Override
    public int getScale(int number) throws DatabaseException {
        return parameter(number).scale;
    }

    @Override
    public int isNullable(int number) throws DatabaseException {
        return parameter(number).nullable;
    }

    @Override
    public boolean isSigned(int number) throws DatabaseException {
        return parameter(number).signed;
    }

    @Override
    public int getParameterMode(int number) throws DatabaseException {
        return parameter(number).mode;
    }
}
