"""scripts/mutants: the command line, and a run from the draw to the figures."""
import argparse
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

from . import cache, coverage, population, procs, report, runner, suites, trees

BUILD_TARGETS = ["quorvel_suites", "quorvel_demo"]


def say(text):
    print(f"mutants: {text}", file=sys.stderr, flush=True)


def parse(argv):
    cores = os.cpu_count() or 1
    p = argparse.ArgumentParser(
        prog="scripts/mutants",
        description="Draws small edits of the product's sources, builds and runs the tests that reach "
                    "each one in work trees of its own, and says which edits the tests catch.")
    p.add_argument("folders", nargs="*", help="product folders whose sources form the population (algos, decision, ...)")
    p.add_argument("--seed", help="seed of the draw: the same seed and sources draw the same edits")
    p.add_argument("--count", type=int, default=40, help="edits to draw (default 40)")
    p.add_argument("--only", action="append", default=[], metavar="FILE:LINE:KIND:SITE",
                   help="run this edit (as a row names it) instead of drawing; may be repeated")
    p.add_argument("--list", action="store_true", help="print the drawn edits; build and run nothing")
    p.add_argument("--jobs", type=int, default=max(1, min(8, cores // 3)),
                   help="edits at a time, each in a work tree of its own (default: a third of the cores)")
    p.add_argument("--cores", type=int, default=cores, help="cores the run may keep busy (default: all)")
    p.add_argument("--trees", default=os.environ.get("QUORVEL_MUTANTS_DIR"),
                   help="folder of the work trees (default: .mutants/ at the top of the repository)")
    p.add_argument("--keep", metavar="DIR", help="write each surviving edit there as a patch")
    p.add_argument("--all-tests", action="store_true",
                   help="run every test for each edit, not only those that reach its line (slow: checks the map)")
    p.add_argument("--mark-equivalent", metavar="REASON",
                   help="with --only: record the edits as equivalent, for this reason, in " + report.EQUIVALENT_FILE)
    p.add_argument("--clean", action="store_true", help="remove the work trees and what they hold")
    p.add_argument("--self-test", action="store_true", help="run the sampler's own tests")
    args = p.parse_args(argv)
    if not (args.clean or args.self_test):
        if not args.folders:
            p.error("name at least one folder")
        if not args.only and args.seed is None:
            p.error("--seed is needed to draw (or name edits with --only)")
        if args.mark_equivalent is not None and not args.only:
            p.error("--mark-equivalent takes the edits from --only")
    args.jobs = max(1, args.jobs)
    args.cores = max(1, args.cores)
    return args


def main(argv):
    args = parse(argv)
    if args.self_test:
        import unittest
        suite = unittest.defaultTestLoader.discover(os.path.dirname(__file__), pattern="test_*.py")
        return 0 if unittest.TextTestRunner(verbosity=1).run(suite).wasSuccessful() else 1
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], stdout=subprocess.PIPE, check=True,
                          text=True).stdout.strip()
    missing = [t for t in ("git", "cmake", "ninja", "ctest", coverage.PROFDATA, coverage.COV) if not shutil.which(t)]
    if missing and not args.clean:
        say("needs " + ", ".join(missing))
        return 2
    folders = [os.path.relpath(os.path.abspath(f), root) for f in args.folders]
    if any(f.startswith("..") for f in folders):
        say("the folders must be inside the repository")
        return 2
    trees_dir = os.path.abspath(args.trees or os.path.join(root, ".mutants"))
    os.makedirs(trees_dir, exist_ok=True)
    lock = open(os.path.join(trees_dir, "lock"), "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        say(f"another run holds {trees_dir}")
        return 2
    if args.clean:
        return clean(root, trees_dir)
    snap = trees.Snapshot(root, trees_dir)
    files = [p for p in snap.ls(folders) if p.endswith(population.SOURCE_SUFFIXES)]
    if not files:
        say("no sources under " + " ".join(folders))
        return 2
    cands = population.candidates(files, snap.read, args.cores)
    if args.only:
        edits = []
        for ident in args.only:
            try:
                e = population.find(ident, snap.read)
            except ValueError as err:
                say(str(err))
                return 2
            if e is None:
                say(f"no such edit in the current sources: {ident}")
                return 2
            edits.append(e)
    else:
        edits = population.draw(cands, args.seed, args.count, snap.read)
    say(f"{len(files)} files, {len(cands)} lines with edits; {len(edits)} edits"
        + (f" drawn with seed {args.seed}" if not args.only else ""))
    equivalents = report.Equivalents(os.path.join(root, report.EQUIVALENT_FILE))
    if args.mark_equivalent is not None:
        with open(os.path.join(root, report.EQUIVALENT_FILE), "a", encoding="utf-8") as f:
            if f.tell() == 0:
                f.write(report.HEADER)
            marked = 0
            for e in edits:
                twins, alike = report.Equivalents.twins(e, snap.read(e.path))
                if alike:
                    say(f"{e.ident}: not marked: {alike} other lines of its text have the same function and line above")
                    continue
                f.write(report.Equivalents.row(e, args.mark_equivalent, above=twins > 0))
                marked += 1
        say(f"marked {marked} edits in {report.EQUIVALENT_FILE}")
        return 0 if marked == len(edits) else 1
    if args.list:
        for e in edits:
            before, after = e.snippet()
            mark = equivalents.reason(e)
            print(f"{e.ident}  {before!r} -> {after!r}" + (f"  equivalent ({mark})" if mark else ""))
        return 0
    return Run(args, snap, trees_dir, edits, equivalents).go()


def clean(root, trees_dir):
    snap = trees.Snapshot(root, trees_dir)
    for name in sorted(os.listdir(trees_dir)):
        path = os.path.join(trees_dir, name)
        if os.path.exists(os.path.join(path, ".git")):
            trees.Tree(snap, path).remove()
        elif os.path.isdir(path):
            shutil.rmtree(path)
        elif name != "lock":
            os.remove(path)
    trees.git(root, "worktree", "prune")
    say(f"removed the work trees under {trees_dir}")
    return 0


class Run:
    def __init__(self, args, snap, trees_dir, edits, equivalents):
        self.args = args
        self.snap = snap
        self.dir = trees_dir
        self.edits = edits
        self.equivalents = equivalents
        self.logs = os.path.join(trees_dir, "logs")
        todo = sum(1 for e in edits if not equivalents.reason(e))
        self.jobs = max(1, min(args.jobs, todo))
        self.workers = []
        self.cov = trees.Tree(snap, os.path.join(trees_dir, "cov"), coverage=True)
        self.outcomes = [None] * len(edits)
        self.flaky = set()

    def go(self):
        start = time.monotonic()
        shutil.rmtree(self.logs, ignore_errors=True)
        os.makedirs(self.logs)
        previous = {s: signal.signal(s, self._stop) for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)}
        try:
            self._prepare()
            self._edits()
        except procs.Stopped:
            say("stopped")
        finally:
            for w in self.workers:
                w.undo()
            for s, h in previous.items():
                signal.signal(s, h)
            dirty = self._check_clean()
        self._print(time.monotonic() - start)
        if procs.stopping():
            return 130
        return 1 if dirty else 0

    def _stop(self, signum, frame):
        say(f"signal {signum}: ending the builds and tests, putting the edited files back")
        procs.stop_all()
        for w in self.workers:
            w.undo()

    # ---- trees ----
    def _prepare(self):
        trees_ = [trees.Tree(self.snap, os.path.join(self.dir, f"w{i + 1}")) for i in range(self.jobs)]
        for t in [self.cov] + trees_:
            left = runner.marker(t)
            if os.path.exists(left):
                with open(left) as f:
                    say(f"{t.name}: putting back {f.read().strip()}, left edited by a run that was killed")
                os.remove(left)
            t.create()
            t.sync()
            log = os.path.join(self.logs, f"{t.name}-build.log")
            say(f"{t.name}: building")
            if not t.configure(log):
                raise SystemExit(f"mutants: {t.name} does not configure; see {log}")
            ok, tail = t.ninja(BUILD_TARGETS, self.args.cores, log)
            if not ok:
                raise SystemExit(f"mutants: {t.name} does not build without edits; see {log}\n{tail}")
        per = max(1, self.args.cores // self.jobs)
        self.workers = [runner.Worker(t, suites.listed(t.build), per + 1, per, self.logs) for t in trees_]
        first = self.workers[0]
        tests = list(first.tests.values())
        self.base = cache.per_program(tests, first.tree.build, os.path.join(self.dir, "cache"), "baseline",
                                      self._baseline, stamps=self.cov.build)
        self.failing = sorted(k for k, (ok, _) in self.base.items() if not ok)
        if self.failing:
            say(f"{len(self.failing)} tests fail without edits and are left out: {', '.join(self.failing[:5])}"
                + (" ..." if len(self.failing) > 5 else ""))
        self.times = {k: s for k, (_, s) in self.base.items()}
        self.map = coverage.Map(self.cov, os.path.join(self.dir, "cache"), self.args.cores, self.logs, say)
        self.map.update(suites.listed(self.cov.build), lambda t: runner.timeout_of(self.times.get(t.key, 10.0)))
        self.deps = trees.Deps(first.tree.build)

    def _baseline(self, stale):
        say(f"running {len(stale)} tests without edits")
        logs = os.path.join(self.logs, "baseline")
        os.makedirs(logs, exist_ok=True)
        out = {}

        def one(t):
            r = suites.run(t, 600, os.path.join(logs, suites.log_name(t)))
            out[t.key] = (suites.passed(r), round(r.seconds, 3))

        with ThreadPoolExecutor(max_workers=self.args.cores) as pool:
            list(pool.map(one, stale))
        return out

    # ---- edits ----
    def _edits(self):
        queue = []
        for n, e in enumerate(self.edits):
            reason = self.equivalents.reason(e)
            if reason:
                self.outcomes[n] = runner.Outcome("equivalent", reason)
                continue
            if self.args.all_tests:
                keys = self.map.keys
            else:
                keys, _ = self.map.reaching(e.path, e.line + 1, self.deps.includers, self.snap.read(e.path),
                                            self.deps.test_programs, self.deps.readers)
            near = self.map.affinity([e.path] + self._direct_includers(e.path))
            # the tests that exercise the file most for their time first
            rank = lambda k: (-near.get(k, 0) / (self.times.get(k, 10.0) + 0.2), k)
            keys = sorted(set(keys) - set(self.failing), key=rank)
            queue.append((n, e, keys))
        # edits whose file many objects include rebuild the most: they start first, so that the
        # work trees finish together
        queue.sort(key=lambda q: -len(self.deps.objects.get(q[1].path, [])))
        say(f"running {len(queue)} edits, {self.jobs} at a time")
        lock = threading.Lock()
        done = [0]

        def work(w):
            while not procs.stopping():
                with lock:
                    if not queue:
                        return
                    n, e, keys = queue.pop(0)
                try:
                    o = w.run(n, e, keys, self.deps.objects.get(e.path, []), self.times, self.flaky)
                except procs.Stopped:
                    return
                except Exception as err:  # noqa: BLE001 - the edit's row says what went wrong
                    o = runner.Outcome("error", f"{type(err).__name__}: {err}")
                with lock:
                    self.outcomes[n] = o
                    done[0] += 1
                    say(f"[{done[0]}/{len(self.edits)}] {report.row(e, o)}  ({o.tests} tests, {o.seconds:.0f} s)")

        threads = [threading.Thread(target=work, args=(w,), daemon=True) for w in self.workers]
        for th in threads:
            th.start()
        while any(th.is_alive() for th in threads):
            for th in threads:
                th.join(timeout=0.5)

    def _direct_includers(self, path):
        """The .cpp files that include the header themselves (for a .cpp file, none)."""
        name = re.escape(os.path.basename(path))
        pattern = re.compile(r'^\s*#\s*include\s*["<](?:[^">]*/)?' + name + r'[">]', re.M)
        out = []
        for f in self.deps.includers(path):
            try:
                if pattern.search(self.snap.read(f)):
                    out.append(f)
            except OSError:
                pass
        return out

    def _check_clean(self):
        dirty = False
        for t in [self.cov] + [w.tree for w in self.workers]:
            if not t.exists():
                continue
            left = t.dirt()
            if left:
                dirty = True
                say(f"{t.name}: differs from the caller's tree after the run: {', '.join(left)}; putting it back")
                t.sync()
        return dirty

    # ---- output ----
    def _print(self, seconds):
        rows = [(e, o) for e, o in zip(self.edits, self.outcomes) if o is not None]
        rows.sort(key=lambda r: (r[0].path, r[0].line))
        for e, o in rows:
            print(report.row(e, o))
        print()
        for line in report.figures([o for _, o in rows], len(self.edits)):
            print(line)
        print(f"{self.jobs} work trees, {self.args.cores} cores, {seconds / 60:.1f} min")
        if self.flaky:
            print("failed once and passed when run again (not counted as catching): " + ", ".join(sorted(self.flaky)))
        with open(os.path.join(self.dir, "last-run.tsv"), "w", encoding="utf-8") as f:
            for e, o in rows:
                f.write("\t".join([e.ident, e.kind, e.before, e.after, o.status, o.detail]).replace("\n", " ") + "\n")
        if self.args.keep:
            os.makedirs(self.args.keep, exist_ok=True)
            kept = 0
            for n, (e, o) in enumerate(zip(self.edits, self.outcomes)):
                if o is not None and o.status in ("survived", "not reached"):
                    with open(os.path.join(self.args.keep, report.patch_name(n, e)), "w", encoding="utf-8") as f:
                        f.write(report.patch(e, self.snap.read(e.path)))
                    kept += 1
            print(f"{kept} survivors written to {self.args.keep}")
