package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IConnection;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;

/** A test class's one connection to the demo database, opened before its tests, closed after them. */
abstract class OnDemoDatabase {
    static IConnection connection;

    @BeforeAll
    static void connect() throws DatabaseException {
        connection = Rows.demo();
    }

    @AfterAll
    static void disconnect() throws DatabaseException {
        connection.close();
    }
}
