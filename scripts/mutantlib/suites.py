"""The tests of a build tree as ctest knows them, and running one the way ctest would."""
import json
import re
import os
import shutil
import subprocess
import tempfile

from . import procs


class Test:
    __slots__ = ("name", "command", "env", "cwd", "labels", "exe", "built")

    def __init__(self, name, command, env, cwd, labels, build):
        self.name = name
        self.command = command
        self.env = env
        self.cwd = cwd
        self.labels = labels
        self.exe = os.path.basename(command[0])
        # a program of the tree, which is also its build target (not, say, python3)
        self.built = command[0] == os.path.join(build, "bin", self.exe)

    @property
    def key(self):
        """The test's name in every tree: its program and its ctest name."""
        return f"{self.exe}/{self.name}"


def listed(build):
    """Every test ctest would run in the build tree, in ctest's order."""
    out = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, check=True).stdout
    tests = []
    for t in json.loads(out)["tests"]:
        if not t.get("command"):
            continue
        props = {p["name"]: p["value"] for p in t.get("properties", [])}
        env = dict(e.split("=", 1) for e in props.get("ENVIRONMENT", []) if "=" in e)
        tests.append(Test(t["name"], t["command"], env, props.get("WORKING_DIRECTORY", build),
                          props.get("LABELS", []), build))
    return tests


def run(test, timeout, log, extra_env=None, cancel=None):
    """Runs the test as ctest would (its environment and folder), its output in the file `log`
    (kept only when the test fails); a procs.Result."""
    env = dict(os.environ)
    env.update(test.env)
    if extra_env:
        env.update(extra_env)
    # A temporary folder of the run's own: what a crashed or stopped test leaves goes with it.
    scratch = tempfile.mkdtemp(prefix="mutants-run-")
    env["TMPDIR"] = env["TEST_TMPDIR"] = scratch + "/"
    os.makedirs(test.cwd, exist_ok=True)
    if os.path.exists(log):
        os.remove(log)
    try:
        r = procs.run(test.command, cwd=test.cwd, env=env, log=log, timeout=timeout, cancel=cancel)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if passed(r):
        os.remove(log)
    return r


def log_name(test):
    return re.sub(r"[^\w.-]+", "_", test.key) + ".log"


def passed(result):
    """Whether a run passed: exit code 0 (a skipped GoogleTest test exits 0 too)."""
    return result.returncode == 0 and not result.timed_out
