package com.orvex.qv.dbc.odbc;

import java.sql.Types;

/**
 * JDBC types in the driver's terms. The driver converts only eight ODBC SQL types
 * (INTEGER, SMALLINT, DOUBLE, VARCHAR, TYPE_DATE, TYPE_TIMESTAMP, INTERVAL_DAY,
 * INTERVAL_SECOND), so every JDBC type is reported as the nearest of them; a type
 * without a numeric or date-time counterpart travels as VARCHAR text.
 */
final class OdbcTypes {
    static final int SQL_INTEGER = 4;
    static final int SQL_SMALLINT = 5;
    static final int SQL_DOUBLE = 8;
    static final int SQL_DATETIME = 9;
    static final int SQL_INTERVAL = 10;
    static final int SQL_VARCHAR = 12;
    static final int SQL_TYPE_DATE = 91;
    static final int SQL_TYPE_TIME = 92;
    static final int SQL_TYPE_TIMESTAMP = 93;
    static final int SQL_INTERVAL_DAY = 103;
    static final int SQL_INTERVAL_SECOND = 106;

    private OdbcTypes() {
    }

    /** The ODBC SQL type of a JDBC type; intervals are told apart by the type name. */
    static int sqlType(int jdbcType, String typeName) {
        switch (jdbcType) {
            case Types.BIT:
            case Types.BOOLEAN:
            case Types.TINYINT:
            case Types.SMALLINT:
                return SQL_SMALLINT;
            case Types.INTEGER:
                return SQL_INTEGER;
            case Types.BIGINT:
            case Types.DECIMAL:
            case Types.NUMERIC:
            case Types.REAL:
            case Types.FLOAT:
            case Types.DOUBLE:
                return SQL_DOUBLE;
            case Types.DATE:
                return SQL_TYPE_DATE;
            case Types.TIMESTAMP:
            case Types.TIMESTAMP_WITH_TIMEZONE:
                return SQL_TYPE_TIMESTAMP;
            default:
                if ("INTERVAL DAY".equalsIgnoreCase(typeName)) {
                    return SQL_INTERVAL_DAY;
                }
                if ("INTERVAL SECOND".equalsIgnoreCase(typeName)) {
                    return SQL_INTERVAL_SECOND;
                }
                return SQL_VARCHAR;
        }
    }

    /**
     * The ODBC column size: digits for numbers, characters of the text form for dates and
     * timestamps (with the fraction's digits), characters of the text for the rest (for a
     * time JDBC's precision, the length of hh:mm:ss and its fraction's digits). JDBC
     * databases may count integer precision in bits, which ODBC applications would take for
     * digits. Decimals and big integers travel as their exact digits, which may be more than
     * a double's 15.
     */
    static int columnSize(int jdbcType, String typeName, int jdbcPrecision) {
        if (readsAsHex(jdbcType)) {
            // two hexadecimal digits a byte
            return (int) Math.min(Integer.MAX_VALUE, 2L * jdbcPrecision);
        }
        switch (jdbcType) {
            case Types.BIGINT:
                return 19;
            case Types.DECIMAL:
            case Types.NUMERIC:
                return Math.max(15, jdbcPrecision);
            default:
                break;
        }
        switch (sqlType(jdbcType, typeName)) {
            case SQL_SMALLINT:
                return 5;
            case SQL_INTEGER:
                return 10;
            case SQL_DOUBLE:
                return 15;
            case SQL_TYPE_DATE:
                return 10;
            case SQL_TYPE_TIMESTAMP:
                // 19 characters, then a point and the fraction's digits: applications
                // (pyodbc among them) keep only the fraction that the size leaves room for
                return Math.max(19, jdbcPrecision);
            default:
                return jdbcPrecision;
        }
    }

    /**
     * COLUMN_SIZE of the type list: the largest size that the type's CREATE_PARAMS take, so
     * that an application can declare a column of it. A binary type's length counts bytes
     * there, while its values read as two hexadecimal digits a byte.
     */
    static int largestSize(int jdbcType, String typeName, int jdbcPrecision) {
        return readsAsHex(jdbcType) ? jdbcPrecision : columnSize(jdbcType, typeName, jdbcPrecision);
    }

    /** The types whose values the database keeps as bytes, which read as hexadecimal digits. */
    static boolean readsAsHex(int jdbcType) {
        switch (jdbcType) {
            case Types.BINARY:
            case Types.VARBINARY:
            case Types.LONGVARBINARY:
            case Types.BLOB:
            case Types.JAVA_OBJECT:
                return true;
            default:
                return false;
        }
    }

