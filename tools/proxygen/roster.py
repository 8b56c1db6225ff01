"""Roster files: the declarative description of the bridge's proxy classes.

One roster file per Java package, named after the package
("java.lang.roster").  The lines copy the class tables of the design
documents almost verbatim:

    # a comment (also after a line's content)
    class "java/lang/Throwable" : J_java_io_Serializable
        constructor "(Ljava/lang/String;)V"
        static valueOf "(Ljava/lang/String;)Ljava/lang/Throwable;"
        getMessage "()Ljava/lang/String;"
        overrides J_java_util_Map keySet "()Ljava/util/Set;"

    interface "java/util/SortedMap" : WrapperRoot (virtual), J_java_util_Map

A class line gives the kind, the JNI name (quotes optional) and the direct
bases in order, written as proxy class names; `WrapperRoot`, optionally
marked "(virtual)", stands first where it is a direct base.  Member lines
follow, indented: instance methods in slot order (which on this ABI is the
declaration order), `static` methods and `constructor`s anywhere.  An
`overrides B [and C]` row is an instance method that must replace a member
of the named base(s); the generator checks that it does.  Everything else
(native names, signatures, which members override) is derived.
"""

import os
import re

from dataclasses import dataclass, field
from typing import List, Optional


class RosterError(Exception):
    """A refused roster line; the message starts with "file:line: "."""


# Java method names that cannot be C++ member names get a leading underscore.
# delete, max, min and register are the documented ones; max and min stay
# renamed for callers that still see the old platform macros. The operator
# words (and, or, not, xor ...) follow the same rule, so the predicate
# interfaces' "and" and "or" become _and and _or.
RENAMED_JAVA_NAMES = frozenset("""
    delete max min register
    and and_eq bitand bitor compl not not_eq or or_eq xor xor_eq
    alignas alignof asm auto bool char16_t char32_t concept const_cast
    constexpr decltype dynamic_cast explicit export extern friend inline
    mutable namespace noexcept nullptr operator reinterpret_cast requires
    signed sizeof static_assert static_cast struct template thread_local
    typedef typeid typename union unsigned using virtual wchar_t
""".split())

# Names that every proxy class already uses for its own members.
RESERVED_NATIVE_NAMES = frozenset(["getJavaClass", "javaClass", "localObject"])

PRIMITIVES = {
    # letter: (native type, JNI call suffix, native array type)
    "Z": ("jboolean", "Boolean", "jbooleanArray"),
    "B": ("jbyte", "Byte", "jbyteArray"),
    "C": ("jchar", "Char", "jcharArray"),
    "S": ("jshort", "Short", "jshortArray"),
    "I": ("jint", "Int", "jintArray"),
    "J": ("jlong", "Long", "jlongArray"),
    "F": ("jfloat", "Float", "jfloatArray"),
    "D": ("jdouble", "Double", "jdoubleArray"),
}

STRING_CLASS = "java/lang/String"

_JAVA_IDENTIFIER = re.compile(r"[A-Za-z_$][A-Za-z0-9_$]*$")


@dataclass(frozen=True)
class JavaType:
    """One type of a descriptor, reduced to what the native side needs."""
    kind: str                 # "void", "primitive", "string", "proxy", "array"
    code: str                 # the descriptor text of this type
    class_name: str = ""      # JNI name, for "proxy"

    @property
    def array_type(self) -> str:
        if self.code.startswith("[["):
            return "jarray"
        if self.code[1] in PRIMITIVES:
            return PRIMITIVES[self.code[1]][2]
        return "jobjectArray"


def parse_descriptor(text: str):
    """Splits a JNI method descriptor into (parameters, result).

    Raises ValueError with a short reason when it is malformed."""
    if not text.startswith("("):
        raise ValueError("a method descriptor starts with '('")
    pos = 1
    params = []
    while pos < len(text) and text[pos] != ")":
        t, pos = _parse_type(text, pos)
        if t.kind == "void":
            raise ValueError("'V' stands only as a result")
        params.append(t)
    if pos >= len(text):
        raise ValueError("missing ')'")
    result, end = _parse_type(text, pos + 1)
    if end != len(text):
        raise ValueError("text after the result type")
    return params, result


def _parse_type(text: str, pos: int):
    if pos >= len(text):
        raise ValueError("a type is missing")
    c = text[pos]
    if c == "V":
        return JavaType("void", "V"), pos + 1
    if c in PRIMITIVES:
        return JavaType("primitive", c), pos + 1
    if c == "L":
        end = text.find(";", pos)
        if end < 0:
            raise ValueError("class name without ';'")
        name = text[pos + 1:end]
        parts = name.split("/")
        if not all(_JAVA_IDENTIFIER.match(p) for p in parts):
            raise ValueError("bad class name '%s'" % name)
        if name == STRING_CLASS:
            return JavaType("string", text[pos:end + 1]), end + 1
        return JavaType("proxy", text[pos:end + 1], name), end + 1
    if c == "[":
        element, end = _parse_type(text, pos + 1)
        if element.kind == "void":
            raise ValueError("array of void")
        return JavaType("array", text[pos:end]), end
    raise ValueError("unknown type letter '%s'" % c)


