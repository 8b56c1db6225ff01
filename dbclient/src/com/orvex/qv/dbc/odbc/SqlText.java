package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import java.math.BigDecimal;
import java.math.MathContext;
import java.math.RoundingMode;
import java.nio.charset.StandardCharsets;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Types;
import java.time.Duration;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.OffsetDateTime;
import java.time.ZoneId;
import java.time.format.DateTimeParseException;
import java.util.Locale;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Values cross to the driver as text: exact numbers as plain decimals, floating numbers in
 * their shortest form (with an exponent beyond the plain range), dates and timestamps as ODBC
 * escape literals ({d 'yyyy-mm-dd'}, {ts 'yyyy-mm-dd hh:mm:ss[.fffffffff]'}), times, which are
 * described as text, in ODBC's text form (hh:mm:ss[.fff]), day intervals as whole days, second
 * intervals as seconds with their fraction (90.5), binary values (and UUIDs and Java objects,
 * which the database keeps as bytes) as two hexadecimal digits a byte, truth values as 1 and 0,
 * a timestamp with a time zone as the local date and time of that instant in the time zone of
 * the process, SQL NULL as null. Parameter text in the same forms is turned back into a value
 * of the parameter's type and bound, never spliced into SQL, so a value read and written back
 * is the value it was; an escape literal is a date or time whatever the parameter's type.
 */
final class SqlText {
    private static final Pattern ESCAPE = Pattern.compile("\\{\\s*(d|t|ts)\\s*'([^']*)'\\s*}", Pattern.CASE_INSENSITIVE);

    private static final char[] HEX_DIGITS = "0123456789ABCDEF".toCharArray();

    private SqlText() {
    }

    /** The text of one column of the current row. */
    static String read(ResultSet rows, int column, int jdbcType, String typeName) throws SQLException {
        switch (jdbcType) {
            case Types.DATE:
                return dateLiteral(rows.getObject(column, LocalDate.class));
            case Types.TIME:
                return timeText(rows.getObject(column, LocalTime.class));
            case Types.TIMESTAMP:
                return timestampLiteral(rows.getObject(column, LocalDateTime.class));
            case Types.TIMESTAMP_WITH_TIMEZONE: {
                // the instant, not the wall clock of the offset it was stored with, which a
                // parameter could not give back
                OffsetDateTime value = rows.getObject(column, OffsetDateTime.class);
                return value == null ? null : timestampLiteral(value.atZoneSameInstant(ZoneId.systemDefault()).toLocalDateTime());
            }
            case Types.BIT:
            case Types.BOOLEAN: {
                boolean value = rows.getBoolean(column);
                return rows.wasNull() ? null : value ? "1" : "0";
            }
            case Types.DECIMAL:
            case Types.NUMERIC: {
                BigDecimal value = rows.getBigDecimal(column);
                return value == null ? null : value.toPlainString();
            }
            case Types.REAL: {
                float value = rows.getFloat(column);
                return rows.wasNull() ? null : decimal(value, true);
            }
            case Types.FLOAT:
            case Types.DOUBLE: {
                double value = rows.getDouble(column);
                return rows.wasNull() ? null : decimal(value, false);
            }
            case Types.BINARY:
            case Types.VARBINARY:
            case Types.LONGVARBINARY:
            case Types.BLOB:
            case Types.JAVA_OBJECT:
                return hex(rows.getBytes(column));
            default:
                switch (OdbcTypes.sqlType(jdbcType, typeName)) {
                    case OdbcTypes.SQL_INTERVAL_DAY:
                        return intervalDays(rows.getObject(column, Duration.class));
                    case OdbcTypes.SQL_INTERVAL_SECOND:
                        return intervalSeconds(rows.getObject(column, Duration.class));
                    default:
                        return rows.getString(column);
                }
        }
    }

