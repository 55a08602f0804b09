#!/usr/bin/env python3
"""Generates the algorithm-wrapper tables from algos/wrapper_table.tsv.

  --product OUT   the library's constant tables (included by algos/DIZAlgoWrapperList.cpp)
  --expected OUT  X-macro lists of the same data for the tests
  --header OUT    DIZAlgoEntries.h: declarations of every entry function of the table
  --map IN --map-out OUT
                  the version script: IN (quorvel.map, the hand-written part) with every
                  entry function of the table put in place of its marker line

Every entry function is declared with default visibility: a hidden declaration here
would hide the exported glue entries in the shared library.
"""
import argparse
import re
import sys

ALGO_TYPE_COUNT = 95
GALLERY_COUNT = 6
# The function fields of a wrapper record, in record order (reserved slot left out).
WRAPPER_FIELDS = [
    "registerFunc", "unregister", "process", "cancel", "getInfo", "refRegister",
    "refUnregister", "refPreProcess", "refProcess", "refProcessAlt", "register4BitMap",
    "unregister4BitMap", "contextInit", "contextUnInit", "checkSwitchModel", "refProcess2",
    "releaseResource",
]
GALLERY_FIELDS = ["registerFunc", "unregister", "process"]
PROCESS_ARG = "android::AlgoProcessData*"
INFO_ARG = "android::AlgoInfoData*"
GALLERY_ARG = "std::shared_ptr<android::DIZParamsHolder>"
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
NAME = re.compile(r"^diz_algo_[a-z0-9_]+$")


class TableError(Exception):
    pass


def read_table(path):
    sections = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("["):
                current = line.strip("[] ")
                if current in sections:
                    raise TableError(f"{path}:{number}: section [{current}] repeated")
                sections[current] = {"header": None, "rows": []}
                continue
            if current is None:
                raise TableError(f"{path}:{number}: row outside a section")
            cells = line.split("\t")
            section = sections[current]
            if section["header"] is None:
                section["header"] = cells
            else:
                if len(cells) != len(section["header"]):
                    raise TableError(f"{path}:{number}: {len(cells)} columns, expected {len(section['header'])}")
                section["rows"].append((number, dict(zip(section["header"], cells))))
    return sections


def parse(path):
    sections = read_table(path)
    for name in ("wrappers", "gallery"):
        if name not in sections:
            raise TableError(f"{path}: section [{name}] missing")
    if sections["wrappers"]["header"] != ["type", "name"] + WRAPPER_FIELDS:
        raise TableError(f"{path}: [wrappers] columns must be type, name, " + ", ".join(WRAPPER_FIELDS))
    if sections["gallery"]["header"] != ["position", "type"] + GALLERY_FIELDS:
        raise TableError(f"{path}: [gallery] columns must be position, type, " + ", ".join(GALLERY_FIELDS))

    signatures = {}

    def use(function, arg, where):
        if not IDENT.match(function):
            raise TableError(f"{where}: bad function name '{function}'")
        if signatures.setdefault(function, arg) != arg:
            raise TableError(f"{where}: {function} used with two signatures")

    wrappers = []
    names = set()
    for number, row in sections["wrappers"]["rows"]:
        where = f"{path}:{number}"
        if row["type"] != str(len(wrappers)):
            raise TableError(f"{where}: type {row['type']}, expected {len(wrappers)} (rows in type order)")
        name = None if row["name"] == "-" else row["name"]
        if name is not None:
            if not NAME.match(name) or name in names:
                raise TableError(f"{where}: bad or repeated name '{name}'")
            names.add(name)
        fields = {}
        for field in WRAPPER_FIELDS:
            if row[field] != "-":
                use(row[field], INFO_ARG if field == "getInfo" else PROCESS_ARG, where)
                fields[field] = row[field]
        wrappers.append((len(wrappers), name, fields))
    if len(wrappers) != ALGO_TYPE_COUNT:
        raise TableError(f"{path}: {len(wrappers)} wrapper rows, expected {ALGO_TYPE_COUNT}")
    if wrappers[0][2]:
        raise TableError(f"{path}: record 0 must be empty")

    gallery = []
    for number, row in sections["gallery"]["rows"]:
        where = f"{path}:{number}"
        if row["position"] != str(len(gallery)):
            raise TableError(f"{where}: position {row['position']}, expected {len(gallery)}")
        algo_type = int(row["type"])
        if not 0 < algo_type < ALGO_TYPE_COUNT:
            raise TableError(f"{where}: type {algo_type} out of range")
        for field in GALLERY_FIELDS:
            use(row[field], GALLERY_ARG, where)
        gallery.append((len(gallery), algo_type, [row[f] for f in GALLERY_FIELDS]))
    if len(gallery) != GALLERY_COUNT:
        raise TableError(f"{path}: {len(gallery)} gallery rows, expected {GALLERY_COUNT}")
    return wrappers, gallery, signatures


def declarations(signatures):
    out = ["namespace android {"]
    for function in sorted(signatures):
        out.append(f"DIZ_EXPORT int {function}({signatures[function]});")
    out.append("}  // namespace android")
    return out


HEADER = "// Generated by scripts/gen_wrapper_table.py from algos/wrapper_table.tsv; do not edit."


def entries_header(signatures):
    out = [HEADER, "// Every entry function the wrapper and gallery-edit records name, exported by name.",
           "#pragma once", "", "#include <memory>", "", '#include "DIZExport.h"',
           '#include "dizcommon/DIZAlgoWrapper.h"', ""]
    out += declarations(signatures)
    return "\n".join(out) + "\n"


