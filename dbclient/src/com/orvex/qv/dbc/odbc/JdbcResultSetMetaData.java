package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IResultSetMetaData;
import java.sql.ResultSetMetaData;

/**
 * IResultSetMetaData over JDBC's, with types and sizes in ODBC terms (OdbcTypes).
 * Names are never null: the driver stores them as they come.
 */
final class JdbcResultSetMetaData implements IResultSetMetaData {
    private final ResultSetMetaData columns;

    /** No JDBC description (a statement without a result) reads as no columns. */
    JdbcResultSetMetaData(ResultSetMetaData columns) {
        this.columns = columns != null ? columns : JdbcResultSet.noRows();
    }

    @Override
    public int getColumnCount() throws DatabaseException {
        return Jdbc.call(columns::getColumnCount);
    }

    @Override
    public int getColumnType(int column) throws DatabaseException {
        return Jdbc.call(() -> sqlType(column));
    }

    @Override
    public int getPrecision(int column) throws DatabaseException {
        return Jdbc.call(() -> OdbcTypes.columnSize(columns.getColumnType(column), columns.getColumnTypeName(column),
                columns.getPrecision(column), columns.getScale(column)));
    }

    @Override
    public int getScale(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.getScale(column));
    }

    @Override
    public int isNullable(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.isNullable(column));
    }

    @Override
    public int getColumnDisplaySize(int column) throws DatabaseException {
        return Jdbc.call(() -> OdbcTypes.displaySize(columns.getColumnType(column), columns.getColumnTypeName(column),
                columns.getPrecision(column), columns.getScale(column), columns.getColumnDisplaySize(column)));
    }

    @Override
    public String getColumnTypeName(int column) throws DatabaseException {
        return Jdbc.call(() -> text(columns.getColumnTypeName(column)));
    }

    /** ODBC names a column by its alias where it has one, which JDBC calls the label. */
    @Override
    public String getColumnName(int column) throws DatabaseException {
        return Jdbc.call(() -> text(columns.getColumnLabel(column)));
    }

    @Override
    public String getColumnLabel(int column) throws DatabaseException {
        return Jdbc.call(() -> text(columns.getColumnLabel(column)));
    }

    @Override
    public String getTableName(int column) throws DatabaseException {
        return Jdbc.call(() -> text(columns.getTableName(column)));
    }

    @Override
    /** The database has no schemas: none is named, as in the catalog results. */
    public String getSchemaName(int column) {
        return "";
    }

    @Override
    /** The database has no catalogs: none is named. */
    public String getCatalogName(int column) {
        return "";
    }

    @Override
    public boolean isDefinitelyWritable(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.isDefinitelyWritable(column));
    }

    @Override
    public boolean isWritable(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.isWritable(column));
    }

    @Override
    public boolean isReadOnly(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.isReadOnly(column));
    }

    @Override
    public boolean isCurrency(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.isCurrency(column));
    }

    @Override
    public boolean isSearchable(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.isSearchable(column));
    }

    @Override
    public boolean isCaseSensitive(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.isCaseSensitive(column));
    }

    @Override
    public boolean isAutoIncrement(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.isAutoIncrement(column));
    }

    @Override
    public boolean isSigned(int column) throws DatabaseException {
        return Jdbc.call(() -> columns.isSigned(column));
    }

    private int sqlType(int column) throws Exception {
        return OdbcTypes.sqlType(columns.getColumnType(column), columns.getColumnTypeName(column));
    }

    static String text(String value) {
        return value == null ? "" : value;
    }
}
