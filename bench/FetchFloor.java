import com.orvex.qv.dbc.base.database.IConnection;
import com.orvex.qv.dbc.base.database.IPreparedStatement;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.odbc.ODBC_Connection;

/**
 * The floor of the fetch benchmark: the same rows read in Java through the database client,
 * one next() per row and one getRawData per column and row, as the driver reads them. The
 * driver's path adds the bridge and the conversions to this and cannot be faster. The
 * benchmark calls it in the driver's own virtual machine, between the driver's runs, so both
 * sides share the machine's settings, its heap and the moments they run at.
 */
public final class FetchFloor {
    private final IConnection connection;
    private long checksum;

    public FetchFloor() throws Exception {
        connection = ODBC_Connection.create("", 3);
    }

    /** Runs the query and reads every value; answers the number of rows. */
    public long read(String query) throws Exception {
        IPreparedStatement statement = connection.prepareStatement(query);
        IResultSet result = statement.executeQuery();
        int columns = result.getMetaData().getColumnCount();
        long rows = 0;
        while (result.next()) {
            for (int column = 1; column <= columns; column++) {
                String text = result.getRawData(column);
                // the values are used, so the compiler cannot drop the reads
                checksum += text == null ? 0 : text.length();
            }
            rows++;
        }
        result.close();
        statement.close();
        return rows;
    }

    public long checksum() {
        return checksum;
    }

    public void close() throws Exception {
        connection.close();
    }
}
