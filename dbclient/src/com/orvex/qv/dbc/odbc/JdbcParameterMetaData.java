package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IParameterMetaData;
import java.sql.ParameterMetaData;

/** IParameterMetaData over JDBC's, with types and sizes in ODBC terms (OdbcTypes). */
final class JdbcParameterMetaData implements IParameterMetaData {
    private final ParameterMetaData parameters;

    JdbcParameterMetaData(ParameterMetaData parameters) {
        this.parameters = parameters;
    }

    @Override
    public int getParameterCount() throws DatabaseException {
        return Jdbc.call(parameters::getParameterCount);
    }

    @Override
    public int getParameterType(int parameter) throws DatabaseException {
        return Jdbc.call(() -> sqlType(parameter));
    }

    @Override
    public String getParameterTypeName(int parameter) throws DatabaseException {
        return Jdbc.call(() -> JdbcResultSetMetaData.text(parameters.getParameterTypeName(parameter)));
    }

    @Override
    public int getPrecision(int parameter) throws DatabaseException {
        return Jdbc.call(() -> OdbcTypes.columnSize(parameters.getParameterType(parameter),
                parameters.getParameterTypeName(parameter), parameters.getPrecision(parameter)));
    }

    @Override
    public int getScale(int parameter) throws DatabaseException {
        return Jdbc.call(() -> parameters.getScale(parameter));
    }

    @Override
    public int isNullable(int parameter) throws DatabaseException {
        return Jdbc.call(() -> parameters.isNullable(parameter));
    }

    @Override
    public boolean isSigned(int parameter) throws DatabaseException {
        return Jdbc.call(() -> parameters.isSigned(parameter));
    }

    @Override
    public int getParameterMode(int parameter) throws DatabaseException {
        return Jdbc.call(() -> parameters.getParameterMode(parameter));
    }

    private int sqlType(int parameter) throws Exception {
        return OdbcTypes.sqlType(parameters.getParameterType(parameter), parameters.getParameterTypeName(parameter));
    }
}
