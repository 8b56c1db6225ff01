"""A real ODBC application on the driver: LibreOffice's ODBC database driver
(the one LibreOffice Base uses) through its UNO API from Python, in a headless
office process, on the demo database of the stand-in client: a query, an
empty text written through a prepared statement, and a row read and written
back value by value, as a form or table view of Base does.

The office leaves nothing behind: its profile, temporary files and home (its
settings store, dconf, keeps a file in the runtime folder or ~/.cache) are in
a folder of the test's own (under TMPDIR), removed at the end; it is ended
through its desktop, so that it removes its temporary folder and the pipes
it makes in /tmp (OSL_PIPE_*, always /tmp) itself, and the pipes of this
office that are still there after it ended are removed.

Run with the driver's private data source QvDemo (scripts/with-demo-dsn).
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import uno
from com.sun.star.beans import PropertyValue

URL = "sdbc:odbc:QvDemo"
office = None
work = None
context = None
connection = None
office_pipes = set()


def property_value(name, value):
    prop = PropertyValue()
    prop.Name = name
    prop.Value = value
    return prop


def setUpModule():
    global office, work, context, connection
    work = tempfile.mkdtemp(prefix="qvodbc-libreoffice-")
    profile = os.path.join(work, "profile")
    office_tmp = os.path.join(work, "tmp")
    home = os.path.join(work, "home")
    for folder in (office_tmp, home, os.path.join(home, "cache"), os.path.join(home, "runtime")):
        os.mkdir(folder, 0o700)
    pipe = "qvodbc_test_%d" % os.getpid()
    # The accept pipe's path, in case the office ends before its sockets are read.
    office_pipes.add("/tmp/OSL_PIPE_%d_%s" % (os.getuid(), pipe))
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
         "-env:UserInstallation=file://" + profile, "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        env=dict(os.environ, TMPDIR=office_tmp, HOME=home,
                 XDG_CACHE_HOME=os.path.join(home, "cache"),
                 XDG_RUNTIME_DIR=os.path.join(home, "runtime")))
    try:
        context = resolve(pipe)
        connection = connect(context)
    except BaseException:
        # unittest runs no tearDownModule after a failed setUpModule
        tearDownModule()
        raise


def resolve(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + 120
    while True:
        # Read at every try: an office ended by a signal meanwhile leaves them.
        office_pipes.update(pipes_of(office_processes()))
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            if time.monotonic() > deadline or office.poll() is not None:
                raise RuntimeError("the office process did not answer")
            time.sleep(0.5)


def connect(office_context):
    drivers = office_context.ServiceManager.createInstanceWithContext(
        "com.sun.star.sdbc.DriverManager", office_context)
    # Base's setting for the data source: text travels as UTF-8.
    return drivers.getConnectionWithInfo(URL, (property_value("CharSet", "UTF-8"),))


def office_processes():
    """The office's processes: the launcher (oosplash) and soffice.bin under it."""
    found = {office.pid}
    grew = True
    while grew:
        grew = False
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) in found:
                continue
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            if parent in found:
                found.add(int(entry))
                grew = True
    return found


def pipes_of(pids):
    """The office's pipes in /tmp: the paths of the Unix sockets these processes hold."""
    inodes = set()
    for pid in pids:
        fds = "/proc/%d/fd" % pid
        try:
            names = os.listdir(fds)
        except OSError:
            continue
        for name in names:
            try:
                target = os.readlink(os.path.join(fds, name))
            except OSError:
                continue
            if target.startswith("socket:["):
                inodes.add(target[len("socket:["):-1])
    paths = set()
    with open("/proc/net/unix") as table:
        next(table)
        for line in table:
            fields = line.split()
            if (len(fields) == 8 and fields[6] in inodes
                    and os.path.basename(fields[7]).startswith("OSL_PIPE_")):
                paths.add(fields[7])
    return paths


def alive(pid):
    """Whether the process runs (an ended one may wait as a zombie for its parent)."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def end_office():
    """Ends the office as its user would, through the desktop; signals only
    when it does not end, to each of its processes (soffice.bin outlives a
    launcher that is killed alone)."""
    processes = office_processes()
    office_pipes.update(pipes_of(processes))
    if context is not None:
        try:
            context.ServiceManager.createInstanceWithContext(
                "com.sun.star.frame.Desktop", context).terminate()
        except Exception:
            pass  # the connection may go down with the office before terminate answers
    try:
        office.wait(timeout=60)
    except subprocess.TimeoutExpired:
        pass
    for last_resort in (signal.SIGTERM, signal.SIGKILL):
        running = [pid for pid in processes if alive(pid)]
        if not running:
            break
        for pid in running:
            try:
                os.kill(pid, last_resort)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and any(alive(pid) for pid in running):
            office.poll()  # reaps the launcher
            time.sleep(0.1)
    office.wait()


def tearDownModule():
    """Closes, ends the office and removes what it made; a second call does nothing."""
    global office, context, connection, work
    try:
        if connection is not None:
            connection.close()
    finally:
        connection = None
        try:
            if office is not None:
                end_office()
        finally:
            office = context = None
            for path in office_pipes:
                try:
                    os.unlink(path)
                except FileNotFoundError:
                    pass
            office_pipes.clear()
            if work is not None:
                shutil.rmtree(work, ignore_errors=True)
                work = None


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
    # Interrupted (Ctrl-C, SIGTERM), unittest runs no tearDownModule: the
    # office and what it made go all the same.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        unittest.main(verbosity=2)
    finally:
        tearDownModule()
