package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.base.database.IStatement;
import java.sql.Statement;

/** IStatement over a JDBC statement; statement texts pass through the dialect rewrite. */
class JdbcStatement implements IStatement {
    private final Statement statement;

    JdbcStatement(Statement statement) {
        this.statement = statement;
    }

    /** A statement that returns no rows answers an empty result set, never null. */
    @Override
    public IResultSet executeQuery(String sql) throws DatabaseException {
        String translated = Dialect.rewrite(required(sql));
        return Jdbc.call(() -> results(statement.execute(translated)));
    }

    @Override
    public boolean execute(String sql) throws DatabaseException {
        String translated = Dialect.rewrite(required(sql));
        return Jdbc.call(() -> statement.execute(translated));
    }

    @Override
    public void setFetchSize(int rows) throws DatabaseException {
        Jdbc.run(() -> statement.setFetchSize(rows));
    }

    @Override
    public void setQueryTimeout(int seconds) throws DatabaseException {
        Jdbc.run(() -> statement.setQueryTimeout(seconds));
    }

    @Override
    public int getFetchSize() throws DatabaseException {
        return Jdbc.call(statement::getFetchSize);
    }

    @Override
    public int getQueryTimeout() throws DatabaseException {
        return Jdbc.call(statement::getQueryTimeout);
    }

    @Override
    public IResultSet getResultSet() throws DatabaseException {
        return Jdbc.call(() -> results(statement.getResultSet() != null));
    }

    @Override
    public void close() throws DatabaseException {
        Jdbc.run(statement::close);
    }

    /** The statement's current result, or an empty one when the execution produced none. */
    final IResultSet results(boolean hasRows) throws Exception {
        return hasRows ? new JdbcResultSet(statement.getResultSet()) : JdbcResultSet.empty();
    }

    static String required(String sql) throws DatabaseException {
        if (sql == null) {
            throw new DatabaseException("Invalid use of null pointer: no statement text", "HY009", 0);
        }
        return sql;
    }
}
