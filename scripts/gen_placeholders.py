#!/usr/bin/env python3
"""Generates the placeholder declarations, definitions and export list from one name table.

    gen_placeholders.py --table placeholders/entries.tsv --out DIR   writes
        DIR/placeholders/<header>   declarations, one header per table header name
        DIR/placeholders/all.h      includes every generated header
        DIR/placeholders/exports.txt  demangled names of the exported entries, one a line
        DIR/quorvel_placeholders.cpp  the weak definitions and the table of their addresses
    gen_placeholders.py --table placeholders/entries.tsv --list-headers   prints the header names

The table format is described at the top of entries.tsv. With --wrapper-table
algos/wrapper_table.tsv, every function that a wrapper or gallery-edit record names is
exported too (the host resolves those by name), flagged "export" or not.
"""

import argparse
import os
import re
import sys

KINDS = ("function", "class", "ctor", "member", "static", "virtual")
FLAGS = ("export", "singleton", "vdtor", "opaque")
INTEGRAL = {"int", "int32_t", "int64_t", "long", "short", "char", "unsigned", "unsigned int",
            "uint32_t", "uint64_t", "size_t"}
SECTION = "quorvel_placeholders"


class TableError(Exception):
    pass


class Row:
    def __init__(self, line_no, fields):
        if len(fields) != 7:
            raise TableError(f"line {line_no}: expected 7 tab-separated fields, got {len(fields)}")
        sub, kind, name, returns, params, header, flags = (f.strip() for f in fields)
        self.line = line_no
        if not sub.isdigit():
            raise TableError(f"line {line_no}: subsystem must be a number: {sub!r}")
        self.sub = int(sub)
        if kind not in KINDS:
            raise TableError(f"line {line_no}: unknown kind {kind!r}")
        self.kind = kind
        if not re.fullmatch(r"(::)?[A-Za-z_]\w*(::[A-Za-z_]\w*)*", name):
            raise TableError(f"line {line_no}: bad qualified name {name!r}")
        self.name = name.lstrip(":")
        self.parts = self.name.split("::")
        self.returns = "" if returns == "-" else returns
        self.params = "" if params == "-" else params
        if not re.fullmatch(r"[A-Za-z0-9_]+\.h", header):
            raise TableError(f"line {line_no}: bad header name {header!r}")
        self.header = header
        self.flags = set() if flags == "-" else {f.strip() for f in flags.split(",")}
        unknown = self.flags - set(FLAGS)
        if unknown:
            raise TableError(f"line {line_no}: unknown flags {sorted(unknown)}")
        if kind != "ctor" and kind != "class" and not self.returns:
            raise TableError(f"line {line_no}: {kind} needs a return type")

    @property
    def owner(self):  # enclosing namespace or class, as a qualified name
        return "::".join(self.parts[:-1])

    @property
    def leaf(self):
        return self.parts[-1]


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            rows.append(Row(n, line.split("\t")))
    check(rows)
    return rows


def check(rows):
    classes = {r.name: r for r in rows if r.kind == "class"}
    seen = {}
    for r in rows:
        key = (r.name, r.params) if r.kind != "class" else (r.name, "<class>")
        if key in seen:
            raise TableError(f"line {r.line}: {r.name}({r.params}) repeats line {seen[key]}")
        seen[key] = r.line
        if r.kind in ("ctor", "member", "static", "virtual"):
            cls = classes.get(r.owner)
            if cls is None:
                raise TableError(f"line {r.line}: {r.name}: no class row for {r.owner}")
            if "opaque" in cls.flags:
                raise TableError(f"line {r.line}: {r.owner} is opaque and cannot have members")
            if cls.header != r.header:
                raise TableError(f"line {r.line}: {r.name} must be declared in {cls.header}")
            if r.kind == "ctor" and (r.leaf != r.parts[-2] or r.params):
                raise TableError(f"line {r.line}: only default constructors are supported")
        elif r.kind == "function" and r.owner in classes:
            raise TableError(f"line {r.line}: {r.name} is a member; use kind member or static")
        if "singleton" in r.flags and not (r.kind == "static" and r.returns == r.owner + "*"):
            raise TableError(f"line {r.line}: singleton needs a static accessor returning {r.owner}*")
        if "export" in r.flags and r.kind != "function":
            raise TableError(f"line {r.line}: only free functions can be exported")


