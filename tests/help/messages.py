#!/usr/bin/env python3
"""The error messages the program prints, by return code, gathered from its sources:
messages.py [--list]

The sources are those rccodes.py reads (engine/, stats/, lumo/, graphics/, net/, dialogs/; tests
left out). A message is a list of pieces: fixed text, and holes where the program puts something
of the user's (a name, a number, a file). It is gathered from
- a writer given a code and the message: errline(N, ...), errmsg(N, ...): its string literals
  in order, anything else a hole (a choice of two literals, c ? "a" : "b", gives both);
- error2s(text, E, N): entry E of the table `msg` with text for its %s;
- fierr(N, name): "file", the name, and the text of N in fierr's table;
- a short writer of its own: a function whose one return gives a code (return N, the code
  its caller gives or a parameter's default, or the return of another such writer) after
  writing with spout21, spout20, line, spouterrblnk, dispnum or say; its own message (its
  parameters holes), and the one of each call that hands it a literal or a choice of two;
- error2part(text, N, colon); the tables error(N) prints from; Lumo's error lines;
- a run of writes that ends just before return N, return c ? 0 : N or abortout(N), through
  the blocks of an if before it: a text built before the write is taken for its name (a
  buffer written by snprintf, its format's fixed parts with a hole for each conversion; a
  std::string built with = and +=); a message of several lines is also each of its lines.
With --list, prints "N: message" for each, a hole shown as "#"."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402
import rccodes  # noqa: E402

HOLE = None   # a piece that is the user's own text
NEWLINE = ("newline",)   # a line end: the lines of a message are also messages of their own
WRITERS = {"spout21", "spout20", "line", "spouterrblnk", "dispnum", "spoutvml"}
# What spoutvml shows of the markup of a literal: the text of {cmd:...}, {help t:...} and the
# like, blanks for {space #}, nothing of the rest.
VEML_TEXT = re.compile(r'\{[A-Za-z_]+(?: (?:"[^"]*"|[^{}:"])*)?:([^{}]*)\}')
VEML_SPACE = re.compile(r"\{space (\d+)\}")
VEML_OTHER = re.compile(r"\{[^{}]*\}")


def veml_shown(text):
    text = VEML_SPACE.sub(lambda m: " " * int(m.group(1)), VEML_TEXT.sub(r"\1", text))
    return VEML_OTHER.sub("", text)
CODE_FIRST = {"errline", "errmsg"}
# The texts a function has built before a statement: a buffer written by snprintf (its format's
# fixed parts, each conversion a hole) or a std::string built with = and +=; name: alternatives.
ENV = {}
DEFAULTS = {}   # function: {parameter: the literal it defaults to}
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "else", "do", "case"}


def decode(literal):
    """A C++ string literal's text (without the quotes)."""
    body = literal[1:-1]
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t", "0": "\0"}.get(m.group(1), m.group(1)), body)


TOKEN = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|[A-Za-z_]\w*|\d[\w.]*|::|->|&&|\|\||[^\s\w]')


def tokens(text):
    """The tokens of a source with its comments removed; adjacent string literals joined."""
    out = []
    for m in TOKEN.finditer(without_comments(text)):
        t = m.group(0)
        if t.startswith('"') and out and out[-1].startswith('"'):
            out[-1] = '"' + decode(out[-1]).replace("\\", "\\\\").replace('"', '\\"') + t[1:]
        else:
            out.append(t)
    return out


def without_comments(text):
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i : j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def is_literal(t):
    return t.startswith('"')


def closing(toks, i):
    """The index of the bracket closing the one at i."""
    depth = 0
    for k in range(i, len(toks)):
        if toks[k] in "([{":
            depth += 1
        elif toks[k] in ")]}":
            depth -= 1
            if depth == 0:
                return k
    return len(toks) - 1


def split_args(toks, i):
    """The top-level arguments (token lists) of the call whose "(" is at i."""
    end = closing(toks, i)
    args, cur, depth = [], [], 0
    for t in toks[i + 1 : end]:
        if t in "([{":
            depth += 1
        elif t in ")]}":
            depth -= 1
        if t == "," and depth == 0:
            args.append(cur)
            cur = []
        else:
            cur.append(t)
    if cur or args:
        args.append(cur)
    return args, end


