"""The components' field lists, read from their C++ headers, so a field's name is typed once.

A component names its reflected fields in an X-macro in its header (engine/io/fields.h):

    #define ROTATOR_FIELDS(F)                                                   \\
        F(sky::Ref<sky::SceneObject>, target) /* set by code: its own object */ \\
        F(float, speed, 100.0f)
    SKY_FIELDS(ROTATOR_FIELDS)

`fields("ROTATOR_FIELDS")` reads that list: its entries in order, each with its type, name and default as
written. `class_fields("Rotator")` finds the list by the class whose body expands it (`SKY_FIELDS(...)`)
and puts the lists of its base classes first, as the registry does; a class without a list gives None.
The headers are those under game/ and engine/; they are read once per run. A list that cannot be found or
read stops the tools with a message naming the header and the macro. Stdlib only.
"""

import collections
import functools
import os
import re

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ROOTS = ("game", "engine")

Field = collections.namedtuple("Field", "type name default")  # default: the text after `=`, or None


class FieldListError(SystemExit):
    """A field list that is missing or cannot be read; stops the tools with its message."""


def strip_comments(text):
    """The text with // and /* */ comments blanked (line breaks kept, so line numbers hold); quotes are
    respected, so a "//" inside a string stays."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            # A backslash that ends the line still continues it (fields.h says not to, but keep lines whole).
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            if j < 0:
                raise ValueError("a /* comment is not closed")
            out.append(re.sub(r"[^\n]", " ", text[i:j + 2]))
            i = j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def _quote_end(text, i):
    """The index of the quote that closes the one at text[i] (backslash escapes skipped), or len(text)."""
    j = i + 1
    while j < len(text) and text[j] != text[i]:
        j += 2 if text[j] == "\\" else 1
    return j


def _split_args(text):
    """The top-level, comma-separated parts of an entry's argument text (brackets and quotes nest)."""
    parts, depth, start, i = [], 0, 0, 0
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i = _quote_end(text, i)
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
        i += 1
    parts.append(text[start:])
    return [p.strip() for p in parts]


def _closing(text, i):
    """The index of the bracket that closes the one at text[i], or -1."""
    depth, j = 0, i
    while j < len(text):
        c = text[j]
        if c in "\"'":
            j = _quote_end(text, j)
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return j
        j += 1
    return -1


def _unparen(type_text):
    """A type written in parentheses because of its comma, without them."""
    if type_text.startswith("(") and _closing(type_text, 0) == len(type_text) - 1:
        return type_text[1:-1].strip()
    return type_text


IDENT = re.compile(r"[A-Za-z_]\w*\Z")


def parse_list(body, param, where):
    """The entries of a list's body (comments already blanked), each `param(type, name[, default])`."""
    out, i = [], 0
    entry = re.compile(r"\s*%s\s*\(" % re.escape(param))
    body = body.rstrip()
    while i < len(body):
        m = entry.match(body, i)
        if not m:
            rest = body[i:].strip()
            if not rest:
                break
            raise FieldListError("%s: expected %s(type, name[, default]), found '%s'"
                                 % (where, param, rest[:40]))
        open_at = m.end() - 1
        close = _closing(body, open_at)
        if close < 0:
            raise FieldListError("%s: entry %d is not closed with ')'" % (where, len(out) + 1))
        args = _split_args(body[open_at + 1:close])
        if len(args) < 2 or not args[0] or not IDENT.match(args[1]):
            raise FieldListError("%s: entry %d, '%s(%s)': expected %s(type, name[, default])"
                                 % (where, len(out) + 1, param, body[open_at + 1:close].strip(), param))
        default = ", ".join(args[2:]) if len(args) > 2 else None
        out.append(Field(_unparen(args[0]), args[1], default))
        i = close + 1
    return out


_DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)\((\w+)\)", re.M)
_CLASS = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::([^{;]*))?\{")
_EXPAND = re.compile(r"\bSKY_FIELDS\s*\(\s*(\w+)\s*\)")


class Headers:
    """The field lists and the classes that expand them, in the headers under `roots` (paths relative to
    `repo`)."""

    def __init__(self, repo=REPO, roots=ROOTS):
        self.repo = repo
        self.roots = roots
        self.macros = {}   # macro -> [(header, line, param, body)]
        self.classes = {}  # class -> [(header, macro, base class or None)]
        for root in roots:
            for folder, dirs, files in os.walk(os.path.join(repo, root)):
                dirs.sort()
                for name in sorted(files):
                    if name.endswith((".h", ".hpp")):
                        self._read(os.path.join(folder, name))

    def _read(self, path):
        header = os.path.relpath(path, self.repo)
        with open(path, encoding="utf-8") as f:
            raw = f.read()
        if "_FIELDS" not in raw:
            return
        try:
            text = strip_comments(raw)
        except ValueError as e:
            raise FieldListError("%s: %s" % (header, e))
        lines = text.split("\n")
        for m in _DEFINE.finditer(text):
            line = text.count("\n", 0, m.start())
            body, k = [lines[line][m.end() - text.rfind("\n", 0, m.start()) - 1:]], line
            while body[-1].rstrip().endswith("\\") and k + 1 < len(lines):
                body[-1] = body[-1].rstrip()[:-1]
                k += 1
                body.append(lines[k])
            self.macros.setdefault(m.group(1), []).append((header, line + 1, m.group(2), "\n".join(body)))
        # Each class and struct body, (match, opening brace, closing brace), outer ones first.
        bodies = [(c, c.end() - 1, _closing(text, c.end() - 1)) for c in _CLASS.finditer(text)
                  if not re.search(r"\benum\s+$", text[max(0, c.start() - 16):c.start()])]
        for m in _EXPAND.finditer(text):
            line_start = text.rfind("\n", 0, m.start()) + 1
            if text[line_start:m.start()].lstrip().startswith("#"):
                continue  # the definition of SKY_FIELDS itself
            owners = [c for c in bodies if c[1] < m.start() < c[2]]
            if not owners:
                raise FieldListError("%s: SKY_FIELDS(%s) is outside a class" % (header, m.group(1)))
            owner = owners[-1][0]
            base = None
            if owner.group(2):
                first = owner.group(2).split(",")[0].split()
                base = first[-1].split("::")[-1] if first else None
                base = re.sub(r"<.*", "", base) if base else None
            self.classes.setdefault(owner.group(1), []).append((header, m.group(1), base))

    def fields(self, macro):
        """The entries of the list `macro`, in order."""
        found = self.macros.get(macro)
        if not found:
            raise FieldListError("no header under %s defines the field list %s(F)"
                                 % (" or ".join(r + "/" for r in self.roots), macro))
        if len(found) > 1:
            raise FieldListError("the field list %s is defined in more than one header: %s"
                                 % (macro, ", ".join("%s:%d" % (h, n) for h, n, _, _ in found)))
        header, line, param, body = found[0]
        return parse_list(body, param, "%s:%d: %s" % (header, line, macro))

    def macro_of(self, cls):
        """The list the class expands, or None when it has none."""
        found = self.classes.get(cls)
        if not found:
            return None
        if len(found) > 1:
            raise FieldListError("more than one class %s expands a field list: %s"
                                 % (cls, ", ".join("%s (%s)" % (h, m) for h, m, _ in found)))
        return found[0][1]

    def list_of(self, cls):
        """(header, macro) of the class's own list, or None."""
        found = self.classes.get(cls)
        if not found:
            return None
        self.macro_of(cls)
        return found[0][0], found[0][1]

    def class_fields(self, cls):
        """The class's fields, its base classes' first, or None when the class has no list."""
        found = self.classes.get(cls)
        if not found:
            return None
        macro = self.macro_of(cls)
        base = found[0][2]
        inherited = self.class_fields(base) if base and base != cls else None
        return (inherited or []) + self.fields(macro)


@functools.lru_cache(maxsize=None)
def headers():
    """The repository's headers, read once."""
    return Headers()


def fields(macro):
    return headers().fields(macro)


def class_fields(cls):
    return headers().class_fields(cls)


def names(cls):
    """The field names of a class that has a list, in the order scene files write them."""
    found = class_fields(cls)
    if found is None:
        raise FieldListError("no class %s under %s expands a field list (SKY_FIELDS)"
                             % (cls, " or ".join(r + "/" for r in ROOTS)))
    return [f.name for f in found]
