# Writes the pyodbc benchmark's rows into a SQLite file, the same values the
# driver's side computes in the demo database (see bench/pyodbc-bench).
# Usage: make_sqlite.py <file> <rows>
import sqlite3
import sys
from decimal import ROUND_HALF_UP, Decimal

path, count = sys.argv[1], int(sys.argv[2])
database = sqlite3.connect(path)
database.execute("drop table if exists t")
database.execute("create table t (id integer, big bigint, amount decimal(12, 2), ratio double,"
                 " short_text varchar(20), long_text varchar(200), day_of_month date,"
                 " stamp timestamp)")
cent = Decimal("0.01")


def row(n):
    return (n, n * 1000, str((Decimal(n) / 7).quantize(cent, ROUND_HALF_UP)), n * 1.5,
            f"item {n}", "long text " * 12 + str(n), f"2000-01-{n % 28 + 1:02d}",
            f"2024-01-01 10:{n % 60:02d}:{n // 60 % 60:02d}.25")


database.executemany("insert into t values (?, ?, ?, ?, ?, ?, ?, ?)",
                     (row(n) for n in range(1, count + 1)))
database.commit()
database.close()
