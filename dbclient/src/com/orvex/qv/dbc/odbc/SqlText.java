package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import java.math.BigDecimal;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.sql.Types;
import java.time.Duration;
import java.time.LocalDate;
import java.time.LocalDateTime;
import java.time.LocalTime;
import java.time.OffsetDateTime;
import java.time.format.DateTimeParseException;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Values cross to the driver as text: numbers as plain decimals, dates and times as ODBC
 * escape literals ({d 'yyyy-mm-dd'}, {t 'hh:mm:ss'}, {ts 'yyyy-mm-dd hh:mm:ss[.fffffffff]'}),
 * day and second intervals as whole counts, SQL NULL as null. Parameter text in the same
 * forms is turned back into a value of the parameter's type and bound, never spliced into SQL.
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
                return timeLiteral(rows.getObject(column, LocalTime.class));
            case Types.TIMESTAMP:
                return timestampLiteral(rows.getObject(column, LocalDateTime.class));
            case Types.TIMESTAMP_WITH_TIMEZONE: {
                OffsetDateTime value = rows.getObject(column, OffsetDateTime.class);
                return value == null ? null : timestampLiteral(value.toLocalDateTime());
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
            case Types.REAL:
            case Types.FLOAT:
            case Types.DOUBLE: {
                double value = rows.getDouble(column);
                return rows.wasNull() ? null : decimal(value);
            }
            case Types.BINARY:
            case Types.VARBINARY:
            case Types.LONGVARBINARY:
            case Types.BLOB:
                return hex(rows.getBytes(column));
            default:
                switch (OdbcTypes.sqlType(jdbcType, typeName)) {
                    case OdbcTypes.SQL_INTERVAL_DAY:
                        return intervalCount(rows.getObject(column, Duration.class), true);
                    case OdbcTypes.SQL_INTERVAL_SECOND:
                        return intervalCount(rows.getObject(column, Duration.class), false);
                    default:
                        return rows.getString(column);
                }
        }
    }

    /** Binds parameter text as a value of the parameter's JDBC type. */
    static void bind(PreparedStatement statement, int parameter, int jdbcType, String text)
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
                if (text.isBlank()) {
                    statement.setNull(parameter, jdbcType);
                } else {
                    statement.setBigDecimal(parameter, number(text));
                }
                return;
            case Types.DATE:
                statement.setObject(parameter, dateTime(text).toLocalDate());
                return;
            case Types.TIME:
                statement.setObject(parameter, time(text));
                return;
            case Types.TIMESTAMP:
            case Types.TIMESTAMP_WITH_TIMEZONE:
                statement.setObject(parameter, dateTime(text));
                return;
            default:
                statement.setString(parameter, text);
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

    static String decimal(double value) {
        if (Double.isNaN(value) || Double.isInfinite(value)) {
            return Double.toString(value);
        }
        return BigDecimal.valueOf(value).stripTrailingZeros().toPlainString();
    }

    // Built by hand rather than with String.format, which costs microseconds per value (a
    // formatter and its locale's symbols each time) on the path of every date column read.
    private static String dateLiteral(LocalDate date) {
        return date == null ? null : appendDate(new StringBuilder(16).append("{d '"), date).append("'}").toString();
    }

    private static String timeLiteral(LocalTime time) {
        return time == null ? null : appendTime(new StringBuilder(14).append("{t '"), time).append("'}").toString();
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

    /** Whole days or seconds, cut toward zero as the driver reads them. */
    private static String intervalCount(Duration interval, boolean days) {
        if (interval == null) {
            return null;
        }
        Duration magnitude = interval.abs();
        long count = days ? magnitude.toDays() : magnitude.getSeconds();
        return Long.toString(interval.isNegative() ? -count : count);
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
