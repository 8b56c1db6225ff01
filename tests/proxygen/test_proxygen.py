#!/usr/bin/env python3
"""Tests of the proxy generator, run through its command line.

Golden files show every change the generator makes to representative
classes; QVDBC_UPDATE_GOLDENS=1 rewrites them from the current output.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
GENERATOR = os.path.join(ROOT, "tools", "proxygen", "proxygen.py")
LIBRARY_ROSTERS = sorted(
    os.path.join("bridge", "proxies", f)
    for f in os.listdir(os.path.join(ROOT, "bridge", "proxies")) if f.endswith(".roster"))
SAMPLE_ROSTER = os.path.join("tests", "proxygen", "rosters", "qvtest.gen.roster")
GOLDEN_DIR = os.path.join(HERE, "golden")

# Representative generated files: the exception type (constructors, the
# const void * constructor, arrays, overloads), a derived interface that
# declares its base's overloads again, a class of static members, and the
# sample roster (a class whose own and inherited overloads meet, a name
# reached on two paths); String (its constructor from a String) and the
# print stream (its own write beside the inherited one) of the families.
GOLDEN_FILES = [
    "java/lang/J_java_lang_Throwable.h",
    "java/lang/J_java_lang_Throwable.cpp",
    "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IPreparedStatement.h",
    "com/orvex/qv/dbc/base/database/J_com_orvex_qv_dbc_base_database_IPreparedStatement.cpp",
    "com/orvex/qv/dbc/odbc/J_com_orvex_qv_dbc_odbc_LogUtil.h",
    "com/orvex/qv/dbc/odbc/J_com_orvex_qv_dbc_odbc_LogUtil.cpp",
    "qvtest/gen/J_qvtest_gen_Base.h",
    "qvtest/gen/J_qvtest_gen_Sample$Inner.h",
    "qvtest/gen/J_qvtest_gen_Sample$Inner.cpp",
    "java/lang/J_java_lang_String.h",
    "java/io/J_java_io_PrintStream.h",
    "qvtest/gen/J_qvtest_gen_Printer.h",
    "qvtest/gen/J_qvtest_gen_Executable.h",
]


def run_generator(*args, cwd=ROOT):
    return subprocess.run([sys.executable, GENERATOR, "--root", ROOT] + list(args),
                          cwd=cwd, capture_output=True, text=True)


def generate_all(out_dir):
    """The library rosters and the sample roster, as one generation."""
    result = run_generator("--out", out_dir, *LIBRARY_ROSTERS, SAMPLE_ROSTER)
    if result.returncode != 0:
        raise AssertionError("generation failed:\n" + result.stderr)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class TempDirTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="proxygen-test-")
        self.addCleanup(shutil.rmtree, self.tmp)


class GoldenTest(TempDirTest):
    def test_generated_files_match_goldens(self):
        generate_all(self.tmp)
        update = os.environ.get("QVDBC_UPDATE_GOLDENS") == "1"
        for rel in GOLDEN_FILES:
            with self.subTest(file=rel):
                actual = read(os.path.join(self.tmp, rel))
                golden = os.path.join(GOLDEN_DIR, rel)
                if update:
                    os.makedirs(os.path.dirname(golden), exist_ok=True)
                    with open(golden, "w", encoding="utf-8") as f:
                        f.write(actual)
                self.assertEqual(actual, read(golden),
                                 "%s changed; QVDBC_UPDATE_GOLDENS=1 accepts it" % rel)


class OutputTest(TempDirTest):
    def roster_classes(self, rosters):
        """Classes named in the rosters, read without the generator's parser."""
        names = []
        for roster in rosters:
            for line in read(os.path.join(ROOT, roster)).splitlines():
                m = re.match(r'(?:class|interface)\s+"?([\w/$]+)"?', line)
                if m:
                    names.append(m.group(1))
        return names

    def test_list_matches_roster_and_written_files(self):
        listed = run_generator("--list", "--out", self.tmp, *LIBRARY_ROSTERS).stdout.split()
        generate_all(self.tmp)
        expected = set()
        for jni in self.roster_classes(LIBRARY_ROSTERS):
            base = os.path.join(self.tmp, os.path.dirname(jni), "J_" + jni.replace("/", "_"))
            expected |= {base + ".h", base + ".cpp"}
        self.assertEqual(set(listed), expected)
        self.assertEqual(len(listed), len(expected))
        written = {os.path.join(d, f) for d, _, files in os.walk(self.tmp) for f in files}
        sample = {f for f in written if "/qvtest/gen/" in f}
        self.assertEqual(written - sample, expected)

    def test_library_has_the_classes_of_the_core_and_the_first_families(self):
        # The 30 classes of the bridge core and the 75 of the java.lang, java.io,
        # java.net, java.security, java.text and javax.security.auth families;
        # the java.nio, java.time and java.util rosters are counted apart.
        later = re.compile(r"java\.(nio|time|util)(\.|$)")
        rosters = [r for r in LIBRARY_ROSTERS
                   if not later.match(os.path.basename(r)[:-len(".roster")])]
        self.assertEqual(len(self.roster_classes(rosters)), 105)

    def test_output_is_deterministic_and_unchanged_files_are_kept(self):
        other = os.path.join(self.tmp, "second")
        generate_all(os.path.join(self.tmp, "first"))
        subprocess.run([sys.executable, GENERATOR, "--root", ROOT, "--out", other]
                       + [os.path.join(ROOT, r) for r in LIBRARY_ROSTERS + [SAMPLE_ROSTER]],
                       cwd="/", check=True)
        first = os.path.join(self.tmp, "first")
        for d, _, files in os.walk(first):
            for f in files:
                path = os.path.join(d, f)
                self.assertEqual(read(path), read(os.path.join(other, os.path.relpath(path, first))))
        stamp = os.stat(os.path.join(first, GOLDEN_FILES[0])).st_mtime_ns
        generate_all(first)
        self.assertEqual(os.stat(os.path.join(first, GOLDEN_FILES[0])).st_mtime_ns, stamp)

    def test_member_count_of_database_information(self):
        generate_all(self.tmp)
        header = read(os.path.join(
            self.tmp, "com/orvex/qv/dbc/base/database/"
            "J_com_orvex_qv_dbc_base_database_IDatabaseInformation.h"))
        self.assertEqual(len(re.findall(r"^    virtual (?!operator).*\) const;$", header, re.M)), 97)