    /**
     * Binds parameter text as a value of the parameter's type, the inverse of {@link #read}: the
     * database's own conversion from a character string would take the text of a binary value
     * for its characters' bytes, a JSON text for a JSON string and a truth value's 1 for a
     * string that does not compare with it. The type's name tells apart the types that JDBC
     * names alike (UUID, JSON, rows); it may be null.
     */
    static void bind(PreparedStatement statement, int parameter, int jdbcType, String typeName, String text)
            throws SQLException, DatabaseException {
        if (text == null) {
            statement.setNull(parameter, jdbcType);
            return;
        }
        switch (jdbcType) {
            case Types.TINYINT:
            case Types.SMALLINT:
            case Types.INTEGER:
            case Types.BIGINT:
            case Types.DECIMAL:
            case Types.NUMERIC:
            case Types.REAL:
            case Types.FLOAT:
            case Types.DOUBLE:
                Double notFinite = notFinite(text);
                if (text.isBlank()) {
                    statement.setNull(parameter, jdbcType);
                } else if (notFinite != null) {
                    bindNotFinite(statement, parameter, jdbcType, typeName, text, notFinite);
                } else {
                    statement.setBigDecimal(parameter, number(text));
                }
                return;
            case Types.BIT:
            case Types.BOOLEAN:
                statement.setBoolean(parameter, truth(text));
                return;
            case Types.DATE:
                statement.setObject(parameter, dateTime(text).toLocalDate());
                return;
            case Types.TIME:
                statement.setObject(parameter, time(text));
                return;
            case Types.TIMESTAMP:
                statement.setObject(parameter, dateTime(text));
                return;
            case Types.TIMESTAMP_WITH_TIMEZONE:
                // in the zone a read gives it in, so the same text is the same instant
                statement.setObject(parameter, dateTime(text).atZone(ZoneId.systemDefault()).toOffsetDateTime());
                return;
            case Types.CHAR:
            case Types.VARCHAR:
            case Types.LONGVARCHAR:
            case Types.NCHAR:
            case Types.NVARCHAR:
            case Types.CLOB:
                // text as text; a literal as the date or time it names, in its plain form
                statement.setString(parameter, escapedValue(text) != null ? unescape(text) : text);
                return;
            case Types.ARRAY:
                throw notFromText(typeName);
            default:
                break;
        }
        if ("UUID".equalsIgnoreCase(typeName)) {
            // the database reads both the hexadecimal a read gives and the usual form with hyphens
            statement.setString(parameter, text.trim());
        } else if (OdbcTypes.readsAsHex(jdbcType)) {
            statement.setBytes(parameter, unhex(text));
        } else if ("JSON".equalsIgnoreCase(typeName)) {
            // bytes are parsed as JSON text, where a character string would become a JSON string
            statement.setBytes(parameter, text.getBytes(StandardCharsets.UTF_8));
        } else if (typeName != null && typeName.regionMatches(true, 0, "ROW(", 0, 4)) {
            throw notFromText(typeName);
        } else {
            Object value = escapedValue(text);
            if (value != null) {
                statement.setObject(parameter, value);
            } else {
                statement.setString(parameter, text);
            }
        }
    }

    /**
     * A truth value: 1 or 0 as a read gives it and as numbers are sent, or the database's
     * words for true and false. A number other than 0 and 1 is out of range, as ODBC has it.
     */
    static boolean truth(String text) throws DatabaseException {
        String value = text.trim();
        if ("1".equals(value) || "true".equalsIgnoreCase(value)) {
            return true;
        }
        if ("0".equals(value) || "false".equalsIgnoreCase(value)) {
            return false;
        }
        // NaN and the infinities are numbers too, none of them 0 or 1.
        if (notFinite(value) != null) {
            throw truthOutOfRange(text);
        }
        BigDecimal number;
        try {
            number = new BigDecimal(value);
        } catch (NumberFormatException e) {
            throw new DatabaseException("Not a truth value: " + text, "22018", 0);
        }
        if (number.signum() == 0) {
            return false;
        }
        if (number.compareTo(BigDecimal.ONE) == 0) {
            return true;
        }
        throw truthOutOfRange(text);
    }

    private static DatabaseException truthOutOfRange(String text) {
        return new DatabaseException("Numeric value out of range for a truth value: " + text, "22003", 0);
    }

    /** Two hexadecimal digits a byte, in either case, and nothing else. */
    static byte[] unhex(String text) throws DatabaseException {
        int length = text.length();
        if (length % 2 != 0) {
            throw notHex(text);
        }
        byte[] bytes = new byte[length / 2];
        for (int i = 0; i < bytes.length; i++) {
            int high = hexDigit(text.charAt(2 * i));
            int low = hexDigit(text.charAt(2 * i + 1));
            if (high < 0 || low < 0) {
                throw notHex(text);
            }
            bytes[i] = (byte) (high << 4 | low);
        }
        return bytes;
    }

    /** ASCII digits only: Character.digit would take other scripts' digits too. */
    private static int hexDigit(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    }