def failure_return(returns):
    """The statement a placeholder returns with, by its return type."""
    t = returns.strip()
    if t == "void":
        return ""
    if t.endswith("*"):
        return "return nullptr;"
    if t == "bool":
        return "return false;"
    if t in INTEGRAL:
        return "return kPlaceholderStatus;"
    return f"return {t}{{}};"


def function_type(r, cls=None):
    """Pointer type of the entity: R (*)(P) or R (C::*)(P)."""
    star = f"{cls}::*" if cls else "*"
    return f"{r.returns} ({star})({r.params})"


def mangled_ctor(r):
    """Itanium name of a default complete-object constructor."""
    return "_ZN" + "".join(f"{len(p)}{p}" for p in r.parts[:-1]) + "C1Ev"


def libcxx_demangled(text):
    return re.sub(r"\bstd::(?!__1::)", "std::__1::", text)


def demangled(r):
    params = ", ".join(p.strip() for p in r.params.split(",")) if r.params else ""
    return libcxx_demangled(f"{r.name}({params})")


# ---------------------------------------------------------------- declarations

def header_text(header, rows):
    out = [
        f"// Generated by scripts/gen_placeholders.py from placeholders/entries.tsv; do not edit.",
        "#pragma once",
        "",
        '#include "placeholders/PlaceholderTypes.h"',
        '#include "placeholders/QuorvelPlaceholders.h"',
        "",
    ]
    mine = [r for r in rows if r.header == header]
    # Other generated headers whose classes this one names.
    classes = {r.name: r for r in rows if r.kind == "class"}
    needs = set()
    for r in mine:
        for cname, c in classes.items():
            if c.header != header and re.search(rf"(?<![\w:]){re.escape(c.leaf)}\b", r.returns + " " + r.params):
                needs.add(c.header)
    if needs:
        out += [f'#include "placeholders/{h}"' for h in sorted(needs)] + [""]

    # Group top-level items (functions and classes) by namespace, in table order.
    groups = []  # (namespace, [lines])
    members = {}
    for r in mine:
        if r.kind in ("ctor", "member", "static", "virtual"):
            members.setdefault(r.owner, []).append(r)
    for r in mine:
        if r.kind in ("ctor", "member", "static", "virtual"):
            continue
        ns = r.owner
        if not groups or groups[-1][0] != ns:
            groups.append((ns, []))
        lines = groups[-1][1]
        if r.kind == "function":
            export = "DIZ_EXPORT " if "export" in r.flags else ""
            lines.append(f"{export}{r.returns} {r.leaf}({r.params});")
        else:
            lines += class_text(r, members.get(r.name, []))
    for ns, lines in groups:
        if ns:
            out.append(f"namespace {ns} {{")
        out += lines
        if ns:
            out.append(f"}}  // namespace {ns}")
        out.append("")
    return "\n".join(out)


def class_text(c, members):
    if "opaque" in c.flags:
        return [f"class {c.leaf};"]
    body = []
    for m in members:
        if m.kind == "ctor":
            body.append(f"    {c.leaf}();")
    if "vdtor" in c.flags:
        body.append(f"    virtual ~{c.leaf}() = default;")
    for m in members:
        if m.kind == "member":
            body.append(f"    {m.returns} {m.leaf}({m.params});")
        elif m.kind == "static":
            body.append(f"    static {m.returns} {m.leaf}({m.params});")
        elif m.kind == "virtual":
            body.append(f"    virtual {m.returns} {m.leaf}({m.params});")
    fields = [f.strip() for f in c.params.split(";") if f.strip()] if c.params else []
    body += [f"    {f};" for f in fields]
    return [f"class {c.leaf} {{", "public:"] + body + ["};"]


# ---------------------------------------------------------------- definitions

