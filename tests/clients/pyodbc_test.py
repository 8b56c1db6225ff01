"""A real ODBC application on the driver: Python's pyodbc through unixODBC,
on the demo database of the stand-in client: executemany and fast_executemany,
values as Python types, catalogs, type listing, errors, long text, large
results in batches.

Run with the driver's private data source QvDemo (scripts/with-demo-dsn).
"""
import contextlib
import datetime
import decimal
import os
import subprocess
import sys
import textwrap
import unittest

import pyodbc

CONNECTION = "DSN=QvDemo"


def connect():
    # The database client commits every statement itself.
    return pyodbc.connect(CONNECTION, autocommit=True)


class ConnectedCase(unittest.TestCase):
    """Tests sharing one connection to the demo database."""

    @classmethod
    def setUpClass(cls):
        cls.connection = connect()

    @classmethod
    def tearDownClass(cls):
        cls.connection.close()

    @contextlib.contextmanager
    def table(self, name, columns):
        """A table of the test's own, dropped however the test ends."""
        self.connection.execute("create table %s (%s)" % (name, columns))
        try:
            yield
        finally:
            self.connection.execute("drop table " + name)


class DemoTables(ConnectedCase):
    """Every table of the demo schema arrives with its Python types and values."""

    def first_row(self, sql, *parameters):
        cursor = self.connection.cursor()
        row = cursor.execute(sql, *parameters).fetchone()
        return cursor, row

    def test_tables_read_with_their_types_and_values(self):
        D, T = datetime.date, datetime.datetime
        cases = [
            ("select * from kkorg610 order by company_nr, comp",
             (100, "Demo Company Europe", "EUR", "en", "B61O", 0), (int, str, str, str, str, int)),
            ("select * from kkorg620 order by company_nr, \"user\"",
             ("admin", 3, 1, 200, "Administrator", 0), (str, int, int, int, str, int)),
            ("select * from wwplm310 order by company_nr, strc",
             (0, 1, "2", 10, "Amsterdam"), (int, int, str, int, str)),
            ("select * from wwplm320 order by company_nr, strc, hous, seqn",
             (0, 1, 10, 1, D(1965, 4, 12), "J. Jansen"), (int, int, int, int, D, str)),
            ("select * from wwplm330 order by ccty", (0, "BE", "Belgium"), (int, str, str)),
            ("select * from yyord440 order by orno",
             (1001, D(2024, 1, 2), D(2024, 1, 9), D(2024, 1, 5), "C00001", 0),
             (int, D, D, D, str, int)),
            ("select * from zzgds051 order by item",
             ("         CLOTH", "Cloth, cotton", 1, 0), (str, str, int, int)),
            ("select * from zzent171 where comp = 400",
             (400, "Africa", T(2024, 2, 29, 23, 59, 59, 500000)), (int, str, T)),
            ("select * from vvacc112 where vamt < 0", (-99.95, D(2024, 2, 29)), (float, D)),
            ("select * from qv_text order by qv_number",
             (1, "Cotton cloth, 150 cm wide, sold by the metre."), (int, str)),
            ("select * from qv_enum order by qv_column, qv_value",
             ("uico", 1, "Small icons"), (str, int, str)),
        ]
        for sql, expected, types in cases:
            with self.subTest(sql=sql):
                cursor, row = self.first_row(sql)
                self.assertEqual(tuple(row), expected)
                self.assertEqual(tuple(column[1] for column in cursor.description), types)

    def test_null_is_none(self):
        _, row = self.first_row("select city, numb from wwplm310 where strc = 9")
        self.assertEqual(tuple(row), (None, 1))
        _, row = self.first_row("select bdat, ownr from wwplm320 where hous = 7")
        self.assertEqual(tuple(row), (None, "M. Visser"))

    def test_column_description(self):
        cursor = self.connection.cursor().execute("select comp, \"desc\", rcd_utc from zzent171")
        names = [column[0] for column in cursor.description]
        self.assertEqual(names, ["comp", "desc", "rcd_utc"])
        self.assertEqual(cursor.description[1][3], 30)  # column size of VARCHAR(30)
        self.assertFalse(cursor.description[0][6])  # comp is not nullable
        self.assertEqual(cursor.rowcount, -1)


