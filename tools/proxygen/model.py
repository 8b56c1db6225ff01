"""The checked set of proxy classes: bases resolved, types known, members
numbered, overrides found, and every refusal reported with file:line."""

from typing import Dict, List

from roster import Member, ProxyClass, RosterError, RESERVED_NATIVE_NAMES, PRIMITIVES, \
    STRING_CLASS, parse_file, proxy_name


def native_param(t) -> str:
    if t.kind == "primitive":
        return PRIMITIVES[t.code][0]
    if t.kind == "string":
        return "const QOTString &"
    if t.kind == "proxy":
        return "const %s &" % proxy_name(t.class_name)
    return t.array_type


def native_result(t) -> str:
    if t.kind == "void":
        return "void"
    if t.kind == "primitive":
        return PRIMITIVES[t.code][0]
    if t.kind == "string":
        return "QOTString"
    if t.kind == "proxy":
        return proxy_name(t.class_name)
    return t.array_type


def native_params(member: Member) -> List[str]:
    params = [native_param(p) for p in member.params]
    if member.own_type_param:
        params.append("const void *")
    return params


def _is_own_type(t, cls) -> bool:
    if t.kind == "string":
        return cls.jni_name == STRING_CLASS
    return t.kind == "proxy" and t.class_name == cls.jni_name


def signature_key(member: Member):
    return (member.native_name, tuple(native_params(member)))


def describe(member: Member) -> str:
    name = member.native_name if member.kind != "constructor" else "constructor"
    return "%s(%s)" % (name, ", ".join(native_params(member)))


