"""pyodbc's getinfo on the demo database, through unixODBC: the common
information types an application asks, at the widths pyodbc reads them.
Run inside scripts/with-demo-dsn, which makes the data source QvDemo."""
import sys

import pyodbc

connection = pyodbc.connect("DSN=QvDemo", autocommit=True)

expected = {
    "SQL_DBMS_NAME": "H2",
    "SQL_DBMS_VER": "02.01.0214 (2022-06-13)",
    "SQL_IDENTIFIER_QUOTE_CHAR": '"',
    "SQL_MAX_COLUMN_NAME_LEN": 0,
    "SQL_CURSOR_COMMIT_BEHAVIOR": 1,  # SQL_CB_CLOSE
    "SQL_TXN_CAPABLE": 0,  # SQL_TC_NONE
    "SQL_DRIVER_NAME": "qvodbc",
    "SQL_DRIVER_VER": "10.05.3113",
    "SQL_DATA_SOURCE_READ_ONLY": False,  # pyodbc reads Y/N answers as booleans
}

failures = []
for name, want in expected.items():
    got = connection.getinfo(getattr(pyodbc, name))
    print(f"{name} = {got!r}")
    if got != want:
        failures.append(f"{name}: expected {want!r}, got {got!r}")

connection.close()
if failures:
    print("\n".join(failures))
    sys.exit(1)