    private static DatabaseException notHex(String text) {
        String shown = text.length() > 40 ? text.substring(0, 40) + "..." : text;
        return new DatabaseException("Not hexadecimal: a binary value is written as two hexadecimal digits "
                + "a byte, not " + shown, "22018", 0);
    }

    private static DatabaseException notFromText(String typeName) {
        return new DatabaseException("A value of type " + typeName + " cannot be sent as text", "07006", 0);
    }

    /**
     * The date, time or timestamp an escape literal names, as the driver sends every date and
     * time parameter; null for any other text. A parameter whose type the database leaves
     * open (SELECT ?) would otherwise read the literal's braces.
     */
    static Object escapedValue(String text) throws DatabaseException {
        int start = 0;
        while (start < text.length() && Character.isWhitespace(text.charAt(start))) {
            start++;
        }
        if (start == text.length() || text.charAt(start) != '{') {
            return null;  // the common case, without a pattern
        }
        Matcher escape = ESCAPE.matcher(text.trim());
        if (!escape.matches()) {
            return null;
        }
        String kind = escape.group(1).toLowerCase(Locale.ROOT);
        try {
            switch (kind) {
                case "d":
                    return LocalDate.parse(escape.group(2).trim());
                case "t":
                    return LocalTime.parse(escape.group(2).trim());
                default:
                    return dateTime(text);
            }
        } catch (DateTimeParseException e) {
            throw invalidDateTime(text);
        }
    }

    /**
     * NaN, Infinity or -Infinity, the text of a floating value that is no finite number (as
     * {@link #read} gives it, and the driver sends it); null for any other text.
     */
    static Double notFinite(String text) {
        switch (text.trim()) {
            case "NaN":
                return Double.NaN;
            case "Infinity":
            case "+Infinity":
                return Double.POSITIVE_INFINITY;
            case "-Infinity":
                return Double.NEGATIVE_INFINITY;
            default:
                return null;
        }
    }

    /**
     * A floating type stores NaN and the infinities as they are, so that such a value read
     * can be written back; an exact number has no such value, and the value is out of its
     * range, as ODBC has it for any value the target cannot represent.
     */
    private static void bindNotFinite(PreparedStatement statement, int parameter, int jdbcType, String typeName,
            String text, double value) throws SQLException, DatabaseException {
        switch (jdbcType) {
            case Types.REAL:
            case Types.FLOAT:
            case Types.DOUBLE:
                statement.setDouble(parameter, value);
                return;
            default:
                throw new DatabaseException("Numeric value out of range: a value of type " + typeName
                        + " cannot be " + text.trim(), "22003", 0);
        }
    }

    static BigDecimal number(String text) throws DatabaseException {
        try {
            return new BigDecimal(text.trim());
        } catch (NumberFormatException e) {
            throw new DatabaseException("Not a number: " + text, "22018", 0);
        }
    }

    /** A date or timestamp literal, with or without its ODBC escape braces; a date stands for its midnight. */
    static LocalDateTime dateTime(String text) throws DatabaseException {
        String value = unescape(text);
        try {
            return value.length() == 10 ? LocalDate.parse(value).atStartOfDay() : LocalDateTime.parse(value.replace(' ', 'T'));
        } catch (DateTimeParseException e) {
            throw invalidDateTime(text);
        }
    }

    /** A time literal, or the time of a timestamp literal. */
    static LocalTime time(String text) throws DatabaseException {
        try {
            return LocalTime.parse(unescape(text));
        } catch (DateTimeParseException e) {
            return dateTime(text).toLocalTime();
        }
    }

    private static String unescape(String text) {
        String value = text.trim();
        Matcher escape = ESCAPE.matcher(value);
        return escape.matches() ? escape.group(2).trim() : value;
    }

    private static DatabaseException invalidDateTime(String text) {
        return new DatabaseException("Invalid datetime format: " + text, "22007", 0);
    }