def proxy_name(jni_name: str) -> str:
    """J_, the package with '_' for '/', '_' and the class ('$' kept)."""
    return "J_" + jni_name.replace("/", "_")


def native_member_name(java_name: str) -> str:
    return "_" + java_name if java_name in RENAMED_JAVA_NAMES else java_name


@dataclass
class Member:
    kind: str                   # "instance", "static", "constructor"
    java_name: str              # "<init>" for constructors
    descriptor: str
    params: List[JavaType]
    result: JavaType
    line: int
    overrides: List[str] = field(default_factory=list)   # as marked
    ctor_index: int = -1        # NNN of newObjectNNN
    own_type_param: bool = False  # constructor taking only its own class

    @property
    def native_name(self) -> str:
        return native_member_name(self.java_name)


@dataclass
class ProxyClass:
    jni_name: str
    kind: str                   # "class" or "interface"
    bases: List[str]            # proxy names, WrapperRoot excluded
    virtual_root: bool          # WrapperRoot is a direct base
    members: List[Member]
    path: str                   # roster file as given
    line: int

    @property
    def name(self) -> str:
        return proxy_name(self.jni_name)

    @property
    def package(self) -> str:
        return self.jni_name.rpartition("/")[0]

    def location(self, line: Optional[int] = None) -> str:
        return "%s:%d" % (self.path, self.line if line is None else line)


def _strip_quotes(text: str) -> str:
    text = text.strip().strip("`")
    if len(text) >= 2 and text[0] == text[-1] == '"':
        text = text[1:-1]
    return text


def parse_file(path: str) -> List[ProxyClass]:
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    package = os.path.basename(path)
    if not package.endswith(".roster"):
        raise RosterError("%s:1: a roster file is named <java package>.roster" % path)
    package = package[:-len(".roster")].replace(".", "/")

    classes = []
    current = None
    for number, raw in enumerate(lines, 1):
        where = "%s:%d: " % (path, number)
        text = raw.split("#", 1)[0].rstrip()
        if not text.strip():
            continue
        if not raw[0].isspace():
            current = _parse_class_line(text, path, number, where)
            if current.package != package:
                raise RosterError(where + "class %s does not belong in the roster of package %s"
                                  % (current.jni_name, package.replace("/", ".")))
            classes.append(current)
            continue
        if current is None:
            raise RosterError(where + "a member line before any class line")
        current.members.append(_parse_member_line(text.strip(), current, number, where))
    return classes


def _parse_class_line(text: str, path: str, number: int, where: str) -> ProxyClass:
    head, colon, tail = text.partition(":")
    words = head.split()
    if len(words) != 2 or words[0] not in ("class", "interface"):
        raise RosterError(where + "expected 'class|interface \"jni/Name\" [: bases]'")
    jni_name = _strip_quotes(words[1])
    if "." in jni_name or not all(_JAVA_IDENTIFIER.match(p) for p in jni_name.split("/")) \
            or "/" not in jni_name:
        raise RosterError(where + "bad JNI class name '%s' (write it as a/b/C)" % jni_name)
    bases = []
    virtual_root = False
    if colon:
        for i, item in enumerate(tail.split(",")):
            item = _strip_quotes(item)
            marked = re.search(r"\s*\(virtual\)$|^virtual\s+", item)
            item = _strip_quotes(re.sub(r"\s*\(virtual\)$|^virtual\s+", "", item))
            if marked and item != "WrapperRoot":
                raise RosterError(where + "only WrapperRoot is a virtual base, not %s" % item)
            if item == "WrapperRoot":
                if i != 0:
                    raise RosterError(where + "WrapperRoot stands first among the bases")
                virtual_root = True
            elif re.match(r"J_[A-Za-z0-9_$]+$", item):
                bases.append(item)
            else:
                raise RosterError(where + "bad base '%s'" % item)
    return ProxyClass(jni_name, words[0], bases, virtual_root, [], path, number)


def _parse_member_line(text: str, owner: ProxyClass, number: int, where: str) -> Member:
    words = text.split()
    kind = "instance"
    overrides = []
    if words[0] == "static":
        kind = "static"
        words = words[1:]
    elif words[0] == "constructor":
        kind = "constructor"
        words = ["<init>"] + words[1:]
    elif words[0] == "overrides":
        words = words[1:]
        while words and (words[0].startswith("J_") or words[0].startswith("`J_")):
            overrides.append(_strip_quotes(words[0]))
            words = words[1:]
            if words and words[0] == "and":
                words = words[1:]
        if not overrides:
            raise RosterError(where + "'overrides' names the base proxy it overrides")
    if len(words) != 2:
        raise RosterError(where + "expected '[static|constructor|overrides J_Base] name \"descriptor\"'")
    java_name = _strip_quotes(words[0])
    descriptor = _strip_quotes(words[1])
    if kind != "constructor" and not _JAVA_IDENTIFIER.match(java_name):
        raise RosterError(where + "bad Java method name '%s'" % java_name)
    try:
        params, result = parse_descriptor(descriptor)
    except ValueError as e:
        raise RosterError(where + "malformed descriptor \"%s\": %s" % (descriptor, e))
    if kind == "constructor" and result.kind != "void":
        raise RosterError(where + "a constructor's descriptor ends in 'V'")
    return Member(kind, java_name, descriptor, params, result, number, overrides)
