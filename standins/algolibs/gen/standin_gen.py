#!/usr/bin/env python3
"""Turns a stand-in library description (JSON) into C++ source and a linker
version script that exports exactly the described symbols.

usage: standin_gen.py DESCRIPTION [--variant NAME] --cpp OUT.cpp --map OUT.map
       standin_gen.py DESCRIPTION [--variant NAME] --symbols   (prints the exports)

The format is documented in ../README.md.
"""

import argparse
import json
import re
import sys

ROLES = {
    "other": "STANDIN_ROLE_OTHER",
    "init": "STANDIN_ROLE_INIT",
    "process": "STANDIN_ROLE_PROCESS",
    "uninit": "STANDIN_ROLE_UNINIT",
    "cancel": "STANDIN_ROLE_CANCEL",
    "version": "STANDIN_ROLE_VERSION",
    "table": "STANDIN_ROLE_OTHER",
}
BEHAVES = {"status", "create", "destroy", "cancel", "version", "custom", "table"}
DEFAULT_BEHAVE = {
    "other": "status", "process": "status", "init": "status", "uninit": "status",
    "cancel": "cancel", "version": "version", "table": "table",
}
INT_WORDS = {
    "int", "long", "short", "char", "unsigned", "signed", "bool", "_Bool", "size_t", "ssize_t",
    "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t",
    "intptr_t", "uintptr_t", "off_t",
}
FLOAT_WORDS = {"float", "double"}
TYPE_WORDS = INT_WORDS | FLOAT_WORDS | {"void", "const", "volatile", "struct", "enum"}
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class DescError(Exception):
    pass


def split_top(text, sep=","):
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "([{<":
            depth += 1
        elif ch in ")]}>":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


class Arg:
    def __init__(self, text, index, int_types, ptr_types):
        text = " ".join(text.split())
        fp = re.search(r"\(\s*\*\s*([A-Za-z_][A-Za-z0-9_]*)?\s*\)", text)
        if fp:  # function pointer
            self.name = fp.group(1) or "a%d" % index
            self.decl = text[:fp.start()] + "(*" + self.name + ")" + text[fp.end():]
            self.type = text[:fp.start()] + "(*)" + text[fp.end():]
            self.kind = "ptr"
            return
        m = re.match(r"^(.*?)([A-Za-z_][A-Za-z0-9_]*)$", text)
        if m and m.group(2) not in TYPE_WORDS and m.group(1).strip() and m.group(2) not in int_types:
            self.type, self.name = m.group(1).strip(), m.group(2)
        else:
            self.type, self.name = text, "a%d" % index
        self.decl = self.type + " " + self.name
        self.kind = classify(self.type, int_types, ptr_types)


def classify(ctype, int_types, ptr_types=()):
    t = " ".join(ctype.replace("*", " * ").split())
    if t == "void":
        return "void"
    if set(t.split()) - {"const"} <= set(ptr_types) and set(t.split()) & set(ptr_types):
        return "ptr"
    if "*" in t or "(" in t:
        return "str" if t in ("const char *", "char const *") else "ptr"
    words = set(t.split()) - {"const", "volatile", "struct", "enum"}
    if words & FLOAT_WORDS:
        return "float"
    if words and words <= (INT_WORDS | set(int_types)):
        return "int"
    return "other"


