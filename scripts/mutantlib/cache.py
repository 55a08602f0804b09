"""Results of running every test once in a tree (the unedited tree's outcomes and times, the
coverage map), kept per test program and reused while the program and what it loads are as they
were (sizes and modification times)."""
import glob
import gzip
import json
import os

FORMAT = 2  # of what is stored; entries of another format are run again

def stamp(path):
    try:
        st = os.stat(path)
        return [st.st_size, st.st_mtime_ns]
    except FileNotFoundError:
        return None


def environment_stamp(build):
    """The sizes and times of what every test loads besides its own program (the libraries, the
    simulator, the staged stand-ins; not what the tests write into the device root) and of the
    fixtures and stand-ins' data in the source tree."""
    src = os.path.dirname(build)
    paths = sorted(glob.glob(os.path.join(build, "lib", "*.so")) + [os.path.join(build, "bin", "quorvel-sim")]
                   + glob.glob(os.path.join(build, "device", "**", "*.so"), recursive=True)
                   + glob.glob(os.path.join(src, "tests", "**", "*"), recursive=True)
                   + glob.glob(os.path.join(src, "standins", "**", "*"), recursive=True))
    code = (".cpp", ".cc", ".c", ".h", ".hpp", "CMakeLists.txt")
    return [[os.path.relpath(p, build)] + (stamp(p) or []) for p in paths
            if os.path.isfile(p) and not p.endswith(code)]


def load(path):
    try:
        with gzip.open(path, "rt") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def save(path, data):
    tmp = path + ".tmp"
    with gzip.open(tmp, "wt") as f:
        json.dump(data, f)
    os.replace(tmp, path)


def per_program(tests, build, folder, kind, run, pack=lambda d: d, unpack=lambda d: d, stamps=None):
    """{test key: result} for the tests: from `folder` where a program's entry is current, the
    rest from run(stale tests) -> {test key: result}, which is then stored. pack and unpack turn
    one program's {test name: result} into what is stored and back. Entries are current while
    the programs and the environment of the build tree `stamps` (default: the tests' own) are as
    they were: a tree that is never edited stands for one whose files an edit rebuilt."""
    os.makedirs(folder, exist_ok=True)
    stamps = stamps or build
    env = environment_stamp(stamps)

    def program(test):
        path = test.command[0]
        if path.startswith(build + os.sep):
            path = os.path.join(stamps, os.path.relpath(path, build))
        return stamp(path)

    by_exe = {}
    for t in tests:
        by_exe.setdefault(t.exe, []).append(t)
    results, stale = {}, []
    for exe, ts in sorted(by_exe.items()):
        key = {"format": FORMAT, "exe": program(ts[0]), "env": env}
        data = load(os.path.join(folder, f"{kind}-{exe}.json.gz"))
        got = unpack(data["tests"]) if data and data.get("key") == key else {}
        if all(t.name in got for t in ts):
            results.update((t.key, got[t.name]) for t in ts)
        else:
            stale.append((exe, ts, key))
    if stale:
        fresh = run([t for _, ts, _ in stale for t in ts])
        for exe, ts, key in stale:
            mine = {t.name: fresh[t.key] for t in ts}
            save(os.path.join(folder, f"{kind}-{exe}.json.gz"), {"key": key, "tests": pack(mine)})
            results.update((t.key, fresh[t.key]) for t in ts)
    return results
