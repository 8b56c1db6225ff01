package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.security.SecureRandom;
import java.sql.Connection;
import java.sql.PreparedStatement;
import java.sql.SQLException;
import java.sql.Statement;
import java.util.Base64;
import java.util.HashMap;
import java.util.Map;
import java.util.Properties;
import org.h2.tools.RunScript;

/**
 * The embedded demonstration database: one in-memory database per server environment (ZEV),
 * created and filled from demo-schema.sql on first use in the process and kept until the
 * process ends. Its administrator's password is drawn at random and lives only in memory;
 * the demonstration user "demo" logs in with the password of the system property
 * qvdbc.demo.password ("demo" when unset).
 */
final class DemoDatabase {
    static final String DEFAULT_NAME = "demo";
    static final String DEMO_USER = "demo";
    static final String PASSWORD_PROPERTY = "qvdbc.demo.password";

    private static final String ADMIN = "qvdbc_admin";
    private static final String SCHEMA = "demo-schema.sql";
    private static final Map<String, String> adminPasswords = new HashMap<>();
    /** How long the last creation of a database took in nanoseconds, read by bench/connect-bench. */
    static volatile long creationNanos;

    private DemoDatabase() {
    }

    /**
     * Connects to the database of a server environment (empty: the default one), as the
     * given user when the login is checked, else as its administrator.
     */
    static Connection open(String environment, String user, String password)
            throws SQLException, IOException, DatabaseException {
        String name = environment.isEmpty() ? DEFAULT_NAME : environment;
        // the name becomes part of the JDBC URL, whose settings could run SQL of their own
        if (!name.matches("[A-Za-z0-9_]{1,64}")) {
            throw new DatabaseException("Invalid server environment name: " + name, "08001", 0);
        }
        String adminPassword = created(name);
        if (user == null) {
            return connect(url(name), ADMIN, adminPassword);
        }
        return connect(url(name), user, password);
    }

    // The embedded database's own driver, asked directly: the JDBC driver
    // manager would first look through every jar on the class path for drivers,
    // which slows each process's first connect.
    private static Connection connect(String url, String user, String password) throws SQLException {
        Properties login = new Properties();
        if (user != null) {
            login.setProperty("user", user);
        }
        if (password != null) {
            login.setProperty("password", password);
        }
        return org.h2.Driver.load().connect(url, login);
    }

    private static String url(String name) {
        return "jdbc:h2:mem:" + name;
    }

    private static synchronized String created(String name) throws SQLException, IOException {
        String adminPassword = adminPasswords.get(name);
        if (adminPassword != null) {
            return adminPassword;
        }
        long started = System.nanoTime();
        adminPassword = randomPassword();
        String createUrl = url(name) + ";DB_CLOSE_DELAY=-1;DATABASE_TO_LOWER=TRUE";
        try (Connection admin = connect(createUrl, ADMIN, adminPassword);
             Reader schema = new InputStreamReader(DemoDatabase.class.getResourceAsStream(SCHEMA), StandardCharsets.UTF_8);
             PreparedStatement createUser = admin.prepareStatement("CREATE USER " + DEMO_USER + " PASSWORD ?");
             Statement grant = admin.createStatement()) {
            RunScript.execute(admin, schema);
            // bound, so the password appears in no statement text or error message
            createUser.setString(1, System.getProperty(PASSWORD_PROPERTY, "demo"));
            createUser.execute();
            grant.execute("GRANT SELECT, INSERT, UPDATE, DELETE ON SCHEMA PUBLIC TO " + DEMO_USER);
        }
        adminPasswords.put(name, adminPassword);
        creationNanos = System.nanoTime() - started;
        return adminPassword;
    }

    private static String randomPassword() {
        byte[] bytes = new byte[24];
        new SecureRandom().nextBytes(bytes);
        return Base64.getEncoder().encodeToString(bytes);
    }
}
