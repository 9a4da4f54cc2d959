#!/usr/bin/env python3
"""The console at a terminal: terminal.py <nexum> [--late]

Each case starts nexum on a pseudo-terminal in a fresh folder with its own home, types keys
and waits for texts to appear (never for a time), then checks what the terminal received.
With --late only the Ctrl-C cases run, under strace making each write of the program return
30 ms late: a key typed as soon as a prompt shows then comes before the program reads, as it
does now and then on a loaded machine.
"""
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import fcntl
import termios

NEXUM = os.path.abspath(sys.argv[1])
LATE = "--late" in sys.argv[2:]
PREFIX = ["strace", "-o", "/dev/null", "-e", "trace=write", "-e", "inject=write:delay_exit=30000"] if LATE else []
WAIT = 120  # seconds a case may wait for a text before it counts as hung
fails = 0


def fail(msg):
    global fails
    fails += 1
    print("FAIL: " + msg)


def plain(raw):
    """What the screen shows, as lines: carriage return, erase to the end of the line
    (ESC [K), erase below (ESC [J) and cursor up (ESC [nA) are carried out, as the line editor
    and the --more-- prompt use them; colours are dropped."""
    text = raw.decode("utf-8", "replace")
    lines, row, col = [""], 0, 0
    for m in re.finditer(r"\x1b\[([0-9;]*)([A-Za-z])|\r|\n|[^\x1b\r\n]+|\x1b", text):
        piece = m.group(0)
        if piece == "\r":
            col = 0
        elif piece == "\n":
            row += 1
            col = 0
            if row == len(lines):
                lines.append("")
        elif m.group(2) == "K":
            lines[row] = lines[row][:col]
        elif m.group(2) == "J":
            lines[row] = lines[row][:col]
            del lines[row + 1:]
        elif m.group(2) == "A":
            row = max(0, row - int(m.group(1) or 1))
        elif m.group(2) or piece == "\x1b":
            pass
        else:
            line = lines[row].ljust(col)
            lines[row] = line[:col] + piece + line[col + len(piece):]
            col += len(piece)
    return "\n".join(lines)


def screen(raw, cols):
    """What a terminal of cols columns shows, as lines: as plain(), and text wraps at the last
    column, a wide letter taking two columns (on the next row whole where one is left), a
    backspace moving back one."""
    import unicodedata
    text = raw.decode("utf-8", "replace")
    rows, row, col = [[]], 0, 0

    def cells():
        while len(rows) <= row:
            rows.append([])
        return rows[row]

    for m in re.finditer(r"\x1b\[([0-9;]*)([A-Za-z])|\r|\n|\x08|[^\x1b\r\n\x08]|\x1b", text):
        piece = m.group(0)
        if piece == "\r":
            col = 0
        elif piece == "\n":
            row += 1
            col = 0
            cells()
        elif piece == "\x08":
            col = max(0, col - 1)
        elif m.group(2) == "K":
            del cells()[col:]
        elif m.group(2) == "J":
            del cells()[col:]
            del rows[row + 1:]
        elif m.group(2) == "A":
            row = max(0, row - int(m.group(1) or 1))
        elif m.group(2) or piece == "\x1b":
            pass
        else:
            w = 2 if unicodedata.east_asian_width(piece) in "WF" else 1
            if col + w > cols:
                row += 1
                col = 0
            line = cells()
            line.extend([" "] * (col + w - len(line)))
            line[col:col + w] = [piece] + [""] * (w - 1)
            col += w
    return "\n".join("".join(r).rstrip() for r in rows)


