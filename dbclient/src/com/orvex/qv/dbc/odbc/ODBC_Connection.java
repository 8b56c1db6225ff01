package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IConnection;
import java.sql.Connection;
import java.sql.DriverManager;

/**
 * The driver's door to the database client: opens a connection from the driver's attribute
 * string (format in ConnectionAttributes).
 *
 * Without a url property the embedded demonstration database of the server environment
 * (ZEV) is opened; with url=jdbc:... that JDBC database. Protocol "TovoLogin" logs in as
 * ZEV_OSUSER with ZEV_OSPASSWORD, checked by the database; an empty protocol connects
 * without a login; other protocols are refused.
 */
public class ODBC_Connection {
    static final String LOGIN_PROTOCOL = "TovoLogin";

    public ODBC_Connection() {
    }

    /** When the last create began and ended (System.nanoTime), read by bench/connect-bench. */
    static volatile long createStarted;
    static volatile long createEnded;

    /**
     * Opens a connection for an application of the given ODBC version (2 or 3), whose type
     * codes the catalog results use.
     */
    public static IConnection create(String attributes, int version) throws DatabaseException {
        createStarted = System.nanoTime();
        try {
            ConnectionAttributes parsed = ConnectionAttributes.parse(attributes);
            return Jdbc.call(() -> new JdbcConnection(open(parsed), version));
        } finally {
            createEnded = System.nanoTime();
        }
    }

    public static DatabaseException createException() {
        return new DatabaseException("Database client error");
    }

    private static Connection open(ConnectionAttributes attributes) throws Exception {
        String protocol = attributes.get("ZEV_PROTOCOL");
        boolean login = protocol.equals(LOGIN_PROTOCOL);
        if (!login && !protocol.isEmpty()) {
            throw new DatabaseException("Login protocol " + protocol + " is not supported by this database client", "08004", 0);
        }
        String user = login ? attributes.get("ZEV_OSUSER") : null;
        String password = login ? attributes.get("ZEV_OSPASSWORD") : null;
        // registers the embedded database's driver whatever the calling thread's class loader
        org.h2.Driver.load();
        String url = attributes.get("url");
        if (url.isEmpty()) {
            return DemoDatabase.open(attributes.get("ZEV"), user, password);
        }
        return login ? DriverManager.getConnection(url, user, password) : DriverManager.getConnection(url);
    }
}