    /**
     * A floating value as the shortest text that reads back as the same value: plain digits
     * from 0.00001 up to below 10^15 (a float from 0.0001 up to below 10^7), otherwise one
     * digit, the others after a point and an exponent (1.5E+23, -2.5E-300). The text fits
     * the display size of its type: 24 characters for a double, 15 for a float.
     */
    static String decimal(double value, boolean single) {
        if (Double.isNaN(value) || Double.isInfinite(value)) {
            return Double.toString(value);
        }
        if (value == 0) {
            return "0";
        }
        BigDecimal digits = new BigDecimal(single ? Float.toString((float) value) : Double.toString(value));
        if (!single && digits.precision() > 15) {
            // Java's digits read back as the value but may run to 18 where fewer do
            BigDecimal exact = new BigDecimal(value);
            for (int precision = 15; precision < digits.precision(); precision++) {
                BigDecimal rounded = exact.round(new MathContext(precision, RoundingMode.HALF_EVEN));
                if (rounded.doubleValue() == value) {
                    digits = rounded;
                    break;
                }
            }
        }
        digits = digits.stripTrailingZeros();
        int exponent = digits.precision() - digits.scale() - 1;
        if (exponent >= (single ? -4 : -5) && exponent < (single ? 7 : 15)) {
            return digits.toPlainString();
        }
        String unscaled = digits.unscaledValue().abs().toString();
        StringBuilder text = new StringBuilder(24);
        if (digits.signum() < 0) {
            text.append('-');
        }
        text.append(unscaled.charAt(0));
        if (unscaled.length() > 1) {
            text.append('.').append(unscaled, 1, unscaled.length());
        }
        return text.append('E').append(exponent < 0 ? '-' : '+').append(Math.abs(exponent)).toString();
    }

    // Built by hand rather than with String.format, which costs microseconds per value (a
    // formatter and its locale's symbols each time) on the path of every date column read.
    private static String dateLiteral(LocalDate date) {
        return date == null ? null : appendDate(new StringBuilder(16).append("{d '"), date).append("'}").toString();
    }

    /** A time column is described as text: its value reads as ODBC writes a time, 13:45:30.125. */
    private static String timeText(LocalTime time) {
        if (time == null) {
            return null;
        }
        StringBuilder text = appendTime(new StringBuilder(18), time);
        return appendFraction(text, time.getNano()).toString();
    }

    private static String timestampLiteral(LocalDateTime stamp) {
        if (stamp == null) {
            return null;
        }
        StringBuilder text = new StringBuilder(36).append("{ts '");
        appendTime(appendDate(text, stamp.toLocalDate()).append(' '), stamp.toLocalTime());
        if (stamp.getNano() != 0) {
            appendPadded(text.append('.'), stamp.getNano(), 9);
        }
        return text.append("'}").toString();
    }

    private static StringBuilder appendDate(StringBuilder text, LocalDate date) {
        appendPadded(text, date.getYear(), 4).append('-');
        appendPadded(text, date.getMonthValue(), 2).append('-');
        return appendPadded(text, date.getDayOfMonth(), 2);
    }

    private static StringBuilder appendTime(StringBuilder text, LocalTime time) {
        appendPadded(text, time.getHour(), 2).append(':');
        appendPadded(text, time.getMinute(), 2).append(':');
        return appendPadded(text, time.getSecond(), 2);
    }

    /** The number in at least `width` characters, zeros after a minus sign, as %0<width>d writes it. */
    static StringBuilder appendPadded(StringBuilder text, int value, int width) {
        String digits = Long.toString(Math.abs((long) value));
        if (value < 0) {
            text.append('-');
            width--;
        }
        for (int i = digits.length(); i < width; i++) {
            text.append('0');
        }
        return text.append(digits);
    }

    /** Whole days: a day interval has no smaller part. */
    private static String intervalDays(Duration interval) {
        if (interval == null) {
            return null;
        }
        long days = interval.abs().toDays();
        return Long.toString(interval.isNegative() ? -days : days);
    }

    /** Seconds and their fraction, without trailing zeros: 90.5, -0.000000001, 86400. */
    private static String intervalSeconds(Duration interval) {
        if (interval == null) {
            return null;
        }
        Duration magnitude = interval.abs();
        StringBuilder text = new StringBuilder(24);
        if (interval.isNegative()) {
            text.append('-');
        }
        return appendFraction(text.append(magnitude.getSeconds()), magnitude.getNano()).toString();
    }

    /** A fraction of a second after a point, without trailing zeros; nothing for none. */
    private static StringBuilder appendFraction(StringBuilder text, int nano) {
        if (nano == 0) {
            return text;
        }
        int digits = 9;
        for (; nano % 10 == 0; nano /= 10) {
            digits--;
        }
        return appendPadded(text.append('.'), nano, digits);
    }

    private static String hex(byte[] bytes) {
        if (bytes == null) {
            return null;
        }
        StringBuilder text = new StringBuilder(bytes.length * 2);
        for (byte b : bytes) {
            text.append(HEX_DIGITS[(b >> 4) & 0xF]).append(HEX_DIGITS[b & 0xF]);
        }
        return text.toString();
    }
}
