"""Which tests reach a source line: a map made in a coverage tree (clang's source-based coverage,
with the counters kept in the profile file as they run, so forked children and aborted processes
count too).

Each test runs once there; the functions its processes entered are kept per test program (see
cache.py). The lines each function's code spans come from llvm-cov. A line reaches the tests that
entered a function whose code spans it. A line in no code that ran (a table, a declaration, a
constant evaluated while compiling), and any line of a .def or .inc table or of a constexpr
function, reaches every test that entered code of its file, and for a header also code of the
files compiled with anything that includes it."""
import bisect
import glob
import json
import os
import shutil
import subprocess
import tempfile
import threading
from array import array
from concurrent.futures import ThreadPoolExecutor

from . import cache, suites

PROFDATA = "llvm-profdata-14"
COV = "llvm-cov-14"
PROFILE_PATTERN = "%p-%c%m.profraw"


def entered(profraws, work):
    """The names of the functions the raw profiles count as entered (None: unreadable)."""
    if not profraws:
        return []
    text = os.path.join(work, "merged.txt")
    r = subprocess.run([PROFDATA, "merge", "-sparse", "-text", "-o", text, *profraws],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if r.returncode != 0:
        return None
    names, expect_name = [], True
    with open(text, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                expect_name = True
            elif expect_name and not line.startswith("#"):
                names.append(line)
                expect_name = False
            else:
                expect_name = False
    return names


def functions(text):
    """The function records of llvm-cov's JSON export, one at a time (the whole document of a
    large binary would take gigabytes as Python objects)."""
    decoder = json.JSONDecoder()
    i = text.find('"functions":[')
    if i < 0:
        return
    i += len('"functions":[')
    while i < len(text) and text[i] != "]":
        fn, i = decoder.raw_decode(text, i)
        yield fn
        if i < len(text) and text[i] == ",":
            i += 1


def _pack(results):
    names, index, tests = [], {}, {}
    for test, (fns, ok) in results.items():
        ids = []
        for n in fns:
            if n not in index:
                index[n] = len(names)
                names.append(n)
            ids.append(index[n])
        tests[test] = [sorted(ids), ok]
    return {"names": names, "tests": tests}


def _unpack(data):
    names = data["names"]
    return {test: ([names[i] for i in ids], ok) for test, (ids, ok) in data["tests"].items()}


class Map:
    """Tests by the functions they entered; functions' code lines by file."""

    def __init__(self, tree, cache_dir, cores, log_dir, say):
        self.tree = tree
        self.cache = cache_dir
        self.cores = cores
        self.log_dir = log_dir
        self.say = say
        self.keys = []  # test keys, by test number
        self.fn_ids = {}  # function name -> number
        self.by_fn = {}  # function number -> array of the numbers of the tests that entered it
        self.spans = {}  # relative file -> sorted [(first line, last line, function name)]
        self.failed = []  # tests that failed in the coverage tree
        self.unread = []  # tests whose profiles could not be read

    def update(self, tests, limit):
        """Runs the tests whose entries are not current; limit(test) is a test's time limit."""
        self._spans(sorted({t.exe for t in tests}))
        self.product = {row[2] for rows in self.spans.values() for row in rows}
        results = cache.per_program(tests, self.tree.build, self.cache, "coverage",
                                    lambda stale: self._record(stale, limit), _pack, _unpack)
        for key, (fns, ok) in results.items():
            self._enter(key, [n for n in fns if n in self.product])
            if not ok:
                self.failed.append(key)

    def _record(self, stale, limit):
        self.say(f"coverage: running {len(stale)} tests in the coverage tree")
        work_root = tempfile.mkdtemp(prefix="profiles-", dir=self.cache)
        logs = os.path.join(self.log_dir, "coverage")
        os.makedirs(logs, exist_ok=True)
        results, lock, done = {}, threading.Lock(), [0]

        def one(k, test):
            work = os.path.join(work_root, str(k))
            os.makedirs(work)
            try:
                r = suites.run(test, limit(test) * 3, os.path.join(logs, suites.log_name(test)),
                               {"LLVM_PROFILE_FILE": os.path.join(work, PROFILE_PATTERN)})
                fns = entered(glob.glob(os.path.join(work, "*.profraw")), work)
                if fns is not None:
                    fns = [n for n in fns if n in self.product]  # the test's own and the libraries' left out
            finally:
                shutil.rmtree(work, ignore_errors=True)
            with lock:
                if fns is None:
                    self.unread.append(test.key)
                results[test.key] = (fns or [], suites.passed(r))
                done[0] += 1
                if done[0] % 500 == 0 or done[0] == len(stale):
                    self.say(f"coverage: {done[0]}/{len(stale)} tests")

        try:
            with ThreadPoolExecutor(max_workers=self.cores) as pool:
                for f in [pool.submit(one, k, t) for k, t in enumerate(stale)]:
                    f.result()
        finally:
            shutil.rmtree(work_root, ignore_errors=True)
        return results

    def _enter(self, key, names):
        n = len(self.keys)
        self.keys.append(key)
        for name in names:
            fid = self.fn_ids.setdefault(name, len(self.fn_ids))
            self.by_fn.setdefault(fid, array("I")).append(n)

    def _spans(self, exes):
        """Each function's code lines, from llvm-cov over the test library and every program."""
        build = self.tree.build
        binaries = [os.path.join(build, "lib", "libquorvel_testlib.so"), os.path.join(build, "bin", "quorvel-sim")]
        binaries += [os.path.join(build, "bin", e) for e in exes]
        spans, stale = {}, []
        for b in binaries:
            data = cache.load(os.path.join(self.cache, f"spans-{os.path.basename(b)}.json.gz"))
            if data and data.get("key") == [cache.FORMAT, cache.stamp(b)]:
                self._add_spans(spans, data["spans"])
            else:
                stale.append(b)
        if stale:
            self.say(f"coverage: reading the code lines of {len(stale)} binaries")
            profile = self._empty_profile()
            # a large binary's export takes about 2 GB while llvm-cov reads it
            with ThreadPoolExecutor(max_workers=max(1, min(3, self.cores // 2))) as pool:
                for b, data in zip(stale, pool.map(lambda b: self._export(b, profile), stale)):
                    cache.save(os.path.join(self.cache, f"spans-{os.path.basename(b)}.json.gz"),
                               {"key": [cache.FORMAT, cache.stamp(b)], "spans": data})
                    self._add_spans(spans, data)
        self.spans = {f: sorted(set(map(tuple, v))) for f, v in spans.items()}
        self._starts = {f: [s[0] for s in v] for f, v in self.spans.items()}
        self._longest = {f: max(s[1] - s[0] for s in v) for f, v in self.spans.items()}
        if not any(f.endswith((".cpp", ".cc", ".c")) for f in self.spans):
            raise RuntimeError("llvm-cov gave no code lines of the product's sources")

    @staticmethod
    def _add_spans(spans, data):
        for f, rows in data.items():
            spans.setdefault(f, []).extend(rows)

    def _empty_profile(self):
        path = os.path.join(self.cache, "empty.profdata")
        if not os.path.exists(path):
            src = os.path.join(self.cache, "empty.proftext")
            with open(src, "w") as f:
                f.write("none\n# Func Hash:\n0\n# Num Counters:\n1\n# Counter Values:\n0\n")
            subprocess.run([PROFDATA, "merge", "-o", path, src], check=True, stdout=subprocess.DEVNULL)
        return path

    def _export(self, binary, profile):
        """{relative file: [[first line, last line, function], ...]}: the code regions of the
        binary's functions in the source tree (not the build tree's or the tests' files)."""
        if not os.path.exists(binary):
            return {}
        r = subprocess.run([COV, "export", "-format=text", "-skip-expansions", "-instr-profile", profile,
                            "-ignore-filename-regex=.", binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if r.returncode != 0:
            return {}
        src = self.tree.src + os.sep
        skip = (os.path.join(self.tree.src, "build") + os.sep, os.path.join(self.tree.src, "tests") + os.sep)
        out = {}
        for fn in functions(r.stdout.decode(errors="replace")):
            files = fn["filenames"]
            for region in fn["regions"]:
                if region[7] != 0:  # code regions only (not skipped, gap or expansion)
                    continue
                path = os.path.normpath(files[region[5]])  # ccache makes some "build/../x.cpp"
                if path.startswith(src) and not path.startswith(skip):
                    out.setdefault(path[len(src):], set()).add((region[0], region[2], fn["name"]))
        return {f: [list(x) for x in sorted(rows)] for f, rows in out.items()}

    # ---- asking it ----
    def functions_at(self, path, line):
        """The functions whose code spans the 1-based line."""
        rows = self.spans.get(path)
        if not rows:
            return set()
        starts = self._starts[path]
        lo = bisect.bisect_left(starts, line - self._longest[path])
        hi = bisect.bisect_right(starts, line)
        return {rows[i][2] for i in range(lo, hi) if rows[i][0] <= line <= rows[i][1]}

    def functions_of(self, paths):
        return {row[2] for p in paths for row in self.spans.get(p, [])}

    def tests_of(self, fns):
        hit = set()
        for name in fns:
            fid = self.fn_ids.get(name)
            if fid is not None:
                hit.update(self.by_fn[fid])
        return {self.keys[i] for i in hit}

    def affinity(self, paths):
        """{test key: how many of the files' functions the test entered}: the tests that exercise
        a file most are tried first."""
        count = {}
        for name in self.functions_of(paths):
            fid = self.fn_ids.get(name)
            for i in self.by_fn.get(fid, ()) if fid is not None else ():
                count[i] = count.get(i, 0) + 1
        return {self.keys[i]: n for i, n in count.items()}

    def reaching(self, path, line, includers, text=None, programs=lambda path: [], readers=lambda path: []):
        """(test keys, how): the tests that reach the 1-based line, and whether it was found in
        code that ran ('code') or only through its file ('file'). A table row of a .def or .inc
        file is expanded under other macros elsewhere too (into data as well as code), and a
        constexpr function's line also makes the constants it is evaluated for: for those the
        file's tests are always added. `text` is the file's text (to see constexpr). A line
        reached through its file also reaches every test of the `programs(path)` whose own
        sources include it (a test's static or constant may read a header's value), and a line in
        no function at all (a table or a global) every test of the `readers(path)`, which may read
        it through the header that declares it."""
        fns = self.functions_at(path, line)
        hit = self.tests_of(fns)
        if hit and not path.endswith((".def", ".inc")) and not self._constexpr(path, fns, text):
            return hit, "code"
        hit |= self.tests_of(self.functions_of([path] + includers(path)))
        progs = set(programs(path))
        if not fns:
            progs |= set(readers(path))
        if progs:
            hit |= {k for k in self.keys if k.split("/", 1)[0] in progs}
        return hit, "file"

    def _constexpr(self, path, fns, text):
        if text is None:
            return False
        lines = text.split("\n")
        for row in self.spans.get(path, []):
            if row[2] in fns:
                head = " ".join(lines[max(0, row[0] - 3):row[0]])
                if "constexpr" in head:
                    return True
        return False
