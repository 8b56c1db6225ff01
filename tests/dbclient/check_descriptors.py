#!/usr/bin/env python3
"""Compares the public types and members of the database client jar, as javap -s prints
them, with the expected list. Usage: check_descriptors.py JAVAP JAR EXPECTED_FILE"""
import re
import subprocess
import sys

HEADER = re.compile(r"^public (?:abstract )?(?:final )?(class|interface) (\S+)(?: extends (.+?))?(?: implements .+?)? \{$")


def expected_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


def actual_lines(javap, jar, types):
    names = [t.replace("/", ".") for t in types]
    # No performance-data file in /tmp/hsperfdata_<user> from javap's machine.
    out = subprocess.run([javap, "-J-XX:-UsePerfData", "-public", "-s", "-cp", jar] + names,
                         check=True, capture_output=True, text=True).stdout
    lines, current, member = [], None, None
    for raw in out.splitlines():
        line = raw.strip()
        header = HEADER.match(line)
        if header:
            kind, current, supers = header.groups()
            supers = [s.strip().replace(".", "/") for s in supers.split(",")] if supers else []
            if kind == "class" and not supers:
                supers = ["java/lang/Object"]
            sep = " extends " + ",".join(supers) if supers else ""
            lines.append(f"{kind} {current.replace('.', '/')}{sep}")
        elif line.startswith("descriptor:") and member:
            lines.append(f"  {member} {line.split(':', 1)[1].strip()}")
            member = None
        elif line.endswith(";") and "(" in line:
            name = line[:line.index("(")].split()[-1]
            member = "<init>" if name == current else name
    return lines


def main():
    javap, jar, expected_file = sys.argv[1:4]
    expected = expected_lines(expected_file)
    types = [line.split()[1] for line in expected if not line.startswith(" ")]
    actual = actual_lines(javap, jar, types)
    if actual == expected:
        print(f"{len(types)} types, {len(expected) - len(types)} members as expected")
        return 0
    import difflib
    sys.stdout.writelines(difflib.unified_diff([l + "\n" for l in expected], [l + "\n" for l in actual],
                                               "expected", "javap"))
    return 1


if __name__ == "__main__":
    sys.exit(main())