def product_source(wrappers, gallery, signatures):
    out = [HEADER, "// Included once, by DIZAlgoWrapperList.cpp.", "", '#include "DIZAlgoEntries.h"']
    out += ["", "namespace {", "",
            "// Indexed by AlgoType. Fields: " + ", ".join(["algoType", "registerFunc", "unregister", "reserved24"]
                                                          + WRAPPER_FIELDS[2:]) + ".",
            f"constexpr AlgoWrapper kAlgoWrappers[{ALGO_TYPE_COUNT}] = {{"]
    for algo_type, name, fields in wrappers:
        def ref(field):
            return f"&android::{fields[field]}" if field in fields else "nullptr"
        values = [f"AlgoType({algo_type})", ref("registerFunc"), ref("unregister"), "nullptr"]
        values += [ref(f) for f in WRAPPER_FIELDS[2:]]
        out.append(f"    {{{', '.join(values)}}},  // {name or '-'}")
    out += ["};", "", f"constexpr IPUAlgoWrapper kIPUAlgoWrappers[{GALLERY_COUNT}] = {{"]
    for _, algo_type, functions in gallery:
        out.append(f"    {{AlgoType({algo_type}), " + ", ".join(f"&android::{f}" for f in functions) + "},")
    out += ["};", "", "}  // namespace", ""]
    return "\n".join(out)


def expected_source(wrappers, gallery, signatures):
    out = [HEADER,
           "// The includer defines the macros it needs; the others expand to nothing.",
           "//   WRAPPER_FUNCTION(function, parameters)      every function named below; parameters in brackets",
           "//   WRAPPER_RECORD(type, name)                   name is a string or nullptr",
           "//   WRAPPER_FIELD(type, field, function)         a non-null field of a record",
           "//   GALLERY_RECORD(position, type, registerFunc, unregister, process)",
           "",
           "#ifndef WRAPPER_FUNCTION", "#define WRAPPER_FUNCTION(function, parameters)", "#endif",
           "#ifndef WRAPPER_RECORD", "#define WRAPPER_RECORD(type, name)", "#endif",
           "#ifndef WRAPPER_FIELD", "#define WRAPPER_FIELD(type, field, function)", "#endif",
           "#ifndef GALLERY_RECORD", "#define GALLERY_RECORD(position, type, registerFunc, unregister, process)",
           "#endif", ""]
    for function in sorted(signatures):
        arg = signatures[function]
        out.append(f"WRAPPER_FUNCTION({function}, ({arg}))")
    out.append("")
    for algo_type, name, fields in wrappers:
        quoted = '"' + name + '"' if name else "nullptr"
        out.append(f"WRAPPER_RECORD({algo_type}, {quoted})")
        for field in WRAPPER_FIELDS:
            if field in fields:
                out.append(f"WRAPPER_FIELD({algo_type}, {field}, {fields[field]})")
    out.append("")
    for position, algo_type, functions in gallery:
        out.append(f"GALLERY_RECORD({position}, {algo_type}, {', '.join(functions)})")
    out += ["", "#undef WRAPPER_FUNCTION", "#undef WRAPPER_RECORD", "#undef WRAPPER_FIELD", "#undef GALLERY_RECORD", ""]
    return "\n".join(out)


# The line of the hand-written version script that the table's entries replace.
MAP_MARKER = "/* @wrapper-table-entries@ */"


def demangled(function, arg):
    """The entry's name as the demangler prints it (libc++ puts std in std::__1)."""
    return f"android::{function}({arg.replace('std::', 'std::__1::')})"


def version_script(template_path, signatures):
    with open(template_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    marks = [i for i, line in enumerate(lines) if line.strip() == MAP_MARKER]
    if len(marks) != 1:
        raise TableError(f"{template_path}: needs the marker line {MAP_MARKER} once, found {len(marks)}")
    listed = set(re.findall(r'"([^"]+)";', "\n".join(lines)))
    indent = lines[marks[0]][:len(lines[marks[0]]) - len(lines[marks[0]].lstrip())]
    entries = [f"{indent}/* entry functions of algos/wrapper_table.tsv (generated) */"]
    for function in sorted(signatures):
        name = demangled(function, signatures[function])
        if name not in listed:
            entries.append(f'{indent}"{name}";')
    out = [f"/* Generated by scripts/gen_wrapper_table.py from {template_path.split('/')[-1]}"
           " and algos/wrapper_table.tsv; do not edit. */"]
    out += lines[:marks[0]] + entries + lines[marks[0] + 1:]
    return "\n".join(out)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--table", required=True)
    ap.add_argument("--product")
    ap.add_argument("--expected")
    ap.add_argument("--header")
    ap.add_argument("--map")
    ap.add_argument("--map-out")
    args = ap.parse_args()
    if bool(args.map) != bool(args.map_out):
        ap.error("--map and --map-out go together")
    try:
        wrappers, gallery, signatures = parse(args.table)
    except (TableError, ValueError) as e:
        print(f"gen_wrapper_table: {e}", file=sys.stderr)
        return 1
    if args.product:
        write(args.product, product_source(wrappers, gallery, signatures))
    if args.expected:
        write(args.expected, expected_source(wrappers, gallery, signatures))
    if args.header:
        write(args.header, entries_header(signatures))
    if args.map:
        try:
            write(args.map_out, version_script(args.map, signatures))
        except (TableError, OSError) as e:
            print(f"gen_wrapper_table: {e}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
