# One side of bench/insert-bench, in a process of its own: connects with the
# given connection string, makes table t, and inserts the rows `repeats`
# times with pyodbc's executemany in each mode asked: "rows", one row a run
# of the prepared statement, and "fast" (fast_executemany), as parameter
# arrays; the table is emptied before each run, untimed. Prints
# "mode rows best-seconds" for each mode. TEXT=narrow sends the text as
# SQL_C_CHAR in UTF-8, each value with a character beyond ASCII, so that it
# goes through the driver's narrow conversion (pyodbc's default is
# SQL_C_WCHAR).
# Usage: pyodbc_insert.py <connection string> <rows> <repeats> [modes, default "rows,fast"]
import datetime
import os
import sys
import time

import pyodbc

connection_string, count, repeats = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
modes = (sys.argv[4] if len(sys.argv) > 4 else "rows,fast").split(",")
# Text, numbers, a timestamp with a fraction and a NULL in every fifth row,
# as an application copying rows sends them.
narrow = os.environ.get("TEXT") == "narrow"
word = "Straße" if narrow else "item"
rows = [(i, f"{word} {i}", i * 1.5,
         datetime.datetime(2024, 1, 1, 10, i % 60, i // 60 % 60, 250000),
         None if i % 5 == 0 else f"a longer note on {word} {i}")
        for i in range(count)]
connection = pyodbc.connect(connection_string, autocommit=True)
if narrow:
    connection.setencoding(encoding="utf-8", ctype=pyodbc.SQL_CHAR)
cursor = connection.cursor()
cursor.execute("drop table if exists t")
cursor.execute("create table t (id integer, name varchar(40), amount double precision,"
               " stamp timestamp, note varchar(100))")
insert = "insert into t values (?, ?, ?, ?, ?)"
for mode in modes:
    fast = mode == "fast"
    best = float("inf")
    for _ in range(repeats):
        cursor.execute("delete from t")
        cursor.fast_executemany = fast
        start = time.perf_counter()
        cursor.executemany(insert, rows)
        best = min(best, time.perf_counter() - start)
    stored = cursor.execute("select count(*) from t").fetchone()[0]
    print(mode, int(stored), best)
connection.close()
