"""A real ODBC application on the driver that handles signals itself: a
SIGSEGV handler installed after connecting, as crash reporters and test
runners do (Python's faulthandler, enabled once the Java virtual machine
runs in the process), and Ctrl-C.

The virtual machine raises SIGSEGV in its normal work (safepoint polls,
implicit null checks in compiled code). Once an application's handler took
the signal from it, the process dies within a second or so of work, unless
the JDK's libjsig.so is preloaded: it keeps the machine's handler first and
chains the application's behind it. This script expects that preload
(LD_PRELOAD); without it, it would crash instead of failing.

Run with the driver's private data source QvDemo (scripts/with-demo-dsn).
"""
import faulthandler
import os
import signal
import threading
import time
import unittest

import pyodbc

CONNECTION = "DSN=QvDemo"
WORKERS = 4
ROUNDS = 6
SCANNED = 300000
ROWS = 5000
INSERTS = 500


def libjsig_preloaded():
    with open("/proc/self/maps") as maps:
        return any(line.rstrip().endswith("/libjsig.so") for line in maps)


def work(connection, worker, results):
    """A long scan inside the database, a result of many rows and inserts,
    over and over, so that the virtual machine compiles its hot code and
    stops its threads for garbage collection while they run it."""
    table = "sig_work_%d" % worker
    cursor = connection.cursor()
    cursor.execute("create table %s (id integer, name varchar(40))" % table)
    try:
        rounds = []
        for round_number in range(ROUNDS):
            scanned = tuple(cursor.execute(
                "select count(*), sum(length('row ' || \"X\")) from system_range(1, ?)", SCANNED).fetchone())
            rows = cursor.execute(
                "select \"X\", 'row ' || \"X\" from system_range(1, ?)", ROWS).fetchall()
            first = round_number * INSERTS
            # a run a row and as a parameter array, in turn
            cursor.fast_executemany = round_number % 2 == 0
            cursor.executemany("insert into %s values (?, ?)" % table,
                               [(first + i, "name %d" % (first + i)) for i in range(INSERTS)])
            rounds.append((scanned, len(rows), sum(row[0] for row in rows), rows[-1][1]))
        stored = tuple(cursor.execute("select count(*), sum(id), max(name) from %s" % table).fetchone())
        results[worker] = (rounds, stored)
    finally:
        cursor.execute("drop table %s" % table)


class HandlerInstalledAfterConnecting(unittest.TestCase):
    def test_work_on_several_connections_survives_and_is_complete(self):
        # Fail here rather than let the process die later on.
        self.assertTrue(libjsig_preloaded(),
                        "libjsig.so is not preloaded: run with LD_PRELOAD=$JAVA_HOME/lib/libjsig.so"
                        " (the JDK whose libjvm.so the driver loads)")
        connections = [pyodbc.connect(CONNECTION, autocommit=True) for _ in range(WORKERS)]
        # The application's handler comes after the virtual machine's, and
        # stays, as a crash reporter's does: closing the connections and
        # leaving the process run under it too.
        faulthandler.enable()
        try:
            results = {}
            failures = []

            def run(worker):
                try:
                    work(connections[worker], worker, results)
                except Exception as failure:  # reported on the main thread
                    failures.append((worker, failure))

            threads = [threading.Thread(target=run, args=(worker,)) for worker in range(WORKERS)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            self.assertEqual(failures, [])
            scanned = (SCANNED, sum(len("row %d" % n) for n in range(1, SCANNED + 1)))
            round_expected = (scanned, ROWS, ROWS * (ROWS + 1) // 2, "row %d" % ROWS)
            total = ROUNDS * INSERTS
            for worker in range(WORKERS):
                with self.subTest(worker=worker):
                    rounds, stored = results[worker]
                    self.assertEqual(rounds, [round_expected] * ROUNDS)
                    self.assertEqual(stored, (total, total * (total - 1) // 2,
                                              max("name %d" % i for i in range(total))))
        finally:
            for connection in connections:
                connection.close()


class InterruptAfterConnecting(unittest.TestCase):
    def test_ctrl_c_reaches_the_application_and_the_connection_goes_on(self):
        # Ctrl-C is the application's to handle (Python raises
        # KeyboardInterrupt); the virtual machine must not take it for its
        # own shutdown and close the database under the connection.
        connection = pyodbc.connect(CONNECTION, autocommit=True)
        try:
            with self.assertRaises(KeyboardInterrupt):
                os.kill(os.getpid(), signal.SIGINT)
                time.sleep(5)
            self.assertEqual(3, connection.execute("select count(*) from wwplm330").fetchval())
        finally:
            connection.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
