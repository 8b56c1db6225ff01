# One side of bench/insert-bench, in a process of its own: connects with the
# given connection string, makes table t with the given types of its two text
# columns, and inserts the rows `repeats` times with pyodbc's executemany in
# each mode asked, each mode on a cursor of its own: "rows", one row a run of
# the prepared statement, and "fast" (fast_executemany), as parameter arrays;
# the table is emptied before each run, untimed. pyodbc sizes its arrays from
# the size the driver describes, and a text column without a length (a
# VARCHAR without one, a CLOB) is described as a billion characters or more,
# for which it cannot make them; so, as its users do, the arrays mode names
# the sizes of such a column's values (those of the bounded columns, 40 and
# 100 characters). Prints "mode rows best-seconds first-seconds peak-KiB"
# for each mode: the first run is the statement's first (what the driver sets
# up for a statement and keeps is paid there); the peak is the process's
# resident high-water mark while it ran the mode. A mode that could not
# insert prints "mode failed <message>". TEXT=narrow sends the text as
# SQL_C_CHAR in UTF-8, each value with a character beyond ASCII, so that it
# goes through the driver's narrow conversion (pyodbc's default is
# SQL_C_WCHAR).
# Usage: pyodbc_insert.py <connection string> <rows> <repeats> [modes, default "rows,fast"]
#                         [types of the text columns, default "varchar(40),varchar(100)"]
import datetime
import os
import re
import sys
import time

import pyodbc

connection_string, count, repeats = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
modes = (sys.argv[4] if len(sys.argv) > 4 else "rows,fast").split(",")
name_type, note_type = (sys.argv[5] if len(sys.argv) > 5 else "varchar(40),varchar(100)").split(",")
# Text, numbers, a timestamp with a fraction and a NULL in every fifth row,
# as an application copying rows sends them.
narrow = os.environ.get("TEXT") == "narrow"
word = "Straße" if narrow else "item"
rows = [(i, f"{word} {i}", i * 1.5,
         datetime.datetime(2024, 1, 1, 10, i % 60, i // 60 % 60, 250000),
         None if i % 5 == 0 else f"a longer note on {word} {i}")
        for i in range(count)]
text_sql_type = pyodbc.SQL_VARCHAR if narrow else pyodbc.SQL_WVARCHAR
unbounded = lambda sql_type: re.search(r"\(\d+\)", sql_type) is None
array_sizes = [None, (text_sql_type, 40, 0) if unbounded(name_type) else None, None, None,
               (text_sql_type, 100, 0) if unbounded(note_type) else None]


def reset_peak():
    # Writing 5 resets the high-water mark, so that each mode's peak is its own.
    with open("/proc/self/clear_refs", "w") as clear_refs:
        clear_refs.write("5")


def peak_kib():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))


connection = pyodbc.connect(connection_string, autocommit=True)
if narrow:
    connection.setencoding(encoding="utf-8", ctype=pyodbc.SQL_CHAR)
connection.execute("drop table if exists t")
connection.execute(f"create table t (id integer, name {name_type}, amount double precision,"
                   f" stamp timestamp, note {note_type})")
insert = "insert into t values (?, ?, ?, ?, ?)"
for mode in modes:
    fast = mode == "fast"
    times = []
    # A statement of each mode's own, freed after it, so that the mode's
    # first run and peak are its own.
    cursor = connection.cursor()
    if fast and any(array_sizes):
        cursor.setinputsizes(array_sizes)
    reset_peak()
    try:
        for _ in range(repeats):
            cursor.execute("delete from t")
            cursor.fast_executemany = fast
            start = time.perf_counter()
            cursor.executemany(insert, rows)
            times.append(time.perf_counter() - start)
        stored = cursor.execute("select count(*) from t").fetchone()[0]
    except (pyodbc.Error, MemoryError) as error:
        print(mode, "failed", repr(error).replace("\n", " "), flush=True)
    else:
        # Flushed at once: a process stopped for its time limit keeps the modes it finished.
        print(mode, int(stored), min(times), times[0], peak_kib(), flush=True)
    cursor.close()
connection.close()