class Func:
    """One exported symbol or one table slot."""

    def __init__(self, d, lib, where):
        if not isinstance(d, dict) or "sig" not in d:
            raise DescError("%s: a symbol needs \"sig\"" % where)
        sig = " ".join(d["sig"].split()).rstrip(";")
        m = re.match(r"^(.*?)\b([A-Za-z_][A-Za-z0-9_]*)\s*\((.*)\)$", sig)
        if not m:
            raise DescError("%s: cannot read signature %r" % (where, sig))
        self.ret, self.name, args = m.group(1).strip(), m.group(2), m.group(3).strip()
        if not self.ret:
            raise DescError("%s: %s has no return type" % (where, self.name))
        self.args = [] if args in ("", "void") else [
            Arg(a, i, lib.int_types, lib.ptr_types) for i, a in enumerate(split_top(args))]
        self.ret_kind = classify(self.ret, lib.int_types, lib.ptr_types)
        self.role = d.get("role", "other")
        if self.role not in ROLES:
            raise DescError("%s: %s: unknown role %r" % (where, self.name, self.role))
        self.behave = d.get("behave", DEFAULT_BEHAVE[self.role])
        if self.behave not in BEHAVES:
            raise DescError("%s: %s: unknown behave %r" % (where, self.name, self.behave))
        if self.behave == "create" and d.get("handle") is None:
            self.handle = "ret" if self.ret_kind == "ptr" else 0
        else:
            self.handle = d.get("handle")
        if self.behave == "destroy" and self.handle is None:
            self.handle = 0
        self.handle_out = False
        if self.handle is not None and self.handle != "ret":
            if not isinstance(self.handle, int) or not 0 <= self.handle < len(self.args):
                raise DescError("%s: %s: bad handle argument %r" % (where, self.name, self.handle))
            a = self.args[self.handle]
            self.handle_out = d.get("handle_out", a.type.replace(" ", "").endswith("**"))
        self.handle_bytes = int(d.get("handle_bytes", 0))
        self.optional = bool(d.get("optional", False))
        self.ok = d.get("ok", lib.ok_status)
        self.impl = d.get("impl", "behave_" + self.name)
        self.slots = []
        if self.behave == "table":
            slots = d.get("slots")
            if not isinstance(slots, list) or not slots:
                raise DescError("%s: %s: a table needs a list of \"slots\"" % (where, self.name))
            self.slots = [None if s is None else Func(s, lib, "%s slot %d" % (self.name, i))
                          for i, s in enumerate(slots)]
            self.table_arg = d.get("table_arg", 0)
            if self.table_arg != "ret" and not (
                    isinstance(self.table_arg, int) and 0 <= self.table_arg < len(self.args)):
                raise DescError("%s: %s: bad table_arg" % (where, self.name))
        if self.behave == "version" and self.ret_kind != "str" and not self.version_buffer():
            raise DescError("%s: %s: a version symbol returns const char* or takes (char*, size)"
                            % (where, self.name))

    def version_buffer(self):
        for i, a in enumerate(self.args[:-1]):
            if a.type.replace(" ", "") == "char*" and self.args[i + 1].kind == "int":
                return a, self.args[i + 1]
        return None

    def params(self):
        return ", ".join(a.decl for a in self.args) if self.args else "void"

    def call_args(self):
        return ", ".join(a.name for a in self.args)


class Library:
    def __init__(self, d, variant):
        if not isinstance(d, dict):
            raise DescError("the description is not a JSON object")
        self.file = d.get("file")
        if not isinstance(self.file, str) or not self.file.endswith(".so") or "/" in self.file:
            raise DescError("\"file\" must be a library file name ending in .so")
        self.name = d.get("name", self.file[:-3])
        self.version = d.get("version", "")
        self.ok_status = d.get("ok_status", 0)
        self.invalid_status = d.get("invalid_status", -1)
        self.cancel_status = d.get("cancel_status", -1)
        self.includes = d.get("includes", [])
        self.int_types = d.get("int_types", [])
        self.ptr_types = d.get("ptr_types", [])
        self.hot = bool(d.get("hot", False))
        # true: opens, look-ups and closes; "close": closes only
        self.loader_journal = d.get("loader_journal", False)
        if self.loader_journal not in (True, False, "close"):
            raise DescError("%s: loader_journal is true, false or \"close\"" % self.file)
        symbols = list(d.get("symbols", []))
        omit = set()
        added = []
        self.variant = None
        if variant:
            found = [v for v in d.get("variants", []) if v.get("name") == variant]
            if not found:
                raise DescError("no variant %r" % variant)
            v = found[0]
            self.variant = variant
            self.version = v.get("version", self.version)
            omit = set(v.get("omit", []))
            added = v.get("add", [])
        self.funcs = [Func(s, self, self.file) for s in symbols]
        names = [f.name for f in self.funcs]
        dup = {n for n in names if names.count(n) > 1}
        if dup:
            raise DescError("symbols described twice: %s" % ", ".join(sorted(dup)))
        every = {f.name: f for f in self.funcs}
        for f in self.funcs:
            for s in f.slots:
                if s is not None:
                    every.setdefault(s.name, s)
        for n in sorted(omit):
            if n not in every:
                raise DescError("variant %s omits unknown symbol %s" % (variant, n))
            if not every[n].optional:
                raise DescError("variant %s omits %s, which is not optional" % (variant, n))
        self.omit = omit
        self.funcs = [f for f in self.funcs if f.name not in omit]
        # A variant's own symbols come after the omission, so it may replace an omitted
        # symbol with another signature or behaviour.
        self.funcs += [Func(s, self, self.file) for s in added]
        names = [f.name for f in self.funcs]
        dup = {n for n in names if names.count(n) > 1}
        if dup:
            raise DescError("variant %s describes symbols twice: %s" % (variant, ", ".join(sorted(dup))))

    def exports(self):
        names = [f.name for f in self.funcs]
        if self.loader_journal == "close":
            return names + [LOADER_HOOKS[2]]
        return names + list(LOADER_HOOKS) if self.loader_journal else names


