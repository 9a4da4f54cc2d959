#!/usr/bin/env python3
"""search finds a return code's entry by each message the program prints with it, as a user
copies it: msgsearch.py <nexum>

The messages are those messages.py gathers from the sources, each with a name of the user's own
put where the program puts one (a variable, an option, a file); each of those the keyword index
keys (scripts/help_index.py: a message of a name and a single word is too short to tell apart)
is searched for, and the search must list the code's record "(help r(N))". Commas are left out,
as they would start search's options, and so are the characters the command line would take as
macros or quotes (` $ "). Prints "N passed, N failed"."""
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
    faults = [f"search {text}: does not list r({code})" for k, (code, text) in enumerate(cases)
              if f"(help r({code}))" not in shown.get(k, "")]
    return helplib.report(len(cases) - len(faults), faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
