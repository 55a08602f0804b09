#!/usr/bin/env python3
"""Writes tests/tsan-standins.txt: the stand-in libraries the ThreadSanitizer tree's suites open.

Runs every test labelled "tsan" in a built dev tree under strace and keeps the stand-in files
(device/odm/lib64/*.so, standin-variants/*/odm/lib64/*.so) any of them opened, looked up or
linked, by their paths under the tree. The tsan preset reads the list (QUORVEL_STANDIN_LIST) and
builds only those. Run it after adding a tsan-labelled suite or changing what one opens:

    cmake --build --preset dev && python3 scripts/tsan_standins.py [--build build] [-j N]
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CALLS = "openat,access,faccessat,faccessat2,newfstatat,stat,lstat,statx,readlink,readlinkat,symlink,symlinkat,link,linkat"
LIB = re.compile(r"(device/odm/lib64/[^/\"<>]+\.so|standin-variants/[^/\"<>]+/odm/lib64/[^/\"<>]+\.so)(?=[\"<>,)]|$)")


def tests(build):
    out = subprocess.run(["ctest", "--test-dir", build, "-L", "tsan", "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
    for t in json.loads(out)["tests"]:
        env, wd = {}, build
        for p in t.get("properties", []):
            if p["name"] == "ENVIRONMENT":
                env = dict(e.split("=", 1) for e in p["value"])
            elif p["name"] == "WORKING_DIRECTORY":
                wd = p["value"]
        yield t["name"], t["command"], env, wd


def trace(build, n, name, cmd, env, wd, tmp):
    log = os.path.join(tmp, "%d.txt" % n)
    run = subprocess.run(["strace", "-f", "-y", "-qq", "-e", "trace=" + CALLS, "-o", log] + cmd,
                         cwd=wd, env=dict(os.environ, **env), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    found = set()
    prefix = os.path.realpath(build) + "/"
    with open(log, errors="replace") as f:
        for line in f:
            for path in re.findall(re.escape(prefix) + r"[^\"<>,)]*", line):
                m = LIB.fullmatch(path[len(prefix):])
                if m and os.path.isfile(path):
                    found.add(m.group(1))
    os.unlink(log)
    return name, run.returncode, found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("-j", type=int, default=os.cpu_count())
    ap.add_argument("--out", default=os.path.join(ROOT, "tests", "tsan-standins.txt"))
    opt = ap.parse_args()
    build = os.path.realpath(opt.build)
    found, failed = set(), []
    with tempfile.TemporaryDirectory() as tmp, concurrent.futures.ThreadPoolExecutor(opt.j) as pool:
        jobs = [pool.submit(trace, build, n, *t, tmp) for n, t in enumerate(tests(build))]
        for j in jobs:
            name, rc, libs = j.result()
            found |= libs
            if rc != 0:
                failed.append(name)
    if failed:
        print("tests failed under strace (list not written):", *failed, sep="\n  ", file=sys.stderr)
        return 1
    with open(opt.out, "w") as f:
        f.write("# Stand-in libraries the tsan-labelled suites open, by path under the build tree.\n")
        f.write("# Written by scripts/tsan_standins.py from a dev tree; the tsan tree builds only these.\n")
        for lib in sorted(found):
            f.write(lib + "\n")
    print("%d tests, %d libraries -> %s" % (len(jobs), len(found), os.path.relpath(opt.out, ROOT)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
