"""One edit in a work tree: made, built, its tests run, undone."""
import os
import re
import shutil
import threading
import time

from . import procs, suites

MAX_OBJECTS = 4  # of a file's objects, built to see whether an edit builds when no test reaches it
ALWAYS = ["quorvel_testlib", "quorvel", "quorvel-sim", "quorvel_standins"]


class Outcome:
    def __init__(self, status, detail="", tests=0, seconds=0.0):
        self.status = status  # caught, survived, not reached, does not build, equivalent, error
        self.detail = detail
        self.tests = tests
        self.seconds = seconds


def timeout_of(seconds):
    """A test's time limit from its time on the unedited tree: long enough for a loaded machine,
    short enough that an edit that hangs is seen as one."""
    return max(30.0, 5 * seconds + 20)


def marker(tree):
    """The file that names the edited file while an edit is in the tree (beside the tree, so a
    run that was killed leaves word of it)."""
    return tree.src + ".editing"


class Worker:
    def __init__(self, tree, tests, build_jobs, test_jobs, log_dir):
        self.tree = tree
        self.tests = {t.key: t for t in tests}
        self.build_jobs = build_jobs
        self.test_jobs = test_jobs
        self.log_dir = log_dir
        self.active = None  # (path, original bytes) while an edit is in the tree
        self.lock = threading.Lock()

    def run(self, n, edit, keys, objects, times, flaky):
        """Makes the edit, builds what runs `keys` (test keys, in the order to try them), runs them."""
        start = time.monotonic()
        edit_logs = os.path.join(self.log_dir, f"edit-{n:03d}")
        shutil.rmtree(edit_logs, ignore_errors=True)
        os.makedirs(edit_logs)
        log = os.path.join(edit_logs, "build.log")
        path = os.path.join(self.tree.src, edit.path)
        with open(path, "rb") as f:
            original = f.read()
        try:
            edited = edit.apply(original.decode("utf-8", errors="surrogateescape"))
        except ValueError as e:
            return Outcome("error", str(e))
        with self.lock:
            if procs.stopping():
                raise procs.Stopped()
            self.active = (path, original)
            with open(marker(self.tree), "w") as f:
                f.write(edit.path + "\n")
            with open(path, "wb") as f:
                f.write(edited.encode("utf-8", errors="surrogateescape"))
        try:
            tests = [self.tests[k] for k in keys if k in self.tests]
            targets = list(objects[:MAX_OBJECTS]) + sorted({t.exe for t in tests if t.built})
            if tests:
                # what any test may load at run time, kept current whatever the tests declare
                targets += ALWAYS
            if not targets:
                return Outcome("not reached", "not compiled in this tree", 0, time.monotonic() - start)
            ok, tail = self.tree.ninja(targets, self.build_jobs, log)
            if not ok:
                error = re.sub(r"(?<![\w/.])\.\./", "", first_error(tail).replace(self.tree.src + os.sep, ""))
                return Outcome("does not build", error, 0, time.monotonic() - start)
            if not tests:
                return Outcome("not reached", "", 0, time.monotonic() - start)
            caught, ran = self._run_tests(tests, times, edit_logs, flaky)
            status = "caught" if caught else "survived"
            return Outcome(status, caught or "", ran, time.monotonic() - start)
        finally:
            self.undo()

    def undo(self):
        """Puts the edited file back as it was (also from a signal handler's thread)."""
        with self.lock:
            if self.active is None:
                return
            path, original = self.active
            with open(path, "wb") as f:
                f.write(original)
            self.active = None
            os.remove(marker(self.tree))

    def _run_tests(self, tests, times, logs, flaky):
        """Runs the tests, `test_jobs` at a time, until one fails twice: (its name, tests run).
        The tests still running then are ended."""
        pending = list(tests)
        found, errors = [], []
        ran = [0]
        lock = threading.Lock()
        cancel = threading.Event()

        def loop():
            while True:
                with lock:
                    if found or not pending:
                        return
                    t = pending.pop(0)
                    ran[0] += 1
                limit = timeout_of(times.get(t.key, 10.0))
                log = os.path.join(logs, suites.log_name(t))
                r = suites.run(t, limit, log, cancel=cancel)
                if suites.passed(r) or cancel.is_set():
                    continue
                # a test that ran out of time gets three times as long again: a loaded machine
                # slows a test down, an edit that hangs it does not let it end
                again = suites.run(t, limit * 3 if r.timed_out else limit, log, cancel=cancel)
                if cancel.is_set():
                    return
                if suites.passed(again):
                    with lock:
                        flaky.add(t.key)
                    continue
                with lock:
                    found.append(t.name + (" (time-out)" if again.timed_out else ""))
                    cancel.set()

        def guarded():
            try:
                loop()
            except procs.Stopped:
                pass
            except Exception as e:  # noqa: BLE001 - reported as the edit's error
                errors.append(e)

        threads = [threading.Thread(target=guarded, daemon=True) for _ in range(min(self.test_jobs, len(tests)))]
        for th in threads:
            th.start()
        for th in threads:
            th.join()
        if procs.stopping():
            raise procs.Stopped()
        if errors:
            raise errors[0]
        return (found[0] if found else None), ran[0]


def first_error(tail):
    for line in tail.splitlines():
        if re.search(r"\berror\b", line):
            return line.strip()[:160]
    lines = [l for l in tail.splitlines() if l.strip()]
    return lines[-1][:160] if lines else ""
