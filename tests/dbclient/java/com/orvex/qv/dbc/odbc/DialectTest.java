package com.orvex.qv.dbc.odbc;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.orvex.qv.dbc.base.database.DatabaseException;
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
            Arguments.of("select 1 from t where x = ?", "select 1 from t where x = ?"));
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

    @Test
    void tokensJoinBackToTheText() {
        String sql = "select a,'x''y' \"q\"\"r\" -- c\n/* d */ from t";
        assertEquals(sql, String.join("", Dialect.tokenize(sql)));
    }
}
