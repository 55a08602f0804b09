"""A C++ token stream good enough to place small edits: comments, strings (raw strings across
lines included), character literals, numbers, names and operators, each with its line, column and
whether whitespace touches it. Preprocessor lines carry their directive's name."""
import re

KEYWORDS = frozenset("""
alignas alignof asm auto bool break case catch char char16_t char32_t class const consteval
constexpr constinit const_cast continue co_await co_return co_yield decltype default delete do
double dynamic_cast else enum explicit export extern false float for friend goto if inline int
long mutable namespace new noexcept nullptr operator private protected public register
reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using
virtual void volatile wchar_t while override final
""".split())

OPERATORS = sorted("""
>>= <<= ->* ... <=> :: -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= .*
{ } [ ] ( ) ; : , . ? ~ ! + - * / % ^ & | = < > #
""".split(), key=len, reverse=True)

STRING_PREFIXES = ("u8R", "LR", "uR", "UR", "R", "u8", "L", "u", "U")
_IDENT = re.compile(r"[A-Za-z_]\w*")
_NUMBER = re.compile(r"\.?\d(?:[eEpP][+-]|[\w.'])*")
_SPACE = re.compile(r"[ \t\f\v\r]+")
_OPERATOR = re.compile("|".join(re.escape(op) for op in OPERATORS))


class Token:
    __slots__ = ("kind", "text", "line", "col", "space_before", "space_after", "directive")

    def __init__(self, kind, text, line, col, directive):
        self.kind = kind  # id, num, str, chr, op
        self.text = text
        self.line = line  # 0-based
        self.col = col
        self.space_before = False
        self.space_after = False
        self.directive = directive  # None, or the preprocessor directive this token belongs to

    @property
    def end(self):
        return self.col + len(self.text)

    def __repr__(self):
        return f"Token({self.kind}, {self.text!r}, {self.line}:{self.col})"


class Source:
    """A file's lines and its token stream. `code_lines` holds the lines with any code on them
    (comments and blank lines have none)."""

    def __init__(self, text):
        self.text = text
        self.lines = text.split("\n")
        self.tokens = []
        self.code_lines = set()
        self._scan()

    def _scan(self):
        in_comment = False
        raw_end = None  # the closing delimiter of a raw string still open
        directive = None  # the directive of a preprocessor line that continues
        for ln, line in enumerate(self.lines):
            i, n = 0, len(line)
            line_directive = directive
            if line_directive is None and not in_comment and raw_end is None:
                stripped = line.lstrip()
                if stripped.startswith("#"):
                    m = re.match(r"#\s*(\w*)", stripped)
                    line_directive = m.group(1) if m else ""
            prev_space = True
            while i < n:
                if raw_end is not None:
                    j = line.find(raw_end, i)
                    stop = n if j < 0 else j + len(raw_end)
                    self._add("str", line[i:stop], ln, i, line_directive, prev_space)
                    prev_space = False
                    i = stop
                    if j >= 0:
                        raw_end = None
                    continue
                if in_comment:
                    j = line.find("*/", i)
                    if j < 0:
                        i = n
                    else:
                        i = j + 2
                        in_comment = False
                    prev_space = True
                    continue
                m = _SPACE.match(line, i)
                if m:
                    i = m.end()
                    prev_space = True
                    continue
                if line.startswith("//", i):
                    break
                if line.startswith("/*", i):
                    in_comment = True
                    i += 2
                    prev_space = True
                    continue
                kind, stop, raw_end = self._lex_one(line, i)
                self._add(kind, line[i:stop], ln, i, line_directive, prev_space)
                prev_space = False
                i = stop
            if self.tokens and self.tokens[-1].line == ln:
                self.tokens[-1].space_after = True
            continued = line.endswith("\\")
            directive = line_directive if continued and line_directive is not None else None

    @staticmethod
    def _lex_one(line, i):
        """(kind, end, raw_end) of the token at i; raw_end is set when a raw string runs on."""
        m = _IDENT.match(line, i)
        if m:
            word = m.group(0)
            if word in STRING_PREFIXES and line.startswith('"', m.end()):
                if word.endswith("R"):
                    open_paren = line.find("(", m.end())
                    delim = line[m.end() + 1:open_paren] if open_paren >= 0 else ""
                    closing = ")" + delim + '"'
                    j = line.find(closing, open_paren + 1 if open_paren >= 0 else m.end())
                    if j < 0:
                        return "str", len(line), closing
                    return "str", j + len(closing), None
                return "str", Source._quoted(line, m.end(), '"'), None
            if word in ("u8", "L", "u", "U") and line.startswith("'", m.end()):
                return "chr", Source._quoted(line, m.end(), "'"), None
            return "id", m.end(), None
        c = line[i]
        if c.isdigit() or (c == "." and i + 1 < len(line) and line[i + 1].isdigit()):
            return "num", _NUMBER.match(line, i).end(), None
        if c == '"':
            return "str", Source._quoted(line, i, '"'), None
        if c == "'":
            return "chr", Source._quoted(line, i, "'"), None
        m = _OPERATOR.match(line, i)
        return "op", (m.end() if m else i + 1), None

    @staticmethod
    def _quoted(line, i, quote):
        j = i + 1
        while j < len(line):
            if line[j] == "\\":
                j += 2
                continue
            if line[j] == quote:
                return j + 1
            j += 1
        return len(line)

    def _add(self, kind, text, ln, col, directive, space_before):
        tok = Token(kind, text, ln, col, directive)
        tok.space_before = space_before
        if self.tokens and self.tokens[-1].line == ln and space_before:
            self.tokens[-1].space_after = True
        self.tokens.append(tok)
        self.code_lines.add(ln)