# Hooks the product's file-system layer calls on a library it opened or looked a symbol up in.
LOADER_HOOKS = ("standin_loader_opened", "standin_loader_lookup", "standin_loader_closed")


def cstr(text):
    return json.dumps(text)


FMT = {"int": "%lld", "float": "%g", "ptr": "%s", "str": "\\\"%s\\\"", "other": "{}"}


def journal_args(f):
    fmt, vals = [], []
    for a in f.args:
        fmt.append(FMT[a.kind])
        if a.kind == "int":
            vals.append("(long long)(%s)" % a.name)
        elif a.kind == "float":
            vals.append("(double)(%s)" % a.name)
        elif a.kind == "ptr":
            vals.append("standin_ptr((const void*)(%s))" % a.name)
        elif a.kind == "str":
            vals.append("standin_str(%s)" % a.name)
    text = '"%s(%s)"' % (f.name, ", ".join(fmt))
    return text + "".join(", " + v for v in vals)


def ret_value(f, expr):
    """A return statement giving status expr in the symbol's return type."""
    k = f.ret_kind
    if k == "void":
        return "return;"
    if k in ("int", "float"):
        return "return (%s)(%s);" % (f.ret, expr)
    if k in ("ptr", "str"):
        return "return (%s)nullptr;" % f.ret
    return "return %s{};" % f.ret


def handle_expr(f):
    a = f.args[f.handle]
    return "(*(void* const*)(%s))" % a.name if f.handle_out else "(const void*)(%s)" % a.name


def body(f, lib, prefix):
    out = []
    w = out.append
    w("    standin_lib* L = standin_self();")
    w("    long long st = 0;")
    w("    if (standin_enter(L, %s, %s, &st, %s)) %s"
      % (cstr(f.name), ROLES[f.role], journal_args(f), ret_value(f, "st")))
    ok = ret_value(f, f.ok)
    bad = ret_value(f, lib.invalid_status)
    b = f.behave
    if f.handle is not None and f.handle != "ret" and b not in ("create", "destroy"):
        a = f.args[f.handle]
        if f.handle_out:
            w("    if (%s == nullptr) %s" % (a.name, bad))
        w("    if (!standin_handle_valid(L, %s)) { standin_log(L, \"%s: unknown handle\"); %s }"
          % (handle_expr(f), f.name, bad))
    if b == "status":
        w("    (void)L;")
        w("    " + ok)
    elif b == "cancel":
        w("    standin_cancel(L);")
        w("    " + ok)
    elif b == "version":
        if f.ret_kind == "str":
            w("    return (%s)standin_version(L);" % f.ret)
        else:
            buf, size = f.version_buffer()
            w("    if (%s == nullptr || (long long)(%s) <= 0) %s" % (buf.name, size.name, bad))
            w("    snprintf(%s, (size_t)(%s), \"%%s\", standin_version(L));" % (buf.name, size.name))
            w("    " + ok)
    elif b == "create":
        if f.handle == "ret":
            w("    return (%s)standin_handle_new(L, %d);" % (f.ret, f.handle_bytes))
        else:
            a = f.args[f.handle]
            w("    if (%s == nullptr) %s" % (a.name, bad))
            w("    void* h = standin_handle_new(L, %d);" % f.handle_bytes)
            w("    if (h == nullptr) %s" % bad)
            w("    *(void**)(%s) = h;" % a.name)
            w("    " + ok)
    elif b == "destroy":
        a = f.args[f.handle]
        if f.handle_out:
            w("    if (%s == nullptr) %s" % (a.name, bad))
            w("    if (!standin_handle_free(L, *(void**)(%s))) { standin_log(L, \"%s: unknown handle\"); %s }"
              % (a.name, f.name, bad))
            w("    *(void**)(%s) = nullptr;" % a.name)
        else:
            w("    if (!standin_handle_free(L, (void*)(%s))) { standin_log(L, \"%s: unknown handle\"); %s }"
              % (a.name, f.name, bad))
        w("    " + ok)
    elif b == "custom":
        call = "%s(%s)" % (f.impl, f.call_args())
        w("    %s;" % call if f.ret_kind == "void" else "    return %s;" % call)
    elif b == "table":
        entries = []
        for s in f.slots:
            if s is None or s.name in lib.omit:
                entries.append("nullptr")
            else:
                entries.append("reinterpret_cast<void*>(&%s%s)" % (prefix, s.name))
        if f.table_arg == "ret":
            w("    static void* const kTable[] = {%s};" % ", ".join(entries))
            w("    return (%s)kTable;" % f.ret)
        else:
            a = f.args[f.table_arg]
            w("    if (%s == nullptr) %s" % (a.name, bad))
            w("    void** t = (void**)(%s);" % a.name)
            # "table_slots": only the first n slots are written, the rest left as handed.
            w("    const long long n = standin_control_int(L, \"table_slots\", %d);" % len(entries))
            for i, e in enumerate(entries):
                w("    if (n > %d) t[%d] = %s;" % (i, i, e))
            w("    " + ok)
    return out


