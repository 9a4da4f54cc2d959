#!/usr/bin/env python3
"""Writes the keyword index that `search` reads, system/ado/base/n/nexum1.key, from the help
files: one record for each, with the names and description of its title line and the words of
its keywords line (doc/help-files.md), after one record for each return code of the page rc
(the code's entry, found by r(N), by N and by the words of its message, and with a .m line for
each message the program prints with it, tests/help/messages.py). With --check, writes nothing and fails when the
committed index is not what the help files give (prints "1 passed, 0 failed" or the fault)."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "help"))
import helplib  # noqa: E402
import messages  # noqa: E402

INDEX = os.path.join(helplib.BASE, "n", "nexum1.key")


def wrapped(words, width=70, most=20):
    """The words in lines of at most width characters and of at most most words (search reads
    no more than 20 words of a line)."""
    lines, cur = [], []
    for w in words:
        if cur and (len(" ".join(cur)) + 1 + len(w) > width or len(cur) == most):
            lines.append(" ".join(cur))
            cur = []
        cur.append(w)
    if cur:
        lines.append(" ".join(cur))
    return lines


STOP = {"of", "to", "on", "into", "for", "with"}


# Long message words are often typed shortened: they are keyed with search's abbreviation mark
# (a hyphen: the key matches the word typed whole or cut to at least the letters before it).
LONG_WORD, KEPT_LETTERS = 13, 7


def shortened(word):
    if len(word) < LONG_WORD or not word.isalpha():
        return word
    return word[:KEPT_LETTERS] + "-" + word[KEPT_LETTERS:]


def message_words(message):
    """The words of a message as search takes them from what a user types: lower case, hyphens
    as blanks, the characters ( ) { } [ ] / + ' left out (r(N) kept whole), "of", "to" and the
    like dropped; each also without the comma or semicolon it ends with and without any
    punctuation at its ends ("e.g.," "e.g." "e.g"), so that a copied message, one whose commas
    were left out and the same words typed bare all find it."""
    out = []
    for w in message.lower().replace("-", " ").split():
        if not (w.startswith("r(") and w.endswith(")") and len(w) >= 3):
            w = re.sub(r"[(){}\[\]/+']", "", w)
        for form in (w, w.rstrip(",;:"), w.strip('.,;:!?"`')):
            form = shortened(form)
            if form and form not in STOP and form not in out:
                out.append(form)
    return out


def message_key(words):
    """A message's .m line: its words as search takes them (lower case, hyphens as blanks, the
    characters ( ) { } [ ] / + ' left out, "of", "to" and the like dropped), "#" for each word
    that holds a name of the user's own; None for one too short to tell apart (a name and a
    single word, or no word at all)."""
    out = []
    for w in words:
        if w == "#":
            out.append(w)
            continue
        for part in w.lower().replace("-", " ").split():
            if not (part.startswith("r(") and part.endswith(")") and len(part) >= 3):
                part = re.sub(r"[(){}\[\]/+']", "", part)
            # punctuation alone (a colon, "...") is no word a search compares
            if part.strip('.,;:!?"`') and part not in STOP:
                out.append(part)
    fixed = [w for w in out if w != "#"]
    if not fixed or ("#" in out and len(fixed) < 2) or len(out) > 20:
        return None
    line = " ".join(out)
    return line if len(line) <= 380 else None


def message_keys(code):
    """The .m lines of a code: one for each message the program prints with it."""
    out = []
    for words in MESSAGES.get(int(code), []):
        line = message_key(words)
        if line and line not in out:
            out.append(line)
    return out


MESSAGES = messages.messages()


ENTRY = re.compile(r"^\{phang\}(.*)\{p_end\}$")
MARKUP = re.compile(r"\{(?:res|it|cmd|hi|help [^:{}]*):([^{}]*)\}|\{(?:help|helpb) ([^:{}]*)\}|\{space \d+\}|\{c -\(\}|\{c \)-\}")


def plain(text):
    """VEML text without its markup: the text of {res:...}, {it:...}, a link's text, the
    braces that {c -(} and {c )-} stand for, a blank for {space #}."""
    def shown(m):
        if m.group(1) is not None:
            return m.group(1)
        if m.group(2) is not None:
            return m.group(2)
        return {"{c -(}": "{", "{c )-}": "}"}.get(m.group(0), " ")
    return MARKUP.sub(shown, text)


def cut(text, width=58):
    """The text cut at a word to at most width characters, so that a listed record keeps to
    one line of 80 columns."""
    return text if len(text) <= width else text[: width - 4].rsplit(" ", 1)[0] + " ..."


def first_sentence(lines):
    """The first sentence of an entry's text."""
    text = " ".join(plain(" ".join(lines)).split())
    end = text.find(". ")
    return text if end < 0 else text[: end + 1]


def code_records():
    """One record per return code of the page rc, found by r(N), N and the words of its
    message. The title is the message of the line its entry begins with (the line after the
    markers); for a code without a message, the first sentence of its text."""
    lines = helplib.read_lines(helplib.help_file("rc"))
    out, codes = [], []
    for i, line in enumerate(lines):
        m = re.match(r"^\{marker r(\d+)\}\{\.\.\.\}$", line)
        if m:
            codes.append(m.group(1))
            continue
        m = ENTRY.match(line)
        if m and codes:
            # The entry's line is "CODE[, CODE ...]  message"; the title is the message.
            head = re.sub(r"^(\{res:\d+\}(, )?)+", "", m.group(1)).strip()
            head = re.sub(r"^\{space \d+\}", "", head)
            words = []
            if head.startswith("{it:") or not head:
                body = []
                for more in lines[i + 2 :]:
                    if more == "{p_end}":
                        break
                    body.append(more)
                title = first_sentence(body)
            else:
                title = plain(head).strip()
                words = message_words(title)
            title = cut(title)
            for c in codes:
                keys = [f"r({c})", c] + [w for w in words if w not in (f"r({c})", c)]
                out.append("\n".join([f".e [help] r({c})", f".t {title}", f".o r({c})", ".c manual"] +
                                      [".k " + line for line in wrapped(keys)] +
                                      [".m " + line for line in message_keys(c)]))
        codes = []
    return out


def records():
    # The page of the return codes comes before their entries: a search that lists both (search
    # error) shows the page that explains them all first among those of the same relevance.
    pages, first = [], []
    for path in helplib.help_files():
        keywords, names, desc = helplib.page_info(path)
        if names is None:
            continue
        topic = os.path.basename(path)[:-6]
        words = [w.lower() for w in names.replace(",", " ").replace("/", " ").split()]
        for w in keywords or []:
            if w.lower() not in words:
                words.append(w.lower())
        rec = [f".e [help] {names}"[:80], f".t {desc}"[:80], f".o {topic}", ".c manual"]
        rec += [".k " + line for line in wrapped(words)]
        (first if topic == "rc" else pages).append("\n".join(rec))
    out = first + code_records() + pages
    return "\n\n".join(out) + "\n"


def main(argv):
    text = records()
    if "--check" in argv:
        try:
            with open(INDEX, encoding="utf-8") as f:
                old = f.read()
        except FileNotFoundError:
            old = None
        if old != text:
            print("FAIL: system/ado/base/n/nexum1.key is not the index of the help files: "
                  "run python3 scripts/help_index.py")
            print("0 passed, 1 failed")
            return 1
        print("1 passed, 0 failed")
        return 0
    with open(INDEX, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
