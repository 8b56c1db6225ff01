package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IDatabaseMetaData;
import com.orvex.qv.dbc.base.database.IResultSet;
import java.sql.DatabaseMetaData;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Types;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Locale;
import java.util.function.Predicate;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import org.h2.tools.SimpleResultSet;

/**
 * Catalog queries answered from the JDBC metadata, copied into the column layouts of the
 * ODBC 3 catalog functions: the JDBC layouts follow ODBC's, but type codes, booleans and
 * table types are JDBC's own and are given in ODBC terms here, the type codes in those of the
 * application's ODBC version. The database has neither catalogs nor schemas: only the tables
 * of the connection's own schema are listed (not the embedded database's information schema),
 * and every catalog and schema column is null, so that an application can pass back what it
 * read. An empty name pattern means every name.
 *
 * Names match without regard to case, as identifiers do in SQL: the database keeps an unquoted
 * name in lower case, while applications put it in the case the driver reports (mixed, which
 * leaves it as written) or in any case they like. A table created as QtCase is found as qtcase,
 * QtCase or QTCASE.
 */
final class JdbcDatabaseMetaData implements IDatabaseMetaData {
    private static final int SQL_ALL_TYPES = 0;
    private static final int SQL_BEST_ROWID = 1;
    private static final int SQL_ROWVER = 2;
    private static final int SQL_NULLABLE = 1;
    private static final int SQL_PRED_NONE = 0;
    private static final int SQL_PRED_CHAR = 1;
    private static final int SQL_PRED_BASIC = 2;
    private static final int SQL_SEARCHABLE = 3;
    private static final String JDBC_TABLE = "BASE TABLE";
    private static final String ODBC_TABLE = "TABLE";

    private final DatabaseMetaData metaData;
    private final int odbcVersion;

    JdbcDatabaseMetaData(DatabaseMetaData metaData, int odbcVersion) {
        this.metaData = metaData;
        this.odbcVersion = odbcVersion;
    }

    @Override
    public IResultSet getTables(String table, String types) throws DatabaseException {
        NamePattern tables = new NamePattern(table);
        return catalog(() -> metaData.getTables(null, schemaPattern(), "%", tableTypes(types)), TABLES,
                row -> tables.matches(row[2]), null);
    }

    @Override
    public IResultSet getTableTypes() throws DatabaseException {
        return catalog(metaData::getTableTypes, TABLE_TYPES);
    }

    @Override
    public IResultSet getColumns(String table, String column) throws DatabaseException {
        NamePattern tables = new NamePattern(table);
        NamePattern columns = new NamePattern(column);
        return catalog(() -> metaData.getColumns(null, schemaPattern(), "%", "%"), COLUMNS,
                row -> tables.matches(row[2]) && columns.matches(row[3]), null);
    }

    @Override
    public IResultSet getPrimaryKeys(String table) throws DatabaseException {
        return catalog(() -> metaData.getPrimaryKeys(null, schema(), tableName(table)), PRIMARY_KEYS);
    }

    @Override
    public IResultSet getCrossReference(String primaryKeyTable, String foreignKeyTable) throws DatabaseException {
        return catalog(() -> metaData.getCrossReference(null, schema(), tableName(primaryKeyTable), null, schema(),
                tableName(foreignKeyTable)),
                FOREIGN_KEYS);
    }

    @Override
    public IResultSet getExportedKeys(String table) throws DatabaseException {
        return catalog(() -> metaData.getExportedKeys(null, schema(), tableName(table)), FOREIGN_KEYS);
    }

    @Override
    public IResultSet getImportedKeys(String table) throws DatabaseException {
        return catalog(() -> metaData.getImportedKeys(null, schema(), tableName(table)), FOREIGN_KEYS);
    }

    @Override
    public IResultSet getIndexInfo(String table, boolean unique, boolean approximate) throws DatabaseException {
        return catalog(() -> metaData.getIndexInfo(null, schema(), tableName(table), unique, approximate), STATISTICS);
    }

