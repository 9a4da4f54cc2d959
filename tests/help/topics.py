#!/usr/bin/env python3
"""Every word a user can ask help for has a help topic: topics.py <helpwords> <nexum> <vmlrender> [--write-todo]

The words come from the built program's own tables (tools/helpwords): the built-in command
words, the settings of `set` (topic "set WORD"), the expression functions (topic "NAME()"),
the Lumo built-in functions (topic "lumo NAME()"); beside them the shipped ado-files, the commands of the shipped menus and the
topics the windowed programs' Help menus and Viewer buttons open. A word passes when `help`
finds a file for its topic (aliases and redirections followed), or while it is listed in
doc/help-todo.md, the list of pages still to write. Listing a word whose page exists, or a
word that is no longer built, fails too, so the list shrinks as pages land. An internal
command named in tests/help/internal.txt must lead by its alias to the family page that names
it. Every abbreviation a command word takes, every c() name (to the creturn page, which names
it) and every setting's own word answer `help` too. Also checked: every help file starts with
the mode line, every link of every page as the program renders it (the syntax shorthands such
as {varlist} included) and every page the program's creturn list and query link to exists (or
is listed), each page has a title line and keywords, no directive of a page is left unrendered
(a brace in the text it shows), the contents page links every command word that is not
internal, the page doc/help-files.md shows as its model is the shipped file, and the searches
of tests/help/searches.txt list the topics they name.

With --write-todo, doc/help-todo.md is written anew from what is missing, grouped by the folder
that owns each command (named through `nm` of the helpwords program).
Prints "N passed, N failed" and exits 1 on a failure."""
import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helplib  # noqa: E402

ROOT = helplib.ROOT
TODO = os.path.join(ROOT, "doc", "help-todo.md")
INTERNAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "internal.txt")
TODO_LINE = re.compile(r"^- (command|setting|function|lumo|ado|menu|topic) `([^`]+)`")

# The folders in the order of the system's subsystems, with their numbers.
AREAS = [
    (1, "engine/interp", "Command interpreter"), (1, "console", "Command interpreter: the console"),
    (2, "engine/output", "Output, help and search"), (3, "engine/parse", "Command-line parsing"),
    (4, "engine/data", "Dataset and data management"), (5, "engine/expr", "Expressions"),
    (6, "engine/numerics", "Numerical functions"), (7, "engine/files", "Data files and foreign formats"),
    (8, "engine/matrix", "Matrices and scalars"), (9, "engine/estimation", "Stored results and estimation"),
    (10, "stats/tables", "Descriptive statistics and tables"), (11, "stats/linear", "Linear models"),
    (12, "stats/ml", "Maximum-likelihood estimators"), (13, "stats/anova", "Analysis of variance"),
    (14, "stats/survival_panel", "Survival, panel and time series"),
    (15, "stats/multivariate", "Multivariate analysis"), (16, "lumo/compiler", "Lumo: command mode"),
    (17, "lumo/runtime", "Lumo: run-time"), (18, "lumo/builtins_core", "Lumo: core functions"),
    (18, "lumo/numlib", "Lumo: numerical functions"), (19, "lumo/builtins_data", "Lumo: data and linear algebra"),
    (20, "lumo/builtins_estimation", "Lumo: estimation functions"), (21, "graphics/classes", "Class system"),
    (22, "graphics/display_list", "Graphs, renderers and translators"), (23, "graphics/oldgraph", "Old graphics"),
    (24, "net", "Net client and updates"), (25, "dialogs", "Dialog-box language"),
    (25, "dialogs/controls", "Dialog-box language: controls"), (26, "gui", "Windowed programs"),
    (27, "graphics/editor", "Graph editor"), (18, "lumo", "Lumo functions (the built-in folders of lumo/)"),
]


def helpwords(tool):
    rows = [line.split("\t") for line in subprocess.run([tool], check=True, stdout=subprocess.PIPE,
                                                        text=True).stdout.splitlines()]
    commands = {r[1]: r for r in rows if r[0] == "command"}
    settings = {r[1]: r for r in rows if r[0] == "setting" and r[4] != "none"}
    lumo = sorted({r[1] for r in rows if r[0] == "lumo"})
    functions = sorted({r[1] for r in rows if r[0] == "function"})
    return commands, settings, lumo, functions


