#!/usr/bin/env python3
"""Every return code the program gives has its entry on the page rc: rccodes.py [--list]

The codes are collected from the sources of the engine and the subsystems (engine/, stats/,
lumo/, graphics/, net/, dialogs/; tests left out) and from the shipped ado-files, with comments
and the texts of string literals left out:
- a number handed to a message writer (error, errline, fierr, the local fail() helpers, every
  function whose name holds err, fail, abort or fault) as its first argument, or as the code
  argument of error2s and error2part;
- a number a function returns or sets as its code: "return N;", the branches of
  "return c ? N : M;", "rc = N" and the like (names in CODE_VARS). Numbers below 100 count
  only in a function that also writes an error message or gives a code of 100 or more: small
  numbers elsewhere are kinds, counts and flags;
- the message tables of error() and of Lumo's run-time errors (TABLES);
- in ado-files, "exit N" and "error N".
A collected code needs an entry on the page rc: a line holding "{marker rN}", which is what
help r(N) opens at, and `help r(N)` must find the page. tests/help/rccodes.txt lists the
numbers that are collected but never reach a user as a return code, by file, each with its
reason; a row that no longer matches anything is a fault too, so the list cannot go stale.
With --list, prints each code and where it is given instead."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402

FOLDERS = ["engine", "stats", "lumo", "graphics", "net", "dialogs"]
EXCLUSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "rccodes.txt")
PAGE = "rc"

# Writers whose first argument is not a code: a kind, a message number, a status of a library.
# transerr, anything_error and graphreaderr take a kind and give the code of its row.
NOT_CODE_FIRST = {"error2", "errors", "xml_error_msg", "lapack_abort", "sys0err", "certificate_fail",
                  "strerror", "dlerror", "runtime_error", "logic_error", "transerr", "anything_error",
                  "graphreaderr"}
# Writers whose names say nothing of errors but whose first argument is a code.
CODE_FIRST = {"say", "too_few", "msg_flush", "check", "drop_spec_locals", "sexit"}
# Writers whose code is a later argument (0-based position).
CODE_ARG = {"error2s": 2, "error2part": 1}
CODE_VARS = r"rc|ret|finalrc|xrc|m_xrc|vlrc"
# Names that hold a code only now and then (mostly a state or a kind): 100 and more only.
LOOSE_VARS = r"code|status|result"
# Files whose tables hold codes: the messages of error() and of Lumo's run-time errors.
# Each: (file, what the piece of the file holds, the pattern of a code in it).
ENTRY = r"\{\s*(\d+)\s*,"
CASE = r"\bcase\s+(\d+)\s*:"
TABLES = [
    ("engine/output/errors.cpp", r"\b(plain|msg)_messages\[\]", ENTRY),
    ("engine/output/errors.cpp", r"\bint error\(int rc\)", CASE),
    ("engine/interp/exitcmd.cpp", r"\bint extended_error\(", CASE),
    ("engine/files/fierr.cpp", r"\bint fierr\(", CASE),
    ("lumo/runtime/errors.cpp", r"\bmessages\[\]", ENTRY),
    # Writers that take the kind of a failure and give the code of its row.
    ("graphics/display_list/translate_cmd.cpp", r"\bint transerr\(", r'""\s*,\s*(\d+)\s*\}'),
    ("net/http.cpp", r"\bint rcofwc\(", r"\{\s*\d+\s*,\s*(\d+)\s*\}"),
]

NUM = r"\b(0|[1-9]\d*)\b(?![.'])"
CALL = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
RETURN = re.compile(r"\breturn\s+" + NUM + r"\s*;")
TERNARY = re.compile(r"\breturn\b[^;?{}]*\?\s*" + NUM + r"\s*:\s*" + NUM + r"\s*;")
ASSIGN = re.compile(r"\b(?:" + CODE_VARS + r")\s*=\s*" + NUM + r"\s*[;,)]")
LOOSE = re.compile(r"\b(?:" + LOOSE_VARS + r")\s*=\s*" + NUM + r"\s*[;,)]")
ASSIGN_TERNARY = re.compile(r"\b(?:" + CODE_VARS + r")\s*=[^;=?{}]*\?\s*" + NUM + r"\s*:\s*" + NUM + r"\s*;")
WRITES = re.compile(r"\b(error|errline|errlines|error2|error2s|error2part|fierr|invalid|notalow|required|"
                    r"\w*notfound|m_custom_xeqerr|aborterror|spouterrblnk|experr)\s*\(|"
                    r"outlev_guard\s+\w+\(\s*3\s*\)|c_outlev\s*=\s*3\b|atlevel\(\s*3\b")
ADO = re.compile(r"^\s*(?:capture\s+)?(?:exit|error)\s+(\d+)\b", re.M)
MARKER = re.compile(r"\{marker r(\d+)\}")
# Codes given in each of the forms the collector reads; should one go unseen, the collector is
# broken rather than the page complete.
KNOWN = {
    9: "engine/data/datacmds.cpp",         # return rc0 ? 0 : 9;
    7: "engine/parse/confirm.cpp",         # rc = 7
    198: "engine/parse/options.cpp",       # return 198;
    459: "engine/files/merge.cpp",         # errline-free return after its own message
    601: "engine/files/fscmds.cpp",        # fierr(601, name)
    2000: "engine/files/fdasave.cpp",      # error(2000)
    3301: "lumo/runtime/subscr.cpp",       # m_xrc = 3301
    3204: "lumo/runtime/errors.cpp",       # the table of Lumo's messages
    4017: "graphics/classes/classtype.cpp",  # error2part(name, 4017, 1)
    677: "net/http.cpp",                   # the table of rcofwc
    639: "net/cksum.cpp",                  # say(639, ...)
}


def strip(text):
    """The text with comments removed and string and character literals emptied; the line
    breaks stay, so that line numbers hold."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            if end < 0:
                out.append(c)
                i += 1
                continue
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end + len(m.group(1)) + 2
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def units(text):
    """The top-level pieces of a source: each ends at a line that begins with "}" (a function,
    a class, a table), with the number of its first line."""
    lines = text.split("\n")
    start = 0
    for k, line in enumerate(lines):
        if line.startswith("}"):
            yield start + 1, "\n".join(lines[start : k + 1])
            start = k + 1
    yield start + 1, "\n".join(lines[start:])