    @Override
    public IResultSet getSpecialColumns(String table, int identifierType, int scope, int nullable) throws DatabaseException {
        if (identifierType == SQL_BEST_ROWID) {
            return catalog(() -> metaData.getBestRowIdentifier(null, schema(), tableName(table), scope,
                    nullable == SQL_NULLABLE), SPECIAL_COLUMNS);
        }
        if (identifierType == SQL_ROWVER) {
            return catalog(() -> metaData.getVersionColumns(null, schema(), tableName(table)), SPECIAL_COLUMNS);
        }
        throw new DatabaseException("Column type out of range: " + identifierType, "HY097", 0);
    }

    /**
     * One type, or every type for SQL_ALL_TYPES; types are the ODBC 3 codes of OdbcTypes,
     * listed with the application's codes. ODBC orders them by code, and within a code the
     * type that maps to it most closely first: applications take the first row for the code.
     */
    @Override
    public IResultSet getTypeInfo(int dataType) throws DatabaseException {
        int listed = OdbcTypes.forVersion(dataType, odbcVersion);
        return catalog(metaData::getTypeInfo, TYPE_INFO,
                row -> dataType == SQL_ALL_TYPES || typeCode(row) == listed,
                (jdbc, row) -> typeCode(row) * 10L + OdbcTypes.closeness(jdbc.getInt("DATA_TYPE")));
    }

    /** DATA_TYPE of a row of the type list. */
    private static int typeCode(Object[] row) {
        return ((Number) row[1]).intValue();
    }

    /** The connection's own schema, where the application's tables are. */
    private String schema() throws SQLException {
        return metaData.getConnection().getSchema();
    }

    /** The own schema as a name pattern: its pattern characters stand for themselves. */
    private String schemaPattern() throws SQLException {
        String escape = metaData.getSearchStringEscape();
        return schema().replace(escape, escape + escape).replace("_", escape + "_").replace("%", escape + "%");
    }

    /**
     * The stored name of the table that a name names: the table of exactly that name, else the
     * first whose name differs only in case, else the name as given (which names no table).
     */
    private String tableName(String table) throws SQLException {
        String name = table == null ? "" : table;
        String found = null;
        try (ResultSet tables = metaData.getTables(null, schemaPattern(), "%", null)) {
            while (tables.next()) {
                String stored = tables.getString("TABLE_NAME");
                if (stored.equals(name)) {
                    return stored;
                }
                if (found == null && stored.equalsIgnoreCase(name)) {
                    found = stored;
                }
            }
        }
        return found == null ? name : found;
    }

    /**
     * An ODBC search pattern ('%' any characters, '_' one, '\' before either for itself, the
     * escape that the metadata reports) that matches names without regard to case; empty or
     * absent, every name.
     */
    static final class NamePattern {
        private static final char ESCAPE = '\\';
        private final Pattern pattern;

        NamePattern(String text) {
            if (text == null || text.isEmpty()) {
                pattern = null;
                return;
            }
            StringBuilder regex = new StringBuilder();
            for (int i = 0; i < text.length(); i++) {
                char c = text.charAt(i);
                if (c == ESCAPE && i + 1 < text.length()) {
                    regex.append(Pattern.quote(String.valueOf(text.charAt(++i))));
                } else if (c == '%') {
                    regex.append(".*");
                } else if (c == '_') {
                    regex.append('.');
                } else {
                    regex.append(Pattern.quote(String.valueOf(c)));
                }
            }
            pattern = Pattern.compile(regex.toString(), Pattern.CASE_INSENSITIVE | Pattern.UNICODE_CASE | Pattern.DOTALL);
        }

        boolean matches(Object name) {
            return pattern == null || (name != null && pattern.matcher(name.toString()).matches());
        }
    }

    /** A type list as the application wrote it ("'TABLE','VIEW'"), in JDBC's words; empty or '%': all types. */
    static String[] tableTypes(String list) {
        if (list == null || list.isBlank() || list.trim().equals("%")) {
            return null;
        }
        List<String> types = new ArrayList<>();
        for (String item : list.split(",")) {
            String type = item.trim().replace("'", "").toUpperCase(Locale.ROOT);
            types.add(type.equals(ODBC_TABLE) ? JDBC_TABLE : type);
        }
        return types.toArray(new String[0]);
    }

