"""The lines edits are drawn from, and the seeded draw."""
import multiprocessing
import random
from concurrent.futures import ProcessPoolExecutor

from . import edits

SOURCE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp", ".inc", ".def")


class Candidate:
    __slots__ = ("path", "line", "kinds")

    def __init__(self, path, line, kinds):
        self.path = path
        self.line = line  # 0-based
        self.kinds = kinds  # {kind: number of the line's edits of that kind}


def _file_sites(job):
    path, text = job
    return path, {ln: {k: len(v) for k, v in kinds.items()} for ln, kinds in edits.sites(path, text).items()}


def candidates(paths, read, jobs=1):
    """Every line of the files that has at least one edit, in path and line order."""
    work = [(p, read(p)) for p in sorted(p for p in paths if p.endswith(SOURCE_SUFFIXES))]
    if jobs > 1 and len(work) > 8:
        with ProcessPoolExecutor(max_workers=jobs, mp_context=multiprocessing.get_context("fork")) as pool:
            found = list(pool.map(_file_sites, work, chunksize=8))
    else:
        found = [_file_sites(w) for w in work]
    out = []
    for path, by_line in found:
        out.extend(Candidate(path, ln, by_line[ln]) for ln in sorted(by_line))
    return out


class Resolver:
    """The edits of the files named, found once a file."""

    def __init__(self, read):
        self.read = read
        self.files = {}

    def edit(self, path, line, kind, site):
        if path not in self.files:
            self.files[path] = edits.sites(path, self.read(path))
        found = self.files[path].get(line, {}).get(kind, [])
        return found[site] if site < len(found) else None


def choose(cand, seed, resolve):
    """The edit drawn on a candidate line: a kind the line allows, then one of its edits. The
    choice depends on the seed, the file and the line only."""
    r = random.Random(f"{seed}:{cand.path}:{cand.line}")
    kind = r.choice(sorted(cand.kinds))
    return resolve.edit(cand.path, cand.line, kind, r.randrange(cand.kinds[kind]))


def draw(cands, seed, count, read):
    """`count` edits on distinct lines, drawn uniformly over the candidate lines; a larger count
    with the same seed draws the same edits first."""
    order = list(range(len(cands)))
    random.Random(f"mutants:{seed}").shuffle(order)
    resolve = Resolver(read)
    return [choose(cands[i], seed, resolve) for i in order[:count]]


def find(ident, read):
    """The edit named `path:line:kind:site` (as the rows print it), or None."""
    path, line, kind, site = parse_ident(ident)
    try:
        return Resolver(read).edit(path, line, kind, site)
    except OSError:
        return None


def parse_ident(ident):
    parts = ident.rsplit(":", 3)
    if len(parts) != 4 or not parts[1].isdigit() or parts[2] not in edits.KINDS or not parts[3].isdigit():
        raise ValueError(f"not an edit name (path:line:kind:site): {ident}")
    return parts[0], int(parts[1]) - 1, parts[2], int(parts[3])
