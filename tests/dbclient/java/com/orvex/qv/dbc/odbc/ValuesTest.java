package com.orvex.qv.dbc.odbc;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IConnection;
import com.orvex.qv.dbc.base.database.IPreparedStatement;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.base.database.IResultSetMetaData;
import java.util.List;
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
            Arguments.of("select time '10:11:12' from zzent171 where comp = 100", OdbcTypes.SQL_VARCHAR, "{t '10:11:12'}"),
            Arguments.of("select count(*) from zzent171", OdbcTypes.SQL_DOUBLE, "7"),
            Arguments.of("select cast(1.50 as decimal(5,2)) from zzent171 where comp = 100", OdbcTypes.SQL_DOUBLE, "1.50"),
            Arguments.of("select cast(7 as smallint) from zzent171 where comp = 100", OdbcTypes.SQL_SMALLINT, "7"),
            Arguments.of("select true from zzent171 where comp = 100", OdbcTypes.SQL_SMALLINT, "1"),
            // zeros kept in front of every part: a year below 1000, a fraction of a billionth
            Arguments.of("select timestamp '0099-03-04 05:06:07.000000001' from zzent171 where comp = 100",
                    OdbcTypes.SQL_TYPE_TIMESTAMP, "{ts '0099-03-04 05:06:07.000000001'}"),
            Arguments.of("select date '0009-01-02' from zzent171 where comp = 100", OdbcTypes.SQL_TYPE_DATE, "{d '0009-01-02'}"),
            Arguments.of("select x'00af10' from zzent171 where comp = 100", OdbcTypes.SQL_VARCHAR, "00AF10"));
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
            Arguments.of("select * from yyord440 where odat = ?", "{d '2024-13-45'}", "22007"),
            Arguments.of("select * from yyord440 where odat = ?", "yesterday", "22007"));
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
