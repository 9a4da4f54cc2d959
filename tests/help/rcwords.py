#!/usr/bin/env python3
"""search finds a return code's entry by the words of its message: rcwords.py <nexum>

The codes are those of the message tables (rccodes.TABLES: the messages of error(), its cases,
and Lumo's run-time messages); each one's message is what the program prints for it, the first
line of `error N` (Lumo's codes: the message after the code of `lumo: _error(N)`). Searching
for that text, as a user copies it, must list the code's record "(help r(N))" (for a message
the program prints for several codes, one of theirs). Commas are left out, as they would start
search's options, and so are the characters the command line would take as macros or quotes
(` $ "). A code the program prints no message for is passed over. Prints "N passed, N failed"."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402
import rccodes  # noqa: E402

LUMO_TABLE = "lumo/runtime/errors.cpp"
MARK = "@@code"


def run(nexum, lines):
    """The output of typing the lines into nexum, cut at each "@@code N" line: {N: text}."""
    out = subprocess.run([nexum, "-q"], input="\n".join(lines) + "\n", stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True, timeout=600, cwd=helplib.ROOT).stdout
    parts = {}
    for piece in re.split(rf"^{MARK} (?=\d+$)", out, flags=re.M)[1:]:
        code, _, text = piece.partition("\n")
        parts[int(code)] = text
    return parts


def messages(nexum):
    """{code: message} of every code of the tables that the program prints a message for."""
    lumo = {code for code, f, _ in rccodes.table_codes() if f == LUMO_TABLE}
    codes = sorted({code for code, _, _ in rccodes.table_codes() if code >= 2})
    lines = []
    for c in codes:
        lines += [f"capture noisily lumo: _error({c})" if c in lumo and c >= 3000 else f"capture noisily error {c}",
                  f'display "{MARK} {c}"']
    found = {}
    # Each code's output comes before its mark: the text after the mark of the code before it.
    shown = run(nexum, [f'display "{MARK} 0"'] + lines)
    previous = 0
    for c in codes:
        text = shown.get(previous, "")
        previous = c
        first = next((l.strip() for l in text.split("\n") if l.strip() and not l.startswith(". ")), "")
        first = re.sub(r"^<istmt>:\s+\d+\s+", "", first)
        if first:
            found[c] = first
    return found


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__)
        return 2
    nexum = os.path.abspath(args[0])
    helplib.own_home()
    msgs = messages(nexum)
    typed = {c: re.sub(r'[,`$"]', " ", m) for c, m in msgs.items()}
    lines = []
    for c, t in typed.items():
        lines += [f'display "{MARK} {c}"', f"search {t}"]
    lines.append(f'display "{MARK} 0"')
    shown = run(nexum, lines)
    # A message the program prints for several codes (error 100 prints 198's "invalid syntax")
    # must list one of them.
    sharing = {}
    for c, m in msgs.items():
        sharing.setdefault(m, []).append(c)
    faults = [f"search {typed[c]}: does not list r({c}) ({msgs[c]!r})" for c in typed
              if not any(f"(help r({o}))" in shown.get(c, "") for o in sharing[msgs[c]])]
    return helplib.report(len(typed) - len(faults), faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
