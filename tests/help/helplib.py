"""What the help tests and scripts share: topic names as `help` converts them, the search for a
help file along the shipped ado path (alias files and redirections included), the parts of a
help file (its keywords, its title line, its example blocks), the example data, the files a
page's examples use (the plug-in of its C file), a session typed into nexum with those data
(and the return code of its last line), and the tests' closing report; and a home of their own
for the programs a test starts."""
import atexit
import os
import re
import shutil
import subprocess
import tempfile
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SYSDIR = os.path.join(ROOT, "system")
BASE = os.path.join(SYSDIR, "ado", "base")


def own_home():
    """From here on the programs the test starts (nexum, its tools) get a home and configuration
    folders of their own, removed when the test ends: none reads or writes the user's."""
    home = tempfile.mkdtemp(prefix="nxhelp-home-")
    atexit.register(shutil.rmtree, home, True)
    os.environ.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
                      XDG_CACHE_HOME=os.path.join(home, "cache"))


def topic_name(text, size=99):
    """The file name `help` makes of a topic: blanks and colons to one underscore, letters
    lowered, other characters dropped, "()" at the end making a function's name."""
    text = text.strip()[: size - 1]
    out = []
    func = False
    i = 0
    while i < len(text):
        c = text[i]
        if c in " :":
            while i < len(text) and text[i] in " :":
                i += 1
            out.append("_")
            continue
        if text[i:] == "()":
            func = True
            break
        if c.isascii() and (c.isdigit() or c.islower() or c == "_"):
            out.append(c)
        elif c.isascii() and c.isupper():
            out.append(c.lower())
        i += 1
    name = "".join(out)
    if func:
        name = "mf_" + name[5:] if name.startswith("lumo_") else "f_" + name
    return name


def along_path(filename):
    """The first file of that name along the shipped ado path: the base folder, then its
    subfolder named by the file's first character."""
    for d in (BASE, os.path.join(BASE, filename[:1])):
        p = os.path.join(d, filename)
        if os.path.isfile(p):
            return p
    return None


