#!/usr/bin/env python3
"""The stored results a help page lists are those the program leaves: results.py <nexum> [PAGE ...]

tests/help/results.txt holds, for each page with a "Stored results" section, lines that run its
command (one or more rows, each in a fresh folder with the example data in memory). After a
row, every e() result (when the page lists e() results) and every r() result (when it lists
r() results) the program left must be listed on the page; and every result the page lists must
be left by at least one of its rows. A page with stored results and no row fails. A listed name
may hold a number or, for commands that leave one result per item they show, any name. A row
whose LINES are "-" marks a page whose command cannot run here, the reason in a third column.
Prints "N passed, N failed"."""
import concurrent.futures
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "results.txt")
LISTED = re.compile(r"\{cmd:([er])\(([A-Za-z_0-9#]+)\)\}")
NUMBERED = re.compile(r"\{cmd:([er])\(([A-Za-z_0-9]*)\}\{it:(#|[a-z]+)\}\{cmd:\)\}")
SHOWN = re.compile(r"^ +([er])\(([A-Za-z_0-9]+)\) [:=]", re.M)
MARK = "@@results"


def listed_results(path):
    """The e() and r() names of a page's Stored results section; {cmd:e(ss_}{it:#}{cmd:)} is
    e(ss_#), a number in its place, and {cmd:r(}{it:item}{cmd:)} r(*), any name."""
    names, inside = set(), False
    for line in helplib.read_lines(path):
        if line.startswith("{title:"):
            inside = line == "{title:Stored results}"
            continue
        if inside:
            names.update(LISTED.findall(line))
            names.update((k, n + ("#" if w == "#" else "*")) for k, n, w in NUMBERED.findall(line))
    return names


def covers(listed, kind, name):
    """The listed name that stands for a result: the same, else one with # or * in it."""
    if (kind, name) in listed:
        return (kind, name)
    for k, n in sorted(listed):
        pattern = re.escape(n).replace("\\#", "#").replace("#", r"\d+").replace("\\*", r"\w+")
        if k == kind and re.fullmatch(pattern, name):
            return (k, n)
    return None


def read_table():
    rows, faults = [], []
    for n, parts in helplib.table_rows(TABLE):
        if len(parts) not in (2, 3) or not parts[1].strip() or (len(parts) == 3) != (parts[1] == "-"):
            faults.append(f"results.txt:{n}: not PAGE<tab>LINES, or PAGE<tab>-<tab>REASON")
            continue
        rows.append((n, parts[0], None if parts[1] == "-" else parts[1].split(" ; ")))
    return rows, faults


def run(nexum, data, lines):
    """The (kind, name) results left after the lines, or a message when a line failed."""
    out = helplib.session(nexum, data, lines + [f'display "{MARK}"', "return list", "ereturn list"])
    if out is None:
        return None, "did not end within two minutes"
    head, _, tail = out.partition("\n" + MARK + "\n")
    if re.search(r"^r\(\d+\);$", head, re.M):
        return None, "a line failed:\n" + head
    return set(SHOWN.findall(tail)), None


def main(argv):
    helplib.own_home()
    asked = helplib.program_and_pages(argv, __doc__)
    if not asked:
        return 2
    nexum, only = asked
    rows, faults = read_table()
    pages = helplib.pages()
    listed = {name: listed_results(path) for name, path in pages.items()}
    listed = {name: names for name, names in listed.items() if names}
    have = {page for _, page, _ in rows}
    for name in sorted(set(listed) - have):
        faults.append(f"{name}: the page lists stored results, and results.txt has no row for it")
    for n, page, _ in rows:
        if page not in listed:
            faults.append(f"results.txt:{n}: the page {page} lists no stored results")
    todo = [r for r in rows if r[1] in listed and r[2] and (not only or r[1] in only)]
    data = helplib.example_data()
    seen = {}
    passed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for (n, page, lines), (got, why) in zip(todo, pool.map(lambda r: run(nexum, data, r[2]), todo)):
            if why:
                faults.append(f"results.txt:{n}: {page}: {why}")
                continue
            kinds = {k for k, _ in listed[page]}
            bad = []
            for kind, name in sorted(got):
                if kind not in kinds:
                    continue
                hit = covers(listed[page], kind, name)
                if hit:
                    seen.setdefault(page, set()).add(hit)
                else:
                    bad.append(f"{kind}({name})")
            if bad:
                faults.append(f"results.txt:{n}: {page}: the program leaves {', '.join(bad)}, which the page "
                              "does not list")
            else:
                passed += 1
    for page in sorted({r[1] for r in todo}):
        for kind, name in sorted(listed[page] - seen.get(page, set())):
            faults.append(f"{page}: lists {kind}({name}), which no row of results.txt leaves")
    return helplib.report(passed, faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
