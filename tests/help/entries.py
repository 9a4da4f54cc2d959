#!/usr/bin/env python3
"""help opens a page of several entries at the entry asked for: entries.py <helpwords> <nexum>

Every word of the program's tables that leads to a page of several (a family page, the pages of
functions, of c() values, of settings, of return codes) is asked for as a user types it: each
expression function with and without its parentheses, each Lumo function as "lumo NAME()" and
"lumo NAME", each c() name, each setting as "set WORD", each internal word, each name the
expression language gives a meaning to (_n, _b ...), each return code that the page of return
codes has an entry for. The page carries a marker named as help converts the topic
({marker f_substr}, {marker cepsdouble}, {marker set_type}, {marker r601}), and help shows it
from that line after "(from the entry for TOPIC; help PAGE shows the whole page)", the name
asked for in the entry (a marker inside a paragraph opens it at the paragraph's first line). A
bare function name that is also a command's word shows the command's page after a line pointing
to the function. Each command-with-subcommand form the pages' syntax lines show (help label
define) opens the page that shows it, at its entry where the page has one, else at its top.
Until the page of return codes has entries (markers rN) its codes are passed over. Prints
"N passed, N failed"."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402
import topics  # noqa: E402


def system_names():
    """The names the expression language itself gives a meaning to (_n, _N, _b, _pi ...), read
    from its compiler: its table of such names and the names it compares a word with."""
    with open(os.path.join(helplib.ROOT, "engine", "expr", "compile.cpp"), encoding="utf-8") as f:
        text = f.read()
    names = re.findall(r'\{"(_\w+)", op_\w+\}', text) + re.findall(r'\bname == "(_\w+)"', text)
    return list(dict.fromkeys(names))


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
    rows += [(w, w, w, None) for w in system_names()]
    rc = helplib.help_file("rc")
    if rc:
        text = "\n".join(helplib.read_lines(rc))
        rows += [(f"r({n})", f"r({n})", n, None) for n in re.findall(r"\{marker r(\d+)\}", text)]
    return rows


def entry_lines(lines):
    """The lines of the entry a page opens at: its first and the rest of its paragraph, up to a
    blank line, or in a table those indented deeper than the row's first."""
    def indent(line):
        return len(line) - len(line.lstrip())

    if not lines:
        return []
    deeper = len(lines) > 1 and indent(lines[1]) > indent(lines[0])
    out = [lines[0]]
    for line in lines[1:]:
        if not line.strip() or (deeper and indent(line) <= indent(lines[0])):
            break
        out.append(line)
    return out


def form_cases():
    """{form: pages}: each command-with-subcommand form that the syntax lines of the pages show
    (helplib.syntax_forms), with the pages that show it."""
    found = {}
    for path in helplib.help_files():
        for form in helplib.syntax_forms(path):
            found.setdefault(form, []).append(path)
    return found


def form_faults(nexum):
    """help FORM opens a page that shows the form: at the form's entry where the page has one
    (a marker named as help converts the form, {marker label_define}), else at its top (its
    title line first). A form with a page of its own opens that page."""
    faults, wanted = [], []
    cases = form_cases()
    for form, paths in sorted(cases.items()):
        name = helplib.topic_name(form)
        page = helplib.help_file(form)
        if not page:
            faults.append(f"help {form}: not found (an alias line \"{name} {topics.page_name(paths[0])}\" in "
                          f"{name[0]}help_alias.maint?)")
        elif page not in paths and topics.page_name(page) != name:
            faults.append(f"help {form}: opens {topics.page_name(page)}, whose syntax does not show it")
        else:
            text = "\n".join(helplib.read_lines(page))
            if topics.page_name(page) != name and "{marker " + name + "}" in text:
                first = f"(from the entry for {form}; help {topics.page_name(page)} shows the whole page)"
            else:
                _, names, desc = helplib.page_info(page)
                first = f"{names} -- {desc}"
            wanted.append((form, first))
    lines = []
    for i, (form, _) in enumerate(wanted):
        lines += [f"help {form}", f'display "@@form {i}"']
    out = subprocess.run([nexum, "-q"], input="\n".join(lines) + "\n", stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, timeout=600, cwd=helplib.ROOT).stdout
    parts = re.split(r"^@@form \d+$", out, flags=re.M)
    for (form, first), part in zip(wanted, parts + [""] * len(wanted)):
        shown = [l for l in part.split("\n") if l.strip() and not l.startswith(". ")]
        head = shown[0] if shown else ""
        # The note and a long title go on over further lines.
        while len(shown) > 1 and len(head) < len(first) and first.startswith(head):
            more = shown.pop(1)
            head += more[2:] if more.startswith("> ") else " " + more.strip()
        if head != first:
            faults.append(f"help {form}: begins {head!r}, not {first!r}")
    return len(cases), faults


def main(argv):
    helplib.own_home()
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 2:
        print(__doc__)
        return 2
    tool, nexum = (os.path.abspath(a) for a in args)
    wanted = []
    faults = [f"help {w}: not found (the expression language's own name)" for w in system_names()
              if not helplib.help_file(w)]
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
        elif not any(name.lower() in l.lower() for l in entry_lines(shown[1:])):
            faults.append(f"help {typed}: the entry's lines do not show {name}: {entry_lines(shown[1:])}")
    forms, more = form_faults(nexum)
    return helplib.report(len(wanted) + forms - len(faults), faults + more)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
