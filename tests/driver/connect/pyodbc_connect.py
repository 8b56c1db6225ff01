"""Connecting through unixODBC as a Python application does, with pyodbc:
by data source, with every key the test console sends, with the completed
connection string the driver hands back (read through the Driver Manager's
own SQLDriverConnectW), with SAVEFILE and FILEDSN in a private file-data-
source directory, and prompting modes where no user can answer.

Usage: pyodbc_connect.py <path of libqvodbc.so>
Everything lives in a temporary directory that ODBCSYSINI and ODBCINI name.
"""
import ctypes
import os
import re
import sys
import tempfile
import unittest

DRIVER = os.path.realpath(sys.argv.pop(1))
OS_PASSWORD = "OsPass4711"
SCRAMBLED = re.compile(r"^(?:[A-P]{2}){40,127}$")

work = tempfile.TemporaryDirectory()
FILE_DSN_DIR = os.path.join(work.name, "filedsn")
os.mkdir(FILE_DSN_DIR)
with open(os.path.join(work.name, "odbcinst.ini"), "w") as f:
    f.write("[ODBC]\nFileDSNPath=%s\n\n[Orvex QV ODBC Driver]\nDriver=%s\n" % (FILE_DSN_DIR, DRIVER))
with open(os.path.join(work.name, "odbc.ini"), "w") as f:
    f.write("[ODBC Data Sources]\nQvDemo=Orvex QV ODBC Driver\nQvLogin=Orvex QV ODBC Driver\n\n"
            "[QvDemo]\nDriver=Orvex QV ODBC Driver\nZEV=demo\n\n"
            "[QvLogin]\nDriver=Orvex QV ODBC Driver\nZEV_HOSTNAME=localhost\nZEV_PORT=0\n"
            "ZEV=demo\nZEV_PROTOCOL=TovoLogin\nZEV_OSUSER=demo\nZEV_OSPASSWORD=%s\n" % OS_PASSWORD)
os.environ.update(ODBCSYSINI=work.name, ODBCINSTINI="odbcinst.ini",
                  ODBCINI=os.path.join(work.name, "odbc.ini"),
                  QVDBC_JVM_OPTIONS="-Dqvdbc.demo.password=" + OS_PASSWORD)
os.environ.pop("QVODBC_DIALOG_SCRIPT", None)

import pyodbc  # noqa: E402  (reads the ODBC variables when it loads)

