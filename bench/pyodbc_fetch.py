# One side of bench/pyodbc-bench, in a process of its own: connects with the
# given connection string, runs the query `repeats` times with pyodbc's
# fetchall (each text differing by a comment, so no result is reused) and
# prints "rows best-seconds".
# Usage: pyodbc_fetch.py <connection string> <query> <repeats> [statement run first, untimed]
import sys
import time

import pyodbc

connection_string, query, repeats = sys.argv[1], sys.argv[2], int(sys.argv[3])
connection = pyodbc.connect(connection_string, autocommit=True)
if len(sys.argv) > 4:
    connection.cursor().execute(sys.argv[4]).close()
best = float("inf")
rows = 0
for run in range(repeats):
    cursor = connection.cursor()
    start = time.perf_counter()
    rows = len(cursor.execute(f"/* run {run} */ {query}").fetchall())
    best = min(best, time.perf_counter() - start)
    cursor.close()
connection.close()
print(rows, best)