def variants(expr, params=None):
    """The texts an argument can write: lists of pieces (text, or HOLE; a parameter's name as
    ("param", name)). A brace list is its elements in order; a + joins; c ? "a" : "b" gives
    both; a bare literal is its text; anything else is a hole."""
    if not expr:
        return [[]]
    if expr[0] == "(" and closing(expr, 0) == len(expr) - 1:
        return variants(expr[1:-1], params)
    if expr in (["nullptr"], ["NULL"]):
        return [[]]
    if expr[0] == "{" and closing(expr, 0) == len(expr) - 1:
        out = [[]]
        for arg in split_args(["("] + expr[1:-1] + [")"], 0)[0]:
            out = [a + b for a in out for b in variants(arg, params)][:8]
        return out
    depth = 0
    for k, t in enumerate(expr):
        if t in "([{":
            depth += 1
        elif t in ")]}":
            depth -= 1
        elif t == "?" and depth == 0:
            rest = expr[k + 1 :]
            if len(rest) == 3 and rest[1] == ":" and is_literal(rest[0]) and is_literal(rest[2]):
                return [[decode(rest[0])], [decode(rest[2])]]
            return [[HOLE]]
    parts, cur, depth = [], [], 0
    for t in expr:
        if t in "([{":
            depth += 1
        elif t in ")]}":
            depth -= 1
        if t == "+" and depth == 0:
            parts.append(cur)
            cur = []
        else:
            cur.append(t)
    parts.append(cur)
    if len(parts) > 1:
        out = [[]]
        for p in parts:
            out = [a + b for a in out for b in variants(p, params)][:8]
        return out
    # std::string("text"), std::string(name), text.c_str(): the text inside
    if len(expr) >= 4 and expr[-1] == ")" and expr[-2] == "(" and expr[-3] == "c_str":
        return variants(expr[:-4], params)
    if len(expr) >= 3 and expr[0] in ("std", "string") and expr[-1] == ")":
        k = expr.index("(") if "(" in expr else -1
        if k > 0 and closing(expr, k) == len(expr) - 1:
            return variants(expr[k + 1 : -1], params)
    if len(expr) == 1 and is_literal(expr[0]):
        return [[decode(expr[0])]]
    if params is not None and len(expr) == 1 and expr[0] in params:
        return [[("param", expr[0])]]
    if len(expr) == 1 and expr[0] in ENV:
        return ENV[expr[0]]
    return [[HOLE]]


def format_pieces(fmt):
    """A printf format as pieces: its fixed text, each conversion a hole."""
    out = []
    for k, part in enumerate(re.split(r"%[-+ #0-9.*]*(?:hh|h|ll|l|z|j|t|L)?[diouxXeEfgGcsp]", fmt.replace("%%", "\2"))):
        if k:
            out.append(HOLE)
        if part:
            out.append(part.replace("\2", "%"))
    return out


def opening(toks, k):
    """The index of the bracket opening the one closing at k."""
    depth = 0
    for i in range(k, -1, -1):
        if toks[i] in ")]}":
            depth += 1
        elif toks[i] in "([{":
            depth -= 1
            if depth == 0:
                return i
    return -1


def built_text(stmt):
    """(name, kind, expression) of a statement that builds a text: ("snprintf", format args) for
    snprintf(buf, size, "format", ...), ("=", expr) for std::string name = expr or name(expr),
    ("+=", expr) for name += expr; else None."""
    t = stmt
    if t[:3] == ["std", "::", "snprintf"]:
        t = t[2:]
    if t and t[0] in ("snprintf", "sprintf") and len(t) > 1 and t[1] == "(" and closing(t, 1) == len(t) - 1:
        args = split_args(t, 1)[0]
        fmt = args[2] if t[0] == "snprintf" and len(args) >= 3 else args[1] if len(args) >= 2 else []
        if len(args[0]) == 1 and len(fmt) == 1 and is_literal(fmt[0]):
            return args[0][0], "snprintf", fmt[0]
        return None
    if t[:3] == ["std", "::", "string"]:
        t = t[3:]
        if len(t) >= 3 and re.fullmatch(r"[A-Za-z_]\w*", t[0]) and t[1] == "=":
            return t[0], "=", t[2:]
        if len(t) >= 3 and re.fullmatch(r"[A-Za-z_]\w*", t[0]) and t[1] == "(" and closing(t, 1) == len(t) - 1:
            return t[0], "=", t[2:-1]
        return None
    if len(t) >= 4 and re.fullmatch(r"[A-Za-z_]\w*", t[0]) and t[1:3] == ["+", "="]:
        return t[0], "+=", t[3:]
    return None