class Roster:
    """Every class of the given roster files; `emitted` are those to generate,
    the others (imports) only resolve names."""

    def __init__(self, paths: List[str], imports: List[str] = ()):
        self.classes: Dict[str, ProxyClass] = {}
        self.emitted: List[ProxyClass] = []
        self._lookups = {}
        self._usings = {}
        for path in list(imports) + list(paths):
            for cls in parse_file(path):
                if cls.name in self.classes:
                    other = self.classes[cls.name]
                    raise RosterError("%s: %s is already described at %s"
                                      % (cls.location(), cls.name, other.location()))
                self.classes[cls.name] = cls
                if path in paths:
                    self.emitted.append(cls)
        for cls in self.classes.values():
            self._check_bases(cls)
        for cls in self.classes.values():
            self._check_acyclic(cls, [])
        for cls in self.classes.values():
            self._check_members(cls)
        self.emitted.sort(key=lambda c: c.name)

    # -- bases ------------------------------------------------------------

    def _check_bases(self, cls: ProxyClass):
        where = cls.location() + ": "
        for base in cls.bases:
            if base not in self.classes:
                raise RosterError(where + "unknown base %s (no roster describes it)" % base)
        if cls.bases.count(cls.name):
            raise RosterError(where + "%s names itself as a base" % cls.name)
        if len(set(cls.bases)) != len(cls.bases):
            raise RosterError(where + "a base is named twice")
        if cls.kind == "interface":
            if not cls.virtual_root:
                raise RosterError(where + "an interface proxy has WrapperRoot (virtual) first")
            for base in cls.bases:
                if self.classes[base].kind != "interface":
                    raise RosterError(where + "interface base %s is a class" % base)
        else:
            if cls.virtual_root and cls.bases:
                raise RosterError(where + "WrapperRoot is a direct base only of interfaces "
                                  "and of a class declared without other bases")
            if not cls.virtual_root and not cls.bases:
                raise RosterError(where + "a class proxy needs a base")
            for base in cls.bases[1:]:
                if self.classes[base].kind != "interface":
                    raise RosterError(where + "class base %s must stand first" % base)
            if "J_java_lang_Object" in cls.bases and len(cls.bases) > 1:
                raise RosterError(where + "J_java_lang_Object is a base only of a class "
                                  "without other supertypes")

    def _check_acyclic(self, cls: ProxyClass, path: List[str]):
        if cls.name in path:
            raise RosterError("%s: base cycle %s" % (cls.location(), " -> ".join(path + [cls.name])))
        for base in cls.bases:
            self._check_acyclic(self.classes[base], path + [cls.name])

    def ancestors(self, cls: ProxyClass) -> List[ProxyClass]:
        """Every proxy base, direct or not, each once, nearest first."""
        seen, order, queue = set(), [], list(cls.bases)
        while queue:
            name = queue.pop(0)
            if name in seen:
                continue
            seen.add(name)
            base = self.classes[name]
            order.append(base)
            queue.extend(base.bases)
        return order

    def instance_members(self, cls: ProxyClass) -> List[Member]:
        """The instance members a class declares or inherits."""
        members = [m for m in cls.members if m.kind == "instance"]
        for base in self.ancestors(cls):
            members += [m for m in base.members if m.kind == "instance"]
        return members

    # -- members ----------------------------------------------------------

    def _check_members(self, cls: ProxyClass):
        ctor_count = 0
        seen = {}
        for m in cls.members:
            where = cls.location(m.line) + ": "
            for t in m.params + [m.result]:
                if t.kind == "proxy" and proxy_name(t.class_name) not in self.classes:
                    raise RosterError(where + "unknown type %s: no roster describes %s"
                                      % (t.class_name, proxy_name(t.class_name)))
            if m.kind == "constructor":
                if cls.kind == "interface":
                    raise RosterError(where + "an interface has no constructors")
                m.ctor_index = ctor_count
                ctor_count += 1
                # The copy constructor has the class's own type as its only
                # parameter; the Java constructor of that shape takes an
                # extra, unused const void * to stand apart from it. String
                # reaches the native side as QOTString, so String(String)
                # gets one too.
                m.own_type_param = len(m.params) == 1 and _is_own_type(m.params[0], cls)
            elif m.native_name in RESERVED_NATIVE_NAMES:
                raise RosterError(where + "'%s' clashes with a member every proxy has" % m.java_name)
            key = ("<ctor>",) + signature_key(m)[1:] if m.kind == "constructor" else signature_key(m)
            if key in seen:
                raise RosterError(where + "%s duplicates the member of line %d"
                                  % (describe(m), seen[key]))
            seen[key] = m.line

        inherited = {}
        for base in self.ancestors(cls):
            for bm in base.members:
                if bm.kind == "instance":
                    inherited.setdefault(signature_key(bm), []).append((base, bm))

        for m in cls.members:
            if m.kind != "instance":
                continue
            where = cls.location(m.line) + ": "
            overridden = inherited.get(signature_key(m), [])
            for base, bm in overridden:
                if native_result(bm.result) != native_result(m.result):
                    raise RosterError(where + "%s overrides %s::%s but answers %s, not %s"
                                      % (describe(m), base.name, bm.native_name,
                                         native_result(m.result), native_result(bm.result)))
            for marked in m.overrides:
                if marked not in [a.name for a in self.ancestors(cls)]:
                    raise RosterError(where + "%s is not a base of %s" % (marked, cls.name))
                if signature_key(m) not in [signature_key(x) for x in
                                            self.instance_members(self.classes[marked])]:
                    raise RosterError(where + "%s has no member %s to override"
                                      % (marked, describe(m)))


    # -- name lookup --------------------------------------------------------
    #
    # A member declared in a class hides every base member of its name, and a
    # name that two bases bring is ambiguous; either way a natural call such
    # as PrintStream::write with a byte array would not compile. The classes
    # re-declare such names with using-declarations. A name whose native
    # signature arrives from two bases (one base reached on two paths, or two
    # overriders of one Java method) stays as it is: the caller names the path.

    def lookup(self, cls: ProxyClass, name: str):
        """What naming `name` in `cls` finds, as C++ looks it up once the
        using-declarations are in place: (signatures, unambiguous); None when
        nothing of that name is visible."""
        key = (cls.name, name)
        if key not in self._lookups:
            self._lookups[key] = self._lookup(cls, name)
        return self._lookups[key]

    def _lookup(self, cls: ProxyClass, name: str):
        own = {signature_key(m)[1] for m in cls.members
               if m.kind != "constructor" and m.native_name == name}
        used = self.using_bases(cls, name)
        if own or used:
            sigs = set(own)
            for base in used:
                sigs |= self.lookup(self.classes[base], name)[0]
            return frozenset(sigs), True
        found = [r for r in (self.lookup(self.classes[b], name) for b in cls.bases) if r]
        if not found:
            return None
        if len(found) == 1:
            return found[0]
        return frozenset().union(*(sigs for sigs, _ in found)), False

    def using_bases(self, cls: ProxyClass, name: str) -> List[str]:
        """The direct bases whose members of `name` the class re-declares."""
        key = (cls.name, name)
        if key in self._usings:
            return self._usings[key]
        own = {signature_key(m)[1] for m in cls.members
               if m.kind != "constructor" and m.native_name == name}
        found = [(b, self.lookup(self.classes[b], name)) for b in cls.bases]
        found = [(b, r) for b, r in found if r]
        used = []
        if own:
            # Bases whose overloads the class's own members would hide.
            used = [b for b, (sigs, clear) in found if clear and sigs - own]
        elif len(found) >= 2:
            everything = [s for _, (sigs, _) in found for s in sigs]
            if all(clear for _, (_, clear) in found) and len(everything) == len(set(everything)):
                used = [b for b, _ in found]
        self._usings[key] = used
        return used

    def using_declarations(self, cls: ProxyClass) -> List[tuple]:
        """(base, name) for every using-declaration of the class, by name."""
        names = set()
        for c in [cls] + self.ancestors(cls):
            names |= {m.native_name for m in c.members if m.kind != "constructor"}
        return [(base, name) for name in sorted(names) for base in self.using_bases(cls, name)]

    def used_proxies(self, cls: ProxyClass) -> List[str]:
        """Proxy classes named in the class's signatures, itself excluded."""
        names = set()
        for m in cls.members:
            for t in m.params + [m.result]:
                if t.kind == "proxy":
                    names.add(proxy_name(t.class_name))
        names.discard(cls.name)
        return sorted(names)

    def uses_string(self, cls: ProxyClass) -> bool:
        return any(t.kind == "string" for m in cls.members for t in m.params + [m.result])

    def header_path(self, name: str) -> str:
        cls = self.classes[name]
        return "%s/%s.h" % (cls.package, cls.name)


def load(paths: List[str], imports: List[str] = ()) -> Roster:
    return Roster(paths, imports)
