"""The sampler's edits, its draw and its patches (scripts/mutants --self-test)."""
import os
import subprocess
import tempfile
import unittest

from mutantlib import coverage, edits, population, report, trees


def afters(line, kind, path="a.cpp", context=""):
    """The lines one edit of the kind makes of the last line of `context + line`."""
    text = context + line + "\n"
    ln = text.count("\n") - 1
    return [e.after for e in edits.sites(path, text).get(ln, {}).get(kind, [])]


class EditKinds(unittest.TestCase):
    def test_each_kind_makes_its_change(self):
        cases = [
            ("if (a < b) {", "cmp", ["if (a >= b) {"]),
            ("if (a == b && c != d) {", "cmp", ["if (a != b && c != d) {", "if (a == b || c != d) {",
                                                "if (a == b && c == d) {"]),
            ("if (!ready) return;", "cmp", ["if (ready) return;"]),
            ("while (i <= n) {", "bound", ["while (i < n) {"]),
            ("x = a + b * c;", "arith", ["x = a - b * c;", "x = a + b / c;"]),
            ("n += 2;", "arith", ["n -= 2;"]),
            ("++i;", "arith", ["--i;"]),
            ("mask = v << 4;", "arith", ["mask = v >> 4;"]),
            ("int w = 0x1F;", "const", ["int w = 0x20;"]),
            ("float g = 2.5f;", "const", ["float g = 3.5f;"]),
            ("bool on = true;", "const", ["bool on = false;"]),
            ("int k = -1;", "const", ["int k = 0;"]),
            ("return false;", "return", ["return true;"]),
            ("return 0;", "return", ["return 1;"]),
            ("return -22;", "return", ["return 0;"]),
            ("return a == b;", "return", ["return !(a == b);"]),
            ("return compute(x);", "return", ["return {};"]),
            ("obj->notify(id, 3);", "call", [";"]),
            ("if (h) dlclose(h);", "release", ["if (h) ;"]),
            ("camDizBufferUnlock(buf);", "release", [";"]),
            ("delete[] rows;", "release", [";"]),
            ("copy(dst, src, n);", "swap", ["copy(src, dst, n);", "copy(dst, n, src);"]),
            ("{1, 2, \"b\"},", "table", ["{0, 2, \"b\"},", "{1, 3, \"b\"},"]),
            ("{\"a\", \"b\"},", "table", ["{\"b\", \"a\"},"]),
        ]
        for line, kind, want in cases:
            with self.subTest(line=line, kind=kind):
                self.assertEqual(afters(line, kind, context="void f() {\n"), want)

    def test_comments_strings_and_directives_are_left_alone(self):
        text = ('#include "a<b>.h"\n'
                '#if X > 2\n'
                '#endif\n'
                'void f() {\n'
                '    log("x < 1 == y");  // i < 2 + 3\n'
                '    /* a < b\n'
                '       c == d */\n'
                '    auto s = R"(p < q\n'
                'r == 1)";\n'
                '    static_assert(sizeof(T) == 8, "size");\n'
                '    DIZ_CHECK_OFFSET(T, a, 8);\n'
                '}\n'
                'struct S {\n'
                '    S();\n'
                '    virtual void g() = 0;\n'
                '};\n')
        found = {ln: sorted(k) for ln, k in edits.sites("a.cpp", text).items()}
        self.assertEqual(found, {4: ["call"]})

    def test_templates_streams_and_declarations_are_no_operators_or_calls(self):
        self.assertEqual(afters("std::vector<int> v;", "cmp"), [])
        self.assertEqual(afters("out << value;", "arith"), [])
        self.assertEqual(afters("std::lock_guard<std::mutex> lk(m);", "call"), [])
        self.assertEqual(afters("int area(int w, int h);", "swap"), [])
        self.assertEqual(afters("x = std::max(a, b);", "swap"), [])

    def test_a_call_over_several_lines_is_left_out_whole(self):
        text = "void f() {\n    report(a,\n           b);\n    next();\n}\n"
        (e,) = edits.sites("a.cpp", text)[1]["call"]
        self.assertEqual((e.line, e.end_line, e.new_lines), (1, 2, ["    ;"]))
        self.assertEqual(e.apply(text), "void f() {\n    ;\n    next();\n}\n")


