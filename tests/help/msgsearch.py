#!/usr/bin/env python3
"""search finds a return code's entry by each message the program prints with it, as a user
copies it: msgsearch.py <nexum>

The messages are those messages.py gathers from the sources, each with a name of the user's own
put where the program puts one (a variable, an option, a file); each of those the keyword index
keys (scripts/help_index.py: a message of a name and a single word is too short to tell apart)
is searched for, and the search must list the code's record "(help r(N))". Then the messages
the program prints: each row of returncodes.txt and of msgsearch.txt is typed, and each line of
the last paragraph its last line shows (the message, which may come in several lines) is
searched for as printed. Commas are left out, as they would start search's options, and so are
the characters the command line would take as macros or quotes (` $ "). Prints "N passed, N
failed"."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "scripts"))
import helplib  # noqa: E402
import messages  # noqa: E402
import help_index  # noqa: E402

MARK = "@@search"
# The names put into the messages' holes, one after another: what users name their things.
NAMES = ["mgp", "plant.dta", "percent", "sumarize", "weight2"]


def typed(words):
    """The message as a user copies it, each hole a name, without what the command line takes."""
    out, k = [], 0
    for w in words:
        if w == "#":
            out.append(NAMES[k % len(NAMES)])
            k += 1
        else:
            out.append(w)
    return re.sub(r'[,`$"]', " ", " ".join(out)).strip()


def provoked(nexum):
    """(code, the line printed, the row) of each message the rows of the tables make the program
    print: each line the last command shows that holds the row's text; the line None, with why
    in place of the row, for a row that did not end with its code."""
    import concurrent.futures
    import returncodes
    rows, _ = returncodes.read_table()
    pages = helplib.pages()
    todo = [(r.code, r.lines, r.message, f"returncodes.txt:{r.n}", helplib.page_files(pages[r.page]))
            for r in rows if r.lines and r.message and r.code.isdigit() and r.code != "0" and r.page in pages]
    for n, parts in helplib.table_rows(os.path.join(os.path.dirname(os.path.abspath(__file__)), "msgsearch.txt")):
        todo.append((parts[0], parts[1].split(" ; "), parts[2], f"msgsearch.txt:{n}", []))
    data = helplib.example_data()
    out = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for (code, _, text, where, _), (got, shown, why) in zip(todo, pool.map(lambda t: helplib.last_code(nexum, data, t[1], t[4]), todo)):
            if why or got != code:
                out.append((code, None, f"{where}: ended with {got}, not {code}: {why or shown}"))
                continue
            lines = [l.strip() for l in shown.split("\n")[1:] if text in l and not l.startswith(". ")]
            if not lines:
                out.append((code, None, f"{where}: no line holds \"{text}\": {shown}"))
            for line in lines:
                out.append((code, line, where))
    return out


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__)
        return 2
    nexum = os.path.abspath(args[0])
    helplib.own_home()
    keyed = set(re.findall(r"^\.o r\((\d+)\)$", open(help_index.INDEX, encoding="utf-8").read(), re.M))
    cases = []
    for code, lst in sorted(messages.messages().items()):
        if str(code) not in keyed:
            continue
        for words in lst:
            if help_index.message_key(words):
                cases.append((code, typed(words)))
    printed = provoked(nexum)
    faults = [why for _, line, why in printed if line is None]
    for code, line, where in printed:
        if line is None or code not in keyed:
            continue
        text = re.sub(r'[,`$"]', " ", line).strip()
        # a line of one word, or a name and one word, is too short to tell apart
        if len([w for w in text.split() if help_index.message_words(w)]) < 2:
            continue
        cases.append((int(code), text))
    lines = []
    for k, (code, text) in enumerate(cases):
        lines += [f'display "{MARK} {k}"', f"search {text}"]
    lines.append(f'display "{MARK} end"')
    out = subprocess.run([nexum, "-q"], input="\n".join(lines) + "\n", stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, timeout=600, cwd=helplib.ROOT).stdout
    shown = {}
    for piece in re.split(rf"^{MARK} (?=\d+$)", out, flags=re.M)[1:]:
        k, _, text = piece.partition("\n")
        shown[int(k)] = text
    gaps = [(int(p[0]), p[1]) for _, p in helplib.table_rows(os.path.join(os.path.dirname(os.path.abspath(__file__)), "msgsearch_gaps.txt"))]
    known = 0
    for k, (code, text) in enumerate(cases):
        found = f"(help r({code}))" in shown.get(k, "")
        gap = any(code == c and t in text for c, t in gaps)
        if gap and found:
            faults.append(f"search {text}: lists r({code}) now: take it out of msgsearch_gaps.txt")
        elif gap:
            known += 1
        elif not found:
            faults.append(f"search {text}: does not list r({code})")
    if known:
        print(f"{known} printed messages not yet keyed (msgsearch_gaps.txt)")
    return helplib.report(len(cases) - len(faults) - known, faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
