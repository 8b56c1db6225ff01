package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IParameterMetaData;
import com.orvex.qv.dbc.base.database.IPreparedStatement;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.base.database.IResultSetMetaData;
import java.sql.ParameterMetaData;
import java.sql.PreparedStatement;

/**
 * IPreparedStatement over a JDBC prepared statement. Parameter text is bound as a JDBC
 * parameter of the type the database expects, so a value never becomes part of the SQL.
 */
final class JdbcPreparedStatement extends JdbcStatement implements IPreparedStatement {
    private final PreparedStatement prepared;

    JdbcPreparedStatement(PreparedStatement statement) {
        super(statement);
        this.prepared = statement;
    }

    /** Runs whatever the statement is; one that returns no rows answers an empty result set. */
    @Override
    public IResultSet executeQuery() throws DatabaseException {
        return Jdbc.call(() -> results(prepared.execute()));
    }

    @Override
    public boolean execute() throws DatabaseException {
        return Jdbc.call(prepared::execute);
    }

    /** A statement without a result (an INSERT) has metadata of no columns. */
    @Override
    public IResultSetMetaData getMetaData() throws DatabaseException {
        return Jdbc.call(() -> new JdbcResultSetMetaData(prepared.getMetaData()));
    }

    @Override
    public IParameterMetaData getParameterMetaData() throws DatabaseException {
        return Jdbc.call(() -> new JdbcParameterMetaData(prepared.getParameterMetaData()));
    }

    @Override
    public void clearParameters() throws DatabaseException {
        Jdbc.run(prepared::clearParameters);
    }

    @Override
    public void setParameter(int parameter, String value) throws DatabaseException {
        Jdbc.run(() -> {
            ParameterMetaData parameters = prepared.getParameterMetaData();
            if (parameter < 1 || parameter > parameters.getParameterCount()) {
                throw new DatabaseException("Invalid parameter number " + parameter, "07009", 0);
            }
            int type = parameters.getParameterType(parameter);
            // the name is built anew at each call: asked only where it tells types apart
            String name = SqlText.bindsByTypeName(type) ? parameters.getParameterTypeName(parameter) : null;
            SqlText.bind(prepared, parameter, type, name, value);
        });
    }
}