    // ---- catalog layouts --------------------------------------------------------------

    /** Reads one value of an ODBC catalog column from the JDBC catalog row, in the application's ODBC version. */
    private interface Source {
        Object read(ResultSet jdbc, int odbcVersion) throws SQLException;
    }

    /** A row's place in ODBC's order of its catalog, from the JDBC row and the ODBC row made of it. */
    private interface Place {
        long of(ResultSet jdbc, Object[] row) throws SQLException;
    }

    private record Placed(long place, Object[] row) {
    }

    private static final class Column {
        final String name;
        final int type;
        final Source source;

        Column(String name, int type, Source source) {
            this.name = name;
            this.type = type;
            this.source = source;
        }
    }

    private static Column text(String name) {
        return new Column(name, Types.VARCHAR, (jdbc, version) -> jdbc.getString(name));
    }

    private static Column small(String name) {
        return small(name, name);
    }

    private static Column small(String name, String from) {
        return new Column(name, Types.SMALLINT, (jdbc, version) -> number(jdbc, from));
    }

    private static Column integer(String name) {
        return new Column(name, Types.INTEGER, (jdbc, version) -> number(jdbc, name));
    }

    /** A column that JDBC does not fill. */
    private static Column unknown(String name, int type) {
        return new Column(name, type, (jdbc, version) -> null);
    }

    /** A catalog or schema column: null, the database having neither. */
    private static Column none(String name) {
        return unknown(name, Types.VARCHAR);
    }

    /** JDBC's booleans are ODBC's SQL_TRUE and SQL_FALSE. */
    private static Column flag(String name, String from) {
        return new Column(name, Types.SMALLINT, (jdbc, version) -> {
            boolean value = jdbc.getBoolean(from);
            return jdbc.wasNull() ? null : value ? 1 : 0;
        });
    }

    private static Column dataType(String name) {
        return new Column(name, Types.SMALLINT, JdbcDatabaseMetaData::odbcType);
    }

    private static Column verboseType(String name) {
        return new Column(name, Types.SMALLINT,
                (jdbc, version) -> OdbcTypes.verboseType(odbcType(jdbc, version)));
    }

    private static Column datetimeSubcode(String name) {
        return new Column(name, Types.SMALLINT,
                (jdbc, version) -> OdbcTypes.datetimeSubcode(odbcType(jdbc, version)));
    }

    private static Column columnSize(String name, String from) {
        return new Column(name, Types.INTEGER, (jdbc, version) -> {
            int size = jdbc.getInt(from);
            return jdbc.wasNull() ? null : OdbcTypes.columnSize(jdbc.getInt("DATA_TYPE"), jdbc.getString("TYPE_NAME"), size,
                    jdbc.getInt("DECIMAL_DIGITS"));
        });
    }

    /** The type list's size: the largest that a column of the type can be declared with. */
    private static Column largestSize() {
        return new Column("COLUMN_SIZE", Types.INTEGER, (jdbc, version) -> {
            int size = jdbc.getInt("PRECISION");
            return jdbc.wasNull() ? null : OdbcTypes.largestSize(jdbc.getInt("DATA_TYPE"), jdbc.getString("TYPE_NAME"), size);
        });
    }

    /**
     * NUM_PREC_RADIX: 10 for every type given as a number, null for the others. The sizes count
     * decimal digits for every number type (a double's 53 bits as 15 digits, a truth value as a
     * small integer's 5), where the database's radix of 2 would read them as bits.
     */
    private static Column radix(int type) {
        return new Column("NUM_PREC_RADIX", type,
                (jdbc, version) -> OdbcTypes.isNumber(odbcType(jdbc, version)) ? 10 : null);
    }

