#!/usr/bin/env python3
"""The kinds of weights each command takes, as the program and its page say: weights.py <nexum>

tests/help/weights.txt names every command that takes weights, the kinds it takes (a, f, i, p
for aweight, fweight, iweight and pweight), its page and the lines that run it with a weight.
Each row runs four times in a fresh folder with the example data in memory, once with each
kind: a kind the row names must end with 0, any other must be refused with "KIND not allowed"
and r(101). The page must say the same: a clause of its text such as "All four kinds of
weights are allowed", "{cmd:aweight}s and {cmd:fweight}s are allowed" or "Weights are not
allowed", naming the command when the page serves several that differ. A command whose
syntax on a page shows {weight} needs a row, so that a page and its program cannot drift
apart. Prints "N passed, N failed"."""
import concurrent.futures
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "weights.txt")
KINDS = {"a": "aweight", "f": "fweight", "i": "iweight", "p": "pweight"}
ALL_FOUR = re.compile(r"all four kinds of weights are allowed", re.I)
NONE = re.compile(r"weights are not allowed", re.I)
LISTED = re.compile(r"((?:\{cmd:[afip]weight\}s(?:,? and |, )?)+) (?:are|is) allowed")
SYNTAX_CMD = re.compile(r"\{cmd:([^{}]+)\}|\{cmdab:([^:{}]+):([^{}]*)\}")


class Row:
    def __init__(self, n, command, page, kinds, lines):
        self.n, self.command, self.page, self.kinds, self.lines = n, command, page, kinds, lines


def read_table():
    rows, faults = [], []
    for n, parts in helplib.table_rows(TABLE):
        kinds = parts[2].strip() if len(parts) == 4 else ""
        if len(parts) != 4 or not (kinds == "-" or set(kinds) <= set(KINDS)) or "[W=w]" not in parts[3]:
            faults.append(f"weights.txt:{n}: not COMMAND<tab>PAGE<tab>KINDS<tab>LINES with [W=w] in them")
            continue
        rows.append(Row(n, parts[0].strip(), parts[1].strip(), set(kinds) - {"-"}, parts[3].split(" ; ")))
    return rows, faults


def run(nexum, data, row, kind):
    """None when the row's command does with the kind what the row says, else why not."""
    lines = row.lines[:-1] + [row.lines[-1].replace("[W=w]", f"[{KINDS[kind]}=w]")]
    rc, shown, why = helplib.last_code(nexum, data, lines)
    if why:
        return why
    refused = rc == "101" and re.search(rf"\b({KINDS[kind]}s?|weights) not allowed", shown)
    if kind in row.kinds and rc != "0":
        return f"{KINDS[kind]}: ended with {rc}, not 0:\n. {shown}"
    if kind not in row.kinds and not refused:
        return f"{KINDS[kind]}: not refused with \"{KINDS[kind]} not allowed\" and r(101) (ended with {rc}):\n. {shown}"
    return None


def clauses(path):
    """The clauses of a page's text: its paragraphs split at sentence ends and semicolons,
    markup kept; example blocks and comments left out."""
    paras, cur, asis = [], [], False
    for line in helplib.read_lines(path):
        if line.startswith("{asis}") or line.startswith("{* "):
            asis = line.startswith("{asis}")
            continue
        if asis:
            asis = not line.startswith("{veml}")
            continue
        if not line.strip() or line.startswith(("{p", "{title", "{synopt", "{phang", "{pmore")):
            paras.append(" ".join(cur))
            cur = []
            line = re.sub(r"^\{(p [\d ]*|p_end|phang|pmore|synopt:[^}]*\})\}?", "", line)
        cur.append(line)
    paras.append(" ".join(cur))
    out = []
    for p in paras:
        out += [c for c in re.split(r"(?<=[.;])\s+", " ".join(p.split())) if c]
    return out


def said(clause):
    """The kinds a clause says are taken, or None when it says nothing about weights."""
    if ALL_FOUR.search(clause):
        return set(KINDS)
    if NONE.search(clause):
        return set()
    m = LISTED.search(clause)
    if m:
        return {k for k, w in KINDS.items() if "{cmd:" + w + "}" in m.group(1)}
    return None


def commands_named(clause):
    """The commands a clause names in {cmd:...}, the kinds of weights left out."""
    return {c for c in re.findall(r"\{cmd:([^{}]+)\}", clause) if c not in KINDS.values()}


def page_kinds(path, command):
    """What the page says of the command's weights: the kinds of each clause that names the
    command, else of each that names no command; None when the page says nothing."""
    named, general = [], []
    for c in clauses(path):
        k = said(c)
        if k is None:
            continue
        names = commands_named(c)
        if command in names:
            named.append(k)
        elif not names:
            general.append(k)
    return (named or general) or None


def syntax_commands(path):
    """The commands whose syntax lines on the page show {weight}: the command words that begin
    each such syntax paragraph ({cmd:matrix} {cmdab:ac:cum} gives "matrix accum")."""
    lines, found, inside = helplib.read_lines(path), set(), False
    paras, cur = [], []
    for line in lines + [""]:
        if inside and (line.startswith("{p") or not line.strip()):
            paras.append(" ".join(cur))
            inside = False
        if line.startswith("{p 8 "):
            cur = []
            inside = True
        elif inside:
            cur.append(line)
    # A paragraph may lead in with a heading ("One-way table:{break}").
    for p in [seg for para in paras for seg in para.split("{break}")]:
        if "{weight}" not in p:
            continue
        words = []
        for m in re.finditer(r"\S+", p):
            tok = SYNTAX_CMD.fullmatch(m.group(0))
            if not tok:
                break
            words.append(tok.group(1) if tok.group(1) else tok.group(2) + tok.group(3))
        if words:
            found.add(" ".join(words))
    return found


def main(argv):
    helplib.own_home()
    asked = helplib.program_and_pages(argv, __doc__)
    if not asked:
        return 2
    nexum, only = asked
    rows, faults = read_table()
    passed = 0
    listed = {r.command for r in rows}
    for name, path in sorted(helplib.pages().items()):
        for c in sorted(syntax_commands(path) - listed):
            faults.append(f"{name}: the syntax of {c} shows {{weight}}, and weights.txt has no row for it")
    for r in rows:
        if r.page == "-":
            continue
        path = helplib.help_file(r.page)
        if not path:
            faults.append(f"weights.txt:{r.n}: no page {r.page}")
            continue
        found = page_kinds(path, r.command)
        if found is None:
            faults.append(f"{r.page}: says nothing of the weights {r.command} takes")
        elif any(k != r.kinds for k in found):
            shown = " / ".join("".join(sorted(k)) or "none" for k in found)
            faults.append(f"{r.page}: says {r.command} takes {shown} weights; it takes {''.join(sorted(r.kinds)) or 'none'}")
        else:
            passed += 1
    todo = [(r, k) for r in rows if not only or r.page in only for k in sorted(KINDS)]
    data = helplib.example_data()
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for (r, k), why in zip(todo, pool.map(lambda rk: run(nexum, data, *rk), todo)):
            if why:
                faults.append(f"weights.txt:{r.n}: {r.command}: {why}")
            else:
                passed += 1
    return helplib.report(passed, faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
