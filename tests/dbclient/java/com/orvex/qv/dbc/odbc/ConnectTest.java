package com.orvex.qv.dbc.odbc;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.orvex.base.dom.Element;
import com.orvex.base.dom.Node;
import com.orvex.base.dom.Text;
import com.orvex.qv.dbc.base.database.DatabaseException;
import com.orvex.qv.dbc.base.database.IConnection;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Opening connections from the driver's attribute string. */
class ConnectTest {
    private static String login(String user, String password) {
        return "ZEV_PROTOCOL=TovoLogin;ZEV_PORT=7150;ZEV_HOSTNAME=erp;ZEV=;ZEV_OSUSER=" + user
                + ";ZEV_OSPASSWORD=" + password + ";";
    }

    @Test
    void demoUserLogsIn() throws DatabaseException {
        IConnection connection = ODBC_Connection.create(login("demo", "demo"), 3);
        assertEquals(1, Rows.query(connection, "select * from kkorg620 where user='demo' and company_nr=0").size());
        connection.close();
    }

    static Stream<Arguments> refusedConnections() {
        return Stream.of(
            Arguments.of(login("demo", "wrong"), "28000"),
            Arguments.of(login("nobody", "demo"), "28000"),
            Arguments.of(login("", ""), "28000"),
            Arguments.of("ZEV_PROTOCOL=TovoLoginSSL;ZEV_PORT=1;ZEV_HOSTNAME=erp;ZEV=;KEY_STORE=k;KEY_STORE_PASSPHRASE=p;", "08004"),
            Arguments.of("ZEV_PROTOCOL=tovologin;ZEV_PORT=1;ZEV_HOSTNAME=erp;ZEV=;", "08004"),
            Arguments.of("ZEV_PROTOCOL=;ZEV_PORT=;ZEV_HOSTNAME=erp;ZEV=../etc;", "08001"),
            Arguments.of("ZEV_PROTOCOL=;ZEV_PORT=;ZEV_HOSTNAME=erp;ZEV=two words;", "08001"));
    }

    @ParameterizedTest
    @MethodSource("refusedConnections")
    void connectionIsRefusedWithItsState(String attributes, String state) {
        DatabaseException e = assertThrows(DatabaseException.class, () -> ODBC_Connection.create(attributes, 3));
        assertEquals(state, e.getSQLState());
        assertTrue(e.getMessage() != null && !e.getMessage().isEmpty());
    }

    @Test
    void wrongPasswordCarriesTheDatabaseMessage() {
        DatabaseException e = assertThrows(DatabaseException.class, () -> ODBC_Connection.create(login("demo", "wrong"), 3));
        assertTrue(e.getMessage().startsWith("Wrong user name or password"), e.getMessage());
        assertEquals(28000, e.getErrorCode());
    }

    @Test
    void environmentsAreSeparateDatabases() throws DatabaseException {
        IConnection first = ODBC_Connection.create("ZEV_PROTOCOL=;ZEV_PORT=;ZEV_HOSTNAME=erp;ZEV=first;", 2);
        IConnection second = ODBC_Connection.create("ZEV_PROTOCOL=;ZEV_PORT=;ZEV_HOSTNAME=erp;ZEV=second;", 3);
        Rows.query(first, "delete from wwplm320");
        assertEquals(0, Rows.query(first, "select * from wwplm320").size());
        assertEquals(5, Rows.query(second, "select * from wwplm320").size());
    }

    @Test
    void urlPropertyOpensThatDatabase(@TempDir Path directory) throws DatabaseException {
        String url = "jdbc:h2:" + directory.resolve("other").toAbsolutePath();
        IConnection connection = ODBC_Connection.create("ZEV_PROTOCOL=;ZEV_PORT=;ZEV_HOSTNAME=erp;ZEV=;url=" + url, 3);
        Rows.query(connection, "create table t(a integer)");
        assertEquals("42S02", assertThrows(DatabaseException.class,
                () -> Rows.query(connection, "select * from wwplm310")).getSQLState());
        connection.close();
        assertTrue(Files.exists(directory.resolve("other.mv.db")));
    }

    @Test
    void attributeStringIsReadAsTheDriverWritesIt() {
        ConnectionAttributes attributes = ConnectionAttributes.parse(
                "ZEV_PROTOCOL=TovoLogin;ZEV_PORT=1;ZEV_HOSTNAME=h;ZEV=z;ZEV_OSUSER=u;ZEV_OSPASSWORD=a=b;COMPNR=460;url=jdbc:x;zev=other;flag");
        assertEquals("a=b", attributes.get("ZEV_OSPASSWORD"));
        assertEquals("z", attributes.get("ZEV"));
        assertEquals("jdbc:x", attributes.get("URL"));
        assertEquals("460", attributes.get("compnr"));
        assertEquals("", attributes.get("flag"));
        assertEquals("", attributes.get("KEY_STORE"));
        assertEquals("", ConnectionAttributes.parse(null).get("ZEV"));
    }

    @Test
    void tableTypeListsAreReadAsTyped() {
        assertEquals(null, JdbcDatabaseMetaData.tableTypes(""));
        assertEquals("BASE TABLE", String.join(",", JdbcDatabaseMetaData.tableTypes("'TABLE'")));
        assertEquals("BASE TABLE,VIEW", String.join(",", JdbcDatabaseMetaData.tableTypes("'TABLE', 'VIEW'")));
        assertEquals("BASE TABLE", String.join(",", JdbcDatabaseMetaData.tableTypes("table")));
    }

    @Test
    void xmlDataIsAnElementOfTheClientDom() throws DatabaseException {
        Element element = Rows.demo().getInformation().getXMLData();
        assertEquals("databaseInformation", element.getTagName());
        assertEquals("H2", element.getAttribute("productName"));
        assertEquals(1, element.getNodeType()); // ELEMENT_NODE

        Text text = element.getOwnerDocument().createTextNode("hello world");
        element.appendChild(text);
        Node child = element.getFirstChild();
        assertTrue(child instanceof Text);
        assertEquals("hello", text.splitText(5).getPreviousSibling().getNodeValue());
        assertEquals(2, element.getChildNodes().getLength());
        assertNull(element.getAttributeNode("missing"));
        assertEquals(child, element.getFirstChild());
    }

    @Test
    void createExceptionAnswersADatabaseException() {
        DatabaseException e = ODBC_Connection.createException();
        assertEquals("HY000", e.getSQLState());
        assertEquals(0, e.getErrorCode());
    }
}
