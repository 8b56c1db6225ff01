#!/usr/bin/env python3
"""Registers the built driver with unixODBC in an empty configuration
directory and checks what odbcinst then lists: the driver under its name,
Driver and Setup naming the library by its absolute path, one usage however
often it registers. Unregistering removes it and keeps the data sources. A
registration that cannot be written answers 1."""
import ctypes
import os
import subprocess
import sys
import tempfile

DRIVER = "Orvex QV ODBC Driver"


def odbcinst(*args):
    return subprocess.run(["odbcinst", *args], capture_output=True, text=True).stdout


def main():
    library = os.path.realpath(sys.argv[1])
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as directory:
        os.environ["ODBCSYSINI"] = directory
        os.environ.pop("ODBCINSTINI", None)
        os.environ["ODBCINI"] = os.path.join(directory, "odbc.ini")
        with open(os.environ["ODBCINI"], "w") as ini:
            ini.write("[QvKept]\nDriver=%s\nZEV=demo\n" % DRIVER)

        # Loaded by another name than the absolute one: the entry must still
        # name the library absolutely.
        os.chdir(os.path.dirname(library))
        driver = ctypes.CDLL("./" + os.path.basename(library))
        for attempt in (1, 2):
            check(driver.DllRegisterServer() == 0, "registration %d answers 0" % attempt)
        check("[%s]" % DRIVER in odbcinst("-q", "-d"), "odbcinst -q -d lists the driver")
        entry = odbcinst("-q", "-d", "-n", DRIVER).splitlines()
        for line in ("Driver=" + library, "Setup=" + library, "UsageCount=1",
                     "ConnectFunctions=YYY", "DriverODBCVer=03.50"):
            check(line in entry, "the driver's entry holds " + line + ": " + repr(entry))

        check(driver.DllUnregisterServer() == 0, "unregistration answers 0")
        check("[%s]" % DRIVER not in odbcinst("-q", "-d"), "the driver is no longer listed")
        with open(os.environ["ODBCINI"]) as ini:
            check("[QvKept]" in ini.read(), "the data source stays")

        # A configuration directory that cannot be written, in a fresh
        # process: unixODBC reads ODBCSYSINI once per process.
        env = dict(os.environ, ODBCSYSINI=os.path.join(directory, "missing", "deeper"))
        answer = subprocess.run(
            [sys.executable, "-c",
             "import ctypes, sys; sys.exit(ctypes.CDLL(sys.argv[1]).DllRegisterServer())",
             library], env=env, capture_output=True, text=True)
        check(answer.returncode == 1, "a failed registration answers 1, not %d: %s"
              % (answer.returncode, answer.stderr))

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
