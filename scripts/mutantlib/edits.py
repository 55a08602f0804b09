"""The small edits the sampler makes, found by text on a file's token stream.

Kinds:
  cmp      a comparison turned (== and !=, < and >=, > and <=), && and || swapped, a ! dropped
  bound    a comparison's bound moved by one (< and <=, > and >=)
  arith    an arithmetic or bitwise operator (+ -, * /, % /, & |, ^ &, << >>, += -=, ++ --)
  const    a constant (n to n+1 or n-1, 0 and 1, true and false)
  table    a number of a table row changed, or two of its text fields swapped
  return   a return value (true and false, 0 and 1, a non-zero literal to 0, !(x), {})
  call     a statement that is a call left out
  release  a statement that releases (unlock, free, delete, close, release, ...) left out
  swap     two arguments of a call swapped
"""
import re

from .lexer import KEYWORDS, Source

KINDS = ("cmp", "bound", "arith", "const", "table", "return", "call", "release", "swap")

CMP_TURN = {"==": "!=", "!=": "==", "<": ">=", ">": "<=", "<=": ">", ">=": "<", "&&": "||", "||": "&&"}
BOUND_MOVE = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
ARITH = {"+": "-", "-": "+", "*": "/", "/": "*", "%": "/", "&": "|", "|": "&", "^": "&",
         "<<": ">>", ">>": "<<", "+=": "-=", "-=": "+=", "*=": "/=", "/=": "*=", "%=": "/=",
         "&=": "|=", "|=": "&=", "^=": "&=", "<<=": ">>=", ">>=": "<<=", "++": "--", "--": "++"}
RELEASE_WORDS = frozenset("""unlock free delete close release unmap munmap destroy uninit deinit
unref dispose dlclose fclose closedir pclose reset""".split())
COMMUTATIVE_CALLS = frozenset("min max fmin fmax fminf fmaxf swap hypot gcd lcm".split())
# Lines that cannot change what the program does, or that no edit can leave building.
SKIP_DIRECTIVES_BUT = ("define",)
NOT_CALLEES = KEYWORDS - {"this"}
# static_assert and the tree's macros over it
COMPILE_CHECKS = re.compile(r"static_assert|\w*(?:STATIC_ASSERT|CHECK_(?:HOST_)?(?:OFFSET|SIZE))")
OPERAND_END = ("id", "num", "str", "chr")


def line_above(lines, line):
    """What tells apart two lines of one text in a file: for an indented line, the nearest line
    above it that starts at the margin (its function, as a rule), then " | " and the nearest line
    above it, when that is another; for a line at the margin, the nearest line above it. Only
    lines with more than brackets count; each is stripped."""
    def words(text):
        return bool(text.strip("{}();, ")) and not text.startswith(("//", "#"))
    nearest = None
    for i in range(line - 1, -1, -1):
        text = lines[i].strip()
        if not words(text):
            continue
        if nearest is None:
            nearest = (i, text)
            if not lines[line][:1].isspace():
                break
        if not lines[i][:1].isspace():
            return text if i == nearest[0] else f"{text} | {nearest[1]}"
    return nearest[1] if nearest else ""


