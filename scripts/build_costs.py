#!/usr/bin/env python3
"""Where a build tree's time went: its .ninja_log's steps summed by kind.

  build_costs.py STAGE BUILD_DIR [SKIP]     one TSV row per kind: stage, kind, steps, cpu seconds
                                            (SKIP: the log's first lines, which an earlier stage
                                            wrote in the same tree, do not count)
  build_costs.py --table COSTS.tsv CORES    the rows of a run as one table, with each kind's share

Each build edge counts once (the last record of an output wins), so a tree built more than once
reports what its last build ran; a compile that ccache answered counts as the time it took.
"""
import os
import sys

KINDS = (
    ("product", "product objects"),
    ("standin", "stand-in libraries and the host (objects and links)"),
    ("suite", "test suites' objects"),
    ("suite-link", "test executables' links"),
    ("fuzz", "fuzz targets' objects"),
    ("fuzz-link", "fuzz targets' links"),
    ("lib-link", "the product's and GoogleTest's libraries"),
    ("tools", "simulator, benchmarks and generators"),
    ("other", "everything else"),
)


def kind_of(output):
    o = output.replace("\\", "/")
    if "/" not in o and not o.endswith((".o", ".so", ".a")):
        return "other"
    if o.startswith("CMakeFiles/quorvel_objects.dir/"):
        return "product"
    if o.startswith(("standins/", "standin-gen/", "standin-variants/", "device/", "system/",
                     "vendor/", "lib/libdiz")):
        return "standin"
    if o.startswith("bin/quorvel_bench"):
        return "tools"
    if o.startswith("bin/"):
        return "fuzz-link" if os.path.basename(o).startswith("fuzz_") else "suite-link"
    if o.startswith("lib/") or o.startswith("CMakeFiles/quorvel") or o.endswith(".so"):
        return "lib-link"
    if o.startswith("tests/fuzz/"):
        return "fuzz"
    if o.startswith("tests/"):
        return "suite"
    if o.startswith(("tools/", "bench/", "scripts/")):
        return "tools"
    return "other"


def steps(build_dir, skip=0):
    """Each build edge once, as {first output: milliseconds}: the last record of an output wins,
    and an edge with several outputs (one record each, same times and command) counts once.
    The first skip lines of the log are passed over."""
    last = {}
    with open(os.path.join(build_dir, ".ninja_log"), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f):
            if number < skip or line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 5:
                continue
            try:
                start, end = int(parts[0]), int(parts[1])
            except ValueError:
                continue
            out = parts[3]
            if os.path.isabs(out):
                out = os.path.relpath(out, build_dir)
            last[out] = (start, end, parts[4])
    edges = {}
    for out in sorted(last):
        start, end, cmd = last[out]
        edges.setdefault((start, end, cmd), out)
    return {out: max(0, end - start) for (start, end, _), out in edges.items()}


def rows(stage, build_dir, skip=0):
    sums = {k: [0, 0] for k, _ in KINDS}
    for out, ms in steps(build_dir, skip).items():
        s = sums[kind_of(out)]
        s[0] += 1
        s[1] += ms
    return [(stage, k, n, ms / 1000.0) for k, (n, ms) in sums.items() if n]


def table(path, cores):
    data = {}
    stages = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            stage, kind, n, cpu = line.rstrip("\n").split("\t")
            if stage not in stages:
                stages.append(stage)
            data[(stage, kind)] = (int(n), float(cpu))
    if not stages:
        return
    print()
    print(f"Build steps by kind (steps: seconds summed over them; {cores + 2} jobs):")
    print("%-11s" % "kind" + "".join("%16s" % s for s in stages))
    for k, _ in KINDS:
        cells = [data.get((s, k)) for s in stages]
        if not any(cells):
            continue
        print("%-11s" % k + "".join(
            "%16s" % (f"{c[0]}: {c[1]:.0f}s" if c else "-") for c in cells))
    totals = [sum(v[1] for (s, _), v in data.items() if s == st) for st in stages]
    print("%-11s" % "total" + "".join("%16s" % f"{t:.0f}s" for t in totals))
    # The build runs cores + 2 jobs, so a step's time holds its share of a busy core.
    print("%-11s" % "/jobs" + "".join("%16s" % f"{t / (cores + 2):.0f}s" for t in totals))


def main(argv):
    if len(argv) == 4 and argv[1] == "--table":
        table(argv[2], int(argv[3]))
        return 0
    if len(argv) in (3, 4):
        if not os.path.exists(os.path.join(argv[2], ".ninja_log")):
            return 0
        skip = int(argv[3]) if len(argv) == 4 else 0
        for stage, k, n, cpu in rows(argv[1], argv[2], skip):
            print(f"{stage}\t{k}\t{n}\t{cpu:.1f}")
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