def call_args(text, open_paren):
    """The top-level arguments of the call whose "(" is at open_paren, as texts."""
    depth, args, cur = 0, [], []
    for c in text[open_paren:]:
        if c in "([{":
            depth += 1
            if depth == 1:
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(cur))
                return args
        elif c == "," and depth == 1:
            args.append("".join(cur))
            cur = []
            continue
        elif c == ";" and depth <= 1:
            break
        cur.append(c)
    return args


def written_codes(unit):
    """(code, offset) of each number handed to a message writer as its code."""
    for m in CALL.finditer(unit):
        name = m.group(1)
        pos = CODE_ARG.get(name)
        if pos is None:
            if name in NOT_CODE_FIRST or not (name in CODE_FIRST or re.search(r"err|fail|abort|fault", name, re.I)):
                continue
            pos = 0
        args = call_args(unit, m.end() - 1)
        if len(args) > pos and re.fullmatch(r"\s*[1-9]\d*\s*", args[pos]):
            yield int(args[pos]), m.start()


def returned_codes(unit):
    """(code, offset) of each number returned or set as a code."""
    for rx in (RETURN, ASSIGN):
        for m in rx.finditer(unit):
            yield int(m.group(1)), m.start()
    for m in LOOSE.finditer(unit):
        if int(m.group(1)) >= 100:
            yield int(m.group(1)), m.start()
    for rx in (TERNARY, ASSIGN_TERNARY):
        for m in rx.finditer(unit):
            yield int(m.group(1)), m.start()
            yield int(m.group(2)), m.start()


def sources():
    """(path relative to the checkout, text) of every source and shipped ado-file."""
    for folder in FOLDERS:
        for d, dirs, files in os.walk(os.path.join(helplib.ROOT, folder)):
            dirs[:] = sorted(x for x in dirs if x != "testdata")
            for f in sorted(files):
                if f.endswith((".cpp", ".h")) and not f.endswith(("_test.cpp", "_testing.h")):
                    yield os.path.relpath(os.path.join(d, f), helplib.ROOT)
    for d, _, files in os.walk(helplib.SYSDIR):
        for f in sorted(files):
            if f.endswith(".ado"):
                yield os.path.relpath(os.path.join(d, f), helplib.ROOT)


