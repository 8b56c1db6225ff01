"""A real ODBC application on the driver: LibreOffice's ODBC database driver
(the one LibreOffice Base uses) through its UNO API from Python, in a headless
office process, on the demo database of the stand-in client: a query, an
empty text written through a prepared statement, and a row read and written
back value by value, as a form or table view of Base does.

Run with the driver's private data source QvDemo (scripts/with-demo-dsn).
"""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import uno
from com.sun.star.beans import PropertyValue

URL = "sdbc:odbc:QvDemo"
office = None
profile = None
connection = None


def property_value(name, value):
    prop = PropertyValue()
    prop.Name = name
    prop.Value = value
    return prop


def setUpModule():
    global office, profile, connection
    profile = tempfile.mkdtemp(prefix="qv-libreoffice-")
    pipe = "qvodbc_test_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
         "-env:UserInstallation=file://" + profile, "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        connection = connect(pipe)
    except BaseException:
        # unittest runs no tearDownModule after a failed setUpModule
        tearDownModule()
        raise


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    context = None
    deadline = time.monotonic() + 120
    while context is None:
        try:
            context = resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            if time.monotonic() > deadline or office.poll() is not None:
                raise RuntimeError("the office process did not answer")
            time.sleep(0.5)
    drivers = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.sdbc.DriverManager", context)
    # Base's setting for the data source: text travels as UTF-8.
    return drivers.getConnectionWithInfo(URL, (property_value("CharSet", "UTF-8"),))


def tearDownModule():
    try:
        if connection is not None:
            connection.close()
    finally:
        if office is not None:
            office.terminate()
            try:
                office.wait(timeout=30)
            except subprocess.TimeoutExpired:
                office.kill()
        shutil.rmtree(profile, ignore_errors=True)


def run(sql):
    statement = connection.createStatement()
    statement.execute(sql)


def rows(sql, columns):
    result = connection.createStatement().executeQuery(sql)
    found = []
    while result.next():
        found.append(tuple(result.getString(i) for i in range(1, columns + 1)))
    return found


class Queries(unittest.TestCase):
    def test_demo_table(self):
        self.assertEqual(rows("select comp, \"desc\" from zzent171 where comp = 400", 2),
                         [("400", "Africa")])


class WrittenBack(unittest.TestCase):
    def setUp(self):
        run("create table lo_values (id integer, t varchar(10), b varbinary(8), f boolean,"
            " j json, z timestamp(3) with time zone, u uuid)")

    def tearDown(self):
        run("drop table lo_values")

    def test_empty_text_is_stored_as_an_empty_string(self):
        # Base binds an empty text with no data pointer and a length of 0.
        insert = connection.prepareStatement("insert into lo_values (id, t) values (?, ?)")
        insert.setInt(1, 1)
        insert.setString(2, "")
        insert.executeUpdate()
        self.assertEqual(rows("select t is null, char_length(t) from lo_values", 2),
                         [("0", "0")])

    def test_row_read_and_written_back_is_the_same_row(self):
        run("insert into lo_values values (1, 'it''s', X'00FF10', true, JSON '{\"a\":[1,2]}',"
            " TIMESTAMP WITH TIME ZONE '2024-01-02 10:11:12.5+02:00',"
            " '12345678-1234-1234-1234-123456789abc')")
        names = ("t", "b", "f", "j", "z", "u")
        original = rows("select %s from lo_values" % ", ".join(names), len(names))[0]
        insert = connection.prepareStatement("insert into lo_values values (2, ?, ?, ?, ?, ?, ?)")
        for i, value in enumerate(original, start=1):
            insert.setString(i, value)
        insert.executeUpdate()
        self.assertEqual(rows("select %s from lo_values where id = 2" % ", ".join(names), len(names)),
                         [original])
        same = " and ".join("a.%s = b.%s" % (n, n) for n in names)
        self.assertEqual(rows("select count(*) from lo_values a join lo_values b on " + same, 1),
                         [("4",)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
