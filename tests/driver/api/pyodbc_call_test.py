"""Procedure calls from Python's pyodbc through unixODBC, on the demo
database's routines. pyodbc binds every parameter as an input, so a call's
output values come back as the one row the call answers. pyodbc wants a
value for every marker the driver counts: the return value's takes None.

Run with the driver's private data source QvDemo (scripts/with-demo-dsn).
"""
import datetime
import unittest

import pyodbc


class ProcedureCalls(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.connection = pyodbc.connect("DSN=QvDemo", autocommit=True)

    @classmethod
    def tearDownClass(cls):
        cls.connection.close()

    def call(self, sql, *parameters):
        cursor = self.connection.cursor()
        row = cursor.execute(sql, *parameters).fetchone()
        self.assertIsNone(cursor.fetchone(), "a call answers one row")
        return tuple(row)

    def test_input_output_values_of_each_type(self):
        T = datetime.datetime
        self.assertEqual(
            self.call("{call qv_adjust(?, ?, ?, ?)}", 41, 1.25, "abc", T(2024, 2, 29, 13, 45, 30, 125000)),
            (42, 2.5, "abc!", T(2024, 3, 1, 13, 45, 30, 125000)))
        self.assertEqual(self.call("{call qv_adjust(?, ?, ?, ?)}", None, None, None, None),
                         (None, None, None, None))

    def test_output_values_and_nulls(self):
        T = datetime.datetime
        cases = [
            ("item 3", 3, (30, 0.75, "item 3", T(2024, 3, 3, 13, 45, 30, 125000))),
            ("NULL input", None, (None, None, None, None)),
        ]
        for name, n, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.call("{call qv_describe(?)}", n), expected)

    def test_return_value_longer_than_any_buffer(self):
        self.assertEqual(self.call("{? = call qv_repeat(?, ?)}", None, "ab", 5000), ("ab" * 5000,))

    def test_unknown_routine_names_the_database_error(self):
        with self.assertRaises(pyodbc.Error) as caught:
            self.call("{call qv_missing(?)}", 1)
        self.assertIn("qv_missing", str(caught.exception).lower())


if __name__ == "__main__":
    unittest.main(verbosity=2)
