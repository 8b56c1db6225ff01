"""A real ODBC application on the driver: Qt's SQL module (QODBC) through
PyQt5 and unixODBC, on the demo database of the stand-in client: text and
NULLs through prepared statements, a table's fields and the table list by
name, the error for a missing table, and many rows written in a batch and
read forward only.

Run with the driver's private data source QvDemo (scripts/with-demo-dsn).
"""
import os
import unittest

# Qt would look for a display otherwise.
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QCoreApplication, QVariant
from PyQt5.QtSql import QSqlDatabase, QSqlError, QSqlQuery

# QODBC puts "DSN=" before the name itself (unless it holds DRIVER= or SERVER=).
DATA_SOURCE = "QvDemo"

# Qt loads its SQL drivers as plugins, which takes an application object.
application = QCoreApplication.instance() or QCoreApplication([])
db = None


def setUpModule():
    global db
    db = QSqlDatabase.addDatabase("QODBC")
    db.setDatabaseName(DATA_SOURCE)
    if not db.open():
        raise RuntimeError("cannot open %s: %s" % (DATA_SOURCE, db.lastError().text()))
    run("drop table if exists qt_items")
    run("create table qt_items (id integer primary key, body varchar(200000), qty integer)")


def tearDownModule():
    run("drop table if exists qt_items")
    db.close()


def run(sql, *values, forward_only=True):
    """Runs a statement (prepared when it has values) and hands back its query."""
    query = QSqlQuery(db)
    query.setForwardOnly(forward_only)
    if values:
        done = query.prepare(sql)
        for value in values:
            query.addBindValue(value)
        done = done and query.exec_()
    else:
        done = query.exec_(sql)
    if not done:
        raise AssertionError("%s: %s" % (sql, query.lastError().text()))
    return query


def column(query, i):
    # QODBC reads a row's columns in order as they are asked for; isNull of a
    # column not yet read answers true without reading it, so value comes first.
    value = query.value(i)
    return None if query.isNull(i) else value


def field_names(record):
    return [record.fieldName(i) for i in range(record.count())]


# Qt reads a long value in pieces of 65,535 UTF-16 units; with four units to
# the repeat the first piece ends inside the surrogate pair of the emoji.
LONG_TEXT = ("a€😀" * 33334)[:100000]


class Values(unittest.TestCase):
    """Values written through prepared statements come back exactly; empty
    text stays apart from NULL."""

    # name, values bound (body, qty), values read (None: NULL)
    CASES = [
        ("non-ASCII text", ("Grüße, 東京", 1), ("Grüße, 東京", 1)),
        ("emoji", ("😀 ok", 2), ("😀 ok", 2)),
        ("empty text", ("", 0), ("", 0)),
        # Qt's documented NULL: a null variant of the column's type
        ("typed NULLs", (QVariant(QVariant.String), QVariant(QVariant.Int)), (None, None)),
        # Python's None: a variant without a type, which Qt binds as binary
        ("untyped NULLs", (None, None), (None, None)),
        ("100,000 characters", (LONG_TEXT, len(LONG_TEXT)), (LONG_TEXT, len(LONG_TEXT))),
    ]

    def assertSameValue(self, got, expected):
        if isinstance(got, str) and isinstance(expected, str) and got != expected:
            at = next((i for i, (a, b) in enumerate(zip(got, expected)) if a != b),
                      min(len(got), len(expected)))
            self.fail("text of %d characters read as %d, differing at %d: %r != %r"
                      % (len(expected), len(got), at, got[at:at + 8], expected[at:at + 8]))
        self.assertEqual(got, expected)

    def test_values_round_trip(self):
        for number, (name, bound, _) in enumerate(self.CASES, 1):
            with self.subTest(name, step="insert"):
                run("insert into qt_items (id, body, qty) values (?, ?, ?)", number, *bound)
        query = run("select id, body, qty from qt_items order by id")
        read = {}
        while query.next():
            number = query.value(0)
            read[number] = (column(query, 1), column(query, 2))
        for number, (name, _, expected) in enumerate(self.CASES, 1):
            with self.subTest(name, step="read"):
                self.assertTrue(number in read, "row %d was not read back" % number)
                for got, want in zip(read[number], expected):
                    self.assertSameValue(got, want)


class Catalog(unittest.TestCase):
    def test_fields_by_table_name(self):
        # Qt puts an unquoted name into the case the driver reports
        # (SQL_IDENTIFIER_CASE) before asking SQLColumns and SQLPrimaryKeys;
        # a quoted one goes as written.
        cases = [
            ("as created", "qt_items"),
            ("upper case", "QT_ITEMS"),
            ("mixed case", "Qt_Items"),
            ("quoted", '"qt_items"'),
        ]
        for name, table in cases:
            with self.subTest(name, table=table):
                self.assertEqual(field_names(db.record(table)), ["id", "body", "qty"])
                self.assertEqual(field_names(db.primaryIndex(table)), ["id"])

    def test_table_list(self):
        names = set(db.tables())
        self.assertTrue({"qt_items", "kkorg610", "wwplm310"} <= names, sorted(names))


class Errors(unittest.TestCase):
    def test_missing_table(self):
        # Qt 5 keeps the native code of the driver's diagnostic, not its
        # SQLSTATE: for a missing table (42S02) that is the database's own
        # number, 42102.
        cases = [
            ("run at once", lambda query: query.exec_("select * from qt_nosuch")),
            ("prepared", lambda query: query.prepare("select * from qt_nosuch where id = ?")),
        ]
        for name, attempt in cases:
            with self.subTest(name):
                query = QSqlQuery(db)
                self.assertFalse(attempt(query))
                error = query.lastError()
                self.assertEqual(error.type(), QSqlError.StatementError)
                self.assertEqual(error.nativeErrorCode(), "42102")
                self.assertIn('"qt_nosuch"', error.databaseText())
        # the connection goes on after a failure
        query = run("select count(*) from wwplm330")
        self.assertTrue(query.next())
        self.assertEqual(query.value(0), 3)


class LargeResult(unittest.TestCase):
    def test_ten_thousand_rows_in_a_batch_read_forward_only(self):
        run("drop table if exists qt_rows")
        run("create table qt_rows (n integer, label varchar(20))")
        try:
            numbers = list(range(1, 10001))
            insert = QSqlQuery(db)
            self.assertTrue(insert.prepare("insert into qt_rows values (?, ?)"))
            insert.addBindValue(numbers)
            insert.addBindValue(["row %d" % n for n in numbers])
            self.assertTrue(insert.execBatch(), insert.lastError().text())
            query = run("select n, label from qt_rows order by n")
            rows = []
            while query.next():
                rows.append((query.value(0), query.value(1)))
            self.assertFalse(query.lastError().isValid(), query.lastError().text())
        finally:
            run("drop table qt_rows")
        self.assertEqual(len(rows), 10000)
        self.assertEqual((rows[0], rows[-1]), ((1, "row 1"), (10000, "row 10000")))
        self.assertEqual(sum(row[0] for row in rows), 10000 * 10001 // 2)

    def test_query_not_set_forward_only(self):
        # Qt asks for a static cursor unless told otherwise; the driver keeps
        # its forward-only one (01S02) and Qt must read on with it.
        query = run('select "X" from system_range(1, 3)', forward_only=False)
        self.assertTrue(query.isForwardOnly())
        values = []
        while query.next():
            values.append(query.value(0))
        self.assertEqual(values, [1, 2, 3])


if __name__ == "__main__":
    unittest.main(verbosity=2)
