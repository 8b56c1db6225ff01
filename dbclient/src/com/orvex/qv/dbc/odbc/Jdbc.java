package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import java.sql.SQLException;
import java.util.Set;

/**
 * The one place where failures of JDBC (and of the adapter itself) become the client's
 * DatabaseException, so the driver always finds an SQLSTATE, a code and a message.
 */
final class Jdbc {
    private static final String GENERAL_ERROR = "HY000";

    private Jdbc() {
    }

    /** A JDBC call that answers a value. */
    interface Call<T> {
        T run() throws Exception;
    }

    /** A JDBC call that answers nothing. */
    interface Action {
        void run() throws Exception;
    }

    static <T> T call(Call<T> call) throws DatabaseException {
        try {
            return call.run();
        } catch (Exception e) {
            throw translate(e);
        }
    }

    static void run(Action action) throws DatabaseException {
        try {
            action.run();
        } catch (Exception e) {
            throw translate(e);
        }
    }

    /**
     * The ODBC state for a state of the database. The database reports some conditions in
     * variants of its own (a missing table as 42S02, 42S03 or 42S04, a syntax error as 42000
     * or 42001, each kind of constraint in a 23xxx state); applications test ODBC's states,
     * so a variant becomes the state ODBC defines for its condition. The database's own
     * error code and message stay with the exception.
     */
    static String odbcState(String state) {
        if (state == null || state.length() != 5) {
            return GENERAL_ERROR;
        }
        switch (state) {
            case "42S03":
            case "42S04":
                return "42S02";
            case "57014":
                return "HY008";
            default:
                break;
        }
        if (ODBC_STATES.contains(state)) {
            return state;
        }
        if (state.startsWith("42")) {
            return "42000";
        }
        if (state.startsWith("23")) {
            return "23000";
        }
        // the 90 class holds the database's own conditions, which ODBC knows only as general errors
        return state.startsWith("9") ? GENERAL_ERROR : state;
    }

    /** ODBC's states of the classes 23 and 42, into which the database's variants fall. */
    private static final Set<String> ODBC_STATES = Set.of(
            "23000", "42000", "42S01", "42S02", "42S11", "42S12", "42S21", "42S22");

    static DatabaseException translate(Exception e) {
        if (e instanceof DatabaseException) {
            return (DatabaseException) e;
        }
        String message = e.getMessage() == null ? e.getClass().getName() : e.getMessage();
        DatabaseException translated;
        if (e instanceof SQLException) {
            SQLException sql = (SQLException) e;
            translated = new DatabaseException(message, odbcState(sql.getSQLState()), sql.getErrorCode());
        } else {
            translated = new DatabaseException(message);
        }
        translated.initCause(e);
        return translated;
    }
}