SLOT = "standin_slot_"


def generate(lib, desc_path):
    out = []
    w = out.append
    w("// Generated by standin_gen.py from %s%s. Do not edit." %
      (desc_path.split("/")[-1], " (variant %s)" % lib.variant if lib.variant else ""))
    w("#include <cstdio>")
    w("#include <cstdint>")
    w('#include "standin_rt.h"')
    for inc in lib.includes:
        w('#include "%s"' % inc)
    w("")
    w("standin_lib* standin_self(void) {")
    w("    static standin_lib* L = standin_lib_open(%s, %s, %d, %s);"
      % (cstr(lib.name), cstr(lib.version), lib.cancel_status, "STANDIN_LIB_HOT" if lib.hot else "0"))
    w("    return L;")
    w("}")
    w("")
    # Declarations of hand-written behaviour functions.
    customs = []
    for f in lib.funcs:
        customs += [f] + [s for s in f.slots if s is not None and s.name not in lib.omit]
    decls = [f for f in customs if f.behave == "custom"]
    for f in decls:
        w("%s %s(%s);" % (f.ret, f.impl, f.params()))
    if decls:
        w("")
    for f in lib.funcs:
        for s in f.slots:
            if s is None or s.name in lib.omit:
                continue
            w("static %s %s%s(%s) {" % (s.ret, SLOT, s.name, s.params()))
            out.extend(body(s, lib, SLOT))
            w("}")
            w("")
    for f in lib.funcs:
        w('extern "C" __attribute__((visibility("default"))) %s %s(%s) {' % (f.ret, f.name, f.params()))
        out.extend(body(f, lib, SLOT))
        w("}")
        w("")
    if lib.loader_journal is True:
        w('extern "C" __attribute__((visibility("default"))) void standin_loader_opened(int mode) {')
        w('    standin_journal(standin_self(), "dlopen(mode=%d)", mode);')
        w("}")
        w("")
        w('extern "C" __attribute__((visibility("default"))) void standin_loader_lookup(const char* name, int found) {')
        w('    standin_journal(standin_self(), "dlsym(%s) %s", standin_str(name), found ? "found" : "missing");')
        w("}")
        w("")
    if lib.loader_journal:
        w('extern "C" __attribute__((visibility("default"))) void standin_loader_closed() {')
        w('    standin_journal(standin_self(), "dlclose");')
        w("}")
        w("")
    return "\n".join(out)


def version_script(lib):
    names = lib.exports()
    if not names:
        return "{\n  local: *;\n};\n"
    return "{\n  global:\n%s\n  local: *;\n};\n" % "\n".join("    %s;" % n for n in names)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("desc")
    ap.add_argument("--variant")
    ap.add_argument("--cpp")
    ap.add_argument("--map")
    ap.add_argument("--symbols", action="store_true")
    opt = ap.parse_args()
    try:
        with open(opt.desc) as fh:
            data = json.load(fh)
        lib = Library(data, opt.variant)
    except (OSError, ValueError, DescError) as e:
        sys.stderr.write("standin_gen: %s: %s\n" % (opt.desc, e))
        return 1
    if opt.symbols:
        print("\n".join(lib.exports()))
    if opt.cpp:
        with open(opt.cpp, "w") as fh:
            fh.write(generate(lib, opt.desc) + "\n")
    if opt.map:
        with open(opt.map, "w") as fh:
            fh.write(version_script(lib))
    return 0


if __name__ == "__main__":
    sys.exit(main())