def cnames(tool):
    out = subprocess.run([tool], check=True, stdout=subprocess.PIPE, text=True).stdout
    return sorted({line.split("\t")[1] for line in out.splitlines() if line.startswith("cname\t")})


def menu_commands():
    """The command words of the shipped menu files' items."""
    words = set()
    for path in glob.glob(os.path.join(helplib.BASE, "*", "*.mnu")):
        for line in helplib.read_lines(path):
            m = re.match(r'^\s*"[^"]*"\s+"([^"]+)"', line)
            if m:
                words.add(m.group(1).split()[0])
    return words


def menu_topics():
    """The help topics the windowed programs' Help menus and Viewer buttons open."""
    topics = set()
    pats = [re.compile(r'"help ([a-z_0-9]+)"'), re.compile(r'\{\d+, "([a-z_0-9]+)", 12\}'),
            re.compile(r'donewtopic\([^,()]+, "([a-z_0-9]+)", 12\)')]
    for d in ("gui", "cocoa", "carbon"):
        for path in glob.glob(os.path.join(ROOT, d, "**", "*.cpp"), recursive=True):
            if path.endswith("_test.cpp"):
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for p in pats:
                topics.update(p.findall(text))
    return topics


def read_internal():
    """Internal command words and the family topic that says what each is for."""
    found = {}
    with open(INTERNAL, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                word, family = line.split()
                found[word] = family
    return found


def read_todo():
    found = {}
    if os.path.exists(TODO):
        for n, line in enumerate(helplib.read_lines(TODO), 1):
            m = TODO_LINE.match(line)
            if m:
                found[(m.group(1), m.group(2))] = n
    return found


def program_links(nexum):
    """The help topics that the program's own listings link to (creturn list, query)."""
    import tempfile
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, NEXUMTMP=work, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "c"),
                   XDG_DATA_HOME=os.path.join(work, "d"))
        subprocess.run([nexum, "-q"], input="log using links, veml\ncreturn list\nquery\nlog close\n",
                       text=True, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=120)
        with open(os.path.join(work, "links.veml"), encoding="utf-8", errors="replace") as f:
            return set(t.strip() for t in re.findall(r"\{helpb? ([^:}]+)", f.read()))


# The links of a rendered line: " @FROM-TO:KIND:TARGET" after its text, then its tags " #NAME"
# and the continuation mark " >".
LINK = re.compile(r" @\d+-\d+:(\d+):")
HELP_LINK = "12"


def rendered_links(vmlrender, path):
    """The targets of the help links of a page as the program renders it, shorthands such as
    {varlist} and {opth by(varlist)} expanded."""
    out = subprocess.run([vmlrender, "-a", path], stdout=subprocess.PIPE, text=True, errors="replace").stdout
    targets = []
    for line in out.splitlines():
        marks = list(LINK.finditer(line))
        for i, m in enumerate(marks):
            end = marks[i + 1].start() if i + 1 < len(marks) else len(line)
            target = re.sub(r"( #\S+)*( >)?$", "", line[m.end():end]).strip()
            if m.group(1) == HELP_LINK:
                targets.append(target.split("##")[0].split("|")[0].strip())
    return targets


# A row of two columns whose first column ends before all its names: "{synopt:{cmd:e(t0)}}, ...".
SPLIT_NAMES = re.compile(r"^\{synopt:\{(cmd|opt|res)[: ][^{}]*\}\}, ")
BRACE_CHARS = re.compile(r"\{c(?:har)? (-\(|\)-)\}")


def unrendered(vmlrender, path):
    """The lines of a page that still show a brace once rendered: a directive the reader could
    not take (one broken over two lines, a misspelt name) shows its text. Example blocks are as
    typed and braces drawn on purpose ({c -(}) are left out."""
    shown, asis = [], False
    for line in helplib.read_lines(path):
        if line == "{asis}":
            asis = True
        elif asis and line == "{veml}":
            asis = False
        elif not asis:
            shown.append(BRACE_CHARS.sub("#", line))
    out = subprocess.run([vmlrender], input="\n".join(shown) + "\n", stdout=subprocess.PIPE, text=True,
                         errors="replace").stdout
    return [line for line in out.splitlines() if "{" in line or "}" in line]