class Session:
    def __init__(self, work, env_extra=None, rows=12, cols=100, args=("-q",), command=None):
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
        env.update(HOME=work + "/home", XDG_CONFIG_HOME=work + "/config", XDG_DATA_HOME=work + "/data",
                   NEXUMTMP=work, TERM="xterm")
        env.update(env_extra or {})
        os.makedirs(work + "/home", exist_ok=True)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(work)
            command = command or [*PREFIX, NEXUM, *args]
            os.execvpe(command[0], command, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.out = b""
        self.seen = 0  # expect() looks only after what it matched last
        self.raw_seen = 0  # prompt_then() waits for a prompt drawn after this many bytes
        self.status = None

    def _read(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            return None
        self.out += data
        return True

    def expect(self, text):
        """Waits for text in the transcript (plain) after what was matched last."""
        for _ in range(WAIT * 10):
            shown = plain(self.out)
            at = shown.find(text, self.seen)
            if at >= 0:
                self.seen = at + len(text)
                return True
            if self._read(0.1) is None:
                break
        fail("never saw %r; the terminal got: %r" % (text, self.out[-400:]))
        return False

    def expect_bytes(self, want):
        """Waits for these bytes as the terminal received them, colour sequences aside."""
        for _ in range(WAIT * 10):
            if want in re.sub(rb"\x1b\[[0-9;]*m", b"", self.out):
                return True
            if self._read(0.1) is None:
                break
        fail("never saw %r; the terminal got: %r" % (want, self.out[-400:]))
        return False

    def send(self, keys):
        os.write(self.fd, keys.encode("latin-1"))

    def wait_exit(self):
        """The exit status once the program ended; None when it is still running."""
        for _ in range(WAIT * 10):
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                while self._read(0) is True:
                    pass
                return self.status
            if self._read(0.1) is None:
                # The terminal closed: the program is ending, wait for it.
                _, status = os.waitpid(self.pid, 0)
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
        return None

    def close(self):
        if self.status is None:
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if not pid:
                os.kill(self.pid, 9)
                os.waitpid(self.pid, 0)
        os.close(self.fd)


def prompt_then(s, keys, prompt=b". "):
    """Waits until the line editor shows a fresh prompt, all output before it, and types keys.
    The editor draws its prompt over the engine's ("\\r ESC[K. ") once the terminal is in its
    mode, so keys typed after that reach the editor and are not echoed by the terminal."""
    for _ in range(WAIT * 10):
        if len(s.out) > s.raw_seen and s.out.endswith(b"\r\x1b[K" + prompt):
            s.raw_seen = len(s.out)
            s.seen = len(plain(s.out))
            s.send(keys)
            return
        if s._read(0.1) is None:
            break
    fail("no prompt; the terminal got: %r" % s.out[-400:])


def case_ctrl_d():
    # Ctrl-D is exit: refused while the data have changed, the session goes on; once the data
    # are cleared it ends the run with status 0.
    work = tempfile.mkdtemp()
    s = Session(work)
    try:
        prompt_then(s, "set obs 1\r")
        prompt_then(s, "generate x = 1\r")
        prompt_then(s, "\x04")
        s.expect("no; data in memory would be lost")
        s.expect("r(4);")
        prompt_then(s, "display 6*7\r")
        s.expect("42")
        prompt_then(s, "clear\r")
        prompt_then(s, "\x04")
        rc = s.wait_exit()
        if rc != 0:
            fail("ctrl-d: after clear the run did not end with status 0 (%r)" % rc)
        if ". exit" not in plain(s.out):
            fail("ctrl-d: the exit command is not shown at the prompt")
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)
    # With nothing changed the first Ctrl-D ends the run.
    work = tempfile.mkdtemp()
    s = Session(work)
    try:
        prompt_then(s, "\x04")
        rc = s.wait_exit()
        if rc != 0:
            fail("ctrl-d at a fresh start: status %r" % rc)
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_lumo():
    # Lumo mode at the keyboard: its prompts, a statement continued on a second line, and
    # Ctrl-D, which leaves the mode (as end does) rather than Nexum.
    work = tempfile.mkdtemp()
    s = Session(work)
    try:
        prompt_then(s, "lumo\r")
        s.expect("lumo (type end to exit)")
        prompt_then(s, "x = 1 + 2\r", b": ")
        prompt_then(s, "x\r", b": ")
        s.expect("  3")
        prompt_then(s, "y = (1\r", b": ")
        prompt_then(s, "+ 4)\r", b"> ")
        prompt_then(s, "y\r", b": ")
        s.expect("  5")
        # Ctrl-C stops a running statement; the mode goes on
        prompt_then(s, "\"go\"; while (1) x = 1\r", b": ")
        s.expect("  go")
        s.send("\x03")
        s.expect("--Break--")
        s.expect("r(1);")
        prompt_then(s, "\x04", b": ")
        prompt_then(s, "display 6*7\r")
        s.expect("42")
        if ": end" not in plain(s.out):
            fail("lumo: Ctrl-D did not submit end")
        # at a continuation prompt, end leaves the mode and abandons the statement
        prompt_then(s, "lumo\r")
        prompt_then(s, "z = (1\r", b": ")
        prompt_then(s, "\x04", b"> ")
        s.expect("unexpected end of line")
        s.expect("r(3000);")
        prompt_then(s, "\x04")
        rc = s.wait_exit()
        if rc != 0:
            fail("lumo: Ctrl-D at the command prompt afterwards: status %r" % rc)
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_more():
    # The --more-- prompt is wiped once a key answers it and the next row takes its line: the
    # rows follow one another, each on a line of its own, with no prompt left between them.
    work = tempfile.mkdtemp()
    s = Session(work)
    try:
        prompt_then(s, "set more on\r")
        prompt_then(s, "set obs 30\r")
        prompt_then(s, "generate x = _n\r")
        prompt_then(s, "list x\r")
        s.expect("--more--")
        s.send(" ")
        s.expect("--more--")
        s.send("\r")
        s.expect("--more--")
        s.send("q")
        s.expect("r(1);")
        shown = plain(s.out)
        listing = shown[shown.rfind(". list x"):]
        if "--more--" in listing:
            fail("more: a prompt stays on the screen: %r" % listing)
        rows = [int(m.group(1)) for m in re.finditer(r"(?m)^ +(\d+)\. +\| +\d+ \|$", listing)]
        if not rows or rows != list(range(1, len(rows) + 1)):
            fail("more: the rows are not one to a line in order: %r" % listing)
        # The more command's pause: a key goes on with no error, q is a Break.
        prompt_then(s, "more\r")
        s.expect("--more--")
        s.send(" ")
        prompt_then(s, "more\r")
        s.expect("--more--")
        s.send("q")
        s.expect("r(1);")
        shown = plain(s.out)
        if "r(32);" in shown or shown.count("r(1);") != 2:
            fail("more: the command's pause gave a key's code: %r" % shown[shown.rfind(". list x"):])
        prompt_then(s, "clear\r")
        prompt_then(s, "exit\r")
        s.wait_exit()
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_charset():
    # The markup's accented letters reach the terminal as UTF-8 whatever the locale, and text in
    # UTF-8 stays as it is.
    for env, want in (({"LANG": "C.UTF-8"}, "caf\u00e9 / na\u00efve".encode()),
                      ({"LC_ALL": "en_US.utf8", "LANG": "C"}, "caf\u00e9 / na\u00efve".encode()),
                      ({"LANG": "C"}, "caf\u00e9 / na\u00efve".encode())):
        work = tempfile.mkdtemp()
        s = Session(work, env)
        try:
            prompt_then(s, 'display "caf{c e\'} / na" + char(195) + char(175) + "ve"\r')
            s.expect_bytes(b"\n" + want + b"\r\n")
            prompt_then(s, "exit\r")
            s.wait_exit()
        finally:
            s.close()
            shutil.rmtree(work, ignore_errors=True)


def case_utf8_input():
    # UTF-8 typed at a UTF-8 terminal reaches the engine byte for byte: strlen() counts the
    # bytes, and the text comes back as typed.
    work = tempfile.mkdtemp()
    s = Session(work, {"LANG": "C.UTF-8"})
    try:
        typed = 'display strlen("\u00e9\u20ac") "|\u00e9\u20ac|"\r'
        prompt_then(s, typed.encode("utf-8").decode("latin-1"))
        s.expect_bytes("\n5|\u00e9\u20ac|\r\n".encode())
        prompt_then(s, "exit\r")
        s.wait_exit()
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def question_then(s, question, keys):
    """Waits until the line editor shows the question as its prompt (drawn again from the
    line's start, colours aside) and types keys."""
    want = b"\r" + question.encode()
    for _ in range(WAIT * 10):
        raw = re.sub(rb"\x1b\[[0-9;]*[mK]", b"", s.out)
        if len(s.out) > s.raw_seen and raw.endswith(want):
            s.raw_seen = len(s.out)
            s.send(keys)
            return
        if s._read(0.1) is None:
            break
    fail("no question %r; the terminal got: %r" % (question, s.out[-400:]))


def next_start_asks_nothing(work, env, complaint):
    """The next start in work, after "Check in N days" was taken, goes straight to the prompt;
    then work is removed."""
    s = Session(work, env, rows=30, args=())
    try:
        question_then(s, ". ", "exit\r")
        s.wait_exit()
        if "Choice" in plain(s.out):
            fail(complaint)
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_update_question():
    # The start-up question about updates is plain text where the terminal takes no ANSI
    # sequences; each answer is typed on its question's line, with no command prompt there;
    # "Check in 7 days" is taken, so the next start asks nothing.
    for term in ("xterm", "dumb"):
        work = tempfile.mkdtemp()
        env = {"TERM": term, "NEXUM_SITE": work + "/nosite"}
        s = Session(work, env, rows=30, args=())
        try:
            question_then(s, "Choice [2]: ", "3\r")
            question_then(s, "Always prompt before checking for updates [y]: ", "y\r")
            question_then(s, ". ", "exit\r")
            s.wait_exit()
            lines = plain(s.out).split("\n")
            for want in ("Choice [2]: 3", "Always prompt before checking for updates [y]: y"):
                if want not in lines:
                    fail("update question (%s): no line %r in %r" % (term, want, lines))
            if any("[0;" in line for line in lines):
                fail("update question (%s): escape fragments shown: %r" % (term, lines))
            if term == "dumb" and b"\x1b" in s.out:
                fail("update question (dumb): escape sequences sent: %r" % s.out)
        finally:
            s.close()
        next_start_asks_nothing(work, env, "update question (%s): asked again within the interval" % term)


def case_update_question_narrow():
    # At a terminal of 60 columns the question's long line breaks between words.
    work = tempfile.mkdtemp()
    env = {"NEXUM_SITE": work + "/nosite"}
    s = Session(work, env, rows=30, cols=60, args=())
    try:
        question_then(s, "Choice [2]: ", "\r")
        question_then(s, "Always prompt before checking for updates [y]: ", "\r")
        question_then(s, ". ", "exit\r")
        s.wait_exit()
        lines = screen(s.out, 60).split("\n")
        at = [k for k, l in enumerate(lines) if l.startswith("It has been at least")]
        if not at or lines[at[0] + 1] != "updates." or len(lines[at[0]]) > 60:
            fail("update question at 60 columns: not broken between words: %r" % lines)
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_update_question_typed_command():
    # A command typed at the question is no answer: the question says what to type and the
    # choices come again, and the y/n question asks again; nothing typed there runs.
    work = tempfile.mkdtemp()
    env = {"NEXUM_SITE": work + "/nosite"}
    s = Session(work, env, rows=40, args=())
    try:
        question_then(s, "Choice [2]: ", "display 6*7\r")
        question_then(s, "Choice [2]: ", "3\r")
        question_then(s, "Always prompt before checking for updates [y]: ", "display 1\r")
        question_then(s, "Always prompt before checking for updates [y]: ", "n\r")
        question_then(s, ". ", "exit\r")
        s.wait_exit()
        lines = plain(s.out).split("\n")
        if lines.count("  1. Check for updates now") != 2:
            fail("update question, typed command: the choices are not shown again: %r" % lines)
        if "Type 1, 2, 3 or 4." not in lines:
            fail("update question, typed command: the choices question does not say its answers: %r" % lines)
        if "Type y or n." not in lines:
            fail("update question, typed command: the y/n question does not say its answers: %r" % lines)
        if "42" in lines or "1" in lines:
            fail("update question, typed command: a typed command ran: %r" % lines)
    finally:
        s.close()
    next_start_asks_nothing(work, env, "update question, typed command: the answer 3 was not taken")


def case_update_question_ctrl_d():
    # Ctrl-D at the questions takes the choice in brackets, as Return does: no exit, no refusal.
    work = tempfile.mkdtemp()
    s = Session(work, {"NEXUM_SITE": work + "/nosite"}, rows=40, args=())
    try:
        question_then(s, "Choice [2]: ", "\x04")
        question_then(s, "Always prompt before checking for updates [y]: ", "\x04")
        question_then(s, ". ", 'display "asked " 6*7\r')
        s.expect("asked 42")
        prompt_then(s, "exit\r")
        s.wait_exit()
        lines = plain(s.out).split("\n")
        if "Type 1, 2, 3 or 4." in lines or "Type y or n." in lines or "exit" in " ".join(lines[:12]):
            fail("update question, Ctrl-D: not taken as the default: %r" % lines)
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_block_break():
    # Ctrl-C at a block's numbered prompt abandons the block, a loop's or a program's: Break is
    # said, the dot prompt comes back, and what is typed next runs on its own.
    for opening, first, later in (("foreach v in a b {", 2, "}"), ("program define typed", 1, "typed")):
        work = tempfile.mkdtemp()
        s = Session(work, rows=40)
        try:
            prompt_then(s, opening + "\r")
            prompt_then(s, 'display "in body"\r', b"  %d. " % first)
            prompt_then(s, "\x03", b"  %d. " % (first + 1))
            s.expect("--Break--")
            s.expect("r(1);")
            prompt_then(s, 'display "after"\r')
            s.expect("after")
            prompt_then(s, later + "\r")
            s.expect("r(199);")
            prompt_then(s, "exit\r")
            s.wait_exit()
            lines = plain(s.out).split("\n")
            if "in body" in lines:
                fail("Ctrl-C in %r: the body ran: %r" % (opening, lines))
            at = lines.index("r(1);") if "r(1);" in lines else -1
            if at < 0 or lines[at + 1:at + 3] != ["", '. display "after"']:
                fail("Ctrl-C in %r: no blank line and dot prompt after the Break: %r" % (opening, lines))
        finally:
            s.close()
            shutil.rmtree(work, ignore_errors=True)


def case_entry_break():
    # Ctrl-C ends what is being typed at the other prompts of entry too: input's observations
    # (those typed kept), a block the console runs line by line (at its prompt, or while a
    # command of it runs), so that quietly no longer hides what comes after, and a Lumo
    # definition at the continuation prompt, after which Lumo's prompt comes back.
    work = tempfile.mkdtemp()
    s = Session(work, rows=60)
    try:
        prompt_then(s, "input x y\r")
        prompt_then(s, "1 2\r", b"  1. ")
        prompt_then(s, "\x03", b"  2. ")
        s.expect("--Break--")
        s.expect("r(1);")
        prompt_then(s, 'display "obs " _N\r')
        s.expect("obs 1")
        for opening, body in (("quietly {", 'display "hidden"'), ("if 1 {", None)):
            prompt_then(s, opening + "\r")
            if body:
                prompt_then(s, body + "\r")
            prompt_then(s, "\x03")
            s.expect("--Break--")
            s.expect("r(1);")
            prompt_then(s, 'display "after %s"\r' % opening)
            s.expect("after %s" % opening)
        # The command's echo shows while it runs (not held until it ends), and Ctrl-C ends it.
        prompt_then(s, "if 1 {\r")
        prompt_then(s, "sleep 1000000\r")
        s.expect_bytes(b"\x1b[J. sleep 1000000\r\n")
        s.send("\x03")
        s.expect("r(1);")
        prompt_then(s, 'display "after sleep"\r')
        s.expect("after sleep")
        prompt_then(s, "lumo\r")
        prompt_then(s, "real scalar f(real scalar x)\r", b": ")
        prompt_then(s, "{\r", b"> ")
        prompt_then(s, "\x03", b"> ")
        s.expect("r(1);")
        prompt_then(s, "1+1\r", b": ")
        s.expect("  2")
        prompt_then(s, "end\r", b": ")
        prompt_then(s, "clear\r")
        prompt_then(s, "exit\r")
        s.wait_exit()
        shown = plain(s.out)
        lines = shown.split("\n")
        if "cannot be read as a number" in shown:
            fail("Ctrl-C at input's prompt: a later line was read as data: %r" % lines)
        if "hidden" in lines:
            fail("Ctrl-C in quietly {: the block's command showed its output: %r" % lines)
        if "r(3000);" in lines or "r(198);" in lines:
            fail("Ctrl-C at a prompt left something open: %r" % lines)
        lumo = shown[shown.rfind(". lumo"):]
        if lumo.count("--Break--") != 1:
            fail("Ctrl-C at Lumo's continuation prompt: not one Break: %r" % lumo)
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_panel_prompts():
    # A file panel and the folder chooser are questions at the terminal: the answer is typed on
    # the question's own line, with no command prompt there; the macro gets the answer.
    work = tempfile.mkdtemp()
    s = Session(work, rows=30)
    try:
        prompt_then(s, 'window fopen f "Pick a file"\r')
        question_then(s, "Pick a file: ", "a.txt\r")
        prompt_then(s, 'display "<$f>"\r')
        s.expect("<a.txt>")
        prompt_then(s, "window fsave g\r")
        question_then(s, "Save as: ", "b.out\r")
        prompt_then(s, "net from DISKETTE\r")
        question_then(s, "Folder: ", "nowhere\r")
        prompt_then(s, "exit\r")
        s.wait_exit()
        lines = plain(s.out).split("\n")
        for want in ("Pick a file: a.txt", "Save as: b.out", "Folder: nowhere"):
            if want not in lines:
                fail("panel prompts: no line %r in %r" % (want, lines))
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def resize(s, rows, cols):
    fcntl.ioctl(s.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


def more_after(s, count):
    """Runs a loop of 40 displays with more on and counts the lines from its closing line to the
    --more-- prompt (the closing line included), then answers q."""
    prompt_then(s, "forvalues i = 1/40 {\r")
    prompt_then(s, 'display "n`i\'"\r', b"  2. ")
    prompt_then(s, "}\r", b"  3. ")
    s.expect("--more--")
    shown = plain(s.out)
    page = shown[shown.rfind("  3. }"):shown.rfind("--more--")].rstrip("\n").split("\n")
    if len(page) != count:
        fail("terminal size: --more-- after %d lines, not %d: %r" % (len(page), count, page))
    s.send("q")
    s.expect("r(1);")


def case_terminal_size():
    # The line and page sizes follow the terminal: at start and after each resize, until set
    # linesize or set pagesize choose them; --more-- comes before the first line scrolls away.
    work = tempfile.mkdtemp()
    s = Session(work, rows=12, cols=60)
    try:
        prompt_then(s, 'display c(linesize) "/" c(pagesize)\r')
        s.expect("60/11")
        prompt_then(s, "set more on\r")
        more_after(s, 11)
        resize(s, 20, 90)
        prompt_then(s, 'display c(linesize) "/" c(pagesize)\r')
        s.expect("90/19")
        more_after(s, 19)
        prompt_then(s, "set linesize 100\r")
        resize(s, 16, 70)
        prompt_then(s, 'display c(linesize) "/" c(pagesize)\r')
        s.expect("100/15")
        prompt_then(s, "set pagesize 30\r")
        resize(s, 12, 60)
        prompt_then(s, 'display c(linesize) "/" c(pagesize)\r')
        s.expect("100/30")
        prompt_then(s, "exit\r")
        s.wait_exit()
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_request_break():
    # Ctrl-C at a _request question ends it with Break and stops the do-file that asked; the
    # next command typed is a command, not the answer.
    work = tempfile.mkdtemp()
    with open(work + "/ask.do", "w") as f:
        f.write('display "Name? " _request(answer)\ndisplay "after ask"\n')
    s = Session(work, rows=30)
    try:
        prompt_then(s, "do ask.do\r")
        question_then(s, "Name? . ", "\x03")
        s.expect("--Break--")
        s.expect("end of do-file")
        s.expect("r(1);")
        prompt_then(s, 'display "typed " 6*7\r')
        s.expect("typed 42")
        prompt_then(s, "exit\r")
        s.wait_exit()
        shown = plain(s.out)
        if "after ask" in shown or "r(111);" in shown:
            fail("Ctrl-C at _request: the do-file went on: %r" % shown)
        if shown.count("--Break--") != 1:
            fail("Ctrl-C at _request: Break not said once: %r" % shown)
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_plugin_input_break():
    # Ctrl-C at a plug-in's own question (get_input) gives the plug-in the Break code and stops
    # the do-file that ran it, also when the plug-in returns 0 (ask0); the next command typed is
    # a command, not the answer.
    plugins = os.path.join(os.path.dirname(NEXUM), "tests", "plugins")
    for function in ("ask", "ask0"):
        work = tempfile.mkdtemp()
        with open(work + "/ask.do", "w") as f:
            f.write('program echo, plugin using("%s/echo.plugin")\nplugin xeq echo %s\ndisplay "after ask"\n'
                    % (plugins, function))
        s = Session(work, rows=30)
        try:
            prompt_then(s, "do ask.do\r")
            question_then(s, "Answer? . ", "\x03")
            s.expect("get_input 1 []")
            s.expect("end of do-file")
            s.expect("r(1);")
            prompt_then(s, 'display "typed " 6*7\r')
            s.expect("typed 42")
            prompt_then(s, "exit\r")
            s.wait_exit()
            shown = plain(s.out)
            if "after ask" in shown:
                fail("Ctrl-C at get_input (%s): the do-file went on: %r" % (function, shown))
        finally:
            s.close()
            shutil.rmtree(work, ignore_errors=True)


def case_batch_width():
    # A batch run started at a terminal of 200 columns, resized during the run, lays its log out
    # at the default 79 columns, as one started from a script: only the console follows the
    # terminal.
    work = tempfile.mkdtemp()
    with open(work + "/job.do", "w") as f:
        f.write('display "width " c(linesize)\nshell touch started\n'
                'while 1 {\n  capture confirm file resized\n  if _rc == 0 continue, break\n  sleep 20\n}\n'
                'display "width " c(linesize)\n'
                'set obs 2\nforvalues i = 1/30 {\n  generate a_long_variable_name_`i\' = `i\'\n}\nlist in 1\n')
    s = Session(work, rows=40, cols=200, args=("-q", "-b", "do", "job.do"))
    try:
        for _ in range(WAIT * 10):
            if os.path.exists(work + "/started"):
                break
            s._read(0.1)
        resize(s, 20, 70)
        os.kill(s.pid, 28)  # SIGWINCH, as the terminal sends it
        open(work + "/resized", "w").close()
        s.wait_exit()
        log = open(work + "/job.log", encoding="utf-8").read()
        if log.count("width 79") != 2:
            fail("batch at a terminal: c(linesize) not 79: %r" % log)
        widest = max(len(l) for l in log.split("\n"))
        if widest > 79:
            fail("batch at a terminal: a log line of %d characters: %r" % (widest, log))
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


# A listing of 200 rows with more on, and a more line: a run that pages would stop at each page.
PAGES_DO = 'set more on\nset obs 200\ngenerate x = _n\nlist\nmore\ndisplay "rows " _N\n'


def listed_whole(log):
    return re.search(r"(?m)^ *200\. ", log) and re.search(r"(?m)^(\{res\})?rows 200$", log)


def case_batch_pages():
    # A batch run started at a terminal never waits for a key, whatever set more says in its
    # profile or its do-file: -b, -e and -s end by themselves, the terminal shows nothing but the
    # closing note, and the more line is no error.
    for opt, log in (("-b", "job.log"), ("-e", "job.log"), ("-s", "job.veml")):
        work = tempfile.mkdtemp()
        with open(work + "/job.do", "w") as f:
            f.write(PAGES_DO)
        with open(work + "/profile.do", "w") as f:
            f.write("set more on\n")
        s = Session(work, rows=24, cols=80, args=("-q", opt, "do", "job.do"))
        try:
            rc = s.wait_exit()
            shown = plain(s.out).strip("\n")
            closing = "" if opt == "-e" else "job.do has completed.\nOutput has been saved in the file %s/%s" % (work, log)
            if rc != 0:
                fail("batch %s at a terminal: status %r; the terminal got %r" % (opt, rc, s.out[-300:]))
            elif shown != closing:
                fail("batch %s at a terminal: it showed %r" % (opt, shown))
            text = open(os.path.join(work, log), encoding="utf-8").read() if os.path.exists(os.path.join(work, log)) else ""
            if not listed_whole(text):
                fail("batch %s at a terminal: the log is not whole: %r" % (opt, text[-300:]))
        finally:
            s.close()
            shutil.rmtree(work, ignore_errors=True)


def case_batch_questions():
    # A batch run at a terminal asks nothing: _request and a plug-in's get_input are answered
    # empty at once with the batch note, and the run ends by itself.
    plugins = os.path.join(os.path.dirname(NEXUM), "tests", "plugins")
    work = tempfile.mkdtemp()
    with open(work + "/ask.do", "w") as f:
        f.write('display "Name? " _request(answer)\nprogram echo, plugin using("%s/echo.plugin")\n'
                'plugin xeq echo ask0\ndisplay "after ask"\n' % plugins)
    s = Session(work, rows=24, cols=80, args=("-q", "-e", "do", "ask.do"))
    try:
        rc = s.wait_exit()
        text = open(work + "/ask.log", encoding="utf-8").read() if os.path.exists(work + "/ask.log") else ""
        if rc != 0 or text.count("request ignored because of batch mode") != 2 or "get_input 1 []" not in text \
                or "after ask" not in text:
            fail("batch questions: status %r, log %r" % (rc, text[-400:]))
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_batch_background():
    # A batch run started in the background of an interactive shell, alone or piped to tee, is a
    # job the terminal does not stop: it changes none of the terminal's settings, ends by itself
    # with status 0, and its log is whole.
    work = tempfile.mkdtemp()
    with open(work + "/job.do", "w") as f:
        f.write(PAGES_DO)
    shell = ["bash", "--norc", "--noprofile", "-i"]
    s = Session(work, {"PS1": "$ "}, rows=24, cols=80, command=shell)
    try:
        for name, tail in (("alone", "> out.txt 2>&1"), ("tee", "2>&1 | tee out.txt > /dev/null")):
            s.send("rm -f job.log; '%s' -q -b do job.do %s &\r" % (NEXUM, tail))
            s.send("wait $!; echo \"[%s]\" $?\r" % name)
            s.expect("[%s] " % name)
            s.expect("\n")
            status = plain(s.out)[s.seen - 20:s.seen].rsplit("] ", 1)[-1].strip()
            if status != "0":
                fail("batch in the background (%s): status %r: %r" % (name, status, plain(s.out)[-300:]))
            text = open(work + "/job.log", encoding="utf-8").read() if os.path.exists(work + "/job.log") else ""
            if not listed_whole(text):
                fail("batch in the background (%s): the log is not whole: %r" % (name, text[-300:]))
        s.send("kill -9 $(jobs -p) 2>/dev/null; exit\r")
        s.wait_exit()
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_tab():
    # A Tab typed or pasted at the prompt separates values, as in a do-file: blanks to the next
    # multiple of 8.
    work = tempfile.mkdtemp()
    s = Session(work, rows=40)
    try:
        prompt_then(s, "input x y\r")
        prompt_then(s, "1\t2\r", b"  1. ")
        prompt_then(s, "30\t4\r", b"  2. ")
        prompt_then(s, "end\r", b"  3. ")
        prompt_then(s, 'display x[1] "/" y[1] "/" x[2] "/" y[2]\r')
        s.expect("1/2/30/4")
        prompt_then(s, 'display "a\tb"\r')
        s.expect("\na      b\n")
        prompt_then(s, "clear\r")
        prompt_then(s, "exit\r")
        s.wait_exit()
        if "r(" in plain(s.out):
            fail("tab: an error: %r" % plain(s.out))
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def case_block_command_break():
    # Ctrl-C while a command of a block typed at the console runs: Break is said once, whatever
    # the block; the levels it ends give their code.
    for opening in ("if 1 {", "noisily {", "quietly {"):
        work = tempfile.mkdtemp()
        s = Session(work, rows=40)
        try:
            prompt_then(s, opening + "\r")
            prompt_then(s, "sleep 1000000\r")
            s.expect_bytes(b"\x1b[J. sleep 1000000\r\n")
            s.send("\x03")
            s.expect("r(1);")
            prompt_then(s, 'display "after"\r')
            s.expect("after")
            prompt_then(s, "exit\r")
            s.wait_exit()
            shown = plain(s.out)
            if shown.count("--Break--") != 1:
                fail("Ctrl-C in a command of %r: Break not said once: %r" % (opening, shown))
        finally:
            s.close()
            shutil.rmtree(work, ignore_errors=True)


def case_wide_wrap():
    # A command of wide letters that wraps over three rows is redrawn in place by the echo: no
    # stray copy of its first row stays above it.
    work = tempfile.mkdtemp()
    s = Session(work, {"LANG": "C.UTF-8"}, rows=30, cols=20)
    try:
        wide = "\u4e2d" * 20
        prompt_then(s, ('display "' + wide + '"\r').encode("utf-8").decode("latin-1"))
        s.expect(wide)
        prompt_then(s, "exit\r")
        s.wait_exit()
        shown = screen(s.out, 20)
        if shown.count('. display "') != 1:
            fail("wide wrap: the command's first row shows twice: %r" % shown)
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def waits_in(pid, where):
    """Until where(the kernel's name of the process's wait) is true (or gives up after WAIT s)."""
    for _ in range(WAIT * 10):
        try:
            with open("/proc/%d/wchan" % pid) as f:
                if where(f.read().strip()):
                    return
        except OSError:
            return
        select.select([], [], [], 0.1)


def waits_for_writer(pid):
    """Until the process waits in the open of a FIFO for its writer."""
    waits_in(pid, lambda w: w == "wait_for_partner")


def case_fifo_break():
    # Ctrl-C ends a wait for a FIFO's writer that never comes, in the commands that search for
    # their file too: "--Break--", r(1), and the session goes on.
    work = tempfile.mkdtemp()
    os.mkfifo(work + "/ffc")
    s = Session(work)
    try:
        for command in ('filefilter ffc out.txt, from("a") to("b")', "do ffc.", "type ffc"):
            prompt_then(s, command + "\r")
            s.expect_bytes(b"\x1b[J. " + command.encode() + b"\r\n")
            waits_for_writer(s.pid)
            s.send("\x03")
            s.expect("--Break--")
            s.expect("r(1);")
            prompt_then(s, 'display "after %s"\r' % command.split()[0])
            s.expect("after %s" % command.split()[0])
        if "not found" in plain(s.out):
            fail("Ctrl-C in a FIFO's wait: said not found: %r" % plain(s.out))
        prompt_then(s, "exit, clear\r")
        s.wait_exit()
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


def waits_for_data(pid):
    """Until the process waits in a read of a pipe for more data."""
    waits_in(pid, lambda w: "pipe" in w)


def case_fifo_read_break():
    # Ctrl-C while a reader waits for more of a FIFO whose writer keeps it open is a Break:
    # "--Break--", r(1), never the end of the file (type) nor an I/O error (infile).
    import threading
    work = tempfile.mkdtemp()
    os.mkfifo(work + "/ffr.csv")
    s = Session(work)
    try:
        for command in ("type ffr.csv", "infile str5 a str5 b using ffr.csv, clear"):
            done, wrote = threading.Event(), threading.Event()

            def writer():
                # infile opens the file once to see that it is there: the writer opens it again.
                while not done.is_set():
                    try:
                        with open(work + "/ffr.csv", "w") as f:
                            f.write("a,b\n1,2\n")
                            f.flush()
                            wrote.set()
                            done.wait(WAIT)
                    except BrokenPipeError:
                        pass

            t = threading.Thread(target=writer)
            t.start()
            prompt_then(s, command + "\r")
            s.expect_bytes(b"\x1b[J. " + command.encode() + b"\r\n")
            # Ctrl-C once the data are in and the reader waits for more that never come (one
            # that lands while a read is returning data is taken at the next poll)
            wrote.wait(WAIT)
            waits_for_data(s.pid)
            s.send("\x03")
            s.expect("--Break--")
            s.expect("r(1);")
            done.set()
            while t.is_alive():
                # a writer that went round again waits in its open for a reader: one that opens
                # and closes at once lets it through to see that it is done
                os.close(os.open(work + "/ffr.csv", os.O_RDONLY | os.O_NONBLOCK))
                t.join(0.1)
            prompt_then(s, 'display "after %s"\r' % command.split()[0])
            s.expect("after %s" % command.split()[0])
        shown = plain(s.out)
        if "I/O error" in shown or shown.count("r(1);") != 2:
            fail("Ctrl-C in a FIFO's read: %r" % shown)
        prompt_then(s, "exit, clear\r")
        s.wait_exit()
    finally:
        s.close()
        shutil.rmtree(work, ignore_errors=True)


if LATE:
    # strace missing, or not allowed to trace here: skipped.
    try:
        traced = subprocess.run([*PREFIX, "true"], capture_output=True).returncode == 0
    except OSError:
        traced = False
    if not traced:
        print("strace cannot trace here: skipped")
        sys.exit(77)
    case_block_break()
    case_entry_break()
    case_request_break()
    case_plugin_input_break()
    case_block_command_break()
    sys.exit(1 if fails else 0)

case_ctrl_d()
case_update_question()
case_update_question_narrow()
case_update_question_typed_command()
case_update_question_ctrl_d()
case_block_break()
case_entry_break()
case_panel_prompts()
case_lumo()
case_more()
case_charset()
case_utf8_input()
case_terminal_size()
case_request_break()
case_plugin_input_break()
case_batch_width()
case_batch_pages()
case_batch_questions()
case_batch_background()
case_tab()
case_block_command_break()
case_wide_wrap()
case_fifo_break()
case_fifo_read_break()
if fails == 0:
    print("all terminal cases passed")
sys.exit(1 if fails else 0)
