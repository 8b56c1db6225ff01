package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import java.sql.SQLException;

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

    static DatabaseException translate(Exception e) {
        if (e instanceof DatabaseException) {
            return (DatabaseException) e;
        }
        String message = e.getMessage() == null ? e.getClass().getName() : e.getMessage();
        DatabaseException translated;
        if (e instanceof SQLException) {
            SQLException sql = (SQLException) e;
            String state = sql.getSQLState() == null ? GENERAL_ERROR : sql.getSQLState();
            translated = new DatabaseException(message, state, sql.getErrorCode());
        } else {
            translated = new DatabaseException(message);
        }
        translated.initCause(e);
        return translated;
    }
}
