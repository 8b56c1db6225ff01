package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IConnection;
import com.orvex.qv.dbc.base.database.IDatabaseInformation;
import com.orvex.qv.dbc.base.database.IDatabaseMetaData;
import com.orvex.qv.dbc.base.database.IPreparedStatement;
import com.orvex.qv.dbc.base.database.IStatement;
import java.sql.Connection;
import java.sql.ResultSet;

/** IConnection over a JDBC connection; statement texts pass through the dialect rewrite. */
final class JdbcConnection implements IConnection {
    private final Connection connection;
    private final int odbcVersion;

    JdbcConnection(Connection connection, int odbcVersion) {
        this.connection = connection;
        this.odbcVersion = odbcVersion;
    }

    @Override
    public IDatabaseMetaData getDatabaseMetaData() throws DatabaseException {
        return Jdbc.call(() -> new JdbcDatabaseMetaData(connection.getMetaData(), odbcVersion));
    }

    @Override
    public String getDatabaseProductVersion() throws DatabaseException {
        return Jdbc.call(() -> connection.getMetaData().getDatabaseProductVersion());
    }

    @Override
    public String getDatabaseProductName() throws DatabaseException {
        return Jdbc.call(() -> connection.getMetaData().getDatabaseProductName());
    }

    @Override
    public IStatement createStatement() throws DatabaseException {
        return Jdbc.call(() -> new JdbcStatement(connection.createStatement()));
    }

    @Override
    public IDatabaseInformation getInformation() throws DatabaseException {
        return Jdbc.call(() -> new JdbcDatabaseInformation(connection.getMetaData()));
    }

    @Override
    public IPreparedStatement prepareStatement(String sql) throws DatabaseException {
        String call = Jdbc.call(() -> ProcedureCall.translate(connection, JdbcStatement.required(sql)));
        String translated = Dialect.rewrite(call);
        // scrollable, so that the driver's positioning (absolute) works
        return Jdbc.call(() -> new JdbcPreparedStatement(connection.prepareStatement(
                translated, ResultSet.TYPE_SCROLL_INSENSITIVE, ResultSet.CONCUR_READ_ONLY)));
    }

    @Override
    public void close() throws DatabaseException {
        Jdbc.run(connection::close);
    }
}
