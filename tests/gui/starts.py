#!/usr/bin/python3
"""Both windowed programs' first showing of their windows against a window manager that has just
started. Each start is on an X server of its own, with a fresh home, right after openbox says it
is there (its start-up still reading the fonts: a font cache nobody can write stands in for the
stale system cache of an ordinary user, so that openbox and the program scan the fonts at every
start); half of the starts run with the core they are given kept busy. Every start shows its
Command window, framed by the manager, within 10 s of the program's start.

Then starts whose window manager comes two seconds after the program: the keys are where a person
expects them once the manager is there. The first start's update question has them (Return
answers it), and after it, as after a start with -q, the Command window has them (`exit, clear`
typed ends the program).

Usage: starts.py [--starts N] [--busy-only|--plain-only] PROGRAM...: N starts of each kind a
program (3 by default).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import desktop
from desktop import Desktop, die_with_parent, fail, wait_for

LIMIT = 10   # seconds from the program's start to its Command window framed

FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <cachedir>/dev/null/fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
"""


def program_env(desk, work):
    home = os.path.join(work, "home")
    os.makedirs(home, mode=0o700)
    return dict(desk.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
                XDG_RUNTIME_DIR=home, NEXUMTMP=work)


def start(desk, path, work, args):
    return subprocess.Popen([path] + args, cwd=work, env=program_env(desk, work), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "stderr.txt"), "a"),
                            preexec_fn=die_with_parent)


def shown(desk, proc, title):
    """The program's windows of that title the window manager has mapped (and so framed)."""
    return desk.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(proc.pid), "--name", f"^{title}$").stdout.split()


def end(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(15)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def manager_just_up(desk):
    """openbox started, and the moment it says it is there (its start-up goes on after that)."""
    desk.wm = subprocess.Popen(["openbox"], env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               preexec_fn=die_with_parent)
    end = time.monotonic() + 30
    while "_NET_SUPPORTING_WM_CHECK(WINDOW)" not in desk.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout:
        if desk.wm.poll() is not None or time.monotonic() > end:
            raise RuntimeError("openbox did not start")
        time.sleep(0.01)


def one_start(path, kind, n, folder):
    """A start right after a fresh manager came up: the seconds to the Command window, or None."""
    name = os.path.basename(path)
    with tempfile.TemporaryDirectory() as work:
        desk = Desktop(work, manager=False)
        fonts = os.path.join(work, "fonts.conf")
        with open(fonts, "w") as f:
            f.write(FONTS_CONF)
        desk.env["FONTCONFIG_FILE"] = fonts
        proc = None
        try:
            manager_just_up(desk)
            began = time.monotonic()
            proc = start(desk, path, work, ["-q"])
            while time.monotonic() - began < LIMIT:
                if shown(desk, proc, "Command"):
                    return time.monotonic() - began
                if proc.poll() is not None:
                    fail(f"{name}, {kind} start {n}: ended with {proc.returncode} before its Command window showed")
                    return None
                time.sleep(0.05)
            picture = os.path.join(work, f"{name}-start-{kind}-{n}.png")
            desk.shot().save(picture)
            if folder:
                shutil.copy(picture, folder)
            fail(f"{name}, {kind} start {n}: no Command window within {LIMIT} s of the start")
            return None
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            fail(f"{name}, {kind} start {n}: {e}")
            return None
        finally:
            if proc:
                end(proc)
            desk.close()


def check_starts(path, count, kinds, folder):
    name = os.path.basename(path)
    cpus = os.sched_getaffinity(0)
    for kind in kinds:
        hogs = []
        if kind == "busy":
            # The desktop's three processes and two that never rest, on one core.
            os.sched_setaffinity(0, {max(cpus)})
            hogs = [subprocess.Popen(["sh", "-c", "while :; do :; done"], preexec_fn=die_with_parent) for _ in range(2)]
        try:
            times = [one_start(path, kind, n, folder) for n in range(1, count + 1)]
        finally:
            for h in hogs:
                h.kill()
                h.wait()
            os.sched_setaffinity(0, cpus)
        got = [t for t in times if t is not None]
        print(f"{name}, {kind}: {len(got)} of {len(times)} starts showed the Command window within {LIMIT} s"
              + (f", the slowest in {max(got):.2f} s" if got else ""))


def check_keys_after_late_manager(path, args, folder):
    """The program first, the manager two seconds later: the question answered by Return, then
    `exit, clear` typed reaches the Command window."""
    name = os.path.basename(path)
    what = f"{name} {' '.join(args)}".strip() + ", its window manager started after it"
    with tempfile.TemporaryDirectory() as work:
        desk = Desktop(work, manager=False)
        proc = None
        try:
            proc = start(desk, path, work, args)
            time.sleep(2)
            desk.start_manager()
            wait_for(f"{name}'s Command window", lambda: shown(desk, proc, "Command"), 30)
            if "-q" not in args:
                wait_for("the update question", lambda: shown(desk, proc, "Nexum"), 30)
                time.sleep(1.5)   # the manager's frames came; the program gives the keys back
                desk.x("xdotool", "key", "Return")
                try:
                    wait_for("the question to go", lambda: not shown(desk, proc, "Nexum"), 10)
                except RuntimeError:
                    desk.shot().save(os.path.join(folder or work, f"{name}-late-question.png"))
                    fail(f"{what}: Return did not answer the update question")
                    return
            time.sleep(1.5)
            desk.x("xdotool", "type", "--delay", "20", "exit, clear")
            desk.x("xdotool", "key", "Return")
            try:
                proc.wait(20)
            except subprocess.TimeoutExpired:
                desk.shot().save(os.path.join(folder or work, f"{name}-late-keys.png"))
                fail(f"{what}: the keys typed did not reach the Command window (`exit, clear` did not end it)")
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            fail(f"{what}: {e}")
        finally:
            if proc:
                end(proc)
            desk.close()


def main():
    args = sys.argv[1:]
    count, kinds = 3, ("plain", "busy")
    if len(args) >= 2 and args[0] == "--starts":
        count = int(args[1])
        args = args[2:]
    only = {"--busy-only": ("busy",), "--plain-only": ("plain",)}
    if args and args[0] in only:
        kinds = only[args[0]]
        args = args[1:]
    programs = [os.path.abspath(a) for a in args if os.path.isfile(a) and os.access(a, os.X_OK)]
    rest = [a for a in args if os.path.abspath(a) not in programs]
    folder = rest[0] if rest else None
    if not programs:
        print(__doc__[__doc__.index("Usage:"):].strip())
        return 2
    for tool in ("Xvfb", "openbox", "xdotool", "xprop"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} missing (scripts/setup.sh installs it)")
            return 1
    for path in programs:
        check_starts(path, count, kinds, folder)
        for extra in ([], ["-q"]):
            check_keys_after_late_manager(path, extra, folder)
    print("all passed" if not desktop.fails else f"{len(desktop.fails)} failed")
    return 1 if desktop.fails else 0


if __name__ == "__main__":
    sys.exit(main())
