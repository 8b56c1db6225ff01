package com.orvex.qv.dbc.odbc;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IDatabaseMetaData;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.base.database.IResultSetMetaData;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The test console's battery and default test, run on the demonstration database. */
class DemoBatteryTest extends OnDemoDatabase {
    static Stream<Arguments> queries() {
        return Stream.of(
            Arguments.of("select * from wwplm310 where company_nr=0", 5),
            Arguments.of("select * from wwplm320 where company_nr=0", 5),
            Arguments.of("select * from wwplm330 where company_nr=0", 3),
            Arguments.of("select * from wwplm320 where bdat < DATE '1970-01-01' and company_nr=0", 2),
            Arguments.of("select yyord440.orno, yyord440.odat Order_Date, yyord440.ddat, yyord440.prdt, yyord440.company_nr,"
                    + " yyord440.ddat - yyord440.odat datetime_diff from yyord440 as set with 10 rows", 10),
            Arguments.of("select * from kkorg620 where user='demo' and company_nr=0", 1),
            Arguments.of("select * from zzgds051 where item='         CLOTH'", 1),
            Arguments.of("select item,text_content(txta),txta from zzgds051 where item='         CLOTH'", 1),
            Arguments.of("select user,utyp,enum_description(utyp),uico,enum_description(uico) from kkorg620"
                    + " where user='demo' and company_nr=0", 1),
            Arguments.of("select user as U,utyp as T,enum_description(utyp) as E from kkorg620 where user='demo' and company_nr=0", 1),
            Arguments.of("select zzent171.comp, zzent171.desc, zzent171.rcd_utc from zzent171", 7),
            Arguments.of("select vvacc112.vamt, vvacc112.dcdt from vvacc112", 5),
            Arguments.of("select * from kkorg610 where company_nr=0", 4));
    }

    @ParameterizedTest
    @MethodSource("queries")
    void batteryQueryReturnsItsRows(String sql, int rows) throws DatabaseException {
        assertEquals(rows, Rows.query(connection, sql).size());
    }

    static Stream<Arguments> parameterQueries() {
        String byCode = "select * from wwplm310 where wwplm310.strc = ? and company_nr=0";
        String byCodeOrNumber = "select * from wwplm310 where wwplm310.strc = ? or wwplm310.numb = ? and company_nr=0";
        String byName = "select * from wwplm310 where wwplm310.stre = ? and company_nr=0";
        return Stream.of(
            Arguments.of(byCode, new String[] {"3"}, 1),
            Arguments.of(byCode, new String[] {"5"}, 1),
            Arguments.of(byCode, new String[] {"7"}, 1),
            Arguments.of(byCode, new String[] {"8"}, 0),
            Arguments.of(byCodeOrNumber, new String[] {"3", "5"}, 4),
            Arguments.of(byName, new String[] {"4"}, 2),
            Arguments.of(byName, new String[] {"6"}, 1),
            Arguments.of(byName, new String[] {null}, 0),
            Arguments.of("select * from kkorg620 where (user=? or user=?) and company_nr=?", new String[] {"default", "demo", "0"}, 2),
            Arguments.of("select * from yyord440 where odat = ?", new String[] {"{d '2024-01-02'}"}, 1),
            Arguments.of("select * from yyord440 where odat > ?", new String[] {"{ts '2024-06-10 12:00:00'}"}, 2),
            Arguments.of("select comp from zzent171 where rcd_utc = ?", new String[] {"{ts '2024-02-29 23:59:59.500000000'}"}, 1),
            Arguments.of("select * from vvacc112 where vamt < ?", new String[] {".05"}, 2));
    }

    @ParameterizedTest
    @MethodSource("parameterQueries")
    void parameterQueryReturnsItsRows(String sql, String[] parameters, int rows) throws DatabaseException {
        assertEquals(rows, Rows.query(connection, sql, parameters).size());
    }

    interface Catalog {
        IResultSet run(IDatabaseMetaData metaData) throws DatabaseException;
    }