def wanted(tool, nexum, vmlrender):
    """Every (kind, word) that needs a topic, with the topic `help` is asked for."""
    commands, settings, lumo, functions = helpwords(tool)
    internal = read_internal()
    items = {}
    for w in commands:
        if w not in internal:
            items[("command", w)] = w
    for w in settings:
        items[("setting", w)] = "set " + w
    for w in functions:
        items[("function", w)] = w + "()"
    for w in lumo:
        items[("lumo", w)] = "lumo " + w + "()"
    for path in glob.glob(os.path.join(helplib.BASE, "*", "*.ado")):
        items[("ado", os.path.basename(path)[:-4])] = os.path.basename(path)[:-4]
    for w in sorted(menu_commands() - set(commands)):
        items[("menu", w)] = w
    for t in sorted(menu_topics() | {"contents", "advice", "whatsnew", "nexum", "graph7", "oldgraph"}):
        items[("topic", t)] = t
    for w, family in internal.items():
        items[("topic", family)] = family
    # Every page a shipped help page or the program's own listings link to, unless a word above
    # asks for it already.
    asked = {helplib.topic_name(t) for t in items.values()}
    targets = set(program_links(nexum))
    for path in helplib.help_files():
        targets.update(rendered_links(vmlrender, path))
    for target in sorted(targets):
        name = helplib.topic_name(target)
        if name and name not in asked:
            items.setdefault(("topic", name), target)
    return items, commands, internal


def owners(tool):
    """The folder that defines each command's handler, by `nm` of the helpwords program and of
    the engine's libraries."""
    build = os.path.dirname(os.path.abspath(tool))
    lib_folder = {}
    for cm in glob.glob(os.path.join(ROOT, "**", "CMakeLists.txt"), recursive=True):
        if "/build" in cm[len(ROOT):]:
            continue
        with open(cm) as f:
            m = re.search(r"nexum_library\((\w+)", f.read())
        if m:
            lib_folder["libnx_" + m.group(1) + ".a"] = os.path.relpath(os.path.dirname(cm), ROOT)
    defined = {}
    for lib in glob.glob(os.path.join(build, "**", "libnx_*.a"), recursive=True):
        folder = lib_folder.get(os.path.basename(lib))
        if not folder:
            continue
        out = subprocess.run(["nm", "-C", "--defined-only", lib], stdout=subprocess.PIPE, text=True,
                             stderr=subprocess.DEVNULL).stdout
        for line in out.splitlines():
            parts = line.split(" ", 2)
            if len(parts) == 3 and parts[1] in "TW":
                defined.setdefault(parts[2], folder)
    at = {}
    out = subprocess.run(["nm", "-C", "--defined-only", tool], stdout=subprocess.PIPE, text=True).stdout
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3:
            at.setdefault(int(parts[0], 16), parts[2])
    commands = helpwords(tool)[0]
    found = {}
    for w, row in commands.items():
        name = at.get(int(row[5], 16), "")
        m = re.match(r"int h0<&\((.*)\)>\(int\)$", name)
        target = m.group(1) if m else name
        found[w] = defined.get(target, "engine/interp")
    return found


