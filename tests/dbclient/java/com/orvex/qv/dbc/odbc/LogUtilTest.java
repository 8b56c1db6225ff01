package com.orvex.qv.dbc.odbc;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The log goes to the file its property names; flags come from system properties. Runs in a JVM of its own. */
class LogUtilTest {
    // Removed with the log when the class's tests end, pass or fail.
    @TempDir
    static Path folder;
    private static Path logFile;

    @BeforeAll
    static void logToFile() {
        logFile = folder.resolve("qvdbc.log");
        System.setProperty(LogUtil.FILE_PROPERTY, logFile.toString());
    }

    @Test
    void flagsFollowTheProperties() {
        System.setProperty(LogUtil.FLOW_PROPERTY, "true");
        System.clearProperty(LogUtil.INFO_PROPERTY);
        assertTrue(LogUtil.isFlowEnabled());
        assertFalse(LogUtil.isInfoEnabled());
        System.setProperty(LogUtil.FLOW_PROPERTY, "false");
        assertFalse(LogUtil.isFlowEnabled());
    }

    @Test
    void messagesAreWrittenAsTheirFlagsAllow() throws IOException {
        System.setProperty(LogUtil.FLOW_PROPERTY, "true");
        System.clearProperty(LogUtil.INFO_PROPERTY);
        LogUtil.flowMessage("->SQLFetch");
        LogUtil.infoMessage("not written");
        LogUtil.errorMessage("Return SQL_ERROR");
        System.setProperty(LogUtil.FLOW_PROPERTY, "false");
        LogUtil.flowMessage("not written either");

        List<String> lines = Files.readAllLines(logFile, StandardCharsets.UTF_8);
        assertEquals(2, lines.size(), lines.toString());
        assertTrue(lines.get(0).endsWith(" FLOW ->SQLFetch"), lines.get(0));
        assertTrue(lines.get(1).endsWith(" ERROR Return SQL_ERROR"), lines.get(1));
    }
}
