package qvodbc;

import com.orvex.qv.dbc.base.database.IResultSet;
import java.util.Arrays;

/**
 * Reads rows of a result set for the driver's fetch, so that the driver enters Java once per
 * group of rows instead of once per row and once more per value: each such entry costs more
 * than reading the value. It calls next once per row and getRawData once per asked column and
 * row, in the order the driver would, and hands the values over in two arrays. The bound
 * fetch asks for its bound columns; a fetch of single rows asks for every column and reads a
 * few rows ahead, so that SQLGetData finds its values read. The driver defines this class in
 * the virtual machine from bytes built into it.
 */
public final class RowsetReader {
    private static final int FIRST_TEXT = 4096;

    /** The values read: each one's characters followed by a 0, SQL NULL taking no room. */
    private char[] text = new char[FIRST_TEXT];

    /**
     * Per value, row by row: its length in characters, -1 for SQL NULL, -2 when getRawData
     * failed (what it threw is in valueFailures).
     */
    private int[] lengths = new int[256];

    /** Per column of the last row read: what its getRawData threw, or null. */
    private Throwable[] valueFailures = new Throwable[0];

    /** Set when next answered false: the result has no more rows. */
    private boolean ended;

    /** What stopped the last read, or null; the rows read before it are complete. */
    private Throwable failure;

    /** Set when the failure came after next had moved the cursor onto a row. */
    private boolean onUnfinishedRow;

    /**
     * Reads up to maxRows rows of the given columns, stopping after the row that brings the
     * text past textBudget characters, so that a read of long values holds few rows. Answers
     * the number of rows read. A column whose getRawData fails is kept as failed, the rest of
     * its row is read, and the read stops after that row: the driver raises the failure where
     * the value is asked for, as if it read it then. Never throws: any other failure is kept
     * for the driver, which first delivers the rows read before it. The text array keeps its
     * size for the next groups, unless it is longer than keptChars and this group used a quarter
     * of it or less: then it shrinks to what the group used, so that one long value does not
     * hold its room for the statement's life (the driver's buffers follow the same rule).
     */
    public int read(IResultSet rows, int[] columns, int maxRows, int textBudget, int keptChars) {
        ended = false;
        failure = null;
        onUnfinishedRow = false;
        if (valueFailures.length < columns.length) {
            valueFailures = new Throwable[columns.length];
        } else {
            Arrays.fill(valueFailures, null);
        }
        int read = 0;
        int used = 0;
        int value = 0;
        boolean anyFailed = false;
        try {
            while (read < maxRows && used <= textBudget && !anyFailed) {
                if (!rows.next()) {
                    ended = true;
                    break;
                }
                onUnfinishedRow = true;
                if (lengths.length < value + columns.length) {
                    lengths = Arrays.copyOf(lengths, Math.max(lengths.length * 2, value + columns.length));
                }
                for (int c = 0; c < columns.length; c++) {
                    String data;
                    try {
                        data = rows.getRawData(columns[c]);
                    } catch (Exception e) {
                        valueFailures[c] = e;
                        lengths[value++] = -2;
                        anyFailed = true;
                        continue;
                    }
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
        if (text.length > keptChars && used <= text.length / 4) {
            text = Arrays.copyOf(text, Math.max(used, FIRST_TEXT));
        }
        return read;
    }
}