def alias_of(name):
    """The target that the alias file of the name's first character gives it, or None."""
    if not name:
        return None
    p = along_path(name[0] + "help_alias.maint")
    if not p:
        return None
    with open(p, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith(name) and len(line) > len(name) and line[len(name)] in " \t":
                return topic_name(line[len(name):])
    return None


def help_file(topic):
    """The help file `help topic` shows, or None: aliases and up to three redirections, as the
    command follows them."""
    if topic.startswith("r("):
        m = re.match(r"r\(\s*([^ )]{1,11})", topic)
        if m:
            topic = m.group(1)
    for _ in range(4):
        name = topic_name(topic) or "help"
        name = alias_of(name) or name
        path = along_path(name + ".nxhlp") or along_path(name + ".hlp")
        if not path:
            return None
        with open(path, "rb") as f:
            head = f.read(80)
        if not head.startswith(b".h "):
            return path
        topic = re.split(rb"[\r\n]", head[3:])[0][:36].decode("latin-1")
    return None


def help_files():
    """Every shipped VEML help file, by path (redirections left out)."""
    found = []
    for d, _, files in os.walk(BASE):
        for f in files:
            path = os.path.join(d, f)
            if f.endswith(".nxhlp") and not is_redirection(path):
                found.append(path)
    return sorted(found)


def pages():
    """Every shipped page by its topic name: {name: path}."""
    return {os.path.basename(p)[: -len(".nxhlp")]: p for p in help_files()}


def is_redirection(path):
    """A help file that only names the topic to show instead."""
    with open(path, "rb") as f:
        return f.read(3) == b".h "


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")


KEYWORDS = re.compile(r"^\{\* keywords (.*)\}\{\.\.\.\}$")
TITLE = re.compile(r"^\{title:(.+?) -- (.+)\}$")
BLOCK = re.compile(r"^\{\* example( output)?\}\{\.\.\.\}$")


def page_info(path):
    """(keywords, names, description) of a help file: its keywords comment and its title line
    "{title:NAMES -- description}". Missing parts are None."""
    keywords = names = desc = None
    for line in read_lines(path)[:12]:
        m = KEYWORDS.match(line)
        if m:
            keywords = m.group(1).split()
        m = TITLE.match(line)
        if m and names is None:
            names, desc = m.group(1), m.group(2)
    return keywords, names, desc


SYNTAX_TOKEN = re.compile(r"\{cmdab:([^:{}]+):([^{}]*)\}|\{cmd:([^{}]*)\}|\{c -\(\}|\{c \)-\}|\[|\]|\||"
                          r"\{[^{}]*(?:\{[^{}]*\}[^{}]*)*\}|[^\s\[\]|{]+")
COMMAND_WORDS = re.compile(r"[a-z_][a-z0-9_]*(?: [a-z_][a-z0-9_]*)*$")


def syntax_forms(path):
    """The forms of a command with its subcommand that the syntax lines of a page show (each
    line after a {p 8 ...} of its Syntax part), in full: a command written with its subcommand
    ({cmd:file open}, {cmdab:net ins:tall}, {cmd:net set ado}), or a command word followed by
    a subcommand word, also one in brackets or braces and each of a choice
    ({cmd:log} {cmd:off} | {cmd:on} | {cmdab:c:lose}; {cmdab:mat:rix} [{cmdab:def:ine}])."""
    def literal(m):
        if m.group(1) is not None:
            return (m.group(1) + m.group(2)).strip()
        if m.group(3) is not None:
            return m.group(3).strip()
        return None

    def forms_of(line):
        tokens = list(SYNTAX_TOKEN.finditer(line))
        head = literal(tokens[0]) if tokens else None
        if not head or not COMMAND_WORDS.match(head):
            return []
        if " " in head:
            return [head]
        out, depth, choice = [], 0, True
        for t in tokens[1:]:
            text, word = t.group(0), literal(t)
            if text in ("[", "{c -(}"):
                depth += 1
            elif text in ("]", "{c )-}"):
                depth -= 1
                if depth < 0:
                    break
            elif text == "|":
                choice = True
            elif word and choice and COMMAND_WORDS.match(word):
                out.append(head + " " + word)
                choice = False
            else:
                break
        return out

    lines = read_lines(path)
    forms, in_syntax = [], False
    for i, line in enumerate(lines):
        if line.startswith("{title:"):
            in_syntax = line == "{title:Syntax}"
        elif in_syntax and i and lines[i - 1].startswith("{p 8 "):
            forms += [f for f in forms_of(line) if f not in forms]
    return forms


class Block:
    """One example block: the lines shown between {asis} and {veml}, and whether the output
    shown is compared."""

    def __init__(self, path, line, compared, lines):
        self.path, self.line, self.compared, self.lines = path, line, compared, lines


def example_blocks(path):
    """The example blocks of a help file, and the faults of their markup as messages."""
    lines = read_lines(path)
    blocks, faults = [], []
    i = 0
    while i < len(lines):
        m = BLOCK.match(lines[i])
        if not m:
            if lines[i].startswith("{* example"):
                faults.append(f"{path}:{i + 1}: not an example marker: {lines[i]}")
            i += 1
            continue
        start = i + 1
        if start >= len(lines) or lines[start] != "{asis}":
            faults.append(f"{path}:{i + 1}: the example marker is not followed by {{asis}}")
            i += 1
            continue
        j = start + 1
        while j < len(lines) and lines[j] != "{veml}":
            j += 1
        if j >= len(lines):
            faults.append(f"{path}:{i + 1}: the example block has no closing {{veml}}")
            break
        blocks.append(Block(path, i + 1, bool(m.group(1)), lines[start + 1 : j]))
        i = j + 1
    return blocks, faults


NUMBERED = re.compile(r"^ *(\d+)\. (.*)$")


def opens(cmd):
    """What a command line opens that goes on over the next lines: "brace" for a block ending
    in "{", "end" for a program definition or an input list, None otherwise."""
    text = cmd.strip()
    if text.endswith("{"):
        return "brace"
    words = text.split()
    if not words:
        return None
    w = words[0]
    if "program".startswith(w) and len(w) >= 2:
        rest = words[1:]
        if rest and ("define".startswith(rest[0]) and len(rest[0]) >= 1):
            rest = rest[1:]
        if rest and rest[0] not in ("drop", "dir", "list") and not rest[0].startswith(("drop", "list")):
            return "end"
        return None
    if "input".startswith(w) and len(w) >= 3:
        return "end"
    return None


def commands_of(lines):
    """The lines to type that a transcript shows: ". " and ": " lines, and after a line that
    opens a loop, program or input list the numbered lines that continue it."""
    typed = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith(". ") or line.startswith(": "):
            cmd = line[2:]
            i += 1
            # A long line is echoed over several, each further piece after "> ".
            while i < len(lines) and lines[i].startswith("> "):
                cmd += lines[i][2:]
                i += 1
            typed.append(cmd)
            kind = opens(cmd) if line.startswith(". ") else None
            if not kind:
                continue
            depth = 1
            expect = None
            while i < len(lines):
                m = NUMBERED.match(lines[i])
                if not m or (expect is not None and int(m.group(1)) != expect):
                    if expect is None and kind == "end" and not lines[i].startswith((". ", ": ")):
                        i += 1       # input shows its header before the numbered lines
                        continue
                    break
                expect = int(m.group(1)) + 1
                body = m.group(2)
                typed.append(body)
                i += 1
                stripped = body.strip()
                if kind == "brace":
                    if stripped.endswith("{"):
                        depth += 1
                    elif stripped.startswith("}"):
                        depth -= 1
                    if depth == 0:
                        break
                elif stripped == "end":
                    break
            continue
        i += 1
    return typed


DOFILE = "{* do-file}{...}"
DIALOGFILE = "{* dialog-file}{...}"


def dofile_blocks(path, marker=DOFILE):
    """The do-file blocks of a help file, marked {* do-file}{...} (or the dialog files, marked
    {* dialog-file}{...}): each a list of its lines as a user copies them into the file."""
    lines = read_lines(path)
    blocks = []
    for i, line in enumerate(lines):
        if line == marker and i + 1 < len(lines) and lines[i + 1] == "{asis}" and "{veml}" in lines[i + 2 :]:
            blocks.append(lines[i + 2 : lines.index("{veml}", i + 2)])
    return blocks


def example_data():
    """The lines of a do-file that make the example data: the block of the topic dta_contents
    marked {* do-file}{...}, lines as a user copies them."""
    path = help_file("dta_contents")
    blocks = dofile_blocks(path) if path else []
    if not blocks:
        raise SystemExit("the topic dta_contents has no do-file block that makes the example data")
    return blocks[0]


_built = {}
_building = threading.Lock()


def page_files(path):
    """The files besides the example data that a page's examples use, built once a run: the
    plug-in of its C file ({* c-file}{...}) made by its build line ({* build-line}{...}) against
    the header of these sources, as a reader makes it. A build that fails stops the test."""
    with _building:
        if path not in _built:
            _built[path] = _build_plugin(path)
        return _built[path]


def _build_plugin(path):
    c = dofile_blocks(path, "{* c-file}{...}")
    build = dofile_blocks(path, "{* build-line}{...}")
    if not c or not build:
        return []
    words = build[0][0].split()
    source = next((w for w in words if w.endswith(".c")), None)
    if source is None or "-o" not in words[:-1]:
        raise SystemExit(f"{path}: the build line names no C file and no -o output: {build[0][0]}")
    work = tempfile.mkdtemp(prefix="nxhelp-build-")
    atexit.register(shutil.rmtree, work, True)
    with open(os.path.join(work, source), "w") as f:
        f.write("\n".join(c[0]) + "\n")
    r = subprocess.run(words + ["-I", os.path.join(ROOT, "engine", "interp")], cwd=work, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    built = os.path.join(work, words[words.index("-o") + 1])
    if r.returncode != 0 or not os.path.isfile(built):
        raise SystemExit(f"{path}: its build line failed:\n{r.stdout}")
    return [built]


def table_rows(path):
    """The rows of one of the tests' tables: (line number, fields split at tabs), blank lines
    and lines beginning with # left out."""
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.strip() and not line.startswith("#"):
                yield n, line.split("\t")


def session(nexum, data, lines, timeout=120, files=()):
    """The output of typing the lines into nexum in a fresh folder with the example data in
    memory (the session's first line runs them) and the files given copied into it, or None
    when it does not end in time."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "exdata.do"), "w") as f:
            f.write("\n".join(data) + "\n")
        for f in files:
            shutil.copy(f, work)
        env = dict(os.environ, NEXUMTMP=work, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_DATA_HOME=os.path.join(work, "data"))
        text = "run exdata.do\n" + "".join(line + "\n" for line in lines)
        try:
            out = subprocess.run([nexum, "-q"], input=text.encode(), cwd=work, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            return None
    return out.decode("utf-8", "replace")


RC_MARK = "@@rc "


def last_code(nexum, data, lines, files=()):
    """Types the lines as session() does, the last under capture noisily: (its return code as
    text, what it showed, None), or (None, None, why) when a line before it failed or the
    session did not get that far."""
    *setup, last = lines
    out = session(nexum, data, setup + [f"capture noisily {last}", f'display "{RC_MARK}" _rc'], files=files)
    if out is None:
        return None, None, "did not end within two minutes"
    head, _, tail = out.partition("\n" + RC_MARK)
    if not tail:
        return None, None, "the session ended before its last line:\n" + out
    before, _, shown = head.rpartition("\n. capture noisily ")
    failed = re.findall(r"^r\((\d+)\);$", before, re.M)
    if failed:
        return None, None, f"a line before the last failed with r({failed[0]}):\n" + before
    return tail.split()[0], shown, None


def program_and_pages(argv, usage):
    """The nexum program and the pages a test is asked to run ({} for all) from its command
    line, or None after printing the usage when no program is named."""
    args = [a for a in argv[1:] if not a.startswith("--")]
    if not args:
        print(usage)
        return None
    return os.path.abspath(args[0]), set(args[1:])


def report(passed, faults):
    """Prints each fault and the counts; the exit status."""
    for f in faults:
        print("FAIL:", f)
    print(f"{passed} passed, {len(faults)} failed")
    return 1 if faults else 0
