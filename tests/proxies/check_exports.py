#!/usr/bin/env python3
"""Checks that the bridge library exports every member of every roster
class, under the demangled name `nm -DC` shows.

    check_exports.py <library> <roster>...
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "proxygen"))

from model import load, native_param, native_params  # noqa: E402

# How nm spells the native types of the bridge's signatures.
DEMANGLED = {
    "jboolean": "unsigned char", "jbyte": "signed char", "jchar": "unsigned short",
    "jshort": "short", "jint": "int", "jlong": "long", "jfloat": "float",
    "jdouble": "double", "jarray": "_jarray*", "jobjectArray": "_jobjectArray*",
    "const void *": "void const*",
}


def demangled(native):
    if native in DEMANGLED:
        return DEMANGLED[native]
    if native.endswith("Array"):
        return "_%s*" % native
    if native.startswith("const ") and native.endswith(" &"):
        return native[len("const "):-2] + " const&"
    raise ValueError(native)


def expected_names(roster):
    for cls in roster.emitted:
        j = cls.name
        yield from ["%s::%s(_jobject*)" % (j, j), "%s::%s(%s const&)" % (j, j, j),
                    "%s::operator=(%s const&)" % (j, j), "%s::~%s()" % (j, j),
                    "%s::operator _jobject*() const" % j,
                    "%s::getJavaClass(JNIEnv_*)" % j, "%s::javaClass" % j]
        for m in cls.members:
            params = ", ".join(demangled(p) for p in native_params(m))
            if m.kind == "constructor":
                yield "%s::%s(%s)" % (j, j, params)
                yield "%s::newObject%03d(%s)" % (
                    j, m.ctor_index, ", ".join(demangled(native_param(p)) for p in m.params))
            elif m.kind == "static":
                yield "%s::%s(%s)" % (j, m.native_name, params)
            else:
                yield "%s::%s(%s) const" % (j, m.native_name, params)


def main():
    library, rosters = sys.argv[1], sys.argv[2:]
    symbols = subprocess.run(["nm", "-DC", "--defined-only", library], check=True,
                             capture_output=True, text=True).stdout
    exported = {line.split(" ", 2)[2] for line in symbols.splitlines() if line.count(" ") >= 2}
    roster = load(rosters)
    names = list(expected_names(roster))
    missing = [n for n in names if n not in exported]
    for name in missing:
        print("not exported: " + name)
    print("%d of %d names of %d classes exported"
          % (len(names) - len(missing), len(names), len(roster.emitted)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
