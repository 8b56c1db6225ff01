import com.orvex.qv.dbc.base.database.IConnection;
import com.orvex.qv.dbc.base.database.IPreparedStatement;
import com.orvex.qv.dbc.base.database.IResultSet;
import com.orvex.qv.dbc.odbc.ODBC_Connection;
import java.lang.management.ManagementFactory;
import java.lang.management.ThreadMXBean;

/**
 * The floor of the fetch benchmark: the same rows read in Java through the database client,
 * one next() per row and one getRawData per column and row, as the driver reads them. The
 * driver's path adds the bridge and the conversions to this and cannot be faster. Each run's
 * text differs by a comment, as the driver's side does, so the database computes the rows
 * every time instead of handing back a result it kept from the run before.
 * Usage: FetchFloor <rows> <query> [repeats]; prints "rows seconds cpu-seconds checksum": the
 * best elapsed time and the best processor time of the reading thread.
 */
public final class FetchFloor {
    private FetchFloor() {
    }

    public static void main(String[] args) throws Exception {
        long rows = Long.parseLong(args[0]);
        String query = args[1];
        int repeats = args.length > 2 ? Integer.parseInt(args[2]) : 3;
        IConnection connection = ODBC_Connection.create("", 3);
        ThreadMXBean threads = ManagementFactory.getThreadMXBean();
        double best = Double.MAX_VALUE;
        double bestCpu = Double.MAX_VALUE;
        long read = 0;
        long checksum = 0;
        for (int run = 0; run < repeats; run++) {
            long start = System.nanoTime();
            long startCpu = threads.getCurrentThreadCpuTime();
            IPreparedStatement statement = connection.prepareStatement("/* run " + run + " */ " + query);
            IResultSet result = statement.executeQuery();
            int columns = result.getMetaData().getColumnCount();
            read = 0;
            while (result.next()) {
                for (int column = 1; column <= columns; column++) {
                    String text = result.getRawData(column);
                    checksum += text == null ? 0 : text.length();
                }
                read++;
            }
            best = Math.min(best, (System.nanoTime() - start) / 1e9);
            bestCpu = Math.min(bestCpu, (threads.getCurrentThreadCpuTime() - startCpu) / 1e9);
            result.close();
            statement.close();
        }
        if (read != rows) {
            throw new IllegalStateException("read " + read + " rows, expected " + rows);
        }
        System.out.println(read + " " + best + " " + bestCpu + " " + checksum);
        connection.close();
    }
}