odbc = ctypes.CDLL("libodbc.so.2")
SQLHANDLE = ctypes.c_void_p
odbc.SQLAllocHandle.argtypes = [ctypes.c_short, SQLHANDLE, ctypes.POINTER(SQLHANDLE)]
odbc.SQLSetEnvAttr.argtypes = [SQLHANDLE, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
odbc.SQLDriverConnectW.argtypes = [SQLHANDLE, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_short,
                                   ctypes.c_char_p, ctypes.c_short,
                                   ctypes.POINTER(ctypes.c_short), ctypes.c_ushort]
odbc.SQLDriverConnect.argtypes = [SQLHANDLE, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_short,
                                  ctypes.c_char_p, ctypes.c_short,
                                  ctypes.POINTER(ctypes.c_short), ctypes.c_ushort]
odbc.SQLBrowseConnectW.argtypes = [SQLHANDLE, ctypes.c_char_p, ctypes.c_short, ctypes.c_char_p,
                                   ctypes.c_short, ctypes.POINTER(ctypes.c_short)]
odbc.SQLDisconnect.argtypes = [SQLHANDLE]
odbc.SQLFreeHandle.argtypes = [ctypes.c_short, SQLHANDLE]
odbc.SQLGetDiagRecW.argtypes = [ctypes.c_short, SQLHANDLE, ctypes.c_short, ctypes.c_char_p,
                                ctypes.POINTER(ctypes.c_int), ctypes.c_char_p, ctypes.c_short,
                                ctypes.POINTER(ctypes.c_short)]


def utf16(text):
    return (text + "\0").encode("utf-16-le")


def from_utf16(raw):
    return raw.decode("utf-16-le").split("\0")[0]


def driver_connect(connection_string, completion=0, wide=True):
    """SQLDriverConnectW (or SQLDriverConnect) through the Driver Manager:
    (return code, out string, connected, first SQLSTATE)."""
    env, dbc = SQLHANDLE(), SQLHANDLE()
    assert odbc.SQLAllocHandle(1, None, ctypes.byref(env)) == 0
    odbc.SQLSetEnvAttr(env, 200, ctypes.c_void_p(3), 0)
    assert odbc.SQLAllocHandle(2, env, ctypes.byref(dbc)) == 0
    out = ctypes.create_string_buffer(2048 * 2)
    length = ctypes.c_short()
    if wide:
        code = odbc.SQLDriverConnectW(dbc, None, utf16(connection_string), -3, out, 2048,
                                      ctypes.byref(length), completion)
    else:
        code = odbc.SQLDriverConnect(dbc, None, connection_string.encode(), -3, out, 2048,
                                     ctypes.byref(length), completion)
    state = ctypes.create_string_buffer(12)
    message = ctypes.create_string_buffer(1024)
    native, message_length = ctypes.c_int(), ctypes.c_short()
    diag = odbc.SQLGetDiagRecW(2, dbc, 1, state, ctypes.byref(native), message, 512,
                               ctypes.byref(message_length))
    first_state = from_utf16(state.raw) if diag in (0, 1) else None
    connected = odbc.SQLDisconnect(dbc) == 0
    odbc.SQLFreeHandle(2, dbc)
    odbc.SQLFreeHandle(1, env)
    text = from_utf16(out.raw) if wide else out.value.decode()
    return code, text, connected, first_state


def browse_connect(steps):
    """SQLBrowseConnectW through the Driver Manager, one call per step:
    [(return code, out string)], and whether the handle ended connected."""
    env, dbc = SQLHANDLE(), SQLHANDLE()
    assert odbc.SQLAllocHandle(1, None, ctypes.byref(env)) == 0
    odbc.SQLSetEnvAttr(env, 200, ctypes.c_void_p(3), 0)
    assert odbc.SQLAllocHandle(2, env, ctypes.byref(dbc)) == 0
    answers = []
    for step in steps:
        out = ctypes.create_string_buffer(2048 * 2)
        length = ctypes.c_short()
        text = step(answers[-1][1]) if callable(step) else step
        code = odbc.SQLBrowseConnectW(dbc, utf16(text), -3, out, 2048, ctypes.byref(length))
        answers.append((code, from_utf16(out.raw)))
    connected = odbc.SQLDisconnect(dbc) == 0 and answers[-1][0] == 0
    odbc.SQLFreeHandle(2, dbc)
    odbc.SQLFreeHandle(1, env)
    return answers, connected


def values_of(connection_string):
    return dict(item.split("=", 1) for item in connection_string.split(";") if "=" in item)


CONSOLE_KEYS = ["ZEV_PROTOCOL", "ZEV_PORT", "ZEV_HOSTNAME", "ZEV", "ZEV_OSUSER", "ZEV_OSPASSWORD",
                "KEY_STORE", "KEY_STORE_PASSPHRASE", "TRUST_STORE", "TRUST_STORE_PASSPHRASE",
                "ZEV_IDENTITY2", "ZEV_TENANT", "PROPERTIES"]


def console_string(dsn, **given):
    """The test console's string: DSN and its 13 keys, "(null)" for what is not given."""
    return "DSN=%s;" % dsn + "".join("%s=%s;" % (key, given.get(key, "(null)")) for key in CONSOLE_KEYS)


class PyodbcConnect(unittest.TestCase):
    def connects(self, connection_string, dsn=None):
        connection = pyodbc.connect(connection_string, autocommit=True)
        try:
            if dsn is not None:
                self.assertEqual(connection.getinfo(pyodbc.SQL_DATA_SOURCE_NAME), dsn)
        finally:
            connection.close()

    def test_data_source(self):
        self.connects("DSN=QvDemo", dsn="QvDemo")
        self.connects("DSN=QvLogin", dsn="QvLogin")

    def test_every_console_key(self):
        self.connects(console_string("QvLogin"), dsn="QvLogin")
        self.connects(console_string("QvDemo", ZEV_PROTOCOL="TovoLogin", ZEV_PORT="0",
                                     ZEV_HOSTNAME="localhost", ZEV="demo", ZEV_OSUSER="demo",
                                     ZEV_OSPASSWORD=OS_PASSWORD), dsn="QvDemo")
        with self.assertRaises(pyodbc.Error) as refused:
            pyodbc.connect(console_string("QvLogin", ZEV_OSPASSWORD="wrong"))
        self.assertIn("28000", str(refused.exception))

    def test_completed_string_connects_again(self):
        code, out, connected, _ = driver_connect("DSN=QvLogin;UID=me;PWD=UserPass4711")
        self.assertEqual((code, connected), (0, True), out)
        values = values_of(out)
        self.assertEqual(values["DRIVER"], "Orvex QV ODBC Driver")
        self.assertEqual(values["UID"], "me")
        for key in ("PWD", "ZEV_OSPASSWORD"):
            self.assertRegex(values[key], SCRAMBLED)
        self.assertNotIn("UserPass4711", out)
        self.assertNotIn(OS_PASSWORD, out)
        self.connects(out, dsn="QvLogin")
        # Without its data source, through the driver it names.
        self.connects(out[out.index(";"):])
        # A string that named no data source completes to one that names
        # none either, and connects again through the Driver Manager.
        server = out[out.index(";ZEV_HOSTNAME="):]
        for completion in (1, 3):  # SQL_DRIVER_COMPLETE, SQL_DRIVER_COMPLETE_REQUIRED
            code, completed, connected, _ = driver_connect(
                "DRIVER={Orvex QV ODBC Driver}" + server, completion)
            self.assertEqual((code, connected), (0, True), completed)
            self.assertTrue(completed.startswith(";DRIVER={Orvex QV ODBC Driver};"), completed)
            self.connects(completed)

    def test_saved_file_connects_again(self):
        for name, path in (("relative", "saved"), ("absolute", os.path.join(work.name, "abs.dsn"))):
            with self.subTest(name):
                self.connects("DSN=QvLogin;PWD=UserPass4711;SAVEFILE=" + path)
                file = path if os.path.isabs(path) else os.path.join(FILE_DSN_DIR, path + ".dsn")
                with open(file) as f:
                    text = f.read()
                self.assertIn("[ODBC]", text)
                self.assertNotIn("UserPass4711", text)
                self.assertNotIn(OS_PASSWORD, text)
                stored = dict(re.findall(r"^(\w+)\s*=\s*(.*)$", text, re.M))
                self.assertRegex(stored["ZEV_OSPASSWORD"], SCRAMBLED)
                self.connects("FILEDSN=" + path)
                # unixODBC reads FILEDSN in the narrow form only.
                code, out, connected, _ = driver_connect("FILEDSN=" + path, wide=False)
                self.assertEqual((code, connected), (0, True), out)
                self.assertEqual(values_of(out)["ZEV_HOSTNAME"], "localhost")

    def test_browse_levels(self):
        def answer_request(request):
            # What the request knows, sent back as it stands; "?" left out.
            return ";".join(item for item in request.split(";") if not item.endswith("=?"))

        answers, connected = browse_connect(["DSN=QvLogin", answer_request])
        (code1, request), (code2, final) = answers
        self.assertEqual(code1, 99, request)  # SQL_NEED_DATA
        self.assertTrue(request.startswith("ZEV_HOSTNAME=localhost;*UID=?;*PWD=?;*ZEV=demo;"), request)
        self.assertRegex(values_of(request)["*ZEV_OSPASSWORD"], SCRAMBLED)
        self.assertEqual(code2, 0, final)
        self.assertTrue(final.startswith("DSN=QvLogin;ZEV_HOSTNAME=localhost;"), final)
        self.assertTrue(connected)

    def test_prompt_without_a_display_connects_as_noprompt_would(self):
        # No user can answer: the values at hand are tried, and the connect's
        # own answer comes back (a wrong password: the login is refused).
        lacking_port = ("DSN=QvDemo;ZEV_HOSTNAME=localhost;ZEV_PROTOCOL=TovoLogin;ZEV_OSUSER=demo;"
                        "ZEV_OSPASSWORD=")
        refused = driver_connect(lacking_port + "wrong", 0)
        self.assertEqual((refused[0], refused[2], refused[3]), (-1, False, "28000"), refused)
        for completion in (1, 3):  # SQL_DRIVER_COMPLETE, SQL_DRIVER_COMPLETE_REQUIRED
            self.assertEqual(driver_connect(lacking_port + "wrong", completion), refused)
            # The right password makes the same call connect, still without a dialog.
            code, out, connected, _ = driver_connect(lacking_port + OS_PASSWORD, completion)
            self.assertEqual((code, connected), (0, True), out)
        # All four server values given: nothing to ask.
        code, out, connected, _ = driver_connect("DSN=QvLogin", 1)
        self.assertEqual((code, connected), (0, True), out)


if __name__ == "__main__":
    try:
        unittest.main(verbosity=2)
    finally:
        work.cleanup()
