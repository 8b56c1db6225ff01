package com.orvex.qv.dbc.odbc;

import java.sql.Connection;
import java.sql.DatabaseMetaData;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Procedure calls in ODBC's escape clause, {call name(arguments)} and {? = call name(arguments)},
 * as the client runs them: a routine takes its input parameters as arguments and hands back its
 * output values as one result row (the return value, then the output parameters, in their
 * order). Of the arguments, the first ones, as many as the routine has parameters, are its
 * inputs (an input/output parameter among them); the markers after them stand for its output
 * parameters and are not passed. So the statement's parameters are the call's inputs, numbered
 * in their order. Any other text passes unchanged.
 */
final class ProcedureCall {
    private ProcedureCall() {
    }

    static String translate(Connection connection, String sql) throws SQLException {
        List<String> tokens = Dialect.tokenize(sql);
        int i = next(tokens, 0);
        if (!is(tokens, i, "{")) {
            return sql;
        }
        i = next(tokens, i + 1);
        if (is(tokens, i, "?")) {
            i = next(tokens, i + 1);
            if (!is(tokens, i, "=")) {
                return sql;
            }
            i = next(tokens, i + 1);
        }
        if (!is(tokens, i, "call")) {
            return sql;
        }
        int at = next(tokens, i + 1);
        StringBuilder name = new StringBuilder();
        while (at < tokens.size() && !is(tokens, at, "(") && !is(tokens, at, "}")) {
            name.append(tokens.get(at));
            at++;
        }
        List<String> arguments = new ArrayList<>();
        if (is(tokens, at, "(")) {
            int depth = 0;
            StringBuilder argument = new StringBuilder();
            for (at = at + 1; at < tokens.size(); at++) {
                String token = tokens.get(at);
                if (token.equals(")") && depth == 0) {
                    break;
                }
                if (token.equals(",") && depth == 0) {
                    arguments.add(Dialect.trim(argument.toString()));
                    argument.setLength(0);
                    continue;
                }
                depth += token.equals("(") ? 1 : token.equals(")") ? -1 : 0;
                argument.append(token);
            }
            if (argument.length() > 0 || !arguments.isEmpty()) {
                arguments.add(Dialect.trim(argument.toString()));
            }
            at = next(tokens, at + 1);
        }
        if (!is(tokens, at, "}") || next(tokens, at + 1) != tokens.size()) {
            return sql;
        }
        String routine = Dialect.trim(name.toString());
        int inputs = inputCount(connection, routine);
        int passed = arguments.size();
        while (passed > inputs && arguments.get(passed - 1).equals("?")) {
            passed--;
        }
        return "CALL " + routine + "(" + String.join(", ", arguments.subList(0, passed)) + ")";
    }

    /** The routine's parameters; for a routine the database does not know, every argument. */
    private static int inputCount(Connection connection, String routine) throws SQLException {
        String bare = routine.startsWith("\"") ? routine.replace("\"", "") : routine.toLowerCase(Locale.ROOT);
        int dot = bare.lastIndexOf('.');
        String schema = dot < 0 ? null : bare.substring(0, dot);
        String name = bare.substring(dot + 1);
        DatabaseMetaData meta = connection.getMetaData();
        int inputs = -1;
        try (ResultSet columns = meta.getProcedureColumns(null, schema, name, null)) {
            while (columns.next()) {
                inputs = Math.max(inputs, 0);
                if (columns.getInt("COLUMN_TYPE") == DatabaseMetaData.procedureColumnIn) {
                    inputs++;
                }
            }
        }
        if (inputs < 0) {
            // a routine without parameters has no columns to list
            try (ResultSet procedures = meta.getProcedures(null, schema, name)) {
                inputs = procedures.next() ? 0 : Integer.MAX_VALUE;
            }
        }
        return inputs;
    }

    private static boolean is(List<String> tokens, int i, String word) {
        return i < tokens.size() && tokens.get(i).equalsIgnoreCase(word);
    }

    private static int next(List<String> tokens, int i) {
        while (i < tokens.size() && Dialect.isBlank(tokens.get(i))) {
            i++;
        }
        return i;
    }
}
