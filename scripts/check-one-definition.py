#!/usr/bin/env python3
"""Finds a class, struct, union or enum name that the given static libraries
define in two different ways (a One Definition Rule violation: the linker keeps
one type's inline code for the other's objects).

Reads each library's debug information with readelf and compares, per fully
qualified name, the size, declaration line, data members (with their types),
bases and enumerators. Names local to an unnamed namespace or a function, and names
built from lambdas or such local types, are skipped. Libraries without type
information fail the check rather than pass it unseen; --self-test first checks
that two small libraries defining structs in two ways are found: one pair of
different sizes, one that differs only in a member's type.

usage: check-one-definition.py [--self-test COMPILER] LIBRARY...
exit status: 0 when every name has one definition, 1 otherwise or on error.
"""
import collections
import multiprocessing
import os
import subprocess
import sys
import tempfile

TYPE_TAGS = {"DW_TAG_structure_type", "DW_TAG_class_type", "DW_TAG_union_type",
             "DW_TAG_enumeration_type"}
SCOPE_TAGS = TYPE_TAGS | {"DW_TAG_namespace"}
PART_TAGS = {"DW_TAG_member", "DW_TAG_inheritance", "DW_TAG_enumerator"}
HIDING_TAGS = {"DW_TAG_subprogram", "DW_TAG_lexical_block", "DW_TAG_inlined_subroutine"}
# The entries a member's type is built from, with how each reads around the
# type it refers to.
TYPE_FORMS = {
    "DW_TAG_pointer_type": "%s *",
    "DW_TAG_reference_type": "%s &",
    "DW_TAG_rvalue_reference_type": "%s &&",
    "DW_TAG_const_type": "const %s",
    "DW_TAG_volatile_type": "volatile %s",
    "DW_TAG_restrict_type": "%s restrict",
    "DW_TAG_atomic_type": "_Atomic %s",
    "DW_TAG_ptr_to_member_type": "%s ::*",
    "DW_TAG_subroutine_type": "%s (*)()",
}
NAMED_TYPE_TAGS = {"DW_TAG_base_type", "DW_TAG_unspecified_type", "DW_TAG_typedef"}
ARRAY_TAGS = {"DW_TAG_array_type", "DW_TAG_subrange_type"}
BUILDING_TAGS = set(TYPE_FORMS) | NAMED_TYPE_TAGS | ARRAY_TAGS
KEPT_ATTRIBUTES = {"DW_AT_name", "DW_AT_byte_size", "DW_AT_decl_line", "DW_AT_declaration",
                   "DW_AT_data_member_location", "DW_AT_const_value", "DW_AT_external",
                   "DW_AT_type", "DW_AT_upper_bound", "DW_AT_count"}


def attribute_value(text):
    """The value without readelf's note of its form: "(strp) (offset: 0x1f): name" gives "name"."""
    text = text.strip()
    while text.startswith("("):
        end = text.find(")")
        if end < 0:
            break
        text = text[end + 1:].lstrip(":").strip()
    return text


