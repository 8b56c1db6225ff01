#!/usr/bin/env python3
"""Checks that every member of the given rosters binds to a method (or
constructor) of the running Java, by name and descriptor, as the proxies'
lookups do; the members the tables name that this Java lacks are listed
here and must stay missing.

    check_bindings.py <java> <classpath> <roster>...
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "proxygen"))

from model import load  # noqa: E402

# Java 8 members that the running Java no longer has: their proxies fail on
# every call with Java's missing-method error.
MISSING_IN_THIS_JAVA = {
    "instance java/lang/Thread stop (Ljava/lang/Throwable;)V",
    "instance java/lang/Thread destroy ()V",
}


def main():
    java, classpath, rosters = sys.argv[1], sys.argv[2], sys.argv[3:]
    roster = load(rosters)
    lines = ["%s %s %s %s" % (m.kind, cls.jni_name, m.java_name, m.descriptor)
             for cls in roster.emitted for m in cls.members]
    # No performance-data file in /tmp/hsperfdata_<user>.
    run = subprocess.run([java, "-XX:-UsePerfData", "-cp", classpath, "qvtest.library.BindCheck"],
                         input="\n".join(lines) + "\n", capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stderr, file=sys.stderr)
        return 1
    unbound = set(run.stdout.split("\n")) - {""}
    for line in sorted(unbound - MISSING_IN_THIS_JAVA):
        print("does not bind: %s" % line)
    for line in sorted(MISSING_IN_THIS_JAVA - unbound):
        print("expected to be missing, but binds: %s" % line)
    print("%d members checked" % len(lines))
    return 0 if unbound == MISSING_IN_THIS_JAVA else 1


if __name__ == "__main__":
    sys.exit(main())
