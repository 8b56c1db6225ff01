package com.orvex.qv.dbc.odbc;

import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.time.LocalDateTime;
import java.time.format.DateTimeFormatter;

/**
 * The client's log, which also carries the driver's trace.
 *
 * Java system properties (for the driver, set them through QVDBC_JVM_OPTIONS,
 * e.g. QVDBC_JVM_OPTIONS=-Dqvdbc.log.flow=true;-Dqvdbc.log.file=/tmp/qvdbc.log):
 *   qvdbc.log.flow  "true" writes flow messages (isFlowEnabled answers it)
 *   qvdbc.log.info  "true" writes info messages (isInfoEnabled answers it)
 *   qvdbc.log.file  file that messages are appended to; standard error when unset or unwritable
 * Error messages are always written.
 */
public class LogUtil {
    static final String FLOW_PROPERTY = "qvdbc.log.flow";
    static final String INFO_PROPERTY = "qvdbc.log.info";
    static final String FILE_PROPERTY = "qvdbc.log.file";

    private static PrintWriter out;
    // Made with the log's first message: building a formatter loads and sets up
    // dozens of date and time classes, which would slow every driver's start
    // although most never write a message.
    private static DateTimeFormatter stamp;

    public LogUtil() {
    }

    public static void flowMessage(String message) {
        if (isFlowEnabled()) {
            write("FLOW", message);
        }
    }

    public static void errorMessage(String message) {
        write("ERROR", message);
    }

    public static boolean isFlowEnabled() {
        return Boolean.getBoolean(FLOW_PROPERTY);
    }

    public static boolean isInfoEnabled() {
        return Boolean.getBoolean(INFO_PROPERTY);
    }

    public static void infoMessage(String message) {
        if (isInfoEnabled()) {
            write("INFO", message);
        }
    }

    private static synchronized void write(String level, String message) {
        if (out == null) {
            out = open(System.getProperty(FILE_PROPERTY));
            stamp = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss.SSS");
        }
        out.println(LocalDateTime.now().format(stamp) + " " + level + " " + message);
        out.flush();
    }

    private static PrintWriter open(String file) {
        if (file != null && !file.isEmpty()) {
            try {
                return new PrintWriter(new OutputStreamWriter(new FileOutputStream(file, true), StandardCharsets.UTF_8));
            } catch (IOException e) {
                System.err.println("qvdbc: cannot open log file " + file + " (" + e.getMessage() + "), logging to standard error");
            }
        }
        return new PrintWriter(new OutputStreamWriter(System.err, StandardCharsets.UTF_8));
    }
}