    static Stream<Arguments> catalogCalls() {
        return Stream.of(
            Arguments.of("tables ww%", (Catalog) m -> m.getTables("ww%", "'TABLE'"), 3),
            Arguments.of("views ww%", (Catalog) m -> m.getTables("ww%", "'VIEW'"), 0),
            Arguments.of("columns wwplm310", (Catalog) m -> m.getColumns("wwplm310", "%"), 5),
            Arguments.of("primary key wwplm310", (Catalog) m -> m.getPrimaryKeys("wwplm310"), 2),
            Arguments.of("primary key wwplm320", (Catalog) m -> m.getPrimaryKeys("wwplm320"), 4),
            Arguments.of("primary key wwplm330", (Catalog) m -> m.getPrimaryKeys("wwplm330"), 2),
            Arguments.of("export wwplm310", (Catalog) m -> m.getExportedKeys("wwplm310"), 2),
            Arguments.of("import wwplm320", (Catalog) m -> m.getImportedKeys("wwplm320"), 2),
            Arguments.of("crossref 310 to 320", (Catalog) m -> m.getCrossReference("wwplm310", "wwplm320"), 2),
            Arguments.of("no import wwplm310", (Catalog) m -> m.getImportedKeys("wwplm310"), 0),
            Arguments.of("no export wwplm320", (Catalog) m -> m.getExportedKeys("wwplm320"), 0),
            Arguments.of("no crossref 320 to 310", (Catalog) m -> m.getCrossReference("wwplm320", "wwplm310"), 0),
            Arguments.of("type info INTEGER", (Catalog) m -> m.getTypeInfo(OdbcTypes.SQL_INTEGER), 1),
            Arguments.of("best row id wwplm330", (Catalog) m -> m.getSpecialColumns("wwplm330", 1, 0, 0), 2));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("catalogCalls")
    void catalogCallReturnsItsRows(String name, Catalog call, int rows) throws DatabaseException {
        assertEquals(rows, Rows.read(call.run(connection.getDatabaseMetaData())).size());
    }

    @Test
    void catalogResultsHaveTheOdbcLayout() throws DatabaseException {
        IDatabaseMetaData metaData = connection.getDatabaseMetaData();
        List<String[]> tables = Rows.read(metaData.getTables("wwplm310", ""));
        assertEquals(List.of("wwplm310", "TABLE"), List.of(tables.get(0)[2], tables.get(0)[3]));
        assertEquals(5, metaData.getTables("", "").getMetaData().getColumnCount());
        assertEquals(18, metaData.getColumns("wwplm310", "").getMetaData().getColumnCount());
        assertEquals(14, metaData.getImportedKeys("wwplm320").getMetaData().getColumnCount());
        assertEquals(13, metaData.getIndexInfo("wwplm320", false, true).getMetaData().getColumnCount());
        assertEquals(19, metaData.getTypeInfo(0).getMetaData().getColumnCount());

        // column strc of wwplm310: DATA_TYPE, COLUMN_SIZE, NULLABLE in ODBC terms
        String[] strc = Rows.read(metaData.getColumns("wwplm310", "strc")).get(0);
        assertEquals(List.of("strc", "4", "10", "0"), List.of(strc[3], strc[4], strc[6], strc[10]));
        assertEquals(null, strc[15], "CHAR_OCTET_LENGTH of a number");
        assertEquals("30", Rows.read(metaData.getColumns("wwplm310", "stre")).get(0)[15]);
        String[] bdat = Rows.read(metaData.getColumns("wwplm320", "bdat")).get(0);
        assertEquals(List.of("91", "9", "1"), List.of(bdat[4], bdat[13], bdat[14]));
    }

    /**
     * The database has neither catalogs nor schemas: no catalog result names one (an application
     * hands back what it read), and the table list is the application's tables, not H2's own.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("catalogCalls")
    void catalogResultsNameNoCatalogOrSchema(String name, Catalog call, int rows) throws DatabaseException {
        IResultSet result = call.run(connection.getDatabaseMetaData());
        IResultSetMetaData columns = result.getMetaData();
        List<String> labels = new ArrayList<>();
        for (int column = 1; column <= columns.getColumnCount(); column++) {
            labels.add(columns.getColumnName(column));
        }
        for (String[] row : Rows.read(result)) {
            for (int column = 0; column < row.length; column++) {
                String label = labels.get(column);
                if (label.endsWith("_CAT") || label.endsWith("_SCHEM") || label.equals("INDEX_QUALIFIER")) {
                    assertEquals(null, row[column], label);
                }
            }
        }
    }

    @Test
    void tableListHoldsTheApplicationsTables() throws DatabaseException {
        List<String[]> tables = Rows.read(connection.getDatabaseMetaData().getTables("", ""));
        assertTrue(tables.stream().anyMatch(row -> row[2].equals("wwplm310")));
        assertFalse(tables.stream().anyMatch(row -> row[2].equalsIgnoreCase("columns")), "the information schema");
        IResultSet result = connection.prepareStatement("select comp from zzent171").executeQuery();
        IResultSetMetaData columns = result.getMetaData();
        assertEquals(List.of("", ""), List.of(columns.getCatalogName(1), columns.getSchemaName(1)));
        result.close();
    }

    /** Each catalog result describes sizes that hold its values, which applications size their buffers by. */
    @ParameterizedTest(name = "{0}")
    @MethodSource("catalogCalls")
    void catalogColumnsHoldTheirValues(String name, Catalog call, int rows) throws DatabaseException {
        IResultSet result = call.run(connection.getDatabaseMetaData());
        IResultSetMetaData columns = result.getMetaData();
        int count = columns.getColumnCount();
        int[] room = new int[count + 1];
        for (int column = 1; column <= count; column++) {
            room[column] = Math.min(columns.getPrecision(column), columns.getColumnDisplaySize(column));
        }
        for (String[] row : Rows.read(result)) {
            for (int column = 1; column <= count; column++) {
                if (row[column - 1] != null) {
                    assertTrue(row[column - 1].length() <= room[column], column + ": " + row[column - 1]);
                }
            }
        }
    }

    @Test
    void everyTypeNameFitsItsColumn() throws DatabaseException {
        IResultSet result = connection.getDatabaseMetaData().getTypeInfo(0);
        IResultSetMetaData columns = result.getMetaData();
        int display = columns.getColumnDisplaySize(1);
        int size = columns.getPrecision(1);
        int longest = Rows.read(result).stream().mapToInt(type -> type[0].length()).max().orElse(0);
        assertTrue(longest > 15, "a type name longer than a default display size");
        assertTrue(display >= longest && size >= longest, display + " " + size + " " + longest);
    }

    @Test
    void tableTypesHaveTheLayoutOfTheTableList() throws DatabaseException {
        IResultSet types = connection.getDatabaseMetaData().getTableTypes();
        IResultSetMetaData columns = types.getMetaData();
        assertEquals(5, columns.getColumnCount());
        assertEquals("TABLE_TYPE", columns.getColumnName(4));
        List<String[]> rows = Rows.read(types);
        assertTrue(rows.stream().anyMatch(row -> "TABLE".equals(row[3]) && row[2] == null), "TABLE listed alone");
    }

    @Test
    void defaultTestReadsCompanies() throws DatabaseException {
        List<String[]> companies = Rows.query(connection, "select * from kkorg610 where company_nr=0");
        assertEquals(List.of("100", "Demo Company Europe", "B61O"),
                List.of(companies.get(0)[0], companies.get(0)[1], companies.get(0)[4]));
    }

    @Test
    void unknownTableFailsWith42S02() {
        DatabaseException e = assertThrows(DatabaseException.class,
                () -> Rows.query(connection, "select * from xyzzy"));
        assertEquals("42S02", e.getSQLState());
        assertEquals(42102, e.getErrorCode());
        assertTrue(e.getMessage().contains("xyzzy"), e.getMessage());
    }

    static Stream<Arguments> failingStatements() {
        return Stream.of(
            Arguments.of("select * from xyzzy", "42S02"),
            // the database offers candidates when only the case differs, with a state of its own
            Arguments.of("select * from \"WWPLM310\"", "42S02"),
            Arguments.of("select nosuchcolumn from wwplm310", "42S22"),
            Arguments.of("select * from", "42000"),
            Arguments.of("insert into wwplm330 values (0, 'NL', 'again')", "23000"),
            Arguments.of("create table wwplm330 (a integer)", "42S01"),
            Arguments.of("select 1/0 from wwplm330", "22012"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("failingStatements")
    void databaseStatesArriveAsOdbcStates(String sql, String state) {
        DatabaseException e = assertThrows(DatabaseException.class, () -> Rows.query(connection, sql));
        assertEquals(state, e.getSQLState(), e.getMessage());
        assertTrue(e.getErrorCode() != 0, "the database's own code stays");
    }

    @Test
    void databaseVariantsOfStatesAreOdbcs() {
        assertEquals("42S02", Jdbc.odbcState("42S04"));
        assertEquals("42000", Jdbc.odbcState("42001"));
        assertEquals("23000", Jdbc.odbcState("23505"));
        assertEquals("HY008", Jdbc.odbcState("57014"));
        assertEquals("HY000", Jdbc.odbcState("90046"));
        assertEquals("HY000", Jdbc.odbcState(null));
        assertEquals("08001", Jdbc.odbcState("08001"));
    }

    @Test
    void typeListIsOrderedByOdbcTypeCode() throws DatabaseException {
        List<String[]> types = Rows.read(connection.getDatabaseMetaData().getTypeInfo(0));
        assertTrue(types.size() > 8, "every type of the database");
        for (int i = 1; i < types.size(); i++) {
            assertTrue(Integer.parseInt(types.get(i - 1)[1]) <= Integer.parseInt(types.get(i)[1]),
                    types.get(i - 1)[0] + " before " + types.get(i)[0]);
        }
        List<String[]> integers = Rows.read(connection.getDatabaseMetaData().getTypeInfo(OdbcTypes.SQL_INTEGER));
        assertEquals("INTEGER", integers.get(0)[0]);
        assertEquals("4", integers.get(0)[1]);
    }

    static Stream<Arguments> ownTypes() {
        return Stream.of(
            Arguments.of(OdbcTypes.SQL_INTEGER, "INTEGER"),
            Arguments.of(OdbcTypes.SQL_SMALLINT, "SMALLINT"),
            Arguments.of(OdbcTypes.SQL_DOUBLE, "DOUBLE PRECISION"),
            Arguments.of(OdbcTypes.SQL_VARCHAR, "CHARACTER VARYING"),
            Arguments.of(OdbcTypes.SQL_TYPE_DATE, "DATE"),
            Arguments.of(OdbcTypes.SQL_TYPE_TIMESTAMP, "TIMESTAMP"));
    }

    /** Applications take a code's first type: the database's own type of that kind, not one described down to it. */
    @ParameterizedTest(name = "{1}")
    @MethodSource("ownTypes")
    void firstTypeOfACodeIsTheDatabasesOwn(int code, String name) throws DatabaseException {
        assertEquals(name, Rows.read(connection.getDatabaseMetaData().getTypeInfo(code)).get(0)[0]);
        List<String[]> all = Rows.read(connection.getDatabaseMetaData().getTypeInfo(0));
        String first = all.stream().filter(type -> type[1].equals(Integer.toString(code))).findFirst().get()[0];
        assertEquals(name, first);
    }

    /** A column can be declared with the size the type list gives each type that takes one. */
    @Test
    void typeListSizesDeclareColumns() throws DatabaseException {
        int declared = 0;
        for (String[] type : Rows.read(connection.getDatabaseMetaData().getTypeInfo(0))) {
            String parameters = type[5] == null ? "" : type[5];
            // an interval of two fields takes its precision after the first
            if (!(parameters.startsWith("LENGTH") || parameters.startsWith("PRECISION")) || type[0].contains(" TO ")) {
                continue;
            }
            String column = type[0] + "(" + type[2] + ")";
            Rows.query(connection, "create table type_sizes (c " + column + ")");
            Rows.query(connection, "drop table type_sizes");
            declared++;
        }
        assertTrue(declared >= 8, "text, binary, decimal and interval types: " + declared);
    }

    @Test
    void informationAnswersFromTheDatabase() throws DatabaseException {
        var information = connection.getInformation();
        assertTrue(information.getNumericFunctions().contains("ABS"));
        assertEquals(information.getStringFunctions().toUpperCase(), information.getStringFunctions());
        assertEquals("ALL,AVG,COUNT,DISTINCT,MAX,MIN,SUM", information.getAggregateFunctions());
        assertEquals("\"", information.getIdentifierQuoteString());
        assertTrue(information.supportsGroupBy());
        assertFalse(information.isReadOnly());
        assertEquals("H2", connection.getDatabaseProductName());
        assertNotNull(connection.getDatabaseProductVersion());
    }
}
