"""The rows and figures of a run, the edits marked equivalent, and survivors as patches."""
import difflib
import os
import re

from .edits import line_above

EQUIVALENT_FILE = "scripts/mutants-equivalent.tsv"
HEADER = ("# file\tline before the edit\tline after the edit\twhy the edit cannot change what the program does"
          "\t[its function and the line above, for a line whose text repeats in its file]\n")


def _cell(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t")


def _uncell(text):
    return re.sub(r"\\(.)", lambda m: "\t" if m.group(1) == "t" else m.group(1), text)


class Equivalents:
    """Edits marked by hand as unable to change behaviour, matched by file and the line's text
    before and after the edit (so a mark holds while the line moves). A line whose text repeats
    in its file is marked with its function and the line above it as well (edits.line_above),
    and the mark holds for that one only."""

    def __init__(self, path):
        self.path = path
        self.rows = {}
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                for n, line in enumerate(f, 1):
                    if not line.strip() or line.startswith("#"):
                        continue
                    cells = line.rstrip("\n").split("\t")
                    if len(cells) not in (4, 5) or not cells[3].strip():
                        raise ValueError(f"{path}:{n}: want 4 or 5 tab-separated cells, the fourth a reason")
                    # A line copied with its indentation still names the edit.
                    key = tuple(_uncell(c).strip() for c in cells[:3])
                    if len(cells) == 5:
                        key += (_uncell(cells[4]).strip(),)
                    self.rows[key] = _uncell(cells[3])

    def reason(self, edit):
        key = (edit.path, edit.before, edit.after)
        return self.rows.get(key + (edit.above,)) or self.rows.get(key)

    @staticmethod
    def row(edit, reason, above=False):
        cells = (edit.path, edit.before, edit.after, reason) + ((edit.above,) if above else ())
        return "\t".join(_cell(x) for x in cells) + "\n"

    @staticmethod
    def twins(edit, text):
        """The lines of the edit's file, other than its own, that hold its text; and how many of
        them line_above cannot tell apart from it."""
        lines = text.split("\n")
        n = len(edit.old_lines)
        same = [i for i in range(len(lines) - n + 1)
                if i != edit.line and [l.strip() for l in lines[i:i + n]] == [l.strip() for l in edit.old_lines]]
        return len(same), sum(1 for i in same if line_above(lines, i) == edit.above)


def status_text(outcome):
    s, d = outcome.status, outcome.detail
    if s == "caught":
        return f"caught ({d})"
    if s == "not reached":
        return "survived (not reached" + (f": {d})" if d else ")")
    if s in ("does not build", "equivalent", "error"):
        return f"{s} ({d})" if d else s
    return s


def row(edit, outcome, width=72):
    before, after = edit.snippet(width)
    return f"{edit.ident}  {before!r} -> {after!r}  {status_text(outcome)}"


def figures(outcomes, drawn):
    """The figures of a run as lines of text (`outcomes` of the edits that ran)."""
    count = lambda *st: sum(1 for o in outcomes if o.status in st)
    broken, equivalent, errors = count("does not build"), count("equivalent"), count("error")
    caught, survived, unreached = count("caught"), count("survived"), count("not reached")
    judged = caught + survived + unreached
    share = f"{100.0 * caught / judged:.1f} %" if judged else "-"
    lines = [f"drawn {drawn}, does not build {broken}, equivalent {equivalent}, caught {caught}, "
             f"survived {survived + unreached} ({unreached} not reached)"
             + (f", errors {errors}" if errors else "")
             + (f", not run (stopped) {drawn - len(outcomes)}" if drawn > len(outcomes) else ""),
             f"caught {caught} of {judged} edits that build and are not equivalent: {share}"]
    return lines


def patch(edit, original_text):
    """The edit as a patch `git apply` takes at the tree's root."""
    old = original_text.split("\n")
    new = edit.apply(original_text).split("\n")
    a = [l + "\n" for l in old]
    b = [l + "\n" for l in new]
    # the text's last line has no newline when the file does not end in one
    if not original_text.endswith("\n"):
        a[-1] = a[-1][:-1] + "\n\\ No newline at end of file\n"
        b[-1] = b[-1][:-1] + "\n\\ No newline at end of file\n"
    else:
        a, b = a[:-1], b[:-1]
    body = "".join(difflib.unified_diff(a, b, f"a/{edit.path}", f"b/{edit.path}", n=3))
    return f"diff --git a/{edit.path} b/{edit.path}\n" + body


def patch_name(n, edit):
    return f"{n:03d}-{os.path.basename(edit.path)}-{edit.line + 1}-{edit.kind}.patch"