class Edit:
    """One edit: lines [line, end_line] (0-based) of `path` replaced by `new_lines`."""

    def __init__(self, path, kind, line, end_line, old_lines, new_lines, site, lines=None):
        self.path = path
        self.kind = kind
        self.line = line
        self.end_line = end_line
        self.old_lines = old_lines
        self.new_lines = new_lines
        self.site = site  # index among the line's edits of this kind
        self._lines = lines  # the file's lines, for `above`
        self._above = None

    @property
    def above(self):
        """What tells this line apart from others of its text (line_above), found when asked."""
        if self._above is None:
            self._above = line_above(self._lines, self.line) if self._lines is not None else ""
        return self._above

    @property
    def ident(self):
        return f"{self.path}:{self.line + 1}:{self.kind}:{self.site}"

    @property
    def before(self):
        return " ".join(l.strip() for l in self.old_lines)

    @property
    def after(self):
        return " ".join(l.strip() for l in self.new_lines)

    def apply(self, text):
        """The file's text with the edit made; ValueError when the lines are not as drawn."""
        lines = text.split("\n")
        if lines[self.line:self.end_line + 1] != self.old_lines:
            raise ValueError(f"{self.ident}: the lines are not as drawn")
        return "\n".join(lines[:self.line] + self.new_lines + lines[self.end_line + 1:])

    def snippet(self, width=72):
        """'before' and 'after', each cut to `width` around what the edit changed."""
        a, b = self.before, self.after
        if len(a) <= width and len(b) <= width:
            return a, b
        start = 0
        while start < min(len(a), len(b)) and a[start] == b[start]:
            start += 1
        lo = max(0, start - width // 3)
        cut = lambda s: ("..." if lo > 0 else "") + s[lo:lo + width] + ("..." if lo + width < len(s) else "")
        return cut(a), cut(b)


class _Sites:
    def __init__(self, path, text):
        self.path = path
        self.src = Source(text)
        self.toks = self.src.tokens
        self.by_line = {}  # line -> {kind: [Edit]}
        self.line_toks = {}
        for t in self.toks:
            self.line_toks.setdefault(t.line, []).append(t)
        self.table_lines = self._table_lines()
        self.skip_lines = self._skip_lines()

    # ---- helpers ----
    def _prev(self, i):
        return self.toks[i - 1] if i > 0 else None

    def _next(self, i):
        return self.toks[i + 1] if i + 1 < len(self.toks) else None

    def _match(self, i, limit=None):
        """Index of the bracket closing the one at i, or None."""
        pairs = {"(": ")", "[": "]", "{": "}"}
        opening = self.toks[i].text
        closing = pairs[opening]
        depth = 0
        for j in range(i, len(self.toks) if limit is None else min(limit, len(self.toks))):
            t = self.toks[j]
            if t.kind != "op":
                continue
            if t.text == opening:
                depth += 1
            elif t.text == closing:
                depth -= 1
                if depth == 0:
                    return j
        return None

    def _add(self, kind, first, last, pieces):
        """Records an edit replacing tokens [first..last] by pieces (a list of (token index range,
        new text)), given as a replacement for each token span within the edit."""
        t0, t1 = self.toks[first], self.toks[last]
        if t0.line in self.skip_lines:
            return
        old = self.src.lines[t0.line:t1.line + 1]
        joined = "\n".join(old)
        offset = lambda tok: sum(len(l) + 1 for l in old[:tok.line - t0.line]) + tok.col
        out, pos = [], 0
        for (a, b), text in sorted(pieces):
            out.append(joined[pos:offset(self.toks[a])])
            out.append(text)
            pos = offset(self.toks[b]) + len(self.toks[b].text)
        out.append(joined[pos:])
        new = "".join(out).split("\n")
        if new == old:
            return
        per_kind = self.by_line.setdefault(t0.line, {}).setdefault(kind, [])
        per_kind.append(Edit(self.path, kind, t0.line, t1.line, old, new, len(per_kind), self.src.lines))

    def _table_lines(self):
        lines = set()
        is_def = self.path.endswith((".def", ".inc"))
        for ln, toks in self.line_toks.items():
            code = " ".join(t.text for t in toks)
            if re.fullmatch(r"\{.*\}\s*[,;]?", code) or re.fullmatch(r"(?:[-\w.'+]+\s*,\s*)+[-\w.'+]*,?", code):
                lines.add(ln)
            elif is_def and re.fullmatch(r"[A-Z_][A-Z0-9_]*\s*\(.*\)\s*,?", code):
                lines.add(ln)
        return lines

    def _skip_lines(self):
        """Lines no edit is drawn on: preprocessor lines other than #define, static_assert."""
        skip = set()
        for ln, toks in self.line_toks.items():
            d = toks[0].directive
            if d is not None and d not in SKIP_DIRECTIVES_BUT:
                skip.add(ln)
        for i, t in enumerate(self.toks):
            if t.kind == "id" and COMPILE_CHECKS.fullmatch(t.text) and self._next(i) and self._next(i).text == "(":
                j = self._match(i + 1)
                end = self.toks[j].line if j is not None else t.line
                skip.update(range(t.line, end + 1))
        return skip

    def _binary(self, i):
        """Whether the operator at i is a binary operator (operands on both sides, spaced)."""
        t, p, n = self.toks[i], self._prev(i), self._next(i)
        if p is None or n is None or not (t.space_before and t.space_after):
            return False
        if p.kind == "id" and p.text in KEYWORDS and p.text not in ("this", "true", "false", "nullptr"):
            return False
        if p.kind == "op" and p.text not in (")", "]"):
            return False
        if self._is_operator_name(i):
            return False
        return n.kind in OPERAND_END or n.text in ("(", "!", "-", "~", "*", "&", "::", "[", "{", "+")

    def _is_operator_name(self, i):
        p = self._prev(i)
        return p is not None and p.kind == "id" and p.text == "operator"

    # ---- the kinds ----
    def operators(self):
        for i, t in enumerate(self.toks):
            if t.kind != "op":
                continue
            if t.text in CMP_TURN and self._binary(i):
                self._add("cmp", i, i, [((i, i), CMP_TURN[t.text])])
                if t.text in BOUND_MOVE:
                    self._add("bound", i, i, [((i, i), BOUND_MOVE[t.text])])
            elif t.text == "!" and not self._is_operator_name(i):
                n = self._next(i)
                if n is not None and (n.kind == "id" or n.text == "(") and n.text != "=":
                    self._add("cmp", i, i, [((i, i), "")])
            elif t.text in ("++", "--") and not self._is_operator_name(i):
                p, n = self._prev(i), self._next(i)
                if (p is not None and (p.kind == "id" or p.text in (")", "]"))) or (n is not None and n.kind == "id"):
                    self._add("arith", i, i, [((i, i), ARITH[t.text])])
            elif t.text in ARITH and t.text not in ("++", "--"):
                if t.text.endswith("=") and t.text not in ("<=", ">="):
                    if not self._is_operator_name(i):
                        self._add("arith", i, i, [((i, i), ARITH[t.text])])
                elif self._binary(i):
                    if t.text in ("<<", ">>"):
                        p, n = self._prev(i), self._next(i)
                        if n.kind != "num" and p.kind != "num":
                            continue  # a stream, most likely
                    self._add("arith", i, i, [((i, i), ARITH[t.text])])

    def constants(self):
        for i, t in enumerate(self.toks):
            if t.kind == "num":
                new = bumped(t.text)
                if new is None or self._pure_virtual(i) or self._in_alignment(i):
                    continue
                kind = "table" if t.line in self.table_lines else "const"
                first = i
                p = self._prev(i)
                if p is not None and p.text == "-" and not t.space_before and not self._binary(i - 1):
                    first = i - 1  # a negative literal: -1 becomes 0, -n becomes -(n+1)
                    new = "0" if new == "0" and t.text.startswith("1") and len(t.text.rstrip("uUlL")) == 1 else "-" + new
                self._add(kind, first, i, [((first, i), new)])
            elif t.kind == "id" and t.text in ("true", "false"):
                kind = "table" if t.line in self.table_lines else "const"
                self._add(kind, i, i, [((i, i), "false" if t.text == "true" else "true")])

    def _pure_virtual(self, i):
        p, n = self._prev(i), self._next(i)
        return self.toks[i].text == "0" and p is not None and p.text == "=" and n is not None and n.text == ";" \
            and i >= 2 and self.toks[i - 2].text in (")", "const", "override")

    def _in_alignment(self, i):
        for j in range(i - 1, max(-1, i - 6), -1):
            if self.toks[j].text in ("alignas", "aligned", "__attribute__"):
                return True
            if self.toks[j].text in (";", "{", "}"):
                return False
        return False

    def table_swaps(self):
        """In a table row without numbers, two neighbouring text fields swapped."""
        rows = {}
        for i, t in enumerate(self.toks):
            if t.line in self.table_lines:
                rows.setdefault(t.line, []).append(i)
        for ln, idx in rows.items():
            if any(self.toks[i].kind == "num" for i in idx):
                continue
            for a, b in zip(idx, idx[1:]):
                if b + 2 <= idx[-1] and self.toks[a].kind == "str" and self.toks[b].text == "," \
                        and self.toks[b + 1].kind == "str" and self.toks[a].text != self.toks[b + 1].text:
                    self._add("table", a, b + 1, [((a, a), self.toks[b + 1].text), ((b + 1, b + 1), self.toks[a].text)])

    def statements(self):
        """return values, calls and releases left out, at the places a statement starts: in a
        function's body, or (a macro call) at namespace scope."""
        scope = self._scopes()
        for i in self._statement_starts():
            t = self.toks[i]
            where = scope[i]
            if where == "other" or t.directive is not None:
                continue
            end = self._statement_end(i)
            if end is None:
                continue
            if where == "namespace" and not re.fullmatch(r"[A-Z][A-Z0-9_]*", t.text):
                continue
            if t.kind == "id" and t.text == "return":
                self._return(i, end)
            elif t.kind == "id" and t.text == "delete":
                self._add("release", i, end, [((i, end), ";")])
            else:
                callee = self._call_statement(i, end)
                if callee is not None:
                    kind = "release" if is_release(callee) else "call"
                    self._add(kind, i, end, [((i, end), ";")])

    def _scopes(self):
        """For each token, what its innermost brace opens: 'code' (a function's or lambda's
        body, a block in one), 'namespace' (also the file itself, extern "C") or 'other'
        (a class, an enum, an initializer)."""
        out, stack = [], []
        for i, t in enumerate(self.toks):
            out.append(stack[-1] if stack else "namespace")
            if t.kind != "op":
                continue
            if t.text == "{":
                stack.append(self._opens(i, stack[-1] if stack else "namespace"))
            elif t.text == "}" and stack:
                stack.pop()
        return out

    def _opens(self, i, outer):
        p = self._prev(i)
        if p is None:
            return "other"
        if p.text in (")", "]", "else", "do", "try", "mutable", "noexcept", "override", "final"):
            return "code"
        if p.text == "const" and i >= 2 and self.toks[i - 2].text == ")":
            return "code"
        if p.text in (";", "{", "}", ":"):
            return "code" if outer == "code" else outer if p.text != ":" else "other"
        j = i - 1
        while j >= 0 and self.toks[j].text not in (";", "{", "}"):
            if self.toks[j].text == "namespace" or (self.toks[j].text == "extern" and self.toks[j + 1].kind == "str"):
                return "namespace"
            j -= 1
        return "other"

    def _statement_starts(self):
        """Token indices where a statement may start: after ; { } else do, a label, or the
        header of if/for/while/switch (a lambda's body counts as a block of its own)."""
        starts, header_ends = [], set()
        depth, stack = 0, []
        for i, t in enumerate(self.toks):
            if t.directive is not None and t.directive != "define":
                continue
            if i == 0 or (self.toks[i - 1].directive is not None and t.directive is None and depth == 0):
                starts.append(i)
            if t.kind == "op":
                if t.text == "(":
                    depth += 1
                elif t.text == ")":
                    depth -= 1
                elif t.text == "{":
                    stack.append(depth)
                    depth = 0
                elif t.text == "}":
                    depth = stack.pop() if stack else 0
            if i in header_ends:
                starts.append(i + 1)
                continue
            if t.kind == "id" and t.text in ("if", "while", "for", "switch") and self._next(i) and self._next(i).text == "(":
                j = self._match(i + 1)
                if j is not None:
                    header_ends.add(j)
                continue
            if t.kind == "op" and t.text in ("{", "}"):
                starts.append(i + 1)
            elif depth == 0 and (t.text == ";" or (t.kind == "id" and t.text in ("else", "do"))):
                starts.append(i + 1)
            elif depth == 0 and t.text == ":" and i >= 1 and self._label_before(i):
                starts.append(i + 1)
        return sorted(set(s for s in starts if s < len(self.toks)))

    def _label_before(self, i):
        p = self.toks[i - 1]
        if p.text in ("default", "public", "private", "protected"):
            return True
        for j in range(i - 1, max(-1, i - 8), -1):
            if self.toks[j].text == "case":
                return True
            if self.toks[j].text in (";", "{", "}", "?"):
                return False
        return False

    def _statement_end(self, i):
        """Index of the ';' that ends the statement starting at i (brackets balanced), or None."""
        depth = 0
        for j in range(i, min(len(self.toks), i + 400)):
            t = self.toks[j]
            if t.kind != "op":
                continue
            if t.text in ("(", "[", "{"):
                depth += 1
            elif t.text in (")", "]", "}"):
                depth -= 1
                if depth < 0:
                    return None
            elif t.text == ";" and depth == 0:
                return j
        return None

    def _call_statement(self, i, end):
        """The callee's last name when tokens [i, end) are one call (a(b).c(d) chains too)."""
        j = i
        if self.toks[j].text == "(" and j + 2 < end and self.toks[j + 1].text == "void" and self.toks[j + 2].text == ")":
            j += 3
        if self.toks[j].kind != "id" or self.toks[j].text in NOT_CALLEES:
            return None
        callee, last_was_name = None, False
        while j < end:
            t = self.toks[j]
            if t.kind == "id":
                if last_was_name:
                    return None  # two names: a declaration
                callee, last_was_name = t.text, True
                j += 1
            elif t.text in ("::", ".", "->"):
                last_was_name = False
                j += 1
            elif t.text in ("(", "["):
                k = self._match(j, end)
                if k is None:
                    return None
                last_was_name = False
                j = k + 1
            else:
                return None
        return callee if self.toks[end - 1].text == ")" else None

    def _return(self, i, end):
        expr = self.toks[i + 1:end]
        if not expr:
            return
        text = " ".join(t.text for t in expr)
        a, b = i + 1, end - 1
        if text in ("true", "false"):
            new = "false" if text == "true" else "true"
        elif len(expr) <= 2 and expr[-1].kind == "num" and (len(expr) == 1 or expr[0].text == "-"):
            new = "1" if is_zero(expr[-1].text) and len(expr) == 1 else "0"
        elif text in ("nullptr", "NULL", "* this") or expr[0].text == "{":
            return
        elif any(t.text in ("==", "!=", "<=", ">=", "&&", "||") for t in expr) or expr[0].text == "!":
            new = "!(" + self._span_text(a, b) + ")"
        elif self._in_deduced_lambda(i):
            return  # {} has no type to deduce from
        else:
            new = "{}"
        self._add("return", a, b, [((a, b), new)])

    def _in_deduced_lambda(self, i):
        """Whether the token at i is in the body of a lambda without a trailing return type."""
        depth = 0
        for k in range(i - 1, -1, -1):
            x = self.toks[k].text
            if x == "}":
                depth += 1
            elif x == "{":
                if depth == 0:
                    break
                depth -= 1
        else:
            return False
        j = k - 1
        while j >= 0 and self.toks[j].text in ("mutable", "noexcept", "constexpr"):
            j -= 1
        if j >= 0 and self.toks[j].text == ")":
            j = self._match_back(j)
            j = j - 1 if j is not None else -1
        return j >= 0 and self.toks[j].text == "]"

    def _match_back(self, j):
        depth = 0
        for k in range(j, -1, -1):
            x = self.toks[k].text
            if x == ")":
                depth += 1
            elif x == "(":
                depth -= 1
                if depth == 0:
                    return k
        return None

    def _span_text(self, a, b):
        ta, tb = self.toks[a], self.toks[b]
        lines = self.src.lines[ta.line:tb.line + 1]
        if len(lines) == 1:
            return lines[0][ta.col:tb.end]
        return " ".join([lines[0][ta.col:].strip()] + [l.strip() for l in lines[1:-1]] + [lines[-1][:tb.end].strip()])

    def swaps(self):
        for i, t in enumerate(self.toks):
            if t.text != "(" or t.kind != "op" or t.line in self.table_lines or t.directive is not None:
                continue
            p = self._prev(i)
            if p is None or p.kind != "id" or p.text in KEYWORDS or p.text in COMMUTATIVE_CALLS:
                continue
            j = self._match(i)
            if j is None or self.toks[j].line != t.line:
                continue
            args = self._args(i, j)
            for (a0, a1), (b0, b1) in zip(args, args[1:]):
                ka, kb = self._arg_class(a0, a1), self._arg_class(b0, b1)
                if ka is None or ka != kb:
                    continue
                ta = self.src.lines[t.line][self.toks[a0].col:self.toks[a1].end]
                tb = self.src.lines[t.line][self.toks[b0].col:self.toks[b1].end]
                if ta != tb:
                    self._add("swap", a0, b1, [((a0, a1), tb), ((b0, b1), ta)])

    def _args(self, i, j):
        args, start, depth = [], i + 1, 0
        for k in range(i + 1, j):
            x = self.toks[k].text
            if x in ("(", "[", "{"):
                depth += 1
            elif x in (")", "]", "}"):
                depth -= 1
            elif x == "," and depth == 0:
                if k > start:
                    args.append((start, k - 1))
                start = k + 1
        if j > start:
            args.append((start, j - 1))
        return args

    def _arg_class(self, a, b):
        toks = self.toks[a:b + 1]
        if len(toks) == 1 and toks[0].kind in ("num", "str", "chr"):
            return toks[0].kind
        if len(toks) == 2 and toks[0].text == "-" and toks[1].kind == "num":
            return "num"
        for k, t in enumerate(toks):
            if t.kind in ("str", "chr") or t.text in ("{", "}", "=", "?", ":", "<", ">"):
                return None
            if t.kind == "id" and (t.text in KEYWORDS - {"this", "true", "false", "nullptr"}):
                return None
            if k and t.kind == "id" and toks[k - 1].kind == "id":
                return None  # a parameter: a type and a name
            if t.text in ("*", "&", "&&") and k and not t.space_before and t.space_after and toks[k - 1].kind == "id":
                return None  # a parameter: "Type* name"
        return "expr"

    def all(self):
        self.operators()
        self.constants()
        self.table_swaps()
        self.statements()
        self.swaps()
        return self.by_line


def bumped(text):
    """The literal moved by one (0 and 1 swapped), keeping its form; None if it is no literal."""
    m = re.fullmatch(r"(0[xX])([0-9a-fA-F']+)([uUlL]*)", text)
    if m:
        value = int(m.group(2).replace("'", ""), 16)
        new = value + 1 if value != 1 else 0
        digits = format(new, "X" if m.group(2).isupper() else "x").rjust(len(m.group(2).replace("'", "")), "0")
        return m.group(1) + digits + m.group(3)
    m = re.fullmatch(r"([1-9][\d']*|0)([uUlLzZ]*)", text)
    if m:
        value = int(m.group(1).replace("'", ""))
        return str(1 if value == 0 else 0 if value == 1 else value + 1) + m.group(2)
    m = re.fullmatch(r"(\d*)\.(\d*)([eE][+-]?\d+)?([fFlL]?)", text)
    if m and (m.group(1) or m.group(2)):
        whole = int(m.group(1) or "0") + 1
        return f"{whole}.{m.group(2) or '0'}{m.group(3) or ''}{m.group(4)}"
    m = re.fullmatch(r"(\d+)([eE][+-]?\d+)([fFlL]?)", text)
    if m:
        return f"{int(m.group(1)) + 1}{m.group(2)}{m.group(3)}"
    return None


def is_zero(text):
    return bool(re.fullmatch(r"0+[xX]?0*[uUlLfF.]*0*[fF]?", text)) or text in ("0.0", "0.0f", "0.f", "0.")


def words(name):
    """The words of a name: camelCase and snake_case split, lower case."""
    parts = re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z0-9]+", name)
    return [p.lower() for p in parts]


def is_release(callee):
    lowered = callee.lower()
    return lowered in RELEASE_WORDS or any(w in RELEASE_WORDS for w in words(callee))


def sites(path, text):
    """{line (0-based): {kind: [Edit, ...]}} for the file's text."""
    return _Sites(path, text).all()
