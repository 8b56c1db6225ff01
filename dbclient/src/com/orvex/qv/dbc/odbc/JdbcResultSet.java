package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.base.database.IResultSetMetaData;
import java.sql.ResultSet;
import java.sql.ResultSetMetaData;
import java.sql.SQLException;
import org.h2.tools.SimpleResultSet;

/** IResultSet over a JDBC result set; every value is read as text (SqlText). */
final class JdbcResultSet implements IResultSet {
    private final ResultSet rows;
    private final int[] types;
    private final String[] typeNames;

    JdbcResultSet(ResultSet rows) throws SQLException {
        this.rows = rows;
        ResultSetMetaData columns = rows.getMetaData();
        types = new int[columns.getColumnCount() + 1];
        typeNames = new String[types.length];
        for (int column = 1; column < types.length; column++) {
            types[column] = columns.getColumnType(column);
            typeNames[column] = columns.getColumnTypeName(column);
        }
    }

    /** The answer of a statement that returns no rows: no columns, no rows. */
    static IResultSet empty() throws SQLException {
        return new JdbcResultSet(noRows());
    }

    static SimpleResultSet noRows() {
        SimpleResultSet rows = new SimpleResultSet();
        // stays open at its end, so its (empty) description can still be read
        rows.setAutoClose(false);
        return rows;
    }

    @Override
    public String getRawData(int column) throws DatabaseException {
        if (column < 1 || column >= types.length) {
            throw new DatabaseException("Invalid descriptor index " + column, "07009", 0);
        }
        return Jdbc.call(() -> SqlText.read(rows, column, types[column], typeNames[column]));
    }

    @Override
    public boolean next() throws DatabaseException {
        return Jdbc.call(rows::next);
    }

    @Override
    public IResultSetMetaData getMetaData() throws DatabaseException {
        return Jdbc.call(() -> new JdbcResultSetMetaData(rows.getMetaData()));
    }

    @Override
    public void close() throws DatabaseException {
        Jdbc.run(rows::close);
    }

    @Override
    public boolean absolute(long row) throws DatabaseException {
        return Jdbc.call(() -> rows.absolute(rowNumber(row)));
    }

    @Override
    public boolean relative(long rowCount) throws DatabaseException {
        return Jdbc.call(() -> rows.relative(rowNumber(rowCount)));
    }

    @Override
    public boolean isBeforeFirst() throws DatabaseException {
        return Jdbc.call(rows::isBeforeFirst);
    }

    @Override
    public boolean isLast() throws DatabaseException {
        return Jdbc.call(rows::isLast);
    }

    @Override
    public void afterLast() throws DatabaseException {
        Jdbc.run(rows::afterLast);
    }

    @Override
    public int getRow() throws DatabaseException {
        return Jdbc.call(rows::getRow);
    }

    @Override
    public int findColumn(String label) throws DatabaseException {
        return Jdbc.call(() -> rows.findColumn(label));
    }

    @Override
    public void beforeFirst() throws DatabaseException {
        Jdbc.run(rows::beforeFirst);
    }

    @Override
    public String getCursorName() throws DatabaseException {
        return Jdbc.call(rows::getCursorName);
    }

    @Override
    public boolean isAfterLast() throws DatabaseException {
        return Jdbc.call(rows::isAfterLast);
    }

    @Override
    public boolean isFirst() throws DatabaseException {
        return Jdbc.call(rows::isFirst);
    }

    @Override
    public void setFetchSize(int rowCount) throws DatabaseException {
        Jdbc.run(() -> rows.setFetchSize(rowCount));
    }

    @Override
    public int getFetchSize() throws DatabaseException {
        return Jdbc.call(rows::getFetchSize);
    }

    @Override
    public boolean last() throws DatabaseException {
        return Jdbc.call(rows::last);
    }

    @Override
    public boolean previous() throws DatabaseException {
        return Jdbc.call(rows::previous);
    }

    @Override
    public boolean first() throws DatabaseException {
        return Jdbc.call(rows::first);
    }

    /** JDBC counts rows in an int. */
    private static int rowNumber(long row) throws DatabaseException {
        if (row < Integer.MIN_VALUE || row > Integer.MAX_VALUE) {
            throw new DatabaseException("Row value out of range: " + row, "HY107", 0);
        }
        return (int) row;
    }
}
