#!/usr/bin/python3
"""Both windowed programs ended by a signal, as a desktop ends a session: on an X server with a
window manager (desktop.py's), observations are posted, one Do-file Editor holds new text and
another a changed file of the user's; then SIGTERM (nexum64) or SIGHUP (nexum-carbon). The program
ends with that signal; the postfile holds what was posted; each unsaved text is in a file of its
own in the recovery folder and the user's file is as it was. The next start names those files in
one line of the Results window (read back through the clipboard) and asks whether to reopen them:
Yes opens each in a Do-file Editor as the document it was (mine.do by its name, where Ctrl+S
writes the user's file and the kept copy goes). The start after it neither names nor asks again.

Usage: ended.py NEXUM64 NEXUM-CARBON NEXUM [PICTURES-FOLDER].
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import desktop
from desktop import Desktop, Program, fail, wait_for


def type_into(p, named, text):
    """Types text into the window whose title the test names, once it is up."""
    title = wait_for(f"{p.name}'s editor", lambda: next((n for n in p.windows() if named(n)), None), 20)
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(title)[2])
    time.sleep(0.5)
    p.desk.x("xdotool", "key", "ctrl+End")
    p.desk.x("xdotool", "type", "--delay", "8", text, timeout=60)
    time.sleep(0.5)
    return title


def results_text(p):
    """The Results window's text, selected whole and copied as a person does."""
    p.desk.x("xdotool", "windowactivate", "--sync", p.window("Results")[2])
    time.sleep(0.3)
    p.desk.x("xdotool", "key", "ctrl+a")
    p.desk.x("xdotool", "key", "ctrl+c")
    time.sleep(0.5)
    return p.desk.x("xclip", "-o", "-selection", "clipboard").stdout


def observations(nexum, work):
    """The observations in post.dta, read by nexum with a home of its own."""
    home = os.path.join(work, "reader-home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, NEXUMTMP=work, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    out = subprocess.run([nexum, "-q"], cwd=work, input="use post, clear\ndisplay \"obs=\" _N\n", capture_output=True,
                         text=True, timeout=30, env=env).stdout
    return out.split("obs=")[-1].split()[0] if "obs=" in out else out


def check(path, nexum, sig, folder):
    with tempfile.TemporaryDirectory() as work:
        desk = Desktop(work)
        p = None
        name = os.path.basename(path)
        mine = os.path.join(work, "mine.do")
        with open(mine, "w") as f:
            f.write("* the user's own\n")
        data = os.path.join(work, "home", "data")
        try:
            p = Program(desk, path, work)
            p.type_lines("postfile h x using post, replace", "post h (1)", "post h (2)", "doedit")
            type_into(p, lambda n: n.startswith("Untitled"), "display 42")
            desktop.command(p, "doedit mine.do")
            type_into(p, lambda n: n.startswith("mine.do"), "display 43")
            p.keep(desk.shot(), "before-signal", folder)
            p.proc.send_signal(sig)
            try:
                rc = p.proc.wait(15)
            except subprocess.TimeoutExpired:
                rc = None
            if rc != -sig:
                fail(f"{name}: ended by {signal.Signals(sig).name} with status {rc}")
            if observations(nexum, work) != "2":
                fail(f"{name}: post.dta holds {observations(nexum, work)} observations, not the 2 posted")
            with open(mine) as f:
                if f.read() != "* the user's own\n":
                    fail(f"{name}: the user's mine.do was written")
            # The program's own folder in the user's data folder, whatever its name.
            recovered = next((os.path.join(d, "Recovered") for d, subs, _ in os.walk(data) if "Recovered" in subs), "")
            kept = {f: open(os.path.join(recovered, f)).read() for f in os.listdir(recovered) if f.endswith(".do")} \
                if os.path.isdir(recovered) else {}
            want = {"mine.do": "* the user's own\ndisplay 43", "Untitled": "display 42"}
            for ends, text in want.items():
                if not any(n.split("-", 4)[-1].startswith(ends) and t == text for n, t in kept.items()):
                    fail(f"{name}: no file of {ends} holding {text!r} in the recovery folder: {kept}")

            p = Program(desk, path, work, again=True)
            usual = {"Command", "Results", "Review", "Variables", "Toolbar"}
            question = wait_for(f"{name}'s question", lambda: next((n for n in p.windows() if n not in usual), None), 15)
            p.keep(desk.shot(), "next-start-question", folder)
            p.desk.x("xdotool", "windowactivate", "--sync", p.window(question)[2])
            p.desk.x("xdotool", "key", "Return")
            # Each as the document it was: mine.do under its own name, the new text untitled.
            def editors():
                found = sorted(n for n in p.windows() if n == "mine.do" or n.startswith("Untitled"))
                return found if len(found) == 2 else None
            try:
                wait_for(f"{name}'s editors of the kept texts", editors, 15)
            except RuntimeError as e:
                fail(f"{name}: Yes to the question: {e}; windows {sorted(p.windows())}")
            p.keep(desk.shot(), "next-start-reopened", folder)
            shown = results_text(p)
            # Before the first prompt, wrapped lines joined again.
            joined = " ".join(shown.replace("\n> ", "").split())
            if not re.fullmatch(r"\(note: Do-file Editor text left unsaved when Nexum was ended \((mine\.do, Untitled[0-9.do]*|"
                                r"Untitled[0-9.do]*, mine\.do)\) is kept in " + re.escape(recovered) + r"/\) \.", joined):
                fail(f"{name}: the next start shows {joined!r}")
            # Ctrl+S writes the user's file, and the kept copy of its text goes.
            if "mine.do" in p.windows():
                p.desk.x("xdotool", "windowactivate", "--sync", p.window("mine.do")[2])
                time.sleep(0.5)
                p.desk.x("xdotool", "key", "ctrl+s")
                time.sleep(1)
                with open(mine) as f:
                    saved = f.read()
                if saved.rstrip("\n") != "* the user's own\ndisplay 43":
                    fail(f"{name}: Ctrl+S in the reopened mine.do wrote {saved!r}")
                left = [f for f in os.listdir(recovered) if f.endswith(".do")]
                if any(n.split("-", 4)[-1].startswith("mine.do") for n in left):
                    fail(f"{name}: the kept copy of mine.do stays after its save: {left}")
            p.close()
            p = Program(desk, path, work, again=True)
            if "left unsaved" in results_text(p):
                fail(f"{name}: the start after the next names the kept files again")
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            fail(f"{name}: {e}")
        finally:
            if p:
                p.close()
            desk.close()


def main():
    nexum64, carbon, nexum = (os.path.abspath(a) for a in sys.argv[1:4])
    folder = sys.argv[4] if len(sys.argv) > 4 else None
    for tool in ("Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "xprop"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} missing (scripts/setup.sh installs it)")
            return 1
    check(nexum64, nexum, signal.SIGTERM, folder)
    check(carbon, nexum, signal.SIGHUP, folder)
    print("all passed" if not desktop.fails else f"{len(desktop.fails)} failed")
    return 1 if desktop.fails else 0


if __name__ == "__main__":
    sys.exit(main())