class Values(ConnectedCase):
    """Values written with parameters of several C types come back unchanged."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.connection.execute(
            "create table py_values (id integer primary key, amount decimal(12, 2), ratio double,"
            " note varchar(100), noted date, stamp timestamp(6))")

    @classmethod
    def tearDownClass(cls):
        cls.connection.execute("drop table py_values")
        super().tearDownClass()

    def test_values_round_trip(self):
        rows = [
            (1, decimal.Decimal("1234.56"), 0.125, "plain ASCII", datetime.date(2024, 2, 29),
             datetime.datetime(2024, 2, 29, 23, 59, 59, 123456)),
            (2, decimal.Decimal("-0.05"), -1e-300, "Grüße, Ελλάδα, 日本語", datetime.date(1, 1, 1),
             datetime.datetime(1999, 12, 31, 0, 0, 0)),
            # characters outside the Basic Multilingual Plane travel as surrogate pairs
            (3, None, None, "clef 𝄞, smile 😀", None, None),
        ]
        cursor = self.connection.cursor()
        cursor.executemany("insert into py_values values (?, ?, ?, ?, ?, ?)", rows)
        # The client counts no rows.
        self.assertEqual(cursor.rowcount, -1)
        self.check_rows(rows)

    def test_parameter_arrays_round_trip(self):
        # fast_executemany binds the rows as one parameter array.
        rows = [(10 + i, decimal.Decimal("%d.25" % i), i / 8, "Ελλάδα 😀 %d" % i,
                 datetime.date(2024, 2, 29) + datetime.timedelta(days=i),
                 datetime.datetime(2024, 2, 29, 13, 45, 30, 125000 * i))
                for i in range(5)] + [(15, None, None, None, None, None)]
        cursor = self.connection.cursor()
        cursor.fast_executemany = True
        cursor.executemany("insert into py_values values (?, ?, ?, ?, ?, ?)", rows)
        self.check_rows(rows)

    def test_parameter_arrays_after_nulls(self):
        # fast_executemany sizes its buffers from the parameters' description:
        # NULLs sent before, in a run of their own or as a row of the array,
        # must not change how the statement describes and sends the next values.
        # Binary is written as the hexadecimal text it reads as, an interval
        # as its text; a decimal is read back as its text to keep every digit.
        sql = "insert into py_after_nulls values (?, ?, ?, ?, ?, ?, ?)"
        rows = [
            (1, "a text longer than one character", "00FF10", '{"a":[1,2]}', decimal.Decimal("1234.56"),
             datetime.datetime(2024, 1, 2, 10, 11, 12, 500000), "INTERVAL '1 02:03:04.5' DAY TO SECOND"),
            (2, None, None, None, None, None, None),
            (3, "y" * 60, "DEADBEEF00112233", '[true,null,"x"]', decimal.Decimal("-0.05"),
             datetime.datetime(2024, 2, 29, 23, 59, 59, 999999),
             "INTERVAL '-99 23:59:59.999999' DAY TO SECOND"),
        ]
        for first_run_nulls in (True, False):
            with self.subTest(first_run_nulls=first_run_nulls):
                with self.table("py_after_nulls", "n integer, t varchar(60), b varbinary(8), j json,"
                                " d decimal(12, 2), s timestamp(6), i interval day to second"):
                    cursor = self.connection.cursor()
                    if first_run_nulls:
                        cursor.execute(sql, None, None, None, None, None, None, None)
                    cursor.fast_executemany = True
                    cursor.executemany(sql, rows)
                    read = self.connection.execute(
                        "select n, t, b, j, cast(d as varchar(20)), s, i from py_after_nulls"
                        " where n is not null order by n").fetchall()
                    self.assertEqual([(*row[:4], row[4] and decimal.Decimal(row[4]), *row[5:])
                                      for row in read], rows)

    def test_parameter_arrays_into_large_objects_fail_whole(self):
        # A large object's parameter takes up to 2 GB of text: pyodbc asks for
        # rows wider than a bind type holds. The driver refuses them, and
        # nothing is stored, where rows after the first used to be lost.
        with self.table("py_lobs", "id integer, l clob"):
            cursor = self.connection.cursor()
            cursor.fast_executemany = True
            with self.assertRaises(pyodbc.Error) as refused:
                cursor.executemany("insert into py_lobs values (?, ?)", [(1, "abc"), (2, "de")])
            self.assertEqual("HY024", refused.exception.args[0])
            self.assertEqual([], self.connection.execute("select * from py_lobs").fetchall())
            cursor.fast_executemany = False
            cursor.executemany("insert into py_lobs values (?, ?)", [(1, "abc"), (2, "de")])
            self.assertEqual([(1, "abc"), (2, "de")],
                             [tuple(row) for row in self.connection.execute("select * from py_lobs order by id")])

    def check_rows(self, rows):
        ids = [row[0] for row in rows]
        read = self.connection.execute(
            "select * from py_values where id between ? and ? order by id", min(ids), max(ids)).fetchall()
        self.assertEqual(len(read), len(rows))
        for expected, got in zip(rows, read):
            with self.subTest(id=expected[0]):
                # the driver describes decimals as doubles
                amount = None if expected[1] is None else float(expected[1])
                self.assertEqual(tuple(got), (expected[0], amount) + expected[2:])
                if amount is not None:
                    self.assertEqual(decimal.Decimal(repr(got[1])), expected[1])

    def test_row_read_and_written_back_is_the_same_row(self):
        # What a copying tool does: the values as pyodbc reads them (binary
        # as its hexadecimal text, a truth value as an int, a zoned timestamp
        # as a datetime) go back as parameters, and the copy equals the row.
        columns = ("b varbinary(8), f binary(3), l blob, u uuid, t boolean, j json,"
                   " z timestamp(3) with time zone, e varchar(10)")
        with self.table("py_original", columns), self.table("py_copy", columns):
            self.connection.execute(
                "insert into py_original values (X'00FF10', X'0A0B0C', X'DEADBEEF',"
                " '12345678-1234-1234-1234-123456789abc', true, JSON '{\"a\":[1,2]}',"
                " TIMESTAMP WITH TIME ZONE '2024-01-02 10:11:12.5+02:00', '')")
            row = self.connection.execute("select * from py_original").fetchone()
            self.assertEqual(row[0], "00FF10")
            self.assertEqual(row[4], 1)
            self.assertEqual(row[7], "")
            self.connection.execute("insert into py_copy values (?, ?, ?, ?, ?, ?, ?, ?)", *row)
            self.assertEqual(tuple(self.connection.execute("select * from py_copy").fetchone()), tuple(row))
            names = ("b", "f", "l", "u", "t", "j", "z", "e")
            same = " and ".join("a.%s = b.%s" % (c, c) for c in names)
            self.assertEqual(self.connection.execute(
                "select count(*) from py_original a join py_copy b on " + same).fetchval(), 1)
            # each value finds its row
            for column, value in zip(names, row):
                with self.subTest(column=column):
                    self.assertEqual(self.connection.execute(
                        "select count(*) from py_copy where %s = ?" % column, value).fetchval(), 1)

    def test_parameter_array_with_a_refused_row_raises(self):
        # fast_executemany binds no status array: a refused row must fail the
        # call, not vanish behind a success. The other rows are stored.
        with self.table("py_refused", "k integer primary key, s varchar(5)"):
            self.connection.execute("insert into py_refused values (3, 'x')")
            cursor = self.connection.cursor()
            cursor.fast_executemany = True
            with self.assertRaises(pyodbc.IntegrityError) as refused:
                cursor.executemany("insert into py_refused values (?, ?)",
                                   [(1, "a"), (2, "b"), (3, "c"), (4, "d"), (5, "e")])
            self.assertEqual("23000", refused.exception.args[0])
            self.assertEqual([(1, "a"), (2, "b"), (3, "x"), (4, "d"), (5, "e")],
                             [tuple(row) for row in
                              self.connection.execute("select * from py_refused order by k")])

    def test_long_text_parameters_warn_of_nothing(self):
        # A text that fits its column leaves no message however long it is;
        # one too long for it is a DataError (22001).
        with self.table("py_long_text", "t varchar(10000)"):
            cursor = self.connection.cursor()
            for text in ("x" * 4000, "€" * 4000, "y" * 10000):
                with self.subTest(length=len(text), first=text[0]):
                    cursor.execute("insert into py_long_text values (?)", text)
                    self.assertEqual([], cursor.messages)
            with self.assertRaises(pyodbc.DataError) as refused:
                cursor.execute("insert into py_long_text values (?)", "z" * 10001)
            self.assertEqual("22001", refused.exception.args[0])
            self.assertEqual([4000, 4000, 10000], [row[0] for row in self.connection.execute(
                "select char_length(t) from py_long_text order by char_length(t)")])

    def test_not_a_number_and_infinities_round_trip(self):
        # A floating column stores NaN and the infinities and gives them back
        # as they were written, one row at a time and as a parameter array; a
        # decimal column cannot hold them and refuses them, storing nothing.
        values = [float("nan"), float("inf"), float("-inf")]
        for fast in (False, True):
            with self.subTest(fast_executemany=fast), \
                    self.table("py_specials", "id integer, d double precision, r real, f float,"
                               " n decimal(10, 2)"):
                cursor = self.connection.cursor()
                cursor.fast_executemany = fast
                cursor.executemany("insert into py_specials (id, d, r, f) values (?, ?, ?, ?)",
                                   [(i, v, v, v) for i, v in enumerate(values)])
                read = self.connection.execute("select d, r, f from py_specials order by id").fetchall()
                self.assertEqual([tuple(repr(x) for x in row) for row in read],
                                 [(repr(v),) * 3 for v in values])
                for v in values:
                    with self.assertRaises(pyodbc.DataError) as refused:
                        cursor.executemany("insert into py_specials (id, n) values (?, ?)", [(9, v)])
                    self.assertEqual("22003", refused.exception.args[0])
                self.assertEqual(0, self.connection.execute(
                    "select count(*) from py_specials where id = 9").fetchval())

    def test_bigint_arrives_as_double(self):
        # A bigint is described as a double; its text keeps every digit.
        row = self.connection.execute(
            "select cast(9007199254740993 as bigint), cast(cast(9007199254740993 as bigint) as varchar(20))"
            " from system_range(1, 1)").fetchone()
        self.assertEqual(tuple(row), (9007199254740992.0, "9007199254740993"))

    def test_long_text_arrives_whole(self):
        # longer than pyodbc's first SQLGetData buffer, so it is read in pieces
        text = "x€𝄞" * 1500
        with self.table("py_long", "id integer, body varchar(10000)"):
            self.connection.execute("insert into py_long values (1, ?)", text)
            self.assertEqual(self.connection.execute("select body from py_long").fetchval(), text)


class Parameters(ConnectedCase):
    def test_parameters_of_several_types(self):
        cases = [
            ("select \"desc\" from zzent171 where comp = ?", 400, "Africa"),
            ("select comp from zzent171 where \"desc\" = ?", "Benelux", 460),
            ("select comp from zzent171 where rcd_utc = ?",
             datetime.datetime(2024, 2, 29, 23, 59, 59, 500000), 400),
            ("select count(*) from vvacc112 where vamt < ?", 0.0, 1),
            ("select count(*) from vvacc112 where vamt > ?", decimal.Decimal("999.99"), 2),
            ("select orno from yyord440 where odat = ?", datetime.date(2024, 2, 15), 1005),
            ("select count(*) from yyord440 where orno > ?", 2 ** 40, 0),
        ]
        for sql, parameter, expected in cases:
            with self.subTest(parameter=parameter):
                self.assertEqual(self.connection.execute(sql, parameter).fetchval(), expected)

    def test_statement_runs_many_times_with_new_parameters(self):
        cursor = self.connection.cursor()
        names = {}
        for comp in (100, 200, 300, 400, 460):
            names[comp] = cursor.execute("select cnam from kkorg610 where comp = ?", comp).fetchval()
        self.assertEqual(names[100], "Demo Company Europe")
        self.assertEqual(names[460], "Other Group Company")
        self.assertEqual(len(set(names.values())), 5)

    def test_executemany_runs_every_set(self):
        cursor = self.connection.cursor()
        with self.table("py_many", "id integer, name varchar(20)"):
            cursor.executemany("insert into py_many values (?, ?)",
                               [(i, "name %d" % i) for i in range(50)])
            self.assertEqual(tuple(cursor.execute("select count(*), sum(id) from py_many").fetchone()),
                             (50, sum(range(50))))


class LargeResult(unittest.TestCase):
    def test_ten_thousand_rows_in_batches(self):
        with connect() as connection:
            cursor = connection.execute(
                "select \"X\", 'row ' || \"X\" from system_range(1, 10000)")
            cursor.arraysize = 1000
            batches = list(iter(cursor.fetchmany, []))
        self.assertEqual([len(batch) for batch in batches], [1000] * 10)
        self.assertEqual(batches[-1][-1][1], "row 10000")
        self.assertEqual(sum(row[0] for batch in batches for row in batch), 10000 * 10001 // 2)

    def test_hundred_thousand_rows(self):
        with connect() as connection:
            rows = connection.execute(
                "select n, 'row ' || n from (select \"X\" n from system_range(1, 100000))").fetchall()
        self.assertEqual(len(rows), 100000)
        self.assertEqual(rows[-1][1], "row 100000")
        self.assertEqual(sum(row[0] for row in rows), 100000 * 100001 // 2)


class Catalogs(ConnectedCase):
    def cursor(self):
        return self.connection.cursor()

    def test_tables(self):
        rows = self.cursor().tables(table="wwplm310").fetchall()
        self.assertEqual([(row.table_name, row.table_type) for row in rows], [("wwplm310", "TABLE")])
        names = {row.table_name for row in self.cursor().tables(tableType="TABLE")}
        self.assertTrue({"kkorg610", "wwplm320", "zzent171"} <= names, names)

    def test_names_passed_back(self):
        # What the table list names (no catalog, no schema) is taken back as it came.
        for row in self.cursor().tables(tableType="TABLE").fetchall():
            self.assertEqual((row.table_cat, row.table_schem), (None, None), row)
            again = self.cursor().tables(table=row.table_name, catalog=row.table_cat,
                                         schema=row.table_schem).fetchall()
            self.assertEqual([r.table_name for r in again], [row.table_name])
            columns = self.cursor().columns(table=row.table_name, catalog=row.table_cat,
                                            schema=row.table_schem).fetchall()
            self.assertTrue(columns and all(c.table_name == row.table_name for c in columns), row)
        keys = self.cursor().primaryKeys("wwplm320", catalog=None, schema=None).fetchall()
        self.assertEqual({(k.table_cat, k.table_schem) for k in keys}, {(None, None)})

    def test_columns(self):
        rows = self.cursor().columns(table="wwplm320").fetchall()
        self.assertEqual([row.column_name for row in rows],
                         ["company_nr", "strc", "hous", "seqn", "bdat", "ownr"])
        self.assertEqual([row.data_type for row in rows][4:], [pyodbc.SQL_TYPE_DATE, pyodbc.SQL_VARCHAR])
        self.assertEqual(rows[5].column_size, 30)

    def test_keys(self):
        keys = self.cursor().primaryKeys("wwplm320").fetchall()
        self.assertEqual(sorted(row.column_name for row in keys), ["company_nr", "hous", "seqn", "strc"])
        imported = self.cursor().foreignKeys(foreignTable="wwplm320").fetchall()
        self.assertEqual(sorted((row.pkcolumn_name, row.fkcolumn_name) for row in imported),
                         [("company_nr", "company_nr"), ("strc", "strc")])
        exported = self.cursor().foreignKeys(table="wwplm310").fetchall()
        self.assertEqual({row.fktable_name for row in exported}, {"wwplm320"})

    def test_statistics(self):
        rows = self.cursor().statistics("wwplm320").fetchall()
        self.assertTrue(any(row.column_name == "strc" for row in rows))

    def test_type_info(self):
        rows = self.cursor().getTypeInfo().fetchall()
        self.assertEqual(len(rows[0]), 19)
        codes = [row.data_type for row in rows]
        self.assertEqual(codes, sorted(codes))
        integer = self.cursor().getTypeInfo(pyodbc.SQL_INTEGER).fetchall()
        self.assertEqual([row.data_type for row in integer], [pyodbc.SQL_INTEGER])

    def test_procedures_are_not_offered(self):
        with self.assertRaises(pyodbc.Error) as caught:
            self.cursor().procedures().fetchall()
        self.assertEqual(caught.exception.args[0], "IM001")


class Transactions(unittest.TestCase):
    """pyodbc's default switches autocommit off and expects commit and
    rollback to work; the client commits each statement as it runs."""

    def test_default_connection_commits_and_rolls_back(self):
        with pyodbc.connect(CONNECTION) as connection:
            cursor = connection.cursor()
            cursor.execute("create table py_transactions (id integer)")
            try:
                cursor.execute("insert into py_transactions values (1)")
                connection.commit()
                cursor.execute("insert into py_transactions values (2)")
                connection.rollback()
                # Nothing is undone: the second row was committed as it ran.
                self.assertEqual(cursor.execute("select count(*) from py_transactions").fetchval(), 2)
            finally:
                cursor.execute("drop table py_transactions")
                connection.commit()


class Errors(unittest.TestCase):
    def test_errors_arrive_with_state_and_message(self):
        cases = [
            ("select * from xyzzy", "42S02", "xyzzy"),
            ("select nosuchcolumn from wwplm310", "42S22", "nosuchcolumn"),
            ("select from where", "42000", ""),
        ]
        with connect() as connection:
            for sql, state, text in cases:
                with self.subTest(sql=sql):
                    with self.assertRaises(pyodbc.Error) as caught:
                        connection.execute(sql)
                    self.assertEqual(caught.exception.args[0], state)
                    self.assertIn(text, caught.exception.args[1])
            # the connection goes on after a failure
            self.assertEqual(connection.execute("select count(*) from wwplm330").fetchval(), 3)


class Locale(unittest.TestCase):
    """Connecting leaves the application's locale as it was: in a process of
    its own, since the driver's first connection is what could change it."""

    PROGRAM = textwrap.dedent("""
        import datetime, locale, sys, time
        import pyodbc
        def seen():
            return (locale.setlocale(locale.LC_ALL), locale.localeconv()["decimal_point"],
                    time.strftime("%A %B", datetime.date(2024, 3, 4).timetuple()))
        before = seen()
        connection = pyodbc.connect(sys.argv[1], autocommit=True)
        text = "h\u00e9llo \u2603 \U0001F600"
        back = connection.execute("select cast(? as varchar(20))", text).fetchval()
        print(repr((before, seen(), back == text)))
        """)

    def test_connecting_keeps_the_locale(self):
        # Python sets only LC_CTYPE from the environment; a German LANG would
        # give every other category a decimal comma and German names.
        environment = dict(os.environ, LANG="de_DE.UTF-8")
        environment.pop("LC_ALL", None)
        done = subprocess.run([sys.executable, "-c", self.PROGRAM, CONNECTION],
                              env=environment, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        before, after, same_text = eval(done.stdout)
        self.assertEqual(after, before)
        self.assertEqual(before[1:], (".", "Monday March"))
        self.assertTrue(same_text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