def texts_built(body, params):
    """(index, name, alternatives) of each text the body builds, in order."""
    out, env, start = [], {}, 0
    global ENV
    for k, tok in enumerate(body):
        if tok in ("{", "}"):
            start = k + 1
            continue
        if tok != ";":
            continue
        stmt = body[start:k]
        start = k + 1
        got = built_text(stmt) if stmt else None
        if not got:
            continue
        name, kind, expr = got
        ENV = env
        if kind == "snprintf":
            alts = [format_pieces(decode(expr))]
        elif kind == "=":
            alts = variants(expr, params)
        elif name in env:
            alts = cross(env[name], variants(expr, params))
        else:
            continue
        env = dict(env)
        env[name] = alts
        out.append((k, name, alts))
    ENV = {}
    return out


def env_at(built, k):
    """The texts built before index k."""
    env = {}
    for at, name, alts in built:
        if at >= k:
            break
        env[name] = alts
    return env


def msg_table():
    """The entries of the table `msg`, by number, each %s or %d a hole."""
    text = open(os.path.join(helplib.ROOT, "engine/output/msgtable.cpp"), encoding="utf-8").read()
    start = text.index("msg_packed[] =")
    body = text[start : re.compile(r'"\s*;').search(text, start).end()]
    joined = "".join(decode(m.group(0)) for m in re.finditer(r'"(?:[^"\\]|\\.)*"', body))
    return joined.split("\0")


def fierr_texts():
    text = open(os.path.join(helplib.ROOT, "engine/files/fierr.cpp"), encoding="utf-8").read()
    body = text[text.index("std_text(int code)") :]
    body = body[: body.index("default:")]
    return {int(m.group(1)): m.group(2) for m in re.finditer(r'case (\d+): return "([^"]*)";', body)}


def lumo_texts():
    """Lumo's run-time messages by code: its error line is the function, the code and the text."""
    text = open(os.path.join(helplib.ROOT, "lumo/runtime/errors.cpp"), encoding="utf-8").read()
    body = text[text.index("code_message messages[]") :]
    body = body[: body.index("};")]
    return {int(m.group(1)): m.group(2) for m in re.finditer(r'\{(\d+), "([^"]*)"\}', body)}


def error_texts():
    """The messages error(N) prints by code: its own table's, and the `msg` entries it copies."""
    text = open(os.path.join(helplib.ROOT, "engine/output/errors.cpp"), encoding="utf-8").read()
    out = {}
    body = text[text.index("plain_messages[] = {") :]
    body = body[: body.index("};")]
    for m in re.finditer(r'\{(\d+), "((?:[^"\\]|\\.)*)"\}', body):
        out.setdefault(int(m.group(1)), []).append(decode('"' + m.group(2) + '"'))
    body = text[text.index("msg_messages[] = {") :]
    body = body[: body.index("};")]
    table = msg_table()
    for m in re.finditer(r"\{(\d+), (\d+)\}", body):
        if int(m.group(2)) < len(table):
            out.setdefault(int(m.group(1)), []).append(table[int(m.group(2))].rstrip("\n"))
    return out


def table_pieces(entry):
    """A table entry as pieces: its %s and %d holes."""
    out = []
    for k, part in enumerate(re.split(r"%[sd]", entry.rstrip("\n"))):
        if k:
            out.append(HOLE)
        if part:
            out.append(part)
    return out


