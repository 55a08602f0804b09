"""The caller's tree as the sampler sees it, and the work trees it edits and builds in.

Each work tree is a git worktree of the caller's repository (detached at the caller's HEAD, with
the caller's uncommitted changes copied in) and a dev build tree inside it (`build/`). The trees
live under one folder (default `<repo>/.mutants/`) and are reused between runs, so a run builds
only what changed since the last one."""
import glob
import hashlib
import os
import re
import shutil
import subprocess

from . import procs

COVERAGE_FLAGS = ("-fprofile-instr-generate -fcoverage-mapping -mllvm -runtime-counter-relocation"
                  " -Wno-unused-command-line-argument")


def git(cwd, *args, check=True, binary=False):
    r = subprocess.run(["git", "-C", cwd, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       check=False)
    if check and r.returncode != 0:
        raise RuntimeError(f"git {' '.join(args)} in {cwd}: {r.stderr.decode(errors='replace').strip()}")
    return r.stdout if binary else r.stdout.decode()


class Snapshot:
    """The caller's HEAD and the files its work tree has changed against it (tracked files that
    differ, untracked files git does not ignore), read once at the start of a run."""

    def __init__(self, root, trees_dir):
        self.root = root
        self.head = git(root, "rev-parse", "HEAD").strip()
        skip = os.path.relpath(trees_dir, root) + os.sep
        changed = git(root, "diff", "--name-only", "-z", "HEAD", binary=True).decode().split("\0")
        untracked = git(root, "ls-files", "-z", "--others", "--exclude-standard", binary=True).decode().split("\0")
        self.files = {}  # path -> bytes, or None when the caller deleted it
        for path in sorted(set(p for p in changed + untracked if p and not (p + os.sep).startswith(skip))):
            full = os.path.join(root, path)
            if os.path.isfile(full) and not os.path.islink(full):
                with open(full, "rb") as f:
                    self.files[path] = f.read()
            elif not os.path.lexists(full):
                self.files[path] = None
        h = hashlib.sha1(self.head.encode())
        for path, data in self.files.items():
            h.update(path.encode() + b"\0" + (hashlib.sha1(data).digest() if data is not None else b"-"))
        self.fingerprint = h.hexdigest()[:16]

    def read(self, path):
        """A file's text as the caller's work tree holds it."""
        with open(os.path.join(self.root, path), encoding="utf-8", errors="surrogateescape") as f:
            return f.read()

    def ls(self, folders):
        """The files under the folders, as the caller's work tree holds them."""
        out = git(self.root, "ls-files", "-z", "--cached", "--others", "--exclude-standard", "--", *folders,
                  binary=True).decode().split("\0")
        return sorted(p for p in set(out) if p and os.path.isfile(os.path.join(self.root, p)))


class Tree:
    def __init__(self, snapshot, path, coverage=False):
        self.snap = snapshot
        self.src = path
        self.build = os.path.join(path, "build")
        self.coverage = coverage
        self.name = os.path.basename(path)

    def exists(self):
        return os.path.exists(os.path.join(self.src, ".git"))

    def create(self):
        if self.exists():
            return
        os.makedirs(os.path.dirname(self.src), exist_ok=True)
        git(self.snap.root, "worktree", "prune")
        git(self.snap.root, "worktree", "add", "--detach", "--force", self.src, self.snap.head)

    def sync(self):
        """Makes the tree the caller's HEAD plus the caller's changes, undoing anything a run left
        behind. Files already as wanted keep their times, so the build stays incremental."""
        git(self.src, "checkout", "-f", "-q", "--detach", self.snap.head)
        git(self.src, "clean", "-fdq")
        for path, data in self.snap.files.items():
            full = os.path.join(self.src, path)
            if data is None:
                if os.path.lexists(full):
                    os.remove(full)
                continue
            if os.path.isfile(full):
                with open(full, "rb") as f:
                    if f.read() == data:
                        continue
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(data)

    def dirt(self):
        """Paths where the tree differs from the caller's HEAD plus changes (empty: clean)."""
        status = git(self.src, "status", "--porcelain", "-z", "--untracked-files=all", binary=True).decode()
        out = []
        for entry in status.split("\0"):
            if len(entry) < 4:
                continue
            path = entry[3:]
            full = os.path.join(self.src, path)
            want = self.snap.files.get(path, b"\0absent")
            if want is None:
                if os.path.lexists(full):
                    out.append(path)
                continue
            have = None
            if os.path.isfile(full):
                with open(full, "rb") as f:
                    have = f.read()
            if have != want:
                out.append(path)
        for path, data in self.snap.files.items():
            full = os.path.join(self.src, path)
            if data is not None and not os.path.isfile(full):
                out.append(path)
        return sorted(set(out))

    def configure(self, log):
        """Configures the build tree when it is new, when a test folder came or went (the
        tests' folders are globbed only when CMake runs), or when the presets changed (a cache
        variable of a preset reaches an existing tree only through a new configure)."""
        signature = "\n".join(sorted(glob.glob(os.path.join(self.src, "tests", "*", "CMakeLists.txt"))))
        with open(os.path.join(self.src, "CMakePresets.json")) as f:
            signature += "\n" + f.read()
        seen = os.path.join(self.build, "mutants-test-folders.txt")
        if os.path.exists(os.path.join(self.build, "build.ninja")) and os.path.exists(seen):
            with open(seen) as f:
                if f.read() == signature:
                    return True
        args = ["cmake", "--preset", "dev", "-DCMAKE_LINK_DEPENDS_NO_SHARED=ON"]
        if self.coverage:
            link = f"-stdlib=libc++ -fuse-ld=lld -fprofile-instr-generate"
            args += [f"-DCMAKE_C_FLAGS={COVERAGE_FLAGS}", f"-DCMAKE_CXX_FLAGS=-stdlib=libc++ {COVERAGE_FLAGS}",
                     f"-DCMAKE_EXE_LINKER_FLAGS={link}", f"-DCMAKE_SHARED_LINKER_FLAGS={link}",
                     f"-DCMAKE_MODULE_LINKER_FLAGS={link}"]
        r = procs.run(args, cwd=self.src, log=log)
        if r.returncode != 0:
            return False
        with open(seen, "w") as f:
            f.write(signature)
        return True

    def ninja(self, targets, jobs, log, timeout=None):
        """Builds the targets; (ok, the last lines of the output)."""
        r = procs.run(["ninja", "-C", self.build, f"-j{jobs}", *targets], log=log, timeout=timeout)
        return r.returncode == 0, r.tail

    def remove(self):
        if self.exists():
            git(self.snap.root, "worktree", "remove", "--force", self.src, check=False)
        if os.path.exists(self.src):
            shutil.rmtree(self.src)


class Deps:
    """What the build tree's objects include (ninja's dependency log), by source path."""

    def __init__(self, build):
        out = subprocess.run(["ninja", "-C", build, "-t", "deps"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, check=True).stdout.decode(errors="replace")
        self.objects = {}  # source path -> objects that compile or include it
        self.sources = {}  # object -> the tree's .cpp files it compiles
        src = os.path.dirname(os.path.abspath(build)) + os.sep
        inside = os.path.abspath(build) + os.sep
        obj = None
        for line in out.splitlines():
            if not line:
                continue
            if not line.startswith(" "):
                obj = line.split(":", 1)[0]
                continue
            dep = os.path.normpath(os.path.join(build, line.strip()))
            if not dep.startswith(src) or dep.startswith(inside):
                continue
            path = dep[len(src):]
            self.objects.setdefault(path, []).append(obj)
            if path.endswith((".cpp", ".cc", ".c")):
                self.sources.setdefault(obj, []).append(path)

    def test_programs(self, path):
        """The test programs with a source of their own (under tests/) that includes the file: a
        test may read a header's constant or table in no product code that runs."""
        out = set()
        for o in self.objects.get(path, []):
            m = re.match(r"tests/.*?CMakeFiles/([^/]+)\.dir/", o)
            if m:
                out.add(m.group(1))
        return sorted(out)

    def readers(self, path):
        """For a source file, the test programs that include a header of its own folder that it
        includes (where its tables and globals are declared): they may read its data with none of
        its code running."""
        out = set()
        if path.endswith((".cpp", ".cc", ".c")):
            own = set(self.objects.get(path, []))
            folder = os.path.dirname(path)
            for header, objs in self.objects.items():
                if header.endswith((".h", ".hpp")) and os.path.dirname(header) == folder and own & set(objs):
                    out.update(self.test_programs(header))
        return sorted(out)

    def includers(self, path):
        """The .cpp files compiled together with anything that includes the file."""
        if path.endswith((".cpp", ".cc", ".c")):
            return []
        return sorted({s for o in self.objects.get(path, []) for s in self.sources.get(o, [])} - {path})
