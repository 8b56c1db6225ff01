#!/usr/bin/env python3
"""Generates the bridge's proxy classes from roster files.

    proxygen.py --out DIR [--root SRC] [--import ROSTER]... ROSTER...
        writes <package as path>/J_<name>.h and .cpp per class of the rosters
    proxygen.py --list --out DIR ...   prints the files it would write
    proxygen.py --check ...            checks the rosters, writes nothing

--import names rosters whose classes may be named but are generated
elsewhere. Refusals go to stderr as "roster:line: error: ..." with exit
status 1. A file is rewritten only when its text changes, so a roster edit
recompiles only the classes it touches.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import emit  # noqa: E402
from model import load  # noqa: E402
from roster import RosterError  # noqa: E402


def outputs(roster):
    """(relative path, class, which) for every generated file, sorted."""
    files = []
    for cls in roster.emitted:
        base = "%s/%s" % (cls.package, cls.name)
        files.append((base + ".cpp", cls, "source"))
        files.append((base + ".h", cls, "header"))
    return sorted(files, key=lambda f: f[0])


def display_path(path, root):
    """The roster path as banners and messages show it: relative to the
    source root, so output does not depend on where the build runs."""
    path = os.path.abspath(path)
    if root:
        rel = os.path.relpath(path, os.path.abspath(root))
        if not rel.startswith(".."):
            return rel
    return path


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("rosters", nargs="+", metavar="ROSTER")
    parser.add_argument("--out", help="directory of the generated files")
    parser.add_argument("--root", help="source root; roster paths are shown relative to it")
    parser.add_argument("--import", dest="imports", action="append", default=[],
                        metavar="ROSTER", help="roster whose classes are only named")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--list", action="store_true", help="print the generated file paths")
    mode.add_argument("--check", action="store_true", help="only check the rosters")
    args = parser.parse_args(argv)
    if not args.check and not args.out:
        parser.error("--out is required unless --check is given")

    out = os.path.abspath(args.out) if args.out else None
    rosters = [display_path(p, args.root) for p in args.rosters]
    imports = [display_path(p, args.root) for p in args.imports]
    if args.root:
        os.chdir(args.root)  # the display paths are relative to it
    try:
        roster = load(rosters, imports)
    except RosterError as e:
        where, _, message = str(e).partition(": ")
        print("%s: error: %s" % (where, message), file=sys.stderr)
        return 1
    except OSError as e:
        print("proxygen: error: %s" % e, file=sys.stderr)
        return 1
    if args.check:
        return 0
    for rel, cls, which in outputs(roster):
        path = os.path.join(out, rel)
        if args.list:
            print(path)
            continue
        make = emit.header if which == "header" else emit.source
        write_if_changed(path, make(roster, cls, cls.path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