    /** CHAR_OCTET_LENGTH is for text only: JDBC gives numbers and dates their precision there. */
    private static Column charOctetLength() {
        return new Column("CHAR_OCTET_LENGTH", Types.INTEGER,
                (jdbc, version) -> odbcType(jdbc, version) == OdbcTypes.SQL_VARCHAR
                        ? number(jdbc, "CHAR_OCTET_LENGTH") : null);
    }

    /**
     * SEARCHABLE of the type list: JDBC's answer, less LIKE where the database refuses it. JDBC
     * calls every type searchable, but the database takes LIKE on text alone (on a number it
     * fails with 22018), so any other type offers the other comparisons only.
     */
    private static Column searchable() {
        return new Column("SEARCHABLE", Types.SMALLINT, (jdbc, version) -> {
            Integer searchable = number(jdbc, "SEARCHABLE");
            if (searchable == null || OdbcTypes.takesLike(jdbc.getInt("DATA_TYPE"), jdbc.getString("TYPE_NAME"))) {
                return searchable;
            }
            switch (searchable) {
                case SQL_SEARCHABLE:
                    return SQL_PRED_BASIC;
                case SQL_PRED_CHAR:
                    return SQL_PRED_NONE;
                default:
                    return searchable;
            }
        });
    }

    private static Column tableType() {
        return new Column("TABLE_TYPE", Types.VARCHAR, (jdbc, version) -> {
            String type = jdbc.getString("TABLE_TYPE");
            return JDBC_TABLE.equals(type) ? ODBC_TABLE : type;
        });
    }

    /** The row's type code, as the application's ODBC version has it: every type column reads it. */
    private static int odbcType(ResultSet jdbc, int odbcVersion) throws SQLException {
        int type = OdbcTypes.sqlType(jdbc.getInt("DATA_TYPE"), jdbc.getString("TYPE_NAME"));
        return OdbcTypes.forVersion(type, odbcVersion);
    }

    private static Integer number(ResultSet jdbc, String column) throws SQLException {
        long value = jdbc.getLong(column);
        return jdbc.wasNull() ? null : (int) Math.max(Integer.MIN_VALUE, Math.min(Integer.MAX_VALUE, value));
    }