def source_text(rows, headers):
    out = [
        "// Generated by scripts/gen_placeholders.py from placeholders/entries.tsv; do not edit.",
        "#include <android/log.h>",
        "",
        "#include <cstring>",
        "",
        '#include "placeholders/QuorvelPlaceholders.h"',
    ]
    out += [f'#include "placeholders/{h}"' for h in headers]
    out += [
        "",
        f'#define QUORVEL_PLACEHOLDER __attribute__((weak, section("{SECTION}")))',
        "#define QUORVEL_NOT_BUILT(name) \\",
        '    __android_log_print(ANDROID_LOG_ERROR, "DIZ_INTERFACE", "%s: not built", name)',
        "",
    ]
    ctor_refs = []
    for r in rows:
        # Virtual members get bodies too, so the class's vtable and type info exist;
        # they are not counted (a virtual member has no plain address).
        if r.kind == "class":
            continue
        log = f'    QUORVEL_NOT_BUILT("{r.name}");'
        if r.kind == "ctor":
            out += [f"QUORVEL_PLACEHOLDER {r.name}() {{", log, "}"]
            ctor_refs.append(r)
            continue
        ret = failure_return(r.returns)
        if "singleton" in r.flags:
            ret = f"static {r.owner} instance;\n    return &instance;"
        out += [f"QUORVEL_PLACEHOLDER {r.returns} {r.name}({r.params}) {{", log]
        if ret:
            out += [f"    {ret}"]
        out += ["}"]
    out.append("")
    if ctor_refs:
        out.append("// Constructors have no address in C++; their symbols are referenced by name.")
        out.append('extern "C" {')
        for i, r in enumerate(ctor_refs):
            out.append(f'extern const char quorvel_placeholder_ctor_{i}[] '
                       f'__asm__("{mangled_ctor(r)}") __attribute__((visibility("hidden")));')
        out.append("}")
        out.append("")
    out += [
        "namespace {",
        "",
        "// A non-virtual member pointer holds the function's address in its first word.",
        "template <typename M>",
        "const void* memberAddress(M member) {",
        "    static_assert(sizeof(M) == 2 * sizeof(void*), \"Itanium member function pointer\");",
        "    const void* address = nullptr;",
        "    std::memcpy(&address, &member, sizeof(address));",
        "    return address;",
        "}",
        "",
        "}  // namespace",
        "",
        "namespace quorvel {",
        "namespace placeholders {",
        "",
        "const Entry* entries(std::size_t* count) {",
        "    static const Entry kEntries[] = {",
    ]
    ctor_index = 0
    n = 0
    for r in rows:
        if r.kind in ("class", "virtual"):
            continue
        if r.kind == "ctor":
            addr = f"quorvel_placeholder_ctor_{ctor_index}"
            ctor_index += 1
        elif r.kind == "member":
            addr = f"memberAddress(static_cast<{function_type(r, r.owner)}>(&{r.name}))"
        else:
            addr = f"reinterpret_cast<const void*>(static_cast<{function_type(r)}>(&{r.name}))"
        out.append(f'        {{"{r.name}", {addr}}},')
        n += 1
    if n == 0:
        out.append("        {nullptr, nullptr},")
    out += [
        "    };",
        f"    *count = {n};",
        "    return kEntries;",
        "}",
        "",
        "}  // namespace placeholders",
        "}  // namespace quorvel",
        "",
    ]
    return "\n".join(out)


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def header_names(rows):
    names = []
    for r in rows:
        if r.header not in names:
            names.append(r.header)
    return names


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--table", required=True)
    ap.add_argument("--out")
    ap.add_argument("--list-headers", action="store_true")
    ap.add_argument("--wrapper-table")
    args = ap.parse_args()
    try:
        rows = read_table(args.table)
    except (TableError, OSError) as e:
        print(f"gen_placeholders: {args.table}: {e}", file=sys.stderr)
        return 1
    if args.wrapper_table:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import gen_wrapper_table
        try:
            entries = gen_wrapper_table.entry_names(args.wrapper_table)
        except (gen_wrapper_table.TableError, OSError, ValueError) as e:
            print(f"gen_placeholders: {args.wrapper_table}: {e}", file=sys.stderr)
            return 1
        for r in rows:
            if r.kind == "function" and r.name in entries:
                r.flags.add("export")
    headers = header_names(rows)
    if args.list_headers:
        print(";".join(headers + ["all.h", "exports.txt"]))
        return 0
    if not args.out:
        ap.error("--out is required")
    gen = os.path.join(args.out, "placeholders")
    for h in headers:
        write_if_changed(os.path.join(gen, h), header_text(h, rows))
    all_h = ["// Generated by scripts/gen_placeholders.py; do not edit.", "#pragma once", "",
             '#include "placeholders/QuorvelPlaceholders.h"']
    all_h += [f'#include "placeholders/{h}"' for h in headers]
    write_if_changed(os.path.join(gen, "all.h"), "\n".join(all_h) + "\n")
    exports = [demangled(r) for r in rows if "export" in r.flags]
    write_if_changed(os.path.join(gen, "exports.txt"), "".join(e + "\n" for e in exports))
    write_if_changed(os.path.join(args.out, "quorvel_placeholders.cpp"), source_text(rows, headers))
    return 0


if __name__ == "__main__":
    sys.exit(main())
