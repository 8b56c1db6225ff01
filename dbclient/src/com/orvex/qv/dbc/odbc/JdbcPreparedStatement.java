package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IParameterMetaData;
import com.orvex.qv.dbc.base.database.IPreparedStatement;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.base.database.IResultSetMetaData;
import java.sql.PreparedStatement;
import java.sql.SQLException;

/**
 * IPreparedStatement over a JDBC prepared statement. Parameter text is bound as a JDBC
 * parameter of the type the database expects, so a value never becomes part of the SQL.
 * That type is the one described when the statement was prepared, for as long as it is
 * prepared: what one run was given never changes what the next one stores.
 */
final class JdbcPreparedStatement extends JdbcStatement implements IPreparedStatement {
    private final PreparedStatement prepared;
    private final JdbcParameterMetaData parameters;

    /** Takes the statement over, closing it when its parameters cannot be described. */
    JdbcPreparedStatement(PreparedStatement statement) throws SQLException {
        super(statement);
        this.prepared = statement;
        try {
            // before any value is bound, while the database describes each parameter by its use
            this.parameters = new JdbcParameterMetaData(statement.getParameterMetaData());
        } catch (SQLException | RuntimeException e) {
            statement.close();
            throw e;
        }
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
    public IParameterMetaData getParameterMetaData() {
        return parameters;
    }

    @Override
    public void clearParameters() throws DatabaseException {
        Jdbc.run(prepared::clearParameters);
    }

    @Override
    public void setParameter(int number, String value) throws DatabaseException {
        JdbcParameterMetaData.Parameter parameter = parameters.parameter(number);
        Jdbc.run(() -> SqlText.bind(prepared, number, parameter.jdbcType, parameter.typeName, value));
    }
}