def units(library):
    """Yields each compilation unit of |library| as a list of (offset, depth, tag,
    attributes) entries."""
    # awk passes on only the entries that hold, scope or build a type, and the
    # attributes of those that shape one: most of the output, read far faster
    # than Python would.
    shaping = "|".join(sorted(SCOPE_TAGS | PART_TAGS | BUILDING_TAGS))
    scoping = "|".join(sorted(SCOPE_TAGS | PART_TAGS | HIDING_TAGS | BUILDING_TAGS))
    kept = "|".join(sorted(KEPT_ATTRIBUTES))
    program = (
        "/^ <[0-9]+><[0-9a-f]+>: Abbrev Number: [1-9]/ {"
        " shape = $0 ~ /\\((%s)\\)$/; if ($0 ~ /\\((%s)\\)$/) print; next }"
        " /^  Compilation Unit/ { shape = 0; print; next }"
        " shape && /(%s)[ :]/ { print }" % (shaping, scoping, kept))
    reader = subprocess.Popen(["readelf", "--wide", "--debug-dump=info", library],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    process = subprocess.Popen(["awk", program], stdin=reader.stdout, stdout=subprocess.PIPE,
                               text=True, errors="replace", bufsize=1 << 20)
    reader.stdout.close()
    unit, attributes = [], None
    for line in process.stdout:
        if line.startswith(" <"):
            depth, _, rest = line[2:].partition("><")
            attributes = {}
            unit.append((int(rest[:rest.index(">")], 16), int(depth),
                         line[line.rfind("(") + 1:line.rfind(")")], attributes))
        elif line.startswith("  Compilation Unit"):
            if unit:
                yield unit
            unit, attributes = [], None
        elif attributes is not None:
            name, _, value = line[line.index("DW_AT_"):].partition(":")
            attributes[name.strip()] = attribute_value(value)
    if unit:
        yield unit
    process.wait()
    if reader.wait() != 0:
        raise RuntimeError("readelf failed on " + library)


def reference(text):
    """The entry offset a reference attribute holds: "<0x2a>, P" gives 0x2a."""
    start = text.find("<0x")
    return int(text[start + 1:text.index(">", start)], 16) if start >= 0 else None


def number(text, size=8):
    """|text| as a number whatever form it was written in (0x10000, 65536, -257
    for 0xfffffeff in |size| bytes); other text as it is."""
    try:
        return int(text, 0) % (1 << (8 * size))
    except ValueError:
        return text


def names_unnamed_type(name):
    """Whether |name| involves a lambda or a type of an unnamed namespace, which
    the debug information names alike though each is a type of its own."""
    return "<lambda" in name or "{anonymous}" in name or "<unnamed" in name


class Unit:
    """One compilation unit's entries, with what each is inside of."""

    def __init__(self, entries):
        self.entries = {}  # offset -> (tag, attributes, parent offset or None)
        self.children = collections.defaultdict(list)
        stack = []  # (depth, offset)
        for offset, depth, tag, attributes in entries:
            while stack and stack[-1][0] >= depth:
                stack.pop()
            parent = stack[-1][1] if stack else None
            self.entries[offset] = (tag, attributes, parent)
            if parent is not None:
                self.children[parent].append(offset)
            stack.append((depth, offset))

    def scope(self, offset):
        """The names of the scopes around |offset|, outermost first; None when
        one of them hides its names (a function, an unnamed namespace)."""
        names = []
        parent = self.entries[offset][2]
        while parent is not None:
            tag, attributes, parent_of_parent = self.entries[parent]
            name = attributes.get("DW_AT_name")
            if tag not in SCOPE_TAGS or (name is None and tag == "DW_TAG_namespace"):
                return None
            names.append(name)
            parent = parent_of_parent
        return list(reversed(names))

    def qualified(self, offset):
        scope = self.scope(offset)
        if scope is None:
            scope = ["(hidden)"]
        return "::".join([name or "(unnamed)" for name in scope]
                         + [self.entries[offset][1].get("DW_AT_name", "(unnamed)")])

    def type_name(self, attributes, depth=0):
        """The type that |attributes|' DW_AT_type refers to, spelt out."""
        offset = reference(attributes.get("DW_AT_type", ""))
        if offset is None:
            return "void"
        if offset not in self.entries or depth > 16:
            return "?"
        tag, target, _ = self.entries[offset]
        if tag in TYPE_FORMS:
            return TYPE_FORMS[tag] % self.type_name(target, depth + 1)
        if tag == "DW_TAG_array_type":
            bounds = ""
            for child in self.children[offset]:
                child_attributes = self.entries[child][1]
                if "DW_AT_count" in child_attributes:
                    bounds += "[%s]" % number(child_attributes["DW_AT_count"])
                elif "DW_AT_upper_bound" in child_attributes:
                    bound = number(child_attributes["DW_AT_upper_bound"])
                    bounds += "[%s]" % (bound + 1 if isinstance(bound, int) else bound)
                else:
                    bounds += "[]"
            return self.type_name(target, depth + 1) + bounds
        if tag in NAMED_TYPE_TAGS or "DW_AT_name" in target:
            return self.qualified(offset)
        # An unnamed struct, union or enum: what it holds is what it is.
        return "%s {%s}" % (tag[7:], "; ".join(self.type_name(self.entries[child][1], depth + 1) + " "
                                             + self.entries[child][1].get("DW_AT_name", "")
                                             for child in self.children[offset]
                                             if self.entries[child][0] in PART_TAGS))

    def definitions(self):
        """Yields (qualified name, shape) for each type the unit defines."""
        for offset, (tag, attributes, _) in self.entries.items():
            name = attributes.get("DW_AT_name")
            if tag not in TYPE_TAGS or not name or "DW_AT_declaration" in attributes \
                    or names_unnamed_type(name):
                continue
            scope = self.scope(offset)
            if scope is None or not all(scope):
                continue
            size = number(attributes.get("DW_AT_byte_size", ""))
            size = size if isinstance(size, int) else 8
            shape = [("size", attributes.get("DW_AT_byte_size", "")),
                     ("line", attributes.get("DW_AT_decl_line", ""))]
            for child in self.children[offset]:
                part_tag, part, _ = self.entries[child]
                if part_tag in PART_TAGS:
                    shape.append((part_tag[7:], part.get("DW_AT_name", ""),
                                  number(part.get("DW_AT_data_member_location", "")),
                                  number(part.get("DW_AT_const_value", ""), size),
                                  part.get("DW_AT_external", ""),
                                  self.type_name(part) if part_tag != "DW_TAG_enumerator" else ""))
            yield "::".join(scope + [name]), tuple(shape)


def definitions(library):
    """Maps each qualified type name that |library| defines to its set of shapes."""
    found = {}
    for entries in units(library):
        for name, shape in Unit(entries).definitions():
            found.setdefault(name, set()).add(shape)
    return found


def violations(libraries):
    """Maps each name defined in more than one way to {shape: library names}; None
    when the libraries hold no type information."""
    shapes = collections.defaultdict(lambda: collections.defaultdict(set))
    with multiprocessing.Pool() as pool:
        found = pool.map(definitions, libraries)
    for library, library_definitions in zip(libraries, found):
        for name, library_shapes in library_definitions.items():
            for shape in library_shapes:
                shapes[name][shape].add(os.path.basename(library))
    if not shapes:
        return None
    return {name: by_shape for name, by_shape in shapes.items() if len(by_shape) > 1}


def describe(shape):
    size, line = shape[0][1], shape[1][1]
    parts = ", ".join(("%s: %s" % (part[1], part[5]) if part[5] else part[1]) for part in shape[2:] if part[1])
    return "size %s, line %s: %s" % (size or "?", line or "?", parts or "(no members)")


# Each pair must be found: odr_probe differs in size, odr_typed only in the
# type of its first member (same size, line, names and offsets).
SELF_TEST_SOURCES = {
    "first": "struct odr_typed { int a; int b; };\n#include <vector>\nstruct odr_probe { int values[12]; };\n"
             "int first() { std::vector<odr_probe> v(3); return int(v.size()); }\n"
             "int first_typed(const odr_typed &t) { return t.b; }\n",
    "second": "struct odr_typed { float a; int b; };\n#include <string>\n#include <vector>\n"
              "struct odr_probe { std::string name; };\n"
              "int second() { std::vector<odr_probe> v(2); return int(v.size()); }\n"
              "int second_typed(const odr_typed &t) { return t.b; }\n",
}
SELF_TEST_NAMES = {"odr_probe", "odr_typed"}


def self_test(compiler):
    """The planted names the check does not find."""
    with tempfile.TemporaryDirectory() as folder:
        libraries = []
        for name, source in SELF_TEST_SOURCES.items():
            path = os.path.join(folder, name)
            with open(path + ".cpp", "w") as file:
                file.write(source)
            subprocess.run([compiler, "-std=c++17", "-g", "-O2", "-c", path + ".cpp", "-o", path + ".o"],
                           check=True)
            subprocess.run(["ar", "rcs", path + ".a", path + ".o"], check=True)
            libraries.append(path + ".a")
        return SELF_TEST_NAMES - set(violations(libraries) or {})


def main(arguments):
    if arguments[:1] == ["--self-test"]:
        missed = self_test(arguments[1]) if len(arguments) >= 2 else {"(no compiler given)"}
        if missed:
            print("the check does not see %s defined in two ways: no type information?"
                  % ", ".join(sorted(missed)))
            return 1
        arguments = arguments[2:]
    found = violations(arguments)
    if found is None:
        print("no type information in the libraries: build them with -g")
        return 1
    for name in sorted(found):
        print("%s is defined in more than one way:" % name)
        for shape, libraries in sorted(found[name].items()):
            print("  %s  in %s" % (describe(shape), ", ".join(sorted(libraries))))
    print("%d static libraries, %d names defined in more than one way" % (len(arguments), len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
