#!/usr/bin/env python3
"""help opens a page of several entries at the entry asked for: entries.py <helpwords> <nexum>

Every word of the program's tables that leads to a page of several (a family page, the pages of
functions, of c() values, of settings, of return codes) is asked for as a user types it: each
expression function with and without its parentheses, each Lumo function as "lumo NAME()" and
"lumo NAME", each c() name, each setting as "set WORD", each internal word, each return code
that the page of return codes has an entry for. The page carries a marker named as help
converts the topic ({marker f_substr}, {marker cepsdouble}, {marker set_type}, {marker r601}),
and help shows it from that line after "(from the entry for TOPIC; help PAGE shows the whole
page)", the name asked for on the entry's first two lines. A bare function name that is also a
command's word shows the command's page after a line pointing to the function. Until the page of
return codes has entries (markers rN) its codes are passed over. Prints "N passed, N failed"."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402
import topics  # noqa: E402


def cases(tool):
    """(topic typed, page topic, name shown on the entry, pointer): pointer is the line a command's
    page begins with for a bare function name, else None."""
    _, settings, lumo, functions = topics.helpwords(tool)
    rows = []
    for f in functions:
        rows.append((f + "()", f + "()", f + "(", None))
        own = helplib.help_file(f)
        if own and own != helplib.help_file(f + "()"):
            rows.append((f, f + "()", f + "(", f"(for the function, see {f}())"))
        else:
            rows.append((f, f + "()", f + "(", None))
    for f in lumo:
        rows += [("lumo " + f + "()", "lumo " + f + "()", f + "(", None), ("lumo " + f, "lumo " + f + "()", f + "(", None)]
    rows += [("c(" + c + ")", "c(" + c + ")", "c(" + c + ")", None) for c in topics.cnames(tool)]
    rows += [("set " + w, "set " + w, w, None) for w in settings]
    rows += [(w, w, w, None) for w in topics.read_internal()]
    rc = helplib.help_file("rc")
    if rc:
        text = "\n".join(helplib.read_lines(rc))
        rows += [(f"r({n})", f"r({n})", n, None) for n in re.findall(r"\{marker r(\d+)\}", text)]
    return rows


def main(argv):
    helplib.own_home()
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        print(__doc__)
        return 2
    tool, nexum = (os.path.abspath(a) for a in args)
    wanted = []
    for typed, canonical, name, pointer in cases(tool):
        page = helplib.help_file(canonical)
        if not page or not helplib.topic_name(typed):
            continue
        asked = helplib.topic_name(canonical[2:-1] if canonical.startswith("r(") else canonical)
        if topics.page_name(page) == asked and not pointer:
            continue   # a page of its own, shown from its top
        wanted.append((typed, topics.page_name(page), name, pointer))
    lines = []
    for i, (typed, _, _, _) in enumerate(wanted):
        lines += [f"help {typed}", f'display "@@entry {i}"']
    out = subprocess.run([nexum, "-q"], input="\n".join(lines) + "\n", stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, timeout=600, cwd=helplib.ROOT).stdout
    parts = re.split(r"^@@entry \d+$", out, flags=re.M)
    faults = []
    for (typed, page, name, pointer), part in zip(wanted, parts + [""] * len(wanted)):
        shown = [l for l in part.split("\n") if not l.startswith(". ")]
        while shown and not shown[0].strip():
            shown.pop(0)
        # The note is a paragraph: its further lines are indented.
        while len(shown) > 1 and shown[1].startswith(" ") and not shown[0].endswith(")"):
            shown[0] += " " + shown.pop(1).strip()
        head = shown[0] if shown else ""
        if pointer:
            if head != pointer:
                faults.append(f"help {typed}: begins {head!r}, not with the line pointing to the function")
            continue
        note = f"(from the entry for {typed}; help {page} shows the whole page)"
        if head != note:
            faults.append(f"help {typed}: begins {head!r}, not at its entry on {page} "
                          "(its marker missing?)")
        elif not any(name.lower() in l.lower() for l in shown[1:3]):
            faults.append(f"help {typed}: the entry's lines do not show {name}: {shown[1:3]}")
    return helplib.report(len(wanted) - len(faults), faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