    /**
     * Whether the database takes LIKE on a value of the type: text, and the types it compares
     * as their text (ENUM, JSON); on any other type LIKE fails however the pattern reads.
     */
    static boolean takesLike(int jdbcType, String typeName) {
        switch (jdbcType) {
            case Types.CHAR:
            case Types.VARCHAR:
            case Types.LONGVARCHAR:
            case Types.NCHAR:
            case Types.NVARCHAR:
            case Types.LONGNVARCHAR:
            case Types.CLOB:
            case Types.NCLOB:
                return true;
            default:
                return "ENUM".equalsIgnoreCase(typeName) || "JSON".equalsIgnoreCase(typeName);
        }
    }

    /**
     * How closely a JDBC type stands for the ODBC type it is described as: 0 the database's
     * own type of that kind, 1 another of the same kind (a narrower number, fixed or long text,
     * a timestamp with its zone), 2 a type described down to it (truth values as small
     * integers, big integers and decimals as doubles, binary, UUID, times, intervals and the
     * rest as text). The type list gives the closest first, and applications take the first.
     */
    static int closeness(int jdbcType) {
        switch (jdbcType) {
            case Types.INTEGER:
            case Types.SMALLINT:
            case Types.DOUBLE:
            case Types.FLOAT:
            case Types.VARCHAR:
            case Types.NVARCHAR:
            case Types.DATE:
            case Types.TIMESTAMP:
                return 0;
            case Types.TINYINT:
            case Types.REAL:
            case Types.CHAR:
            case Types.NCHAR:
            case Types.LONGVARCHAR:
            case Types.LONGNVARCHAR:
            case Types.CLOB:
            case Types.NCLOB:
            case Types.TIMESTAMP_WITH_TIMEZONE:
                return 1;
            default:
                return 2;
        }
    }

    /**
     * The ODBC display size: characters of the longest text a value of the column is given
     * as (SqlText), never less than the database says.
     */
    static int displaySize(int jdbcType, String typeName, int jdbcPrecision, int jdbcDisplaySize) {
        int size = columnSize(jdbcType, typeName, jdbcPrecision);
        int display;
        switch (jdbcType) {
            case Types.REAL:
                display = 15;
                break;
            case Types.FLOAT:
            case Types.DOUBLE:
                display = 24;
                break;
            case Types.BIGINT:
                display = 20;
                break;
            case Types.DECIMAL:
            case Types.NUMERIC:
                display = (int) Math.min(Integer.MAX_VALUE, jdbcPrecision + 3L);  // sign, point, a leading 0
                break;
            default:
                switch (sqlType(jdbcType, typeName)) {
                    case SQL_SMALLINT:
                        display = 6;
                        break;
                    case SQL_INTEGER:
                        display = 11;
                        break;
                    case SQL_DOUBLE:
                        display = 24;
                        break;
                    default:
                        display = size;
                }
        }
        return Math.max(display, jdbcDisplaySize);
    }

    /**
     * A type code as an application of the given ODBC version (SQL_ATTR_ODBC_VERSION: 2, 3,
     * 380) knows it: ODBC 2 has codes of its own for dates, times and timestamps (SQL_DATE 9,
     * SQL_TIME 10, SQL_TIMESTAMP 11), and its applications read catalogs with them.
     */
    static int forVersion(int sqlType, int odbcVersion) {
        if (odbcVersion != 2) {
            return sqlType;
        }
        switch (sqlType) {
            case SQL_TYPE_DATE:
                return 9;
            case SQL_TYPE_TIME:
                return 10;
            case SQL_TYPE_TIMESTAMP:
                return 11;
            default:
                return sqlType;
        }
    }

    /**
     * SQL_DATA_TYPE of the ODBC catalogs: the type without its date-time or interval subcode.
     * ODBC 2 has no such subcodes: its date-time codes stand as they are.
     */
    static int verboseType(int sqlType) {
        switch (sqlType) {
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIMESTAMP:
                return SQL_DATETIME;
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_SECOND:
                return SQL_INTERVAL;
            default:
                return sqlType;
        }
    }

    /**
     * SQL_DATETIME_SUB of the ODBC catalogs (SQL_CODE_DATE, SQL_CODE_TIMESTAMP, SQL_CODE_DAY,
     * SQL_CODE_SECOND), or null, as for ODBC 2's date-time codes, which need none.
     */
    static Integer datetimeSubcode(int sqlType) {
        switch (sqlType) {
            case SQL_TYPE_DATE:
                return 1;
            case SQL_TYPE_TIMESTAMP:
            case SQL_INTERVAL_DAY:
                return 3;
            case SQL_INTERVAL_SECOND:
                return 6;
            default:
                return null;
        }
    }
}
