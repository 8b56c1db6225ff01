package com.orvex.qv.dbc.odbc;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IConnection;
import com.orvex.qv.dbc.base.database.IStatement;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

class DialectTest {
    private static final String TEXT = "(SELECT qv_t.qv_body FROM qv_text qv_t WHERE qv_t.qv_number = (";
    private static final String ENUM = "(SELECT qv_e.qv_description FROM qv_enum qv_e WHERE qv_e.qv_column = ";

    static Stream<Arguments> rewrites() {
        return Stream.of(
            Arguments.of("select * from t as set with 10 rows", "select * from t FETCH FIRST 10 ROWS ONLY"),
            Arguments.of("select * from t AS  SET\nWITH 5 ROWS", "select * from t FETCH FIRST 5 ROWS ONLY"),
            Arguments.of("select a as set from t", "select a as set from t"),
            Arguments.of("select user from k where user='demo'", "select \"user\" from k where \"user\"='demo'"),
            Arguments.of("select k.USER as U from k", "select k.\"user\" as U from k"),
            Arguments.of("select username, current_user from k", "select username, current_user from k"),
            Arguments.of("select text_content(txta),txta from z",
                    "select " + TEXT + "txta)) AS \"text_content(txta)\",txta from z"),
            Arguments.of("select TEXT_CONTENT ( z.txta ) from z",
                    "select " + TEXT + " z.txta )) AS \"TEXT_CONTENT ( z.txta )\" from z"),
            Arguments.of("select enum_description(utyp) as E from k",
                    "select " + ENUM + "'utyp' AND qv_e.qv_value = (utyp)) as E from k"),
            Arguments.of("select enum_description(k.UICO) from k",
                    "select " + ENUM + "'uico' AND qv_e.qv_value = (k.UICO)) AS \"enum_description(k.UICO)\" from k"),
            Arguments.of("select text_content(enum_description(utyp)) from k",
                    "select " + TEXT + ENUM + "'utyp' AND qv_e.qv_value = (utyp)))) AS \"text_content(enum_description(utyp))\" from k"),
            Arguments.of("select a from k where enum_description(utyp) = 'x' order by text_content(t), a",
                    "select a from k where " + ENUM + "'utyp' AND qv_e.qv_value = (utyp)) = 'x' order by " + TEXT + "t)), a"),
            Arguments.of("select (select text_content(t) from k) from z",
                    "select (select " + TEXT + "t)) AS \"text_content(t)\" from k) from z"),
            Arguments.of("select 1 from t where x = ?", "select 1 from t where x = ?"),
            Arguments.of("select\u00A01", "select 1"),
            Arguments.of("\u3000select\u2028a,\u2007b\u2029from\u1680t\u202F", " select a, b from t "),
            Arguments.of("select\t\n\r 1\u000B\f\u001C\u001F\u205F\u200Afrom t", "select\t\n\r 1      from t"),
            Arguments.of("select * from t as\u00A0set\u3000with\u202F10\u2007rows", "select * from t FETCH FIRST 10 ROWS ONLY"),
            Arguments.of("select\u00A0user\u00A0from k", "select \"user\" from k"),
            Arguments.of("select text_content(\u00A0txta)\u3000from z",
                    "select " + TEXT + " txta)) AS \"text_content(\u00A0txta)\" from z"));
    }

    @ParameterizedTest
    @MethodSource("rewrites")
    void rewritesDialectPieces(String sql, String expected) throws DatabaseException {
        assertEquals(expected, Dialect.rewrite(sql));
    }

    /** Literals, quoted names and comments are data: nothing in them is rewritten. */
    @ParameterizedTest
    @ValueSource(strings = {
        "select 'user' from t",
        "select 'it''s the user, as set with 10 rows' from t",
        "select \"user\" from t",
        "select 'text_content(x)', 'enum_description(y)' from t",
        "select 1 from t -- user as set with 3 rows\n",
        "select /* user */ 1 from t",
        "select 'unclosed user",
        "select '\u00A0', \"\u3000\", $$\u2028$$ /* \u2007 */ -- \u202F\n",
        "select 1 // \u00A0",
    })
    void leavesQuotedTextAlone(String sql) throws DatabaseException {
        assertEquals(sql, Dialect.rewrite(sql));
    }

    @ParameterizedTest
    @ValueSource(strings = {"select enum_description(1 + 2) from t", "select enum_description() from t",
        "select text_content(txta from z"})
    void refusesMalformedCalls(String sql) {
        DatabaseException e = assertThrows(DatabaseException.class, () -> Dialect.rewrite(sql));
        assertEquals("42000", e.getSQLState());
    }

