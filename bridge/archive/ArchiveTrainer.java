import com.orvex.qv.dbc.base.database.IConnection;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.base.database.IResultSetMetaData;

/**
 * Connects to the demo database and reads a query as the driver's first connect and fetch do,
 * so that the build's run of it lists the classes they load; the bridge's class data sharing
 * archive is made of that list.
 */
public final class ArchiveTrainer {
    public static void main(String[] arguments) throws Exception {
        // the driver asks the client's log what to trace before it connects
        com.orvex.qv.dbc.odbc.LogUtil.isFlowEnabled();
        com.orvex.qv.dbc.odbc.LogUtil.isInfoEnabled();
        IConnection connection = com.orvex.qv.dbc.odbc.ODBC_Connection.create("ZEV=demo", 3);
        connection.getInformation();
        connection.getDatabaseProductName();
        IResultSet rows = connection.prepareStatement(
                "select cast(n as int), n * 1000, cast(n / 7.0 as decimal(12, 2)), cast(n * 1.5 as double),"
                + " 'item ' || n, cast('2000-01-01' as date), cast('2024-01-01 10:00:00.25' as timestamp)"
                + " from (select \"X\" n from system_range(1, 10))").executeQuery();
        IResultSetMetaData columns = rows.getMetaData();
        int count = columns.getColumnCount();
        for (int column = 1; column <= count; column++) {
            columns.getColumnType(column);
            columns.getColumnName(column);
        }
        while (rows.next()) {
            for (int column = 1; column <= count; column++) {
                rows.getRawData(column);
            }
        }
        rows.close();
        connection.close();
    }
}
