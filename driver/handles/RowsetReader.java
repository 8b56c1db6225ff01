package qvodbc;

import com.orvex.qv.dbc.base.database.IResultSet;
import java.util.Arrays;

/**
 * Reads rows of a result set for the driver's bound fetch, so that the driver enters Java once
 * per group of rows instead of once per row and once more per value: each such entry costs
 * more than reading the value. It calls next once per row and getRawData once per bound
 * column and row, in the order the driver would, and hands the values over in two arrays.
 * The driver defines this class in the virtual machine from bytes built into it.
 */
public final class RowsetReader {
    /** The values read: each one's characters followed by a 0, SQL NULL taking no room. */
    private char[] text = new char[4096];

    /** Per value, row by row: its length in characters, or -1 for SQL NULL. */
    private int[] lengths = new int[256];

    /** Set when next answered false: the result has no more rows. */
    private boolean ended;

    /** What stopped the last read, or null; the rows read before it are complete. */
    private Throwable failure;

    /** Set when the failure came after next had moved the cursor onto a row. */
    private boolean onUnfinishedRow;

    /**
     * Reads up to maxRows rows of the given columns, stopping after the row that brings the
     * text past textBudget characters, so that a read of long values holds few rows. Answers
     * the number of rows read whole. Never throws: a failure is kept for the driver, which
     * first delivers the rows read before it.
     */
    public int read(IResultSet rows, int[] columns, int maxRows, int textBudget) {
        ended = false;
        failure = null;
        onUnfinishedRow = false;
        int read = 0;
        int used = 0;
        int value = 0;
        try {
            while (read < maxRows && used <= textBudget) {
                if (!rows.next()) {
                    ended = true;
                    break;
                }
                onUnfinishedRow = true;
                if (lengths.length < value + columns.length) {
                    lengths = Arrays.copyOf(lengths, Math.max(lengths.length * 2, value + columns.length));
                }
                for (int column : columns) {
                    String data = rows.getRawData(column);
                    if (data == null) {
                        lengths[value++] = -1;
                        continue;
                    }
                    int length = data.length();
                    if (text.length - used < length + 1) {
                        text = Arrays.copyOf(text, Math.max(text.length * 2, used + length + 1));
                    }
                    data.getChars(0, length, text, used);
                    text[used + length] = 0;
                    used += length + 1;
                    lengths[value++] = length;
                }
                onUnfinishedRow = false;
                read++;
            }
        } catch (Throwable e) {
            failure = e;
        }
        return read;
    }
}