def functions(toks):
    """(name, parameter names, body tokens) of each function defined in a source."""
    i = 0
    while i < len(toks):
        t = toks[i]
        if (re.fullmatch(r"[A-Za-z_]\w*", t) and t not in KEYWORDS and i + 1 < len(toks) and toks[i + 1] == "("
                and (i == 0 or toks[i - 1] not in (".", "->", "=", "(", ",", "return", "new", "::"))):
            end = closing(toks, i + 1)
            k = end + 1
            while k < len(toks) and toks[k] in ("const", "noexcept", "override"):
                k += 1
            if k < len(toks) and toks[k] == "{":
                body_end = closing(toks, k)
                params = []
                for arg in split_args(toks, i + 1)[0]:
                    if "=" in arg:
                        # a default: int rc = 7
                        eq = arg.index("=")
                        if eq + 2 == len(arg) and re.fullmatch(r"\d+", arg[eq + 1]) and eq > 0:
                            DEFAULTS.setdefault(t, {})[arg[eq - 1]] = arg[eq + 1]
                        arg = arg[:eq]
                    names = [a for a in arg if re.fullmatch(r"[A-Za-z_]\w*", a) and a not in ("const", "char", "int", "std", "string", "string_view", "bool", "unsigned", "long", "double", "size_t")]
                    if names:
                        params.append(names[-1])
                yield t, params, toks[k + 1 : body_end]
                i = body_end + 1
                continue
        i += 1


def substitute(pieces, params, args, outer=None):
    """The texts of the pieces with each parameter replaced by what the call's argument writes
    (a literal's text, a choice of two, the caller's own parameter where it hands one on, else
    a hole): a list of alternatives."""
    out = [[]]
    for p in pieces:
        if p == NEWLINE or not isinstance(p, tuple):
            out = [a + [p] for a in out]
            continue
        k = params.index(p[1]) if p[1] in params else -1
        arg = args[k] if 0 <= k < len(args) else []
        out = cross(out, variants(arg, outer if outer is not None else []) if arg else [[HOLE]])
    return out


def plain_pieces(pieces):
    return [p if p == NEWLINE else HOLE if isinstance(p, tuple) else p for p in pieces]


def cross(a, b):
    return [x + y for x in a for y in b][:8]


def statement_start(body, k):
    """The index where the statement ending before index k begins."""
    j = k - 1
    depth = 0
    while j >= 0:
        t = body[j]
        if t in ")]":
            depth += 1
        elif t in "([":
            depth -= 1
        elif depth == 0 and t in (";", "{", "}"):
            return j + 1
        j -= 1
    return 0


