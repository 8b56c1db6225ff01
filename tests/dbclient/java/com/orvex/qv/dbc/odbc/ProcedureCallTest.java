package com.orvex.qv.dbc.odbc;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IConnection;
import com.orvex.qv.dbc.base.database.IPreparedStatement;
import java.sql.Connection;
import java.time.Duration;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Procedure calls on the demo database's routines: the inputs are the parameters, the outputs one row. */
class ProcedureCallTest extends OnDemoDatabase {
    static Stream<Arguments> calls() {
        return Stream.of(
            Arguments.of("output markers after the input are not passed", "{call qv_describe(?, ?, ?, ?, ?)}",
                    new String[] {"3"}, new String[] {"30", "0.75", "item 3"}),
            Arguments.of("inputs only", "{CALL qv_describe(?)}", new String[] {"2"}, new String[] {"20", "0.5", "item 2"}),
            Arguments.of("every parameter in and out", "{ call qv_adjust(?,?,?,?) }",
                    new String[] {"41", "1.25", "abc", null}, new String[] {"42", "2.5", "abc!"}),
            Arguments.of("a routine named with its schema", "{call public.qv_describe(?, ?)}", new String[] {"1"},
                    new String[] {"10"}),
            Arguments.of("the return value", "{? = call qv_repeat(?, ?)}", new String[] {"ab", "3"}, new String[] {"ababab"}),
            Arguments.of("blanks around the return value", "{ ?=call qv_repeat(?, ?)}", new String[] {"x", "2"}, new String[] {"xx"}),
            Arguments.of("a literal argument holding a comma", "{call qv_repeat('x,y', ?)}", new String[] {"2"},
                    new String[] {"x,yx,y"}),
            Arguments.of("a $$ text holding a comma", "{call qv_repeat($$x,y$$, ?)}", new String[] {"2"},
                    new String[] {"x,yx,y"}),
            Arguments.of("nested comments holding commas", "{call qv_repeat(/* a /* , */ , */ 'x', ?)}",
                    new String[] {"3"}, new String[] {"xxx"}),
            Arguments.of("a // comment after the brace", "{? = call qv_repeat(?, ?)} // ?", new String[] {"ab", "2"},
                    new String[] {"abab"}),
            Arguments.of("a no-break space after the brace", "{? = call qv_repeat(?, ?)}\u00A0", new String[] {"ab", "2"},
                    new String[] {"abab"}),
            Arguments.of("Unicode blanks around every word",
                    "\u3000{\u2028?\u2029=\u1680call\u2000qv_repeat\u205F(\u2007?\u202F,\u00A0?\u200A)\u001F}\u000B\u00A0",
                    new String[] {"x", "3"}, new String[] {"xxx"}),
            Arguments.of("output markers between no-break spaces", "{call qv_describe(?,\u00A0?\u00A0,\u2007?)}",
                    new String[] {"3"}, new String[] {"30", "0.75", "item 3"}));
    }

    /**
     * Each on a connection of its own, within a time: the embedded database spins for ever on
     * a blank it does not know, which would keep the connection.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("calls")
    void callTakesItsInputsAndAnswersOneRow(String name, String sql, String[] inputs, String[] firstValues) {
        assertTimeoutPreemptively(Duration.ofSeconds(30), () -> {
            IConnection own = Rows.demo();
            try {
                IPreparedStatement statement = own.prepareStatement(sql);
                try {
                    assertEquals(inputs.length, statement.getParameterMetaData().getParameterCount());
                } finally {
                    statement.close();
                }
                List<String[]> rows = Rows.query(own, sql, inputs);
                assertEquals(1, rows.size());
                String[] first = new String[firstValues.length];
                System.arraycopy(rows.get(0), 0, first, 0, first.length);
                assertArrayEquals(firstValues, first);
            } finally {
                own.close();
            }
        });
    }

    static Stream<Arguments> translations() {
        return Stream.of(
            Arguments.of("{call\u00A0qv_describe(?,\u00A0?\u00A0,\u2007?)}\u3000", "CALL qv_describe(?)"),
            Arguments.of("{?\u202F=\u2028call qv_repeat\u202F(\u00A0?\u00A0,\u2029?)}\u2028", "CALL qv_repeat(?, ?)"),
            Arguments.of("{call qv_repeat('\u00A0', cast(?\u3000as int))}", "CALL qv_repeat('\u00A0', cast(?\u3000as int))"),
            Arguments.of("{call qv_describe(?)}\u00A0x", "{call qv_describe(?)}\u00A0x"));
    }

    /**
     * Unicode blanks separate the words of a call as spaces do, and the name and each argument
     * lose those at their ends; the blanks inside an argument are left to the dialect.
     */
    @ParameterizedTest
    @MethodSource("translations")
    void callTextsWithUnicodeBlanks(String sql, String translated) throws Exception {
        try (Connection jdbc = DemoDatabase.open("", null, null)) {
            assertEquals(translated, ProcedureCall.translate(jdbc, sql));
        }
    }

    @Test
    void nullInputGivesNullOutputs() throws DatabaseException {
        assertArrayEquals(new String[] {null, null, null, null},
                Rows.query(connection, "{call qv_describe(?, ?, ?, ?, ?)}", (String) null).get(0));
    }

    @Test
    void unknownRoutineIsTheDatabasesError() {
        DatabaseException failure = assertThrows(DatabaseException.class,
                () -> Rows.query(connection, "{call qv_missing(?, ?)}", "1", "2"));
        assertTrue(failure.getMessage().toLowerCase().contains("qv_missing"), failure.getMessage());
    }
}
