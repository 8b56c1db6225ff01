package com.orvex.qv.dbc.odbc;

import java.sql.Connection;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Timestamp;
import java.sql.Types;
import java.time.LocalDateTime;
import org.h2.tools.SimpleResultSet;

/**
 * The demonstration database's routines (demo-schema.sql names them). Each hands back its
 * output values as one row; a null input gives null outputs.
 */
public final class DemoRoutines {
    private DemoRoutines() {
    }

    /** qv_adjust: every value in and out (the number plus one, the amount doubled, ...). */
    public static ResultSet adjust(Connection connection, Integer number, Double amount, String text,
            Timestamp stamp) throws SQLException {
        SimpleResultSet row = columns();
        if (!describing(connection)) {
            row.addRow(number == null ? null : number + 1, amount == null ? null : amount * 2,
                    text == null ? null : text + "!", stamp == null ? null : Timestamp.valueOf(stamp.toLocalDateTime().plusDays(1)));
        }
        return row;
    }

    /** qv_describe: the values of item n (none for a null n). */
    public static ResultSet describe(Connection connection, Integer n) throws SQLException {
        SimpleResultSet row = columns();
        if (!describing(connection)) {
            if (n == null) {
                row.addRow(null, null, null, null);
            } else {
                row.addRow(n * 10, n / 4.0, "item " + n,
                        Timestamp.valueOf(LocalDateTime.of(2024, 2, 29, 13, 45, 30, 125_000_000).plusDays(n)));
            }
        }
        return row;
    }

    /** qv_repeat: the text repeated, as the return value. */
    public static String repeat(String text, Integer times) {
        return text == null || times == null ? null : text.repeat(Math.max(0, times));
    }

    /** qv_square: the number squared, as the return value (its one parameter in and out). */
    public static Integer square(Integer n) {
        return n == null ? null : n * n;
    }

    /** qv_answer: no inputs, one value handed back. */
    public static Integer answer() {
        return 42;
    }

    private static SimpleResultSet columns() {
        SimpleResultSet row = new SimpleResultSet();
        row.addColumn("number", Types.INTEGER, 10, 0);
        row.addColumn("amount", Types.DOUBLE, 17, 0);
        row.addColumn("text", Types.VARCHAR, 4000, 0);
        row.addColumn("stamp", Types.TIMESTAMP, 26, 6);
        return row;
    }

    /** The database asks for the row's columns only (while preparing the call): no row then. */
    private static boolean describing(Connection connection) throws SQLException {
        return connection.getMetaData().getURL().equals("jdbc:columnlist:connection");
    }
}