class Gatherer:
    def __init__(self):
        self.msg = msg_table()
        self.fierr = fierr_texts()
        # name: (params, [pieces, ...], code) of the writers of their own; code is a number,
        # ("param", name) when the caller gives it, or None for one that only writes
        self.writers = {}
        self.found = []     # (code, pieces, where)

    def call_message(self, toks, i, params):
        """(code, [pieces, ...]) of the call at i (its name), or None; code None for a writer
        that gives none."""
        name = toks[i]
        if i + 1 >= len(toks) or toks[i + 1] != "(" or (i > 0 and toks[i - 1] in (".", "->")):
            return None
        args, _ = split_args(toks, i + 1)
        if name in CODE_FIRST and args and len(args[0]) == 1 and (re.fullmatch(r"[1-9]\d*|0", args[0][0])
                                                               or (params and args[0][0] in params)):
            out = [[]]
            for a in args[1:]:
                out = cross(out, variants(a, params))
            if args[0][0] in (params or []):
                return ("param", args[0][0]), out
            return int(args[0][0]) or None, out
        if name == "error2part" and len(args) == 3 and len(args[1]) == 1 and re.fullmatch(r"[1-9]\d*", args[1][0]):
            return int(args[1][0]), cross(variants(args[0], params), [[": " if args[2] != ["0"] else " "]])
        if name == "say" and len(args) == 2:
            # say(text, level)
            return None, variants(args[0], params)
        if name in WRITERS and len(args) == 1:
            out = variants(args[0], params)
            if name == "spouterrblnk":
                out = [x + [" "] for x in out]
            if name == "spoutvml":
                # Its own text only: markup a caller builds is no message's words.
                if not (len(args[0]) == 1 and is_literal(args[0][0])):
                    return None
                out = [[veml_shown(p) if isinstance(p, str) else p for p in x] for x in out]
            return None, out
        if name == "error2s" and len(args) == 3 and all(len(a) == 1 and a[0].isdigit() for a in args[1:]):
            entry = int(args[1][0])
            if entry < len(self.msg):
                out = [[]]
                for p in table_pieces(self.msg[entry]):
                    out = cross(out, variants(args[0], params) if p is HOLE else [[p]])
                return int(args[2][0]), out
        if name == "fierr" and len(args) == 2 and len(args[0]) == 1 and args[0][0].isdigit():
            code = int(args[0][0])
            if code in self.fierr:
                return code, cross(cross([["file "]], variants(args[1], params)), [[" " + self.fierr[code]]])
        if name in self.writers:
            wparams, alts, code = self.writers[name]
            if isinstance(code, tuple):
                k = wparams.index(code[1]) if code[1] in wparams else -1
                arg = args[k] if 0 <= k < len(args) else []
                if not arg and code[1] in DEFAULTS.get(name, {}):
                    arg = [DEFAULTS[name][code[1]]]
                if len(arg) == 1 and re.fullmatch(r"[1-9]\d*", arg[0]):
                    code = int(arg[0])
                elif len(arg) == 1 and arg[0] in params:
                    code = ("param", arg[0])
                else:
                    return None
            return code, [x for p in alts for x in substitute(p, wparams, args, params)][:8]
        return None

    def chain_before(self, body, k, params, built=None, depth=0):
        """The pieces written by the run of writing statements that ends just before index k:
        through the blocks of an if (what is written when it holds), past the statements that
        set the level or build a text, a text built before taken for its name."""
        global ENV
        if built is None:
            built = texts_built(body, params)
        out = [[]]
        runs = []
        j = k
        while j > 0:
            if body[j - 1] == "}" and depth < 3:
                o = opening(body, j - 1)
                p = o - 1
                if o > 0 and body[p] == ")":
                    q = opening(body, p)
                    if q > 0 and body[q - 1] == "if" and not (q > 1 and body[q - 2] == "else"):
                        inner = self.chain_before(body[: j - 1], j - 1, params, built, depth + 1)
                        # only a block that is all writing: its statements back to its brace
                        if self._chain_start == o + 1:
                            runs.append(inner)
                            j = q - 1
                            continue
                break
            if body[j - 1] != ";":
                break
            start = statement_start(body, j - 1)
            stmt = body[start : j - 1]
            if not stmt:
                break
            if stmt[0] == "if" and len(stmt) > 1 and stmt[1] == "(":
                # if (name) spout21(name): written when given
                stmt = stmt[closing(stmt, 1) + 1 :]
                if not stmt:
                    break
            if stmt == ["newline", "(", ")"]:
                runs.append([[NEWLINE]])
                j = start
                continue
            if (stmt[0] in ("outlev_guard",) or stmt[:2] == ["c_outlev", "="]
                    or (len(stmt) == 3 and stmt[1:] == ["(", ")"]) or built_text(stmt)
                    or (stmt[0] == "char" and len(stmt) >= 4 and stmt[2] == "[")):
                # the level, a colour, a text built, a buffer: nothing written
                j = start
                continue
            ENV = env_at(built, start)
            got = self.call_message(stmt, 0, params) if re.fullmatch(r"[A-Za-z_]\w*", stmt[0]) else None
            ENV = {}
            if not got or got[0] is not None or closing(stmt, 1) != len(stmt) - 1:
                break
            runs.append(got[1])
            j = start
        self._chain_start = j
        for alts in reversed(runs):
            out = cross(out, alts)
        return out

    def learn_writer(self, name, params, body):
        """A short writer: writes, then its one return gives a code (or it returns nothing)."""
        returns = [k for k, t in enumerate(body) if t == "return"]
        if len(returns) > 1 or len(body) > 120 or name in KEYWORDS:
            return False
        if not returns:
            if not body or body[-1] != ";":
                return False
            alts = self.chain_before(body, len(body), params)
            if any(isinstance(p, str) and p.strip() for a in alts for p in a) and name not in WRITERS:
                self.writers[name] = (params, alts, None)
                return True
            return False
        k = returns[0]
        alts = self.chain_before(body, k, params)
        tail = body[k + 1 :]
        code = None
        if len(tail) >= 2 and re.fullmatch(r"[1-9]\d*", tail[0]) and tail[1] == ";":
            code = int(tail[0])
        elif len(tail) >= 2 and tail[0] in params and tail[1] == ";":
            code = ("param", tail[0])
        elif tail and re.fullmatch(r"[A-Za-z_]\w*", tail[0]):
            global ENV
            ENV = env_at(texts_built(body, params), k)
            got = self.call_message(tail, 0, params)
            ENV = {}
            if got and got[0]:
                code = got[0]
                alts = cross(alts, got[1])
        if not code or (isinstance(code, int) and code < 100):
            return False
        # its own text, or the callers' (a writer of its parameters)
        if not any((isinstance(p, str) and p.strip()) or (isinstance(p, tuple) and p != NEWLINE) for a in alts for p in a):
            return False
        self.writers[name] = (params, alts, code)
        return True

    def gather(self):
        files = [(f, tokens(open(os.path.join(helplib.ROOT, f), encoding="utf-8", errors="replace").read()))
                 for f in rccodes.sources() if f.endswith(".cpp")]
        defs = [(f, name, params, body) for f, toks in files for name, params, body in functions(toks)]
        # Writers built on writers: learned until nothing more is.
        for _ in range(6):
            learned = [name for _, name, params, body in defs
                       if name not in self.writers and self.learn_writer(name, params, body)]
            if not learned:
                break
        for code, texts in error_texts().items():
            for text in texts:
                if "%" not in text:
                    self.found.append((code, [text], "engine/output/errors.cpp"))
        # Lumo's error line: "name():  code  message"
        for code, text in lumo_texts().items():
            if code >= 100:
                self.found.append((code, [HOLE, f":  {code}  {text}"], "lumo/runtime/errors.cpp"))
        for name, (params, alts, code) in self.writers.items():
            if isinstance(code, int):
                for pieces in alts:
                    self.found.append((code, plain_pieces(pieces), name))
        global ENV
        for f, name, params, body in defs:
            built = texts_built(body, params)
            for i, t in enumerate(body):
                if t in CODE_FIRST or t in ("error2s", "error2part", "fierr") or (t in self.writers and t != name):
                    ENV = env_at(built, i)
                    got = self.call_message(body, i, params)
                    ENV = {}
                    if got and isinstance(got[0], int):
                        for pieces in got[1]:
                            self.found.append((got[0], plain_pieces(pieces), f))
                # A run of writing statements that a literal code follows: return N;, return c ?
                # 0 : N; (a code given when the condition fails), abortout(N);
                code = None
                if t == "return" and i + 2 < len(body) and re.fullmatch(r"[1-9]\d\d+", body[i + 1]) and body[i + 2] == ";":
                    code = int(body[i + 1])
                elif t == "return" and ";" in body[i:]:
                    tail = body[i + 1 : body.index(";", i)]
                    if len(tail) >= 4 and tail[-4:-1] == ["?", "0", ":"] and re.fullmatch(r"[1-9]\d*", tail[-1]):
                        code = int(tail[-1])
                elif t == "abortout" and body[i + 1 : i + 4] and body[i + 1] == "(" and re.fullmatch(r"[1-9]\d*", body[i + 2]):
                    code = int(body[i + 2])
                if code:
                    for pieces in self.chain_before(body, i, params):
                        self.found.append((code, plain_pieces(pieces), f))
        return self.found


def words(pieces):
    """The words of a message: its fixed words, and "#" for each word that holds a hole."""
    text = "".join("\1" if p is HOLE else p for p in pieces)
    out = []
    for w in text.split():
        out.append("#" if "\1" in w else w)
    return out


def lines_of(pieces):
    """The message whole (its line ends joining nothing) and, when it has more than one line,
    each of its lines."""
    whole = [p for p in pieces if p != NEWLINE]
    lines, cur = [], []
    for p in pieces:
        if p == NEWLINE:
            lines.append(cur)
            cur = []
        else:
            cur.append(p)
    lines.append(cur)
    lines = [x for x in lines if x]
    return [whole] + (lines if len(lines) > 1 else [])


def messages():
    """{code: [message words, ...]}, each message once, in the order of the sources."""
    out = {}
    for code, pieces, _ in Gatherer().gather():
        for one in lines_of(pieces):
            w = words(one)
            if not any(x != "#" for x in w):
                continue
            lst = out.setdefault(code, [])
            if w not in lst:
                lst.append(w)
    return out


if __name__ == "__main__":
    if "--list" in sys.argv:
        for code, lst in sorted(messages().items()):
            for w in lst:
                print(f"{code}: {' '.join(w)}")
