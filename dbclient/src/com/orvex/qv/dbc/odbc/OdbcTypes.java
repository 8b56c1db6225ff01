package com.orvex.qv.dbc.odbc;

import java.sql.Types;
import java.util.List;
import java.util.Locale;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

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
     * timestamps (with the fraction's digits), characters of the longest text for the rest (for a
     * time JDBC's precision, the length of hh:mm:ss and its fraction's digits). JDBC
     * databases may count integer precision in bits, which ODBC applications would take for
     * digits, and give an interval its leading precision and an array its element count, which
     * applications would take for the room its text needs. Decimals and big integers travel as
     * their exact digits, which may be more than a double's 15.
     */
    static int columnSize(int jdbcType, String typeName, int jdbcPrecision, int jdbcScale) {
        if (readsAsHex(jdbcType)) {
            // two hexadecimal digits a byte
            return clamp(2L * jdbcPrecision);
        }
        switch (jdbcType) {
            case Types.BIGINT:
                return 19;
            case Types.DECIMAL:
            case Types.NUMERIC:
                return Math.max(15, jdbcPrecision);
            case Types.ARRAY:
                return clamp(arrayTextSize(elementTypeName(typeName), jdbcPrecision));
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
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_SECOND:
                // whole days, or seconds and their fraction (SqlText): a sign, the leading digits
                return clamp(1L + jdbcPrecision + fractionSize(jdbcScale));
            default:
                return isInterval(typeName) ? clamp(intervalLiteralSize(typeName, jdbcPrecision, jdbcScale))
                        : jdbcPrecision;
        }
    }

    /**
     * COLUMN_SIZE of the type list: the largest size that the type's CREATE_PARAMS take, so
     * that an application can declare a column of it. A binary type's length counts bytes
     * there, an interval's its leading digits and an array's its elements, while their values
     * read as longer text.
     */
    static int largestSize(int jdbcType, String typeName, int jdbcPrecision) {
        return readsAsHex(jdbcType) || jdbcType == Types.ARRAY || isInterval(typeName) ? jdbcPrecision
                : columnSize(jdbcType, typeName, jdbcPrecision, 0);
    }

    private static final String INTERVAL = "INTERVAL ";

    /** The fields of an interval qualifier, each one step below the one before. */
    private static final List<String> INTERVAL_FIELDS = List.of("YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND");

    /** Whether a type code of the driver's stands for numbers. */
    static boolean isNumber(int odbcType) {
        return odbcType == SQL_INTEGER || odbcType == SQL_SMALLINT || odbcType == SQL_DOUBLE;
    }

    private static boolean isInterval(String typeName) {
        return typeName != null && typeName.regionMatches(true, 0, INTERVAL, 0, INTERVAL.length());
    }

    /** A point and the fraction's digits, or nothing. */
    private static long fractionSize(int scale) {
        return scale > 0 ? 1L + scale : 0;
    }

    /**
     * The longest text of an interval as the database writes it: INTERVAL '-99 23:59:59.999999'
     * DAY TO SECOND, a sign and the leading precision's digits, two digits and a separator for
     * every later field, the seconds' fraction. A qualifier that names no fields it knows takes
     * the largest size.
     */
    static long intervalLiteralSize(String typeName, int leadingPrecision, int fractionDigits) {
        String qualifier = typeName.substring(INTERVAL.length()).trim().toUpperCase(Locale.ROOT);
        String[] ends = qualifier.split(" TO ");
        int first = INTERVAL_FIELDS.indexOf(ends[0]);
        int last = ends.length == 2 ? INTERVAL_FIELDS.indexOf(ends[1]) : first;
        if (ends.length > 2 || first < 0 || last < first) {
            return Integer.MAX_VALUE;
        }
        long quoted = 1L + leadingPrecision + 3L * (last - first);
        if (INTERVAL_FIELDS.get(last).equals("SECOND")) {
            quoted += fractionSize(fractionDigits);
        }
        return "INTERVAL '".length() + quoted + "' ".length() + qualifier.length();
    }

    /** The element type of an array type's name (INTEGER ARRAY), or null where it names none. */
    private static String elementTypeName(String typeName) {
        String array = " ARRAY";
        return typeName != null && typeName.toUpperCase(Locale.ROOT).endsWith(array)
                ? typeName.substring(0, typeName.length() - array.length()).trim() : null;
    }

    /** [a, b, c]: brackets, each element's text, a comma and a space between two. */
    private static long arrayTextSize(String elementType, long count) {
        if (count <= 0) {
            return 2;
        }
        return 2 + count * elementTextSize(elementType) + 2 * (count - 1);
    }

    /** An element's type and the numbers after it: TIME(3), NUMERIC(5, 2), INTEGER ARRAY[2]. */
    private static final Pattern ELEMENT = Pattern.compile("(.+?)\\s*(?:\\((\\d+)(?:\\s*,\\s*(\\d+))?\\)|\\[(\\d+)\\])?");

    /** The largest cardinality the database gives an array declared without one. */
    private static final int LARGEST_CARDINALITY = 65536;

    /**
     * The longest text of one array element, as the database writes it inside an array (null
     * as "null"): known for numbers, text, truth values, dates, times, UUIDs, intervals and
     * arrays; any other type takes the largest size.
     */
    static long elementTextSize(String typeName) {
        if (typeName == null) {
            return Integer.MAX_VALUE;
        }
        Matcher element = ELEMENT.matcher(typeName.trim());
        if (!element.matches()) {
            return Integer.MAX_VALUE;
        }
        String name = element.group(1).toUpperCase(Locale.ROOT);
        Integer first = element.group(2) != null ? Integer.valueOf(element.group(2)) : null;
        long size;
        if (name.endsWith(" ARRAY")) {
            int count = element.group(4) != null ? Integer.parseInt(element.group(4)) : LARGEST_CARDINALITY;
            size = arrayTextSize(elementTypeName(name), count);
        } else if (isInterval(name)) {
            size = elementIntervalSize(typeName.trim().toUpperCase(Locale.ROOT));
        } else {
            size = scalarTextSize(name, first);
        }
        return Math.max(size, "null".length());
    }

    /** A field of an interval type's name and its precisions: DAY(5), SECOND(4, 3). */
    private static final Pattern INTERVAL_FIELD =
            Pattern.compile("(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND)(?:\\((\\d+)(?:\\s*,\\s*(\\d+))?\\))?");

    /**
     * INTERVAL DAY(5) TO SECOND(9): the leading field's precision after it, the fraction's after
     * SECOND; the database leaves out a precision that is its default, 2 and 6.
     */
    private static long elementIntervalSize(String typeName) {
        Matcher field = INTERVAL_FIELD.matcher(typeName);
        StringBuilder qualifier = new StringBuilder(INTERVAL);
        int leading = 2;
        int fraction = 6;
        for (boolean first = true; field.find(); first = false) {
            qualifier.append(first ? "" : " TO ").append(field.group(1));
            if (first && field.group(2) != null) {
                leading = Integer.parseInt(field.group(2));
            }
            String fractionDigits = first ? field.group(3) : field.group(2);
            if (fractionDigits != null) {
                fraction = Integer.parseInt(fractionDigits);
            }
        }
        return intervalLiteralSize(qualifier.toString(), leading, fraction);
    }

    /** By the type's name and the first number in brackets after it, its length, precision or fraction. */
    private static long scalarTextSize(String name, Integer first) {
        switch (name) {
            case "CHARACTER":
            case "CHARACTER VARYING":
            case "VARCHAR_IGNORECASE":
            case "CHARACTER LARGE OBJECT":
                return first != null ? first : Integer.MAX_VALUE;
            case "BOOLEAN":
                return "FALSE".length();
            case "TINYINT":
                return "-128".length();
            case "SMALLINT":
                return "-32768".length();
            case "INTEGER":
                return "-2147483648".length();
            case "BIGINT":
                return "-9223372036854775808".length();
            case "NUMERIC":
                // a sign, a point and a leading 0 around the digits
                return first != null ? first + 3L : Integer.MAX_VALUE;
            case "REAL":
                return 15;
            case "DOUBLE PRECISION":
                return 24;
            case "DATE":
                return "2024-02-29".length();
            case "TIME":
                return "13:45:30".length() + fractionSize(first != null ? first : 0);
            case "TIMESTAMP":
                return "2024-02-29 13:45:30".length() + fractionSize(first != null ? first : 6);
            case "UUID":
                return "12345678-1234-1234-1234-123456789abc".length();
            default:
                return Integer.MAX_VALUE;
        }
    }

    private static int clamp(long size) {
        return (int) Math.min(Integer.MAX_VALUE, size);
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
     * as (SqlText), never less than the database says, but for an array, whose display size
     * the database gives as the largest there is: its elements bound its text.
     */
    static int displaySize(int jdbcType, String typeName, int jdbcPrecision, int jdbcScale, int jdbcDisplaySize) {
        int size = columnSize(jdbcType, typeName, jdbcPrecision, jdbcScale);
        if (jdbcType == Types.ARRAY) {
            return size;
        }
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
