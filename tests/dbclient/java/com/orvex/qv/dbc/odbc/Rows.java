package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IConnection;
import com.orvex.qv.dbc.base.database.IPreparedStatement;
import com.orvex.qv.dbc.base.database.IResultSet;
import java.util.ArrayList;
import java.util.List;

/** Test helpers: connections to the demo database and result sets read as text rows. */
final class Rows {
    private Rows() {
    }

    /** The embedded demonstration database, as the driver opens it without server values. */
    static IConnection demo() throws DatabaseException {
        return ODBC_Connection.create("", 3);
    }

    /** Every row of a result, each column read as the driver reads it. */
    static List<String[]> read(IResultSet result) throws DatabaseException {
        int columns = result.getMetaData().getColumnCount();
        List<String[]> rows = new ArrayList<>();
        while (result.next()) {
            String[] row = new String[columns];
            for (int column = 1; column <= columns; column++) {
                row[column - 1] = result.getRawData(column);
            }
            rows.add(row);
        }
        result.close();
        return rows;
    }

    /** Prepares, binds the texts to parameters 1, 2, ... and runs, as the driver does. */
    static List<String[]> query(IConnection connection, String sql, String... parameters) throws DatabaseException {
        IPreparedStatement statement = connection.prepareStatement(sql);
        try {
            for (int i = 0; i < parameters.length; i++) {
                statement.setParameter(i + 1, parameters[i]);
            }
            return read(statement.executeQuery());
        } finally {
            statement.close();
        }
    }
}