def table_codes():
    """(code, file, line) of each code of the message tables (TABLES)."""
    for f, holds, rx in TABLES:
        with open(os.path.join(helplib.ROOT, f), encoding="latin-1") as src:
            text = strip(src.read())
        for first, unit in units(text):
            if re.search(holds, unit):
                for m in re.finditer(rx, unit):
                    yield int(m.group(1)), f, first + unit.count("\n", 0, m.start())


def collect():
    """{code: [(file, line)]} of every code the sources give."""
    found = {}

    def add(code, rel, line):
        if code >= 2:
            found.setdefault(code, []).append((rel, line))

    for code, rel, line in table_codes():
        add(code, rel, line)
    for rel in sources():
        with open(os.path.join(helplib.ROOT, rel), encoding="latin-1") as f:
            raw = f.read()
        if rel.endswith(".ado"):
            for m in ADO.finditer(raw):
                add(int(m.group(1)), rel, raw.count("\n", 0, m.start()) + 1)
            continue
        text = strip(raw)
        for first, unit in units(text):
            written = list(written_codes(unit))
            returned = list(returned_codes(unit))
            coded = bool(WRITES.search(unit)) or any(c >= 100 for c, _ in written + returned)
            for code, off in written:
                add(code, rel, first + unit.count("\n", 0, off))
            for code, off in returned:
                if code >= 100 or coded:
                    add(code, rel, first + unit.count("\n", 0, off))
    return found


def read_exclusions():
    """The rows of rccodes.txt: (line number, set of codes, file, reason), and form faults."""
    rows, faults = [], []
    for n, parts in helplib.table_rows(EXCLUSIONS):
        if len(parts) != 3 or not parts[2].strip():
            faults.append(f"rccodes.txt:{n}: not CODES<tab>FILE<tab>REASON")
            continue
        codes = set()
        for piece in parts[0].split(","):
            lo, _, hi = piece.strip().partition("-")
            if not lo.isdigit() or (hi and not hi.isdigit()):
                faults.append(f"rccodes.txt:{n}: {parts[0]} is not a list of codes and ranges")
                break
            codes.update(range(int(lo), int(hi or lo) + 1))
        rows.append((n, codes, parts[1].strip(), parts[2].strip()))
    return rows, faults


def page_codes(path):
    """The codes that the page rc gives an entry, in the page's order."""
    return [int(m.group(1)) for line in helplib.read_lines(path) for m in MARKER.finditer(line)]


def main(argv):
    helplib.own_home()
    found = collect()
    if "--list" in argv:
        for code in sorted(found):
            print(code, " ".join(f"{f}:{n}" for f, n in found[code]))
        return 0
    rows, faults = read_exclusions()
    for code, f in KNOWN.items():
        if f not in {site for site, _ in found.get(code, [])}:
            faults.append(f"the collector no longer sees r({code}) in {f}: it is broken")
    used = set()
    shown = {}
    for code, sites in found.items():
        for f, n in sites:
            hit = [r for r in rows if code in r[1] and r[2] == f]
            if hit:
                used.update(r[0] for r in hit)
            else:
                shown.setdefault(code, []).append((f, n))
    for n, codes, f, _ in rows:
        if n not in used:
            faults.append(f"rccodes.txt:{n}: no longer given in {f}: remove the row")
    path = helplib.help_file(PAGE)
    entries = page_codes(path) if path else []
    if not path:
        faults.append("the page rc is missing")
    if entries != sorted(set(entries)):
        faults.append("rc.nxhlp: the markers are not in increasing order, or one is repeated")
    have = set(entries)
    for code in sorted(shown):
        if code not in have:
            f, n = shown[code][0]
            more = f" and {len(shown[code]) - 1} more" if len(shown[code]) > 1 else ""
            faults.append(f"r({code}), given at {f}:{n}{more}, has no entry on the page rc "
                          f"({{marker r{code}}}), nor a row of rccodes.txt")
    for code in sorted(have):
        if helplib.help_file(f"r({code})") != path:
            faults.append(f"help r({code}) does not find the page rc: add '{code} rc' to "
                          f"{str(code)[0]}help_alias.maint")
    passed = sum(1 for code in shown if code in have) + sum(1 for n, *_ in rows if n in used)
    return helplib.report(passed, faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
