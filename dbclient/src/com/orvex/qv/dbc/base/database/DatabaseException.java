package com.orvex.qv.dbc.base.database;

/**
 * Every failure of the database client: the message, the SQLSTATE and the database's own error code.
 */
public class DatabaseException extends Exception {
    private static final long serialVersionUID = 1L;
    private static final String GENERAL_ERROR = "HY000";

    private final String sqlState;
    private final int errorCode;

    public DatabaseException(String message, String sqlState, int errorCode) {
        super(message);
        this.sqlState = sqlState;
        this.errorCode = errorCode;
    }

    public DatabaseException(String message) {
        this(message, GENERAL_ERROR, 0);
    }

    public String getSQLState() {
        return sqlState;
    }

    public int getErrorCode() {
        return errorCode;
    }
}
