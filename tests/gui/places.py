#!/usr/bin/python3
"""Both windowed programs' window places on a desktop (desktop.py's X server and openbox).

A first start on a display whose window manager starts two seconds after the program (as a slow
desktop frames windows late): once the manager frames the windows, no two of them overlap and
every frame, title bar included, lies on the screen. Then the places a windowed session left (the
Results window moved by the manager, as a person drags it) are found again at the next windowed
start, also after a run on the offscreen platform and after a batch run (-b) with the same home,
which show their windows to nobody.

Usage: places.py PROGRAM... [PICTURES-FOLDER].
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import desktop
from desktop import Desktop, Program, fail, intersects, wait_for


def layout_faults(p):
    """What is wrong with the layout now: frames that overlap or leave the screen."""
    wins = {n: w for n, w in p.windows().items() if n in ("Toolbar", "Review", "Variables", "Results", "Command")}
    faults = [] if {"Results", "Command"} <= set(wins) else [f"windows {sorted(wins)}"]
    names = sorted(wins)
    for i, a in enumerate(names):
        fx, fy, fw, fh = wins[a][1]
        if fx < 0 or fy < 0 or fx + fw > 1280 or fy + fh > 1024:
            faults.append(f"{a}'s frame {wins[a][1]} leaves the screen")
        for b in names[i + 1:]:
            if intersects(wins[a][1], wins[b][1]):
                faults.append(f"{a} {wins[a][1]} and {b} {wins[b][1]} overlap")
    return faults


def framed(p):
    """Whether the manager has framed the Results and Command windows."""
    got = p.windows()
    return all(n in got and got[n][1] != got[n][0] for n in ("Results", "Command"))


def check_late_manager(path, folder):
    name = os.path.basename(path)
    with tempfile.TemporaryDirectory() as work:
        desk = Desktop(work, manager=False)
        p = None
        try:
            p = Program(desk, path, work)
            time.sleep(2)
            desk.start_manager()
            try:
                wait_for(f"{name}'s windows framed", lambda: framed(p), 20)
                wait_for(f"{name}'s layout for the frames", lambda: not layout_faults(p), 10)
            except RuntimeError:
                pass
            for f in layout_faults(p):
                fail(f"{name} with a window manager started after it: {f}")
            p.keep(desk.shot(), "late-manager", folder)
        except (RuntimeError, subprocess.TimeoutExpired) as e:
            fail(f"{name} with a window manager started after it: {e}")
        finally:
            if p:
                p.close()
            desk.close()


def frames(p):
    return {n: w[1] for n, w in p.windows().items() if n in ("Toolbar", "Review", "Variables", "Results", "Command")}


def same(a, b):
    return a.keys() == b.keys() and all(max(abs(x - y) for x, y in zip(a[n], b[n])) <= 2 for n in a)


def check_kept_places(path, folder):
    name = os.path.basename(path)
    with tempfile.TemporaryDirectory() as work:
        desk = Desktop(work)
        home = os.path.join(work, "home")
        env = dict(desk.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_RUNTIME_DIR=home, NEXUMTMP=work)
        with open(os.path.join(work, "job.do"), "w") as f:
            f.write("display 6*7\n")
        p = None
        try:
            p = Program(desk, path, work)
            # The Results window moved 60 pixels down and left, as a person drags it.
            client, frame, wid = p.window("Results")
            desk.x("xdotool", "windowmove", "--sync", wid, str(client[0] - 60), str(client[1] + 60))
            time.sleep(1)
            p.close()
            p = Program(desk, path, work, again=True)
            left = frames(p)
            p.keep(desk.shot(), "places-left", folder)
            p.close()
            p = None
            runs = {"an offscreen run": ([path, "-q"], dict(env, QT_QPA_PLATFORM="offscreen"), "display 6*7\n"),
                    "a -b run": ([path, "-b", "do", "job.do"], env, None)}
            for what, (args, run_env, feed) in runs.items():
                r = subprocess.run(args, cwd=work, env=run_env, input=feed, capture_output=True, text=True, timeout=60)
                if r.returncode != 0:
                    fail(f"{name}: {what} ended with {r.returncode}: {r.stderr}")
                p = Program(desk, path, work, again=True)
                found = frames(p)
                if not same(found, left):
                    fail(f"{name}: after {what} the windows stand at {found}, not where the last windowed session left them {left}")
                p.close()
                p = None
        except (RuntimeError, subprocess.TimeoutExpired, TypeError) as e:
            fail(f"{name}: kept places: {e}")
        finally:
            if p:
                p.close()
            desk.close()


def main():
    programs = [os.path.abspath(a) for a in sys.argv[1:] if os.path.isfile(a) and os.access(a, os.X_OK)]
    rest = [a for a in sys.argv[1:] if os.path.abspath(a) not in programs]
    folder = rest[0] if rest else None
    for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} missing (scripts/setup.sh installs it)")
            return 1
    for path in programs:
        check_late_manager(path, folder)
        check_kept_places(path, folder)
    print("all passed" if not desktop.fails else f"{len(desktop.fails)} failed")
    return 1 if desktop.fails else 0


if __name__ == "__main__":
    sys.exit(main())