    /**
     * Every blank, no-break and other Unicode spaces among them, separates words as a space
     * does, and reaches the database as a blank it reads: a space unless it is one of the
     * ASCII blanks that the database reads itself.
     */
    @Test
    void everyBlankSeparatesWords() throws DatabaseException {
        int blanks = 0;
        for (int code = 0; code <= 0xFFFF; code++) {
            char c = (char) code;
            if (!Character.isWhitespace(c) && !Character.isSpaceChar(c)) {
                continue;
            }
            blanks++;
            String name = String.format("U+%04X", code);
            String pair = "" + c + c;
            assertEquals(List.of("a", pair, "b", pair, "?"), Dialect.tokenize("a" + pair + "b" + pair + "?"), name);
            String plain = "\t\n\r ".indexOf(c) < 0 ? "  " : pair;
            assertEquals("a" + plain + "b", Dialect.rewrite("a" + pair + "b"), name);
        }
        assertEquals(28, blanks);
    }

    /**
     * The client's words are separated by the blanks the driver reads (its list in
     * StatementText.cpp, named by the system property qvdbc.test.statementText), and those are
     * Java's white space and space characters.
     */
    @Test
    void blanksAreTheDriversAndJavasBlanks() throws IOException {
        String source = System.getProperty("qvdbc.test.statementText");
        assertNotNull(source, "the system property qvdbc.test.statementText names the driver's StatementText.cpp");
        Matcher list = Pattern.compile("blankCharacters\\[\\] = \\{([^}]*)\\}").matcher(Files.readString(Path.of(source)));
        assertTrue(list.find(), "no list blankCharacters[] = {...} in " + source);
        Set<Integer> driver = new TreeSet<>();
        Matcher code = Pattern.compile("0x([0-9A-Fa-f]{4})").matcher(list.group(1));
        while (code.find()) {
            driver.add(Integer.parseInt(code.group(1), 16));
        }
        List<String> disagreements = new ArrayList<>();
        for (int c = 0; c <= 0xFFFF; c++) {
            boolean java = Character.isWhitespace(c) || Character.isSpaceChar(c);
            List<String> tokens = Dialect.tokenize("a" + (char) c + "b");
            boolean client = tokens.size() == 3 && Dialect.isBlank(tokens.get(1));
            if (client != java || driver.contains(c) != java) {
                disagreements.add(String.format("U+%04X java %b client %b driver %b", c, java, client, driver.contains(c)));
            }
        }
        assertEquals(List.of(), disagreements);
    }

    static Stream<Arguments> runs() {
        return Stream.of(
            Arguments.of("a no-break space, prepared", true, "select\u00A01", "1", null),
            Arguments.of("a no-break space, direct", false, "select\u00A01", "1", null),
            Arguments.of("spaces and separators around the words", true, "\u3000select\u20281\u205F+\u20071\u2029", "2", null),
            Arguments.of("a quoted no-break space stays", true, "select\u00A0'\u00A0'", "\u00A0", null),
            Arguments.of("a wrong text, prepared", true, "select\u00A0from", null, "42000"),
            Arguments.of("a wrong text, direct", false, "select\u3000from", null, "42000"));
    }

    /**
     * Texts with blanks the embedded database would never get past (it spins for ever on a
     * no-break space) run or fail at once, prepared or run directly. Each on a connection of
     * its own, so that a statement that never answers fails only its own case.
     */
    @ParameterizedTest(name = "{0}")
    @MethodSource("runs")
    void unicodeBlanksRunThroughTheStandIn(String name, boolean prepared, String sql, String value, String state) {
        assertTimeoutPreemptively(Duration.ofSeconds(30), () -> {
            IConnection own = Rows.demo();
            try {
                if (state != null) {
                    DatabaseException e = assertThrows(DatabaseException.class, () -> run(own, prepared, sql));
                    assertEquals(state, e.getSQLState(), e.getMessage());
                } else {
                    assertEquals(value, run(own, prepared, sql));
                }
            } finally {
                own.close();
            }
        });
    }

    /** The first value of the text's one row. */
    private static String run(IConnection connection, boolean prepared, String sql) throws DatabaseException {
        if (prepared) {
            return Rows.query(connection, sql).get(0)[0];
        }
        IStatement statement = connection.createStatement();
        try {
            return Rows.read(statement.executeQuery(sql)).get(0)[0];
        } finally {
            statement.close();
        }
    }

    @Test
    void tokensJoinBackToTheText() {
        String sql = "select a,'x''y' \"q\"\"r\" -- c\n/* d */ from t";
        assertEquals(sql, String.join("", Dialect.tokenize(sql)));
    }
}