class Draw(unittest.TestCase):
    TEXT = "".join(f"int f{i}(int a) {{ if (a > {i}) return a + {i}; return g(a, {i}); }}\n" for i in range(60))

    def cands(self, text=TEXT):
        return population.candidates(["x.cpp"], lambda p: text)

    def draw(self, seed, n, text=TEXT):
        return population.draw(self.cands(text), seed, n, lambda p: text)

    def test_the_same_seed_draws_the_same_edits_and_more_extends_them(self):
        ids = lambda seed, n: [e.ident for e in self.draw(seed, n)]
        self.assertEqual(ids("s1", 10), ids("s1", 10))
        self.assertEqual(ids("s1", 15)[:10], ids("s1", 10))
        self.assertNotEqual(ids("s1", 10), ids("s2", 10))
        self.assertEqual(len({i.split(":")[1] for i in ids("s1", 60)}), 60)  # one edit a line

    def test_a_named_edit_is_found_again(self):
        e = self.draw("s", 1)[0]
        self.assertEqual(population.find(e.ident, lambda p: self.TEXT).after, e.after)

    def test_an_equivalent_mark_holds_when_the_line_moves(self):
        e = self.draw("s", 1)[0]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "eq.tsv")
            with open(path, "w") as f:
                f.write(report.HEADER + report.Equivalents.row(e, "same value either way"))
            moved = population.find(f"x.cpp:{e.line + 3}:{e.kind}:{e.site}", lambda p: "\n\n" + self.TEXT)
            self.assertEqual(report.Equivalents(path).reason(moved), "same value either way")

    def test_an_equivalent_mark_copied_with_its_indentation_holds(self):
        e = self.draw("s", 1)[0]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "eq.tsv")
            with open(path, "w") as f:
                f.write(report.HEADER + "\t".join((e.path, "    " + e.before, "    " + e.after, "same")) + "\n")
            self.assertEqual(report.Equivalents(path).reason(e), "same")


    def test_a_line_whose_text_repeats_is_marked_with_the_line_above(self):
        text = "int f(int a) {\n    a = g(a);\n    return 0;\n}\nint h(int a) {\n    a = k(a);\n    return 0;\n}\n"
        first = population.find("x.cpp:3:return:0", lambda p: text)
        second = population.find("x.cpp:7:return:0", lambda p: text)
        self.assertEqual((first.above, second.above), ("int f(int a) { | a = g(a);", "int h(int a) { | a = k(a);"))
        self.assertEqual(report.Equivalents.twins(first, text), (1, 0))
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "eq.tsv")
            with open(path, "w") as f:
                f.write(report.HEADER + report.Equivalents.row(first, "f ignores it", above=True))
            eq = report.Equivalents(path)
            self.assertEqual(eq.reason(first), "f ignores it")
            self.assertIsNone(eq.reason(second))

    def test_lines_alike_down_to_their_function_and_the_line_above_are_not_told_apart(self):
        block = "    if (a) {\n        a = g(a);\n        return 0;\n    }\n"
        text = "int f(int a) {\n" + block + block + "    return 1;\n}\n"
        first = population.find("x.cpp:4:return:0", lambda p: text)
        self.assertEqual(first.above, "int f(int a) { | a = g(a);")
        self.assertEqual(report.Equivalents.twins(first, text), (1, 1))
        # the same lines in two functions are told apart by the function
        other = text.replace("int f(", "int h(", 1) + text
        self.assertEqual(report.Equivalents.twins(population.find("x.cpp:4:return:0", lambda p: other), other), (3, 1))


