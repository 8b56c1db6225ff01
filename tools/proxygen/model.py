"""The checked set of proxy classes: bases resolved, types known, members
numbered, overrides found, and every refusal reported with file:line."""

from typing import Dict, List

from roster import Member, ProxyClass, RosterError, RESERVED_NATIVE_NAMES, PRIMITIVES, \
    parse_file, proxy_name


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
                # extra, unused const void * to stand apart from it.
                m.own_type_param = (len(m.params) == 1 and m.params[0].kind == "proxy"
                                    and m.params[0].class_name == cls.jni_name)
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

        new_names = []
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
            if not overridden:
                new_names.append((m.native_name, m.line))

        # Overloads of one name stand together among the new slots, so that
        # the declaration order (which fixes the table) reads as the tables do.
        for i, (name, line) in enumerate(new_names):
            earlier = [n for n, _ in new_names[:i]]
            if name in earlier and new_names[i - 1][0] != name:
                first = new_names[earlier.index(name)][1]
                raise RosterError("%s: overloads of %s do not stand together (first at line %d)"
                                  % (cls.location(line), name, first))

    def hidden_base_names(self, cls: ProxyClass) -> List[str]:
        """Names whose members here hide base members of other parameters
        (as the prepared statement's execute hides the statement's)."""
        own = {signature_key(m) for m in cls.members if m.kind != "constructor"}
        own_names = {k[0] for k in own}
        hidden = set()
        for base in self.ancestors(cls):
            for bm in base.members:
                if bm.kind == "instance" and bm.native_name in own_names \
                        and signature_key(bm) not in own:
                    hidden.add(bm.native_name)
        return sorted(hidden)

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