def write_todo(tool, missing):
    owner = owners(tool)
    groups = {}
    order = {folder: (num, i) for i, (num, folder, _) in enumerate(AREAS)}
    titles = {folder: (num, title) for num, folder, title in AREAS}
    for kind, word in missing:
        if kind == "command":
            folder = owner.get(word, "engine/interp")
        elif kind == "setting":
            folder = "engine/interp"
        elif kind == "function":
            folder = "engine/expr"
        elif kind == "lumo":
            folder = "lumo"
        elif kind == "ado":
            folder = "engine/interp"
        else:
            folder = None
        groups.setdefault(folder, []).append((kind, word))
    out = ["# Help pages still to write", "",
           "Every word a user can ask help for and the topics the windows open, that have no help",
           "file yet, grouped by the folder that owns them (doc/help-files.md says how a page is",
           "written). Delete a line when its page lands: the test help/topics fails while a line",
           "names a word whose page exists. `python3 tests/help/topics.py build/helpwords",
           "--write-todo` writes the list anew from what is missing.", ""]
    for folder in sorted((f for f in groups if f), key=lambda f: order.get(f, (99, 99))):
        num, title = titles.get(folder, (0, folder))
        out.append(f"## {num} {title} ({folder})")
        out.append("")
        for kind, word in sorted(groups[folder], key=lambda kw: (kw[0] != "command", kw[0], kw[1].lower())):
            out.append(f"- {kind} `{word}`")
        out.append("")
    if None in groups:
        out.append("## Topics and menu items")
        out.append("")
        for kind, word in sorted(groups[None]):
            out.append(f"- {kind} `{word}`")
        out.append("")
    with open(TODO, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def file_faults(vmlrender):
    faults = []
    for path in helplib.help_files():
        rel = os.path.relpath(path, ROOT)
        lines = helplib.read_lines(path)
        if not lines or lines[0] != "{veml}":
            faults.append(f"{rel}: the first line is not {{veml}}")
        keywords, names, _ = helplib.page_info(path)
        if keywords is None:
            faults.append(f"{rel}: no keywords line {{* keywords ...}}{{...}} near the top")
        if names is None:
            faults.append(f"{rel}: no title line {{title:NAMES -- description}} near the top")
        for n, line in enumerate(lines, 1):
            if len(line.expandtabs(8)) > 245:
                faults.append(f"{rel}:{n}: longer than 245 characters, where help cuts a line")
        letter = os.path.basename(os.path.dirname(path))
        if letter != os.path.basename(path)[0]:
            faults.append(f"{rel}: not in the folder of its first letter")
        faults += helplib.example_blocks(path)[1]
        for line in unrendered(vmlrender, path):
            faults.append(f"{rel}: shows markup it could not render: {line.strip()}")
        for n, line in enumerate(lines, 1):
            if SPLIT_NAMES.match(line):
                faults.append(f"{rel}:{n}: a row's names run on into its description: {line[:60]}")
    return faults


# The version a new session runs under: of two command rows that take the same abbreviation,
# the one this version allows is the one typed.
SESSION_VERSION = 1010


def runs(rows, typed):
    """The command row that a typed word runs: the first of its letter's chain that takes it,
    one allowed in a new session before one that is not."""
    def allowed(r):
        return (int(r[3]) == 0 or SESSION_VERSION >= int(r[3])) and (int(r[4]) == 0 or SESSION_VERSION < int(r[4]))
    taking = [r for r in rows if r[1].startswith(typed) and len(typed) >= int(r[2])]
    return next((r for r in taking if allowed(r)), taking[0] if taking else None)


def page_name(path):
    return os.path.basename(path)[: -len(".nxhlp")]


def abbreviation_faults(commands, internal):
    """Each abbreviation a command takes finds the page of the command it runs."""
    rows = list(commands.values())
    faults = []
    for w, row in commands.items():
        want = helplib.help_file(internal.get(w, w))
        if not want or not helplib.topic_name(w):
            continue
        for n in range(max(int(row[2]), 1), len(w)):
            typed = w[:n]
            if runs(rows, typed) is not row:
                continue
            got = helplib.help_file(typed)
            if got != want:
                name = helplib.topic_name(typed)
                faults.append(f"help {typed} (the command {w}) does not find {page_name(want)}: add "
                              f"'{name} {page_name(want)}' to {name[0]}help_alias.maint")
    return faults


def internal_faults(internal):
    """An internal word leads by its alias to its family page, which names it."""
    faults = []
    for w, family in internal.items():
        page = helplib.help_file(family)
        if not helplib.topic_name(w) or not page:
            continue
        name = helplib.topic_name(w)
        if helplib.help_file(w) != page and not helplib.along_path(name + ".nxhlp"):
            faults.append(f"help {w}: does not lead to {family}: add '{name} {family}' to {name[0]}help_alias.maint")
        with open(page, encoding="utf-8") as f:
            if "{cmd:" + w + "}" not in f.read():
                faults.append(f"{os.path.relpath(page, ROOT)}: does not name {{cmd:{w}}}")
    return faults


def cname_faults(cnames):
    """help c(NAME) leads to the creturn page, which describes c(NAME)."""
    page = helplib.help_file("creturn")
    if not page:
        return []
    with open(page, encoding="utf-8") as f:
        text = f.read()
    faults = []
    for c in cnames:
        name = helplib.topic_name(f"c({c})")
        if helplib.help_file(f"c({c})") != page:
            faults.append(f"help c({c}): does not lead to creturn: add '{name} creturn' to {name[0]}help_alias.maint")
        if f"c({c})" not in text:
            faults.append(f"{os.path.relpath(page, ROOT)}: does not describe c({c})")
    return faults


def setting_faults(settings):
    """A setting's own word, without set, finds a page too."""
    return [f"help {w}: no page (the setting; add '{helplib.topic_name(w)} set' to its alias file)"
            for w in settings if not helplib.help_file(w)]


def contents_faults(commands, internal):
    path = helplib.help_file("contents")
    if not path:
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    linked = set(re.findall(r"\{helpb? ([^:}]+)", text))
    linked = {helplib.topic_name(t) for t in linked}
    faults = []
    for w in sorted(commands):
        if w in internal or not helplib.topic_name(w):
            continue
        if helplib.topic_name(w) not in linked:
            faults.append(f"the contents page has no link to the command {w}")
    return faults


def model_faults():
    guide = os.path.join(ROOT, "doc", "help-files.md")
    with open(guide, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"The model page, (system/ado/base/\S+\.nxhlp), whole:\n\n```\n(.*?)\n```", text, re.S)
    if not m:
        return ["doc/help-files.md shows no model page"]
    with open(os.path.join(ROOT, m.group(1)), encoding="utf-8") as f:
        shipped = f.read().rstrip("\n")
    if shipped != m.group(2):
        return [f"doc/help-files.md shows the model page otherwise than {m.group(1)} is"]
    return []


def search_faults(nexum):
    """The searches whose topic has a page but is not listed by them."""
    rows = []
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "searches.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                words, topic = line.rstrip("\n").split("\t")
                if helplib.help_file(topic):
                    rows.append((words, topic))
    if not rows:
        return []
    text = "".join(f"search {w}\n" for w, _ in rows)
    out = subprocess.run([nexum, "-q"], input=text, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, timeout=300, cwd=ROOT).stdout
    parts = re.split(r"^\. search .*$", out, flags=re.M)[1:]
    faults = []
    for (words, topic), part in zip(rows, parts + [""] * len(rows)):
        if f"(help {topic})" not in part:
            faults.append(f"search {words}: does not list the help of {topic}")
    return faults


def main(argv):
    helplib.own_home()
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 3:
        print(__doc__)
        return 2
    tool, nexum, vmlrender = (os.path.abspath(a) for a in args)
    items, commands, internal = wanted(tool, nexum, vmlrender)
    missing = sorted(k for k, topic in items.items() if not helplib.help_file(topic))
    if "--write-todo" in argv:
        write_todo(tool, missing)
    todo = read_todo()
    faults = []
    passed = 0
    for key in sorted(items):
        if key in missing and key not in todo:
            faults.append(f"{key[0]} {key[1]}: no help topic '{items[key]}' (write its page, or list it in doc/help-todo.md)")
        elif key not in missing and key in todo:
            faults.append(f"doc/help-todo.md:{todo[key]}: {key[0]} {key[1]} has its page now: delete the line")
        else:
            passed += 1
    for key, n in sorted(todo.items(), key=lambda kv: kv[1]):
        if key not in items:
            faults.append(f"doc/help-todo.md:{n}: {key[0]} {key[1]} is not a word of the program")
    for w in internal:
        if w not in commands:
            faults.append(f"tests/help/internal.txt: {w} is not a command of the program")
    _, settings, _, _ = helpwords(tool)
    faults += file_faults(vmlrender) + contents_faults(commands, internal) + model_faults() + search_faults(nexum)
    faults += internal_faults(internal) + abbreviation_faults(commands, internal)
    faults += cname_faults(cnames(tool)) + setting_faults(settings)
    return helplib.report(passed, faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