class Reach(unittest.TestCase):
    """Which tests an edited line runs, from the functions each test entered."""

    def map(self):
        m = coverage.Map(None, None, 1, None, None)
        m.spans = {"a.cpp": [(3, 9, "f"), (11, 12, "step"), (20, 25, "g")], "t.def": [(2, 4, "rowsAsCode")]}
        m._starts = {f: [r[0] for r in v] for f, v in m.spans.items()}
        m._longest = {f: max(r[1] - r[0] for r in v) for f, v in m.spans.items()}
        for key, fns in (("s/F", ["f"]), ("s/G", ["g"]), ("s/Step", ["step"]), ("s/Rows", ["rowsAsCode"]),
                         ("s/Data", ["h"]), ("load/AtLoad", [])):
            m._enter(key, fns)
        m.spans["b.cpp"] = [(1, 5, "h")]
        m._starts["b.cpp"], m._longest["b.cpp"] = [1], 4
        return m

    def test_code_reaches_its_function_and_the_rest_reaches_the_file(self):
        m = self.map()
        includers = lambda path: ["b.cpp"] if path in ("t.def", "c.h") else []
        programs = lambda path: ["load"] if path == "c.h" else []
        text = "\n" * 10 + "constexpr int step(int v) {\n  return v; }\n"
        cases = [("a.cpp", 5, ({"s/F"}, "code")),
                 ("a.cpp", 15, ({"s/F", "s/G", "s/Step"}, "file")),  # between functions: data
                 ("a.cpp", 12, ({"s/F", "s/G", "s/Step"}, "file")),  # constexpr: also constants
                 ("t.def", 3, ({"s/Rows", "s/Data"}, "file")),  # a row also expands elsewhere
                 ("c.h", 2, ({"s/Data", "load/AtLoad"}, "file"))]  # a test's own source reads it
        for path, line, want in cases:
            with self.subTest(path=path, line=line):
                got = m.reaching(path, line, includers, text, programs)
                self.assertEqual((set(got[0]), got[1]), want)
        # A line in no function also reaches the programs that may read it through its header.
        readers = lambda path: ["load"] if path == "a.cpp" else []
        self.assertEqual(set(m.reaching("a.cpp", 15, includers, text, programs, readers)[0]),
                         {"s/F", "s/G", "s/Step", "load/AtLoad"})
        self.assertEqual(set(m.reaching("a.cpp", 5, includers, text, programs, readers)[0]), {"s/F"})

    def test_a_header_reaches_the_test_programs_whose_sources_include_it(self):
        deps = trees.Deps.__new__(trees.Deps)
        deps.objects = {"c.h": ["tests/p/CMakeFiles/load.dir/t.cpp.o", "algos/CMakeFiles/lib.dir/b.cpp.o",
                                "tests/q/CMakeFiles/util.dir/__/p/rig.cpp.o"]}
        self.assertEqual(deps.test_programs("c.h"), ["load", "util"])
        self.assertEqual(deps.test_programs("d.h"), [])

    def test_a_source_file_reaches_the_programs_that_include_its_own_headers(self):
        # b.cpp's table is declared in b.h: a test that includes b.h may read it directly.
        deps = trees.Deps.__new__(trees.Deps)
        deps.objects = {"algos/b.cpp": ["algos/CMakeFiles/lib.dir/b.cpp.o"],
                        "algos/b.h": ["algos/CMakeFiles/lib.dir/b.cpp.o", "tests/p/CMakeFiles/load.dir/t.cpp.o"],
                        "algos/other.h": ["tests/q/CMakeFiles/util.dir/u.cpp.o"],
                        "utils/c.h": ["algos/CMakeFiles/lib.dir/b.cpp.o", "tests/r/CMakeFiles/far.dir/f.cpp.o"]}
        self.assertEqual(deps.readers("algos/b.cpp"), ["load"])
        self.assertEqual(deps.readers("algos/b.h"), [])

    def test_function_records_are_read_one_at_a_time(self):
        text = ('{"data":[{"files":[],"functions":[{"name":"f","regions":[[1,2,3,4,0,0,0,0]],"filenames":["a"]},'
                '{"name":"g","regions":[],"filenames":[]}]}],"type":"llvm.coverage.json.export"}')
        self.assertEqual([f["name"] for f in coverage.functions(text)], ["f", "g"])


class Patch(unittest.TestCase):
    def test_a_survivor_patch_applies_at_the_tree_root(self):
        text = "".join(f"int v{i} = {i};\n" for i in range(10)) + "int last = 7;"
        with tempfile.TemporaryDirectory() as d:
            os.makedirs(os.path.join(d, "src"))
            with open(os.path.join(d, "src", "t.cpp"), "w") as f:
                f.write(text)
            for e in (population.find(i, lambda p: text) for i in ("src/t.cpp:3:const:0", "src/t.cpp:11:const:0")):
                r = subprocess.run(["git", "apply", "--check", "-"], cwd=d, input=report.patch(e, text).encode(),
                                   stderr=subprocess.PIPE)
                self.assertEqual(r.returncode, 0, r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
