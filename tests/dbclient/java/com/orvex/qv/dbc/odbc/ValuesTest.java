package com.orvex.qv.dbc.odbc;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IConnection;
import com.orvex.qv.dbc.base.database.IParameterMetaData;
import com.orvex.qv.dbc.base.database.IPreparedStatement;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.base.database.IResultSetMetaData;
import java.util.List;
import java.util.Random;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Values cross as text in the driver's forms, and parameter text is bound as data. */
class ValuesTest {
    private static IConnection connection;

    @BeforeAll
    static void connect() throws DatabaseException {
        // an environment of its own, so the rows written here stay out of the shared demo data
        connection = ODBC_Connection.create("ZEV_PROTOCOL=;ZEV_PORT=;ZEV_HOSTNAME=local;ZEV=values_test;", 3);
        Rows.query(connection, "create table notes(id integer primary key, note varchar(100), noted date)");
        Rows.query(connection, "create table kinds(b varbinary(2), t boolean, a varchar(10) array, r row(x integer))");
    }

    @AfterAll
    static void disconnect() throws DatabaseException {
        connection.close();
    }

    static Stream<Arguments> values() {
        return Stream.of(
            Arguments.of("select comp from zzent171 where comp = 400", OdbcTypes.SQL_INTEGER, "400"),
            Arguments.of("select \"desc\" from zzent171 where comp = 400", OdbcTypes.SQL_VARCHAR, "Africa"),
            Arguments.of("select rcd_utc from zzent171 where comp = 400", OdbcTypes.SQL_TYPE_TIMESTAMP,
                    "{ts '2024-02-29 23:59:59.500000000'}"),
            Arguments.of("select rcd_utc from zzent171 where comp = 100", OdbcTypes.SQL_TYPE_TIMESTAMP, "{ts '2024-01-15 08:30:00'}"),
            Arguments.of("select dcdt from vvacc112 where vamt < 0", OdbcTypes.SQL_TYPE_DATE, "{d '2024-02-29'}"),
            Arguments.of("select vamt from vvacc112 where vamt < 0", OdbcTypes.SQL_DOUBLE, "-99.95"),
            Arguments.of("select vamt from vvacc112 where vamt > 999999", OdbcTypes.SQL_DOUBLE, "1000000.25"),
            Arguments.of("select city from wwplm310 where strc = 9", OdbcTypes.SQL_VARCHAR, null),
            Arguments.of("select ddat - odat from yyord440 where orno = 1001", OdbcTypes.SQL_INTERVAL_DAY, "7"),
            Arguments.of("select ddat - odat from yyord440 where orno = 1012", OdbcTypes.SQL_INTERVAL_DAY, "-3"),
            Arguments.of("select interval '90' second from zzent171 where comp = 100", OdbcTypes.SQL_INTERVAL_SECOND, "90"),
            // seconds keep their fraction, as few digits as it needs
            Arguments.of("select interval '90.5' second from zzent171 where comp = 100", OdbcTypes.SQL_INTERVAL_SECOND,
                    "90.5"),
            Arguments.of("select interval '-0.000000001' second(2, 9) from zzent171 where comp = 100",
                    OdbcTypes.SQL_INTERVAL_SECOND, "-0.000000001"),
            Arguments.of("select interval '86400' second(5) from zzent171 where comp = 100", OdbcTypes.SQL_INTERVAL_SECOND,
                    "86400"),
            // a time is described as text and reads as ODBC writes a time, its fraction where it has one
            Arguments.of("select time '10:11:12' from zzent171 where comp = 100", OdbcTypes.SQL_VARCHAR, "10:11:12"),
            Arguments.of("select cast(time '10:11:12.125' as time(3)) from zzent171 where comp = 100",
                    OdbcTypes.SQL_VARCHAR, "10:11:12.125"),
            Arguments.of("select time '00:00:00.000000001' from zzent171 where comp = 100", OdbcTypes.SQL_VARCHAR,
                    "00:00:00.000000001"),
            Arguments.of("select count(*) from zzent171", OdbcTypes.SQL_DOUBLE, "7"),
            Arguments.of("select cast(1.50 as decimal(5,2)) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "1.50"),
            Arguments.of("select cast(7 as smallint) from zzent171 where comp = 100", OdbcTypes.SQL_SMALLINT, "7"),
            Arguments.of("select true from zzent171 where comp = 100", OdbcTypes.SQL_SMALLINT, "1"),
            // zeros kept in front of every part: a year below 1000, a fraction of a billionth
            Arguments.of("select timestamp '0099-03-04 05:06:07.000000001' from zzent171 where comp = 100",
                    OdbcTypes.SQL_TYPE_TIMESTAMP, "{ts '0099-03-04 05:06:07.000000001'}"),
            Arguments.of("select date '0009-01-02' from zzent171 where comp = 100", OdbcTypes.SQL_TYPE_DATE, "{d '0009-01-02'}"),
            Arguments.of("select x'00af10' from zzent171 where comp = 100", OdbcTypes.SQL_VARCHAR, "00AF10"),
            // floating values: the shortest text that reads back, with an exponent beyond the plain range
            Arguments.of("select cast(1e300 as double) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "1E+300"),
            Arguments.of("select cast(1.5e23 as double) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "1.5E+23"),
            Arguments.of("select cast(-2.5e-300 as double) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "-2.5E-300"),
            Arguments.of("select cast(0.1 as double) + cast(0.2 as double) from zzent171 where comp = 100",
                    OdbcTypes.SQL_DOUBLE, "0.30000000000000004"),
            Arguments.of("select cast(123456.789 as double) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "123456.789"),
            Arguments.of("select cast(0.00001 as double) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "0.00001"),
            Arguments.of("select cast(0.0000012 as double) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "1.2E-6"),
            Arguments.of("select cast(999999999999999 as double) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE,
                    "999999999999999"),
            Arguments.of("select cast(1e15 as double) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "1E+15"),
            Arguments.of("select cast(0.1 as real) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "0.1"),
            Arguments.of("select cast(12345678 as real) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "1.2345678E+7"),
            // a decimal's exact digits, beyond a double's
            Arguments.of("select cast('12345678901234567890.123456789' as decimal(30,10)) from zzent171 where comp = 100",
                    OdbcTypes.SQL_DOUBLE, "12345678901234567890.1234567890"));
    }

    /** Any double's text reads back as the same value and fits the 24 characters of its display size. */
    @Test
    void doubleTextReadsBackAndFitsItsDisplaySize() {
        Random random = new Random(22);
        double[] edges = {Double.MIN_VALUE, -Double.MAX_VALUE, Double.MIN_NORMAL, 2.82879384806159E17, 1e23,
            -1.2345678901234567E-300, 0.1 + 0.2, 1e-5, 9.999999999999999e14};
        for (int i = 0; i < 100_000 + edges.length; i++) {
            double value = i < edges.length ? edges[i] : Double.longBitsToDouble(random.nextLong());
            if (Double.isNaN(value) || Double.isInfinite(value)) {
                continue;
            }
            String text = SqlText.decimal(value, false);
            assertTrue(text.length() <= 24, text);
            assertEquals(value, Double.parseDouble(text), text);
            float single = Float.intBitsToFloat(random.nextInt());
            if (!Float.isNaN(single) && !Float.isInfinite(single)) {
                String singleText = SqlText.decimal(single, true);
                assertTrue(singleText.length() <= 15, singleText);
                assertEquals(single, Float.parseFloat(singleText), singleText);
            }
        }
        assertEquals("2.82879384806159E+17", SqlText.decimal(2.82879384806159E17, false));
        assertEquals("1E+23", SqlText.decimal(1e23, false));
    }

    /** Column and display sizes hold the text each value is given as. */
    @Test
    void sizesHoldTheValuesText() throws DatabaseException {
        IResultSetMetaData columns = connection.prepareStatement("select cast(1 as decimal(30,10)), cast(1 as bigint),"
                + " time '10:11:12', x'00af10', cast(1 as double), cast(1 as real), cast(1 as decimal(5,2))"
                + " from zzent171").getMetaData();
        assertEquals(List.of(30, 19, 18, 6, 15, 15, 15), List.of(columns.getPrecision(1), columns.getPrecision(2),
                columns.getPrecision(3), columns.getPrecision(4), columns.getPrecision(5), columns.getPrecision(6),
                columns.getPrecision(7)));
        assertEquals(List.of(33, 20, 18, 6, 24, 15, 8), List.of(columns.getColumnDisplaySize(1),
                columns.getColumnDisplaySize(2), columns.getColumnDisplaySize(3), columns.getColumnDisplaySize(4),
                columns.getColumnDisplaySize(5), columns.getColumnDisplaySize(6), columns.getColumnDisplaySize(7)));
    }

    /** The driver sends every date and time parameter as an escape literal, whatever the parameter's type. */
    @Test
    void escapeLiteralParametersAreDatesAndTimes() throws DatabaseException {
        assertEquals("{d '2024-02-29'}", Rows.query(connection,
                "select cast(? as date) from zzent171 where comp = 100", "{d '2024-02-29'}").get(0)[0]);
        assertEquals("{ts '2024-02-29 13:45:30.125000000'}", Rows.query(connection,
                "select cast(? as timestamp(3)) from zzent171 where comp = 100", "{ts '2024-02-29 13:45:30.125'}").get(0)[0]);
        assertEquals("08:30:00", Rows.query(connection,
                "select cast(? as time) from zzent171 where comp = 100", "{t '08:30:00'}").get(0)[0]);
        // into a text column: the date's text form
        Rows.query(connection, "insert into notes values (?, ?, ?)", "4", "{d '2024-02-29'}", "{ts '2024-03-01 00:00:00'}");
        assertArrayEquals(new String[] {"2024-02-29", "{d '2024-03-01'}"},
                Rows.query(connection, "select note, noted from notes where id = 4").get(0));
        // text that only looks like a literal stays text
        Rows.query(connection, "insert into notes values (?, ?, ?)", "5", "{d is for date}", null);
        assertEquals("{d is for date}", Rows.query(connection, "select note from notes where id = 5").get(0)[0]);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("values")
    void valueCrossesAsText(String sql, int sqlType, String text) throws DatabaseException {
        IPreparedStatement statement = connection.prepareStatement(sql);
        assertEquals(sqlType, statement.getMetaData().getColumnType(1));
        IResultSet result = statement.executeQuery();
        assertTrue(result.next());
        assertEquals(text, result.getRawData(1));
        statement.close();
    }

    @Test
    void columnDescriptionIsInOdbcTerms() throws DatabaseException {
        IResultSetMetaData columns = connection.prepareStatement("select comp, \"desc\", rcd_utc from zzent171").getMetaData();
        assertEquals(3, columns.getColumnCount());
        assertEquals(List.of("comp", "desc", "rcd_utc"),
                List.of(columns.getColumnName(1), columns.getColumnName(2), columns.getColumnName(3)));
        assertEquals(List.of(10, 30, 26), List.of(columns.getPrecision(1), columns.getPrecision(2), columns.getPrecision(3)));
        assertEquals(0, columns.isNullable(1));
        assertEquals("zzent171", columns.getTableName(1));
        assertEquals("", connection.prepareStatement("select 1 from zzent171").getMetaData().getTableName(1));
    }

    @Test
    void parametersAreDescribedInOdbcTerms() throws DatabaseException {
        var parameters = connection.prepareStatement("select * from wwplm310 where strc = ? and stre = ? and numb < ?")
                .getParameterMetaData();
        assertEquals(3, parameters.getParameterCount());
        assertEquals(List.of(OdbcTypes.SQL_INTEGER, OdbcTypes.SQL_VARCHAR, OdbcTypes.SQL_INTEGER),
                List.of(parameters.getParameterType(1), parameters.getParameterType(2), parameters.getParameterType(3)));
    }

    @Test
    void quotedParameterIsDataNotSql() throws DatabaseException {
        String attack = "x' OR '1'='1";
        assertEquals(0, Rows.query(connection, "select * from wwplm310 where stre = ?", attack).size());

        Rows.query(connection, "insert into notes values (?, ?, ?)", "1", attack, "{d '2024-02-29'}");
        List<String[]> stored = Rows.query(connection, "select note, noted from notes where id = ?", "1");
        assertArrayEquals(new String[] {attack, "{d '2024-02-29'}"}, stored.get(0));
    }

    @Test
    void nullParameterStoresNull() throws DatabaseException {
        Rows.query(connection, "insert into notes values (?, ?, ?)", "2", null, null);
        assertArrayEquals(new String[] {null, null}, Rows.query(connection, "select note, noted from notes where id = 2").get(0));
    }

    /**
     * The database describes a parameter by the value bound last, and by no type after a NULL:
     * a prepared statement describes and binds every run as it was prepared.
     */
    @Test
    void parametersKeepTheirDescriptionAcrossRuns() throws DatabaseException {
        IPreparedStatement insert = connection.prepareStatement("insert into kinds(b, t) values (?, ?)");
        IParameterMetaData parameters = insert.getParameterMetaData();
        List<Integer> prepared = List.of(parameters.getParameterType(1), parameters.getPrecision(1),
                parameters.getParameterType(2), parameters.getPrecision(2));
        for (String[] row : new String[][] {{null, null}, {"00FF", "1"}, {null, null}, {"10", "0"}}) {
            insert.setParameter(1, row[0]);
            insert.setParameter(2, row[1]);
            insert.executeQuery();
            parameters = insert.getParameterMetaData();
            assertEquals(prepared, List.of(parameters.getParameterType(1), parameters.getPrecision(1),
                    parameters.getParameterType(2), parameters.getPrecision(2)));
        }
        insert.close();
        List<String[]> stored = Rows.query(connection, "select b, t from kinds where b is not null order by b");
        assertArrayEquals(new String[] {"00FF", "1"}, stored.get(0));
        assertArrayEquals(new String[] {"10", "0"}, stored.get(1));
        Rows.query(connection, "delete from kinds");
    }

    /**
     * NaN and the infinities in the text a floating value reads as: a floating column stores
     * them as they are, so that they read back the same; an exact one cannot hold them (22003).
     */
    @Test
    void notFiniteValuesGoIntoFloatingColumnsOnly() throws DatabaseException {
        Rows.query(connection, "create table specials(id integer, d double precision, r real, f float, n decimal(5, 2))");
        String[] texts = {"NaN", "Infinity", "-Infinity"};
        for (int i = 0; i < texts.length; i++) {
            String text = texts[i];
            Rows.query(connection, "insert into specials(id, d, r, f) values (?, ?, ?, ?)", String.valueOf(i), text, text, text);
            assertArrayEquals(new String[] {text, text, text},
                    Rows.query(connection, "select d, r, f from specials where id = ?", String.valueOf(i)).get(0));
            IPreparedStatement decimal = connection.prepareStatement("insert into specials(id, n) values (9, ?)");
            assertEquals("22003", assertThrows(DatabaseException.class, () -> decimal.setParameter(1, text)).getSQLState());
            decimal.close();
        }
        assertEquals(texts.length, Rows.query(connection, "select * from specials").size());
        Rows.query(connection, "drop table specials");
    }

    @Test
    void statementWithoutRowsAnswersAnEmptyResult() throws DatabaseException {
        IPreparedStatement insert = connection.prepareStatement("insert into notes values (3, 'three', null)");
        assertEquals(0, insert.getMetaData().getColumnCount());
        IResultSet result = insert.executeQuery();
        assertEquals(0, result.getMetaData().getColumnCount());
        assertFalse(result.next());
        assertEquals(1, Rows.query(connection, "select * from notes where id = 3").size());

        IResultSet created = connection.prepareStatement("create table scratch(a integer)").executeQuery();
        assertFalse(created.next());
    }

    static Stream<Arguments> badParameters() {
        return Stream.of(
            Arguments.of("select * from wwplm310 where strc = ?", "three", "22018"),
            Arguments.of("select * from wwplm310 where strc = ?", "NaN", "22003"),
            Arguments.of("select * from yyord440 where odat = ?", "{d '2024-13-45'}", "22007"),
            Arguments.of("select * from yyord440 where odat = ?", "yesterday", "22007"),
            Arguments.of("select cast(? as date) from zzent171", "{d '2024-02-30'}", "22007"),
            Arguments.of("select * from wwplm310 where stre = ?", "{ts '2024-02-29 25:00:00'}", "22007"),
            // binary text is two hexadecimal digits a byte, ASCII ones
            Arguments.of("select * from kinds where b = ?", "0", "22018"),
            Arguments.of("select * from kinds where b = ?", "0x00", "22018"),
            Arguments.of("select * from kinds where b = ?", "\u0661\u0662", "22018"),
            Arguments.of("select * from kinds where t = ?", "2", "22003"),
            Arguments.of("select * from kinds where t = ?", "-Infinity", "22003"),
            Arguments.of("select * from kinds where t = ?", "maybe", "22018"),
            // the database would take array text for an array of one element
            Arguments.of("select * from kinds where a = ?", "[a, b]", "07006"),
            Arguments.of("select * from kinds where r = ?", "ROW (1)", "07006"));
    }

    @ParameterizedTest
    @MethodSource("badParameters")
    void badParameterTextFailsWithItsState(String sql, String value, String state) throws DatabaseException {
        IPreparedStatement statement = connection.prepareStatement(sql);
        DatabaseException e = assertThrows(DatabaseException.class, () -> statement.setParameter(1, value));
        assertEquals(state, e.getSQLState());
    }

    @Test
    void unsetParameterAndBadNumbersFail() throws DatabaseException {
        IPreparedStatement statement = connection.prepareStatement("select * from wwplm310 where strc = ?");
        assertEquals("07009", assertThrows(DatabaseException.class, () -> statement.setParameter(2, "1")).getSQLState());
        assertThrows(DatabaseException.class, statement::executeQuery);
        IResultSet result = connection.prepareStatement("select 1 from zzent171").executeQuery();
        assertEquals("07009", assertThrows(DatabaseException.class, () -> result.getRawData(2)).getSQLState());
        assertEquals("HY009", assertThrows(DatabaseException.class, () -> connection.prepareStatement(null)).getSQLState());
    }

    @Test
    void resultSetScrolls() throws DatabaseException {
        IResultSet result = connection.prepareStatement("select comp from zzent171 order by comp").executeQuery();
        assertTrue(result.absolute(3));
        assertEquals("300", result.getRawData(1));
        assertTrue(result.previous());
        assertEquals("200", result.getRawData(1));
        assertEquals("HY107", assertThrows(DatabaseException.class, () -> result.absolute(1L << 40)).getSQLState());
    }
}