class ConstructorFromOwnTypeTest(TempDirTest):
    """A Java constructor whose only parameter has the class's own type takes
    an extra const void *, apart from the copy constructor; for String, whose
    own type arrives as QOTString, too."""

    def header_of(self, roster_name, text, rel):
        path = os.path.join(self.tmp, roster_name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        out = os.path.join(self.tmp, "out")
        result = run_generator("--out", out, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        return read(os.path.join(out, rel))

    def test_string_from_string(self):
        header = self.header_of("java.lang.roster", """
interface "java/lang/Marker" : WrapperRoot (virtual)
class "java/lang/String" : J_java_lang_Marker
    constructor "(Ljava/lang/String;)V"
    constructor "(Ljava/lang/String;I)V"
    static valueOf "(Ljava/lang/String;)Ljava/lang/String;"
""", "java/lang/J_java_lang_String.h")
        self.assertIn("    J_java_lang_String(const QOTString &, const void *);\n", header)
        self.assertIn("    J_java_lang_String(const QOTString &, jint);\n", header)
        self.assertIn("    static jobject newObject000(const QOTString &);\n", header)

    def test_other_class_from_string_takes_none(self):
        header = self.header_of("qvtest.a.roster", """
class "qvtest/a/C" : WrapperRoot (virtual)
    constructor "(Ljava/lang/String;)V"
    constructor "(Lqvtest/a/C;)V"
""", "qvtest/a/J_qvtest_a_C.h")
        self.assertIn("    J_qvtest_a_C(const QOTString &);\n", header)
        self.assertIn("    J_qvtest_a_C(const J_qvtest_a_C &, const void *);\n", header)


# Each case: the roster text (its first line is empty, so the class line is
# line 2), the refused line and a part of the message. The roster is written
# as qvtest.a.roster and checked with the library rosters imported.
REFUSALS = [
    ("duplicate member", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    size "()I"
    size "()I"
""", 4, "duplicates the member of line 3"),
    ("same native signature from two descriptors", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    put "([Ljava/lang/String;)V"
    put "([Ljava/lang/Object;)V"
""", 4, "put(jobjectArray) duplicates"),
    ("duplicate constructor", """
class "qvtest/a/C" : J_java_lang_Object
    constructor "([I)V"
    constructor "([I)V"
""", 4, "duplicates"),
    ("static and instance member alike", """
class "qvtest/a/C" : J_java_lang_Object
    static size "()I"
    size "()I"
""", 4, "duplicates"),
    ("unknown base", """
interface "qvtest/a/I" : WrapperRoot (virtual), J_qvtest_a_Missing
""", 2, "unknown base J_qvtest_a_Missing"),
    ("unknown parameter type", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    size "()I"
    take "(Lqvtest/a/Missing;)V"
""", 4, "unknown type qvtest/a/Missing"),
    ("unknown result type", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    give "()Lqvtest/a/Missing;"
""", 3, "unknown type qvtest/a/Missing"),
    ("descriptor without parentheses", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    size "I"
""", 3, "malformed descriptor"),
    ("descriptor with unknown letter", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    size "(Q)I"
""", 3, "unknown type letter 'Q'"),
    ("descriptor without semicolon", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    size "(Ljava/lang/Object)I"
""", 3, "malformed descriptor"),
    ("void parameter", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    size "(V)I"
""", 3, "malformed descriptor"),
    ("text after the result", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    size "()II"
""", 3, "malformed descriptor"),
    ("constructor with a result", """
class "qvtest/a/C" : J_java_lang_Object
    constructor "()I"
""", 3, "ends in 'V'"),
    ("constructor of an interface", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    constructor "()V"
""", 3, "an interface has no constructors"),
    ("class in another package's roster", """
interface "qvtest/b/I" : WrapperRoot (virtual)
""", 2, "does not belong in the roster of package qvtest.a"),
    ("interface without WrapperRoot", """
interface "qvtest/a/I"
""", 2, "WrapperRoot (virtual) first"),
    ("interface deriving from a class", """
interface "qvtest/a/I" : WrapperRoot (virtual), J_java_lang_Object
""", 2, "interface base J_java_lang_Object is a class"),
    ("WrapperRoot not first", """
interface "qvtest/a/I" : J_java_io_Serializable, WrapperRoot
""", 2, "WrapperRoot stands first"),
    ("class base after an interface", """
class "qvtest/a/C" : J_java_io_Serializable, J_java_lang_Throwable
""", 2, "class base J_java_lang_Throwable must stand first"),
    ("Object beside other bases", """
class "qvtest/a/C" : J_java_lang_Object, J_java_io_Serializable
""", 2, "J_java_lang_Object is a base only"),
    ("virtual proxy base", """
interface "qvtest/a/I" : WrapperRoot (virtual), J_java_io_Serializable (virtual)
""", 2, "only WrapperRoot is a virtual base"),
    ("base cycle", """
interface "qvtest/a/I" : WrapperRoot (virtual), J_qvtest_a_J
interface "qvtest/a/J" : WrapperRoot (virtual), J_qvtest_a_I
""", 2, "base cycle"),
    ("marked override with nothing to override", """
class "qvtest/a/C" : J_java_lang_Object
    overrides J_java_lang_Object size "()I"
""", 3, "has no member size() to override"),
    ("marked override of a class that is no base", """
class "qvtest/a/C" : J_java_lang_Object
    overrides J_java_lang_Throwable getMessage "()Ljava/lang/String;"
""", 3, "J_java_lang_Throwable is not a base"),
    ("override answering another type", """
class "qvtest/a/C" : J_java_lang_Object
    hashCode "()J"
""", 3, "overrides J_java_lang_Object::hashCode but answers jlong, not jint"),
    ("name every proxy has", """
interface "qvtest/a/I" : WrapperRoot (virtual)
    getJavaClass "()Ljava/lang/Class;"
""", 3, "clashes with a member every proxy has"),
    ("member before any class", """
    size "()I"
""", 2, "a member line before any class line"),
    ("bad class line", """
record "qvtest/a/R"
""", 2, "expected 'class|interface"),
    ("dotted class name", """
interface "qvtest.a.I" : WrapperRoot (virtual)
""", 2, "bad JNI class name"),
]


class RefusalTest(TempDirTest):
    def test_refusals_name_file_and_line(self):
        imports = sum((["--import", r] for r in LIBRARY_ROSTERS), [])
        path = os.path.join(self.tmp, "qvtest.a.roster")
        for label, text, line, message in REFUSALS:
            with self.subTest(label):
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                result = run_generator("--check", path, *imports)
                self.assertEqual(result.returncode, 1, result.stderr)
                where = "%s:%d: error: " % (path, line)
                self.assertIn(where, result.stderr)
                self.assertIn(message, result.stderr)

    def test_class_described_twice_names_both_places(self):
        for name in ("qvtest.a.roster", "qvtest.b.roster"):
            with open(os.path.join(self.tmp, name), "w", encoding="utf-8") as f:
                f.write('interface "%s/I" : WrapperRoot (virtual)\n'
                        % name[:-len(".roster")].replace(".", "/"))
        first = os.path.join(self.tmp, "qvtest.a.roster")
        result = run_generator("--check", first, "--import", first)
        self.assertEqual(result.returncode, 1)
        self.assertIn("is already described at %s:1" % first, result.stderr)

    def test_overloads_may_stand_apart(self):
        path = os.path.join(self.tmp, "qvtest.a.roster")
        with open(path, "w", encoding="utf-8") as f:
            f.write('interface "qvtest/a/I" : WrapperRoot (virtual)\n'
                    '    put "(I)V"\n    size "()I"\n    put "(J)V"\n')
        result = run_generator("--check", path)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_library_rosters_are_accepted(self):
        result = run_generator("--check", *LIBRARY_ROSTERS)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
