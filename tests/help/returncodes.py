#!/usr/bin/env python3
"""Every return code a help page lists is one the program gives: returncodes.py <nexum> [PAGE ...]

tests/help/returncodes.txt holds, for each code of each page's "Messages and return codes"
(the {synopt:{res:CODE}} rows), the lines a user types to meet it. Each row runs in a fresh
folder with the example data in memory (the block of the topic dta_contents) and the plug-in
of the page's C file: its lines but the last must succeed, the last must end with the code,
and show the message given in the row.
A row with the code 0 checks what a page says does not fail (a note in place of an error).
A page's code without a row fails, and so does a row for a code the page does not list, so
that a page and its program cannot drift apart. Prints "N passed, N failed"."""
import concurrent.futures
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "returncodes.txt")
CODE = re.compile(r"\{res:([^}]+)\}")


def first_column(line):
    """The first column of a {synopt:...} row: the text inside its braces."""
    if not line.startswith("{synopt:"):
        return None
    depth = 0
    for i, c in enumerate(line):
        depth += {"{": 1, "}": -1}.get(c, 0)
        if depth == 0:
            return line[len("{synopt:"):i]
    return None


def listed_codes(path):
    """The codes of a page's section on messages and return codes, in order: each {res:CODE}
    of a row's first column. A code may be a range (803-815) or a family (3xxx)."""
    codes, inside = [], False
    for line in helplib.read_lines(path):
        if line.startswith("{title:"):
            inside = line == "{title:Messages and return codes}"
            continue
        col = first_column(line) if inside else None
        if col:
            codes += [c.strip() for c in CODE.findall(col)]
    return codes


def fits(code, listed):
    """A code the program gave fits a listed one: the same, within a range, or of a family."""
    if "-" in listed:
        lo, hi = listed.split("-", 1)
        return code.isdigit() and int(lo) <= int(code) <= int(hi)
    return len(code) == len(listed) and all(a == b or b == "x" for a, b in zip(code, listed))


class Row:
    def __init__(self, n, page, code, lines, message):
        self.n, self.page, self.code, self.lines, self.message = n, page, code, lines, message


def read_table():
    """The rows, and the faults of their form. A row: PAGE, CODE, the lines typed separated by
    " ; ", and optionally the text the message must hold, separated by tabs. LINES of "-" mark
    a code that no session can be made to give; the reason takes the place of the message."""
    rows, faults = [], []
    for n, parts in helplib.table_rows(TABLE):
        if len(parts) not in (3, 4) or not parts[2].strip():
            faults.append(f"returncodes.txt:{n}: not PAGE<tab>CODE<tab>LINES[<tab>MESSAGE]")
            continue
        lines = parts[2].strip()
        rows.append(Row(n, parts[0], parts[1], None if lines == "-" else lines.split(" ; "),
                        parts[3] if len(parts) == 4 else None))
    return rows, faults


def run(nexum, data, row, files=()):
    """None when the row's lines end as it says, else why not."""
    got, last_out, why = helplib.last_code(nexum, data, row.lines, files)
    if why:
        return why
    if not fits(got, row.code):
        return f"ended with {got}, not {row.code}:\n. {last_out}"
    if row.message and row.message not in last_out:
        return f"did not say \"{row.message}\":\n. {last_out}"
    return None


def main(argv):
    helplib.own_home()
    asked = helplib.program_and_pages(argv, __doc__)
    if not asked:
        return 2
    nexum, only = asked
    rows, faults = read_table()
    pages = helplib.pages()
    listed = {name: listed_codes(path) for name, path in pages.items()}
    covered = {(r.page, r.code) for r in rows}
    for name, codes in sorted(listed.items()):
        for code in codes:
            if (name, code) not in covered:
                faults.append(f"{name}: the page lists {code}, and returncodes.txt has no row for it")
    for r in rows:
        if r.page not in pages:
            faults.append(f"returncodes.txt:{r.n}: no page {r.page}")
        elif r.code not in listed[r.page] and r.code != "0":
            faults.append(f"returncodes.txt:{r.n}: the page {r.page} does not list {r.code}")
    todo = [r for r in rows if r.lines and (not only or r.page in only)]
    data = helplib.example_data()
    passed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for r, why in zip(todo, pool.map(lambda r: run(nexum, data, r, helplib.page_files(pages[r.page]) if r.page in pages else []), todo)):
            if why:
                faults.append(f"returncodes.txt:{r.n}: {r.page} {r.code}: {' ; '.join(r.lines)}: {why}")
            else:
                passed += 1
    return helplib.report(passed, faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