    private static final Column[] TABLES = {
        none("TABLE_CAT"), none("TABLE_SCHEM"), text("TABLE_NAME"), tableType(), text("REMARKS"),
    };
    /** The table types in the layout of SQLTables, the other columns null. */
    private static final Column[] TABLE_TYPES = {
        none("TABLE_CAT"), none("TABLE_SCHEM"), unknown("TABLE_NAME", Types.VARCHAR),
        tableType(), unknown("REMARKS", Types.VARCHAR),
    };
    private static final Column[] COLUMNS = {
        none("TABLE_CAT"), none("TABLE_SCHEM"), text("TABLE_NAME"), text("COLUMN_NAME"), dataType("DATA_TYPE"),
        text("TYPE_NAME"), columnSize("COLUMN_SIZE", "COLUMN_SIZE"), unknown("BUFFER_LENGTH", Types.INTEGER),
        small("DECIMAL_DIGITS"), radix(Types.SMALLINT), small("NULLABLE"), text("REMARKS"), text("COLUMN_DEF"),
        verboseType("SQL_DATA_TYPE"), datetimeSubcode("SQL_DATETIME_SUB"), charOctetLength(),
        integer("ORDINAL_POSITION"), text("IS_NULLABLE"),
    };
    private static final Column[] PRIMARY_KEYS = {
        none("TABLE_CAT"), none("TABLE_SCHEM"), text("TABLE_NAME"), text("COLUMN_NAME"), small("KEY_SEQ"), text("PK_NAME"),
    };
    private static final Column[] FOREIGN_KEYS = {
        none("PKTABLE_CAT"), none("PKTABLE_SCHEM"), text("PKTABLE_NAME"), text("PKCOLUMN_NAME"),
        none("FKTABLE_CAT"), none("FKTABLE_SCHEM"), text("FKTABLE_NAME"), text("FKCOLUMN_NAME"),
        small("KEY_SEQ"), small("UPDATE_RULE"), small("DELETE_RULE"), text("FK_NAME"), text("PK_NAME"),
        small("DEFERRABILITY"),
    };
    private static final Column[] STATISTICS = {
        none("TABLE_CAT"), none("TABLE_SCHEM"), text("TABLE_NAME"), flag("NON_UNIQUE", "NON_UNIQUE"),
        none("INDEX_QUALIFIER"), text("INDEX_NAME"), small("TYPE"), small("ORDINAL_POSITION"), text("COLUMN_NAME"),
        text("ASC_OR_DESC"), integer("CARDINALITY"), integer("PAGES"), text("FILTER_CONDITION"),
    };
    private static final Column[] SPECIAL_COLUMNS = {
        small("SCOPE"), text("COLUMN_NAME"), dataType("DATA_TYPE"), text("TYPE_NAME"),
        columnSize("COLUMN_SIZE", "COLUMN_SIZE"), integer("BUFFER_LENGTH"), small("DECIMAL_DIGITS"),
        small("PSEUDO_COLUMN"),
    };
    private static final Column[] TYPE_INFO = {
        text("TYPE_NAME"), dataType("DATA_TYPE"), largestSize(), text("LITERAL_PREFIX"),
        text("LITERAL_SUFFIX"), text("CREATE_PARAMS"), small("NULLABLE"), flag("CASE_SENSITIVE", "CASE_SENSITIVE"),
        searchable(), flag("UNSIGNED_ATTRIBUTE", "UNSIGNED_ATTRIBUTE"), flag("FIXED_PREC_SCALE", "FIXED_PREC_SCALE"),
        flag("AUTO_UNIQUE_VALUE", "AUTO_INCREMENT"), text("LOCAL_TYPE_NAME"), small("MINIMUM_SCALE"),
        small("MAXIMUM_SCALE"), verboseType("SQL_DATA_TYPE"), datetimeSubcode("SQL_DATETIME_SUB"),
        radix(Types.INTEGER), unknown("INTERVAL_PRECISION", Types.SMALLINT),
    };

    /** A text column's size: room for its longest value, so that no application cuts one. */
    private static int textSize(List<Object[]> rows, int column) {
        int size = 128;
        for (Object[] row : rows) {
            if (row[column] != null) {
                size = Math.max(size, row[column].toString().length());
            }
        }
        return size;
    }

    private IResultSet catalog(Jdbc.Call<ResultSet> query, Column[] layout) throws DatabaseException {
        return catalog(query, layout, row -> true, null);
    }

    /**
     * Copies the rows of a JDBC catalog query that pass the filter into the ODBC layout, in
     * the order ODBC gives them when JDBC's differs (place null: JDBC's order).
     */
    private IResultSet catalog(Jdbc.Call<ResultSet> query, Column[] layout, Predicate<Object[]> filter,
            Place place) throws DatabaseException {
        return Jdbc.call(() -> {
            List<Placed> placed = new ArrayList<>();
            try (ResultSet jdbc = query.run()) {
                while (jdbc.next()) {
                    Object[] row = new Object[layout.length];
                    for (int i = 0; i < layout.length; i++) {
                        row[i] = layout[i].source.read(jdbc, odbcVersion);
                    }
                    if (filter.test(row)) {
                        placed.add(new Placed(place == null ? 0 : place.of(jdbc, row), row));
                    }
                }
            }
            placed.sort(Comparator.comparingLong(Placed::place));  // stable: ties keep JDBC's order
            List<Object[]> kept = placed.stream().map(Placed::row).collect(Collectors.toList());
            SimpleResultSet rows = JdbcResultSet.noRows();
            for (int i = 0; i < layout.length; i++) {
                rows.addColumn(layout[i].name, layout[i].type, layout[i].type == Types.VARCHAR ? textSize(kept, i) : 10, 0);
            }
            kept.forEach(rows::addRow);
            return new JdbcResultSet(rows);
        });
    }
}
