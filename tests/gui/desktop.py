#!/usr/bin/python3
"""Both windowed programs as a person meets them on a desktop: a 1280x1024 X server (Xvfb) with a
window manager (openbox), the program started as a user starts it (no offscreen platform, no test
driver), the mouse and the keys through xdotool, the clipboard read with xclip and the screen read
back as a picture.

For each program: no two windows of the default layout overlap (their whole frames, the manager's
title bars and borders counted) and all lie on the screen; every top-level menu of the Results
window's bar opens with a click; from the Command and the Results window the menus open by keys
alone (Alt with a menu's letter, F10 and the arrows, an item's letter runs it) and Ctrl+Tab goes
through the windows; a drag over a line of output selects it, a right click on it opens
the contextual menu and keeps the selection, and Ctrl+C puts the line on the clipboard; the Results
window holds at least 80 columns, so summarize of five variables does not wrap; after 40 lines of
output have scrolled the window, every row shows its line, made lower and higher again by the window
manager it still shows its last line, and a line typed after the wheel and a
click in its scroll bar scrolled it back reaches the Command window whole; Alt+F4 on the Results window, made
active by a click on its title, closes the Results window, not the Command window. Three lines
pasted into the Command window with Ctrl+V all show there, from the first, in the window grown for
them; Return runs the three and gives the window its height back. Letters typed in
the Results window reach the Command window after Ctrl+Tab and after the toolbar's Results button
brought it forward, though its bar was left with a title highlighted; after F10 and Escape, Alt
alone, or a menu clicked and closed with Escape, a letter either opens a menu of a bar showing a
title highlighted or reaches the Command window. Then a Viewer, a
Do-file Editor, a graph window and the Data Editor open in that order: each shows the menu bar,
whose menus open with a click, lies on the screen at a place of its own, and every window's title
bar keeps a stretch in sight that no window above it covers. Copies of several lines reach the
clipboard with line feeds between them, no carriage returns. A dialog takes the keys typed right
after it opens into its first field, and one minimized comes back in front when shown again. In
nexum64 a dialog's field of variables takes a name typed into it and a name clicked in the
Variables window once each.

Then each program runs again for its editors: a line dragged over in Results is the primary
selection, and after Escape hands the keys to the Command window Ctrl+C still copies it; text lies
on one grid of cells in Results and a Viewer (summarize's rows end in one pixel column, a help
page's second column starts in one, a selected row as the others) and a drag in a Viewer, over the
Data Editor's cells and in the Do-file Editor makes the primary selection; Ctrl+C in a graph window
puts a PNG of the graph on the clipboard; Save As PostScript, EPS with TIFF preview and EPS in a graph
window write their files, File > Open of a saved graph opens a graph window, a graph drawn into a
minimized graph window shows it again, and a command typed right after Ctrl+C of a graph of a
million points runs within seconds; a command typed right after the notes dialog's Close runs; Variable Properties
takes typing into its Label field, which labels the variable, and the Data Editor's closing
question comes up with its buttons in their order; opened from a column's header it takes the
name typed (the variable renamed, the cell as it was); Review's Save Selected with a name typed
writes NAME.do; in nexum64 three Do-file Editor documents lie on
the screen at places of their own, their text keeps off the window's edge, a changed one's title
shows the mark, Do of an edited one names it in Results, and Ctrl+W asks about a changed document and closes an unchanged one, and
the first one leaves the Results window's title and menu bar in reach. Ctrl+S saves a changed
do-file in its editor and, in a graph window, the graph; every main toolbar button opens what it
names; a new Viewer holds search's 80 columns; output waiting at -more- behind a Viewer brings
the Results window above it; in nexum64 a help word without a page leaves the
Viewer showing the page its title names. A long string typed into the Data Editor widens its
column and keeps off the row numbers, and the Variables window shows a variable the editor makes
while it is still open; a graph saved as a name without an extension gets its type's; help
graph_editor's example, run as a do-file, draws a picture that shows, and run twice, in the Graph Editor its title
is selected, retitled and recoloured, a text is added with the Add Text tool, and the graph saved opens
again as it was; a second graph window stands
clear of the toolbar, Review, Variables and the Command window with the first one's title bar in
sight; a graph drawn
again comes to the front and the toolbar's Graph button brings forward the one drawn last; the
first graph window keeps clear of the Command window (in nexum-carbon of the Results window's title
bar too). A label's text typed into a labelled cell of the Data Editor brings the alert and leaves the
cell, Ctrl+End shows the last row whole, and Copy Table of tabulate ends no cell with a blank. Quit with two changed do-files and a
graph window in front asks about each, naming it, with its window in front. No key sequence
meets two owners in either run. The Results font made larger and then the default again in Preferences (80 columns after a font
change): the Results window widens and narrows on the screen to hold c(linesize) 80, as tall as
before. A third run, ended by SIGTERM with two changed documents, and the next start's Yes: each
reopened document lies wholly on the screen.

Usage: desktop.py [--part first|editors|later] PROGRAM... [PICTURES-FOLDER]: each program given
(nexum64, nexum-carbon, or both, one after the other). With a folder, the pictures taken are kept
there to be looked at. --part runs one of the runs a program is given: the first run's checks,
the editors' run, or the two later runs (the roads that once ended nowhere and the reopened
documents); without it, all three, one after the other.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import ImageGrab

fails = []


def fail(what):
    print("FAIL:", what)
    fails.append(what)


def die_with_parent():
    """In a child before it runs: it ends when this script ends, whatever ends the script (a time-out's
    kill included), so that no X server, window manager or program stays behind."""
    import ctypes
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)   # PR_SET_PDEATHSIG


def on_signal(sig, frame):
    raise SystemExit(128 + sig)   # the finally blocks close the programs and the X server


def run(*args, env, timeout=20, check=False, input=None):
    return subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout, check=check, input=input)


def wait_for(what, test, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        got = test()
        if got:
            return got
        time.sleep(0.1)
    raise RuntimeError("timed out waiting for " + what)


class Desktop:
    """An X server of its own with openbox on it (manager=False: started later, by start_manager)."""

    def __init__(self, work, manager=True):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                       pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       preexec_fn=die_with_parent)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise RuntimeError("Xvfb gave no display")
                number += c
        self.display = ":" + number.decode().strip()
        # The window manager and the tools keep their caches, settings and sockets in a home and a
        # runtime folder of the desktop's own, never the user's nor another test's.
        home = os.path.join(work, "desktop-home")
        runtime = os.path.join(work, "desktop-runtime")
        os.makedirs(home, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = dict(os.environ, DISPLAY=self.display, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                        XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                        XDG_RUNTIME_DIR=runtime)
        for var in ("QT_QPA_PLATFORM", "NEXUM_TEST_DRIVER", "NEXUM_SCREEN", "WAYLAND_DISPLAY", "S_ADO"):
            self.env.pop(var, None)
        self.wm = None
        if manager:
            self.start_manager()

    def start_manager(self):
        """openbox, until it says it is there; one that ends at its start (which a loaded machine
        sees at times) is started again, twice at most."""
        log = os.path.join(self.env["HOME"], "openbox.txt")
        for attempt in range(3):
            self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=open(log, "a"),
                                       preexec_fn=die_with_parent)
            if wait_for("openbox", lambda: self.wm.poll() is not None or "_NET_SUPPORTING_WM_CHECK(WINDOW)" in
                        run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", env=self.env).stdout) and self.wm.poll() is None:
                return
            print(f"openbox ended at its start with {self.wm.returncode}: {open(log).read().strip()}")
        raise RuntimeError("openbox ended at its start three times")

    def close(self):
        for p in (self.wm, self.server):
            if not p:
                continue
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()

    def x(self, *args, timeout=20):
        return run(*args, env=self.env, timeout=timeout)

    def shot(self):
        return ImageGrab.grab(xdisplay=self.display)


class Program:
    """One windowed program started with a home of its own."""

    def __init__(self, desk, path, work, again=False):
        """again: a second start on the home of the run before."""
        self.desk = desk
        self.name = os.path.basename(path)
        self.work = work
        home = os.path.join(work, "home")
        os.makedirs(home, mode=0o700, exist_ok=again)
        env = dict(desk.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_RUNTIME_DIR=home, NEXUMTMP=work)
        self.proc = subprocess.Popen([path, "-q"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "stderr.txt"), "a"),
                                     preexec_fn=die_with_parent)
        # A first start may build the font cache first (as an ordinary user, when the system's is stale).
        wait_for(self.name + "'s Command window", lambda: self.window("Command"), 60)
        wait_for(self.name + "'s Results window", lambda: self.window("Results"))
        if desk.wm:
            wait_for(self.name + "'s layout for the window manager's frames", self.laid_out)

    def laid_out(self):
        """Whether the start-up layout is done: the Results and Command windows framed, and no
        window moved or resized for half a second (the program lays them out for the frames)."""
        before = {n: w[:2] for n, w in self.windows().items()}
        if not all(n in before and before[n][1] != before[n][0] for n in ("Results", "Command")):
            return False
        time.sleep(0.5)
        return {n: w[:2] for n, w in self.windows().items()} == before

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def windows(self):
        """The program's shown top-level windows: name -> (client rectangle, frame rectangle, id),
        the name without the mark a changed document's title ends in ("*")."""
        out = self.desk.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid), "--name", ".").stdout
        found = {}
        for wid in out.split():
            info = self.desk.x("xwininfo", "-id", wid).stdout
            if "Override Redirect State: yes" in info:
                continue   # menus and the size overlay are no windows of the layout
            num = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
            if len(num) < 4:
                continue   # closed between the search and the query
            name = self.title(wid).removesuffix("*")
            ext = re.search(r"= (\d+), (\d+), (\d+), (\d+)", self.desk.x("xprop", "-id", wid, "_NET_FRAME_EXTENTS").stdout)
            left, right, top, bottom = (int(v) for v in ext.groups()) if ext else (0, 0, 0, 0)
            x, y = num["Absolute upper-left X"], num["Absolute upper-left Y"]
            client = (x, y, num["Width"], num["Height"])
            frame = (x - left, y - top, num["Width"] + left + right, num["Height"] + top + bottom)
            found[name] = (client, frame, wid)
        return found

    def window(self, name):
        return self.windows().get(name)

    def title(self, wid):
        """A window's title as the window manager shows it."""
        return self.desk.x("xdotool", "getwindowname", wid).stdout.strip()

    def popups(self):
        """The override-redirect windows shown now (the open menus), by their rectangles."""
        out = self.desk.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid), "--name", "").stdout
        rects = []
        for wid in out.split():
            info = self.desk.x("xwininfo", "-id", wid).stdout
            if "Override Redirect State: yes" in info:
                num = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info))
                if len(num) == 4 and int(num["Width"]) > 40 and int(num["Height"]) > 20:
                    rects.append((int(num["Absolute upper-left X"]), int(num["Absolute upper-left Y"])))
        return rects

    def type_lines(self, *lines):
        """Clicks into the Command window, types each line and Return, as a person does."""
        client = self.window("Command")[0]
        self.desk.x("xdotool", "mousemove", str(client[0] + client[2] // 2), str(client[1] + client[3] - 12), "click", "1")
        time.sleep(0.3)
        for line in lines:
            self.desk.x("xdotool", "type", "--delay", "8", line, timeout=60)
            self.desk.x("xdotool", "key", "Return")
            time.sleep(0.6)
        time.sleep(0.8)

    def text_area(self, picture):
        """The Results window's text: the rectangle below its menu bar where the black page starts."""
        x, y, w, h = self.window("Results")[0]
        col = x + 6
        top = next((yy for yy in range(y, y + h // 2) if picture.getpixel((col, yy)) == (0, 0, 0) and
                    picture.getpixel((col, yy + 3)) == (0, 0, 0)), None)
        bottom = next((yy for yy in range(y + h - 1, y + h // 2, -1) if picture.getpixel((col, yy)) == (0, 0, 0)), None)
        return (x, top, w - 20, bottom - top + 1) if top is not None and bottom is not None else None

    def rows(self, picture, area):
        """The bands of rows with ink (text) in the text area, as (top, bottom) pairs."""
        x, y, w, h = area
        return bands_of(picture, (x + 2, y, min(w, 500) - 2, h), (0, 0, 0))

    def keep(self, picture, name, folder):
        path = os.path.join(self.work, f"{self.name}-{name}.png")
        picture.save(path)
        if folder:
            shutil.copy(path, folder)


def bands_of(picture, rect, back):
    """The bands of rows (top, bottom) of a rectangle (x, y, w, h) of the screen in which some pixel
    differs from the background colour."""
    x, y, w, h = rect
    inked = [any(picture.getpixel((xx, yy)) != back for xx in range(x, x + w)) for yy in range(y, y + h)]
    bands, start = [], None
    for i, ink in enumerate(inked + [False]):
        if ink and start is None:
            start = i
        elif not ink and start is not None:
            bands.append((y + start, y + i - 1))
            start = None
    return bands


def is_question(name):
    """Whether a window's title is an alert's: "Nexum", or "NAME — Nexum" for a question about a
    document."""
    return name == "Nexum" or name.endswith(" \u2014 Nexum")


def intersects(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check_layout(p, folder):
    wins = p.windows()
    for name in ("Results", "Command"):
        if name not in wins:
            fail(f"{p.name}: no {name} window")
    names = sorted(wins)
    for i, a in enumerate(names):
        fx, fy, fw, fh = wins[a][1]
        if fx < 0 or fy < 0 or fx + fw > 1280 or fy + fh > 1024:
            fail(f"{p.name}: {a}'s frame {wins[a][1]} leaves the screen")
        for b in names[i + 1:]:
            if intersects(wins[a][1], wins[b][1]):
                fail(f"{p.name}: {a} {wins[a][1]} and {b} {wins[b][1]} overlap")
    p.keep(p.desk.shot(), "layout", folder)


def check_menus(p, name="Results", least=10, step=14):
    """Clicks along a window's menu bar, across the top of its inside, every step pixels (less than
    the narrowest title): each title opens its own menu."""
    x, y, w, h = p.window(name)[0]
    opened = set()
    for cx in range(x + 8, x + min(w, 760), step):
        p.desk.x("xdotool", "mousemove", str(cx), str(y + 9), "click", "1")
        time.sleep(0.25)
        shown = p.popups()
        if not shown:   # a busy machine may take longer to show it
            time.sleep(0.4)
            shown = p.popups()
        if shown:
            opened.add(min(shown))
        p.desk.x("xdotool", "key", "Escape")
        time.sleep(0.1)
    if len(opened) < least:
        fail(f"{p.name}: {len(opened)} menus opened from the {name} window's bar, not {least}")


def check_copy(p, folder):
    p.type_lines('display "alpha beta gamma"')
    picture = p.desk.shot()
    area = p.text_area(picture)
    if not area:
        fail(f"{p.name}: no text area in the Results window")
        return
    bands = p.rows(picture, area)
    # The echo of the command, then its output.
    if len(bands) < 2:
        fail(f"{p.name}: no output rows: {bands}")
        return
    mid = (bands[1][0] + bands[1][1]) // 2
    # Emptied first, so that what it holds at the end is the copy's; xclip stays behind to serve it.
    subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], env=p.desk.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=20)
    p.desk.x("xdotool", "mousemove", str(area[0] + 3), str(mid), "mousedown", "1", "mousemove", str(area[0] + 80), str(mid),
             "mousemove", str(area[0] + 420), str(mid), "mouseup", "1")
    time.sleep(0.3)
    p.desk.x("xdotool", "mousemove", str(area[0] + 60), str(mid), "click", "3")
    time.sleep(0.5)
    if not p.popups():
        fail(f"{p.name}: a right click on the selection opened no menu")
    p.keep(p.desk.shot(), "contextmenu", folder)
    p.desk.x("xdotool", "key", "Escape")
    time.sleep(0.3)
    p.desk.x("xdotool", "key", "ctrl+c")
    time.sleep(0.5)
    got = p.desk.x("xclip", "-o", "-selection", "clipboard").stdout
    if got.strip() != "alpha beta gamma":
        fail(f"{p.name}: the clipboard holds {got!r} after the drag and Ctrl+C")
    check_copy_lines(p, area, bands)


def check_copy_lines(p, area, bands):
    """A drag over the command's echo and its output, and Ctrl+C: two lines with a line feed after
    each, as a Linux editor pastes them, and no carriage return."""
    first, last = (bands[0][0] + bands[0][1]) // 2, (bands[1][0] + bands[1][1]) // 2
    p.desk.x("xdotool", "mousemove", str(area[0] + 3), str(first), "mousedown", "1", "mousemove", str(area[0] + 200), str(last),
             "mousemove", str(area[0] + 420), str(last), "mouseup", "1")
    time.sleep(0.3)
    p.desk.x("xdotool", "key", "ctrl+c")
    time.sleep(0.5)
    got = p.desk.x("xclip", "-o", "-selection", "clipboard").stdout
    if "\r" in got or got.split("\n")[:2] != ['. display "alpha beta gamma"', "alpha beta gamma"]:
        fail(f"{p.name}: two lines copied give {got!r}")


# A dialog whose OK summarizes the variables of its field of variables.
VARLIST_DIALOG = """VERSION 10.0
POSITION . . 320 110
OK ok1
CANCEL can1
DIALOG main, label("Summarize")
BEGIN
  TEXT tx 10 10 300 ., label("Variables:")
  VARLIST vl 10 30 300 .
END
PROGRAM command
BEGIN
  put "summarize "
  put main.vl
END
"""


def ink_bands(picture, rect):
    """The bands of rows (top, bottom) of a window's list (x, y, w, h) that hold anything but its
    background, the commonest colour down its left edge."""
    x, y, w, h = rect
    edge = [picture.getpixel((x + 4, yy)) for yy in range(y, y + h)]
    return bands_of(picture, (x + 4, y, min(w, 120) - 4, h - 4), max(set(edge), key=edge.count))


def open_dialog(p, name, text, title, log):
    """Writes NAME.dlg, starts the text log LOG.log and shows the dialog: its window as
    Program.window gives it, or None after a failure."""
    with open(os.path.join(p.work, name + ".dlg"), "w") as f:
        f.write(text)
    command(p, f"log using {log}, text replace")
    time.sleep(0.5)
    command(p, f"_dialog show {name}")
    try:
        return wait_for("the dialog", lambda: p.window(title), 10)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return None


def closed_log(p, name, what):
    """Closes the text log NAME.log open at the Command window and returns its text; None, after
    a failure naming what it should hold, when there is none."""
    command(p, "log close")
    time.sleep(1)
    try:
        return open(os.path.join(p.work, name + ".log")).read()
    except OSError:
        fail(f"{p.name}: no log of {what}")
        return None


def check_varlist(p, folder):
    """nexum64's dialog field of variables (VARLIST): a name typed into it, then a click on a variable
    in the Variables window, then a click on OK: the command names each once. Leaving the field, for
    the Variables window or the OK button, is no choice of the typed name from its list."""
    shown = open_dialog(p, "sumv", VARLIST_DIALOG, "Summarize", "varlist")
    if not shown:
        return
    client = shown[0]
    time.sleep(1)
    # The field lies 30 to 52 pixels down the dialog, the OK button at its bottom right.
    p.desk.x("xdotool", "mousemove", str(client[0] + 150), str(client[1] + 41), "click", "1")
    time.sleep(0.3)
    p.desk.x("xdotool", "type", "--delay", "8", "v2")
    time.sleep(0.3)
    # The Variables window's header, then its rows v1 to v5: v3 is the fourth band.
    picture = p.desk.shot()
    vclient = p.window("Variables")[0]
    rows = ink_bands(picture, vclient)
    if len(rows) < 4:
        fail(f"{p.name}: the Variables window shows rows {rows}")
    else:
        p.desk.x("xdotool", "mousemove", str(vclient[0] + 30), str((rows[3][0] + rows[3][1]) // 2), "click", "1")
        time.sleep(0.8)
    client = p.window("Summarize")[0]
    p.keep(p.desk.shot(), "varlist", folder)
    p.desk.x("xdotool", "mousemove", str(client[0] + client[2] - 46), str(client[1] + client[3] - 18), "click", "1")
    time.sleep(1.5)
    log = closed_log(p, "varlist", "the dialog's command")
    if log is None:
        return
    ran = [l for l in log.splitlines() if l.startswith(". summarize")]
    if ran != [". summarize v2 v3"]:
        fail(f"{p.name}: the dialog's OK ran {ran}")


# A dialog whose first control is a field: OK shows what it holds in brackets.
TYPED_DIALOG = """VERSION 10.0
POSITION . . 300 100
OK ok1
CANCEL can1
DIALOG main, label("Typed")
BEGIN
  TEXT tx 10 10 280 ., label("Dependent variable:")
  EDIT dv 10 30 200 .
  CHECKBOX ck 10 60 200 ., label("Robust")
END
PROGRAM command
BEGIN
  put `"display "["' main.dv `"]""'
END
"""


def check_dialog_keys(p, folder):
    """A dialog takes the keys typed right after it opens into its first field (Return is OK, so
    the log shows the text); minimized, it comes back in front when it is shown again."""
    if not open_dialog(p, "typed", TYPED_DIALOG, "Typed", "typed"):
        return
    p.desk.x("xdotool", "type", "--delay", "8", "mpg")
    time.sleep(0.5)
    p.keep(p.desk.shot(), "dialog-typed", folder)
    p.desk.x("xdotool", "key", "Return")
    time.sleep(1.2)
    command(p, "_dialog show typed")
    try:
        wid = wait_for("the dialog again", lambda: (p.window("Typed") or [None] * 3)[2], 10)
        p.desk.x("xdotool", "windowminimize", "--sync", wid)
        wait_for("the dialog minimized", lambda: not p.window("Typed"), 5)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
    command(p, "_dialog show typed")
    try:
        wait_for("the minimized dialog shown again", lambda: p.window("Typed"), 5)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
    time.sleep(0.5)
    p.keep(p.desk.shot(), "dialog-restored", folder)
    p.desk.x("xdotool", "key", "Escape")
    time.sleep(0.8)
    log = closed_log(p, "typed", "the typed dialog's command")
    if log is None:
        return
    if "\n[mpg]\n" not in log:
        fail(f"{p.name}: the keys typed into the new dialog gave {log[-300:]!r}")
    if p.window("Typed"):
        fail(f"{p.name}: Escape left the restored dialog up")


def check_output(p, folder):
    with open(os.path.join(p.work, "lines.do"), "w") as f:
        f.write('forvalues i = 1/40 {\n    display "line `i\'"\n}\n')
    p.type_lines("set more off", "log using session, text replace", "display c(linesize)", "set obs 100",
                 *[f"generate v{i} = _n * {i}" for i in range(1, 6)], "summarize v1 v2 v3 v4 v5", "log close",
                 "do lines")
    time.sleep(1)
    picture = p.desk.shot()
    p.keep(picture, "lines", folder)
    area = p.text_area(picture)
    bands = p.rows(picture, area) if area else []
    # After the loop the window shows its last lines: from the top of the text each row has its
    # line down to the do-file's end (a blank row, ".", "end of do-file", a blank row, the prompt).
    if len(bands) < 3:
        fail(f"{p.name}: {len(bands)} rows of text after 40 lines of output")
    else:
        gaps = [b[0] - a[0] for a, b in zip(bands, bands[1:])]
        pitch = max(set(gaps), key=gaps.count)
        first = bands[0][0] - ((bands[0][0] - area[1]) // pitch) * pitch
        slots = (bands[-1][0] - first) // pitch + 1
        inked = {(b[0] - first + pitch // 2) // pitch for b in bands}
        blank = [k for k in range(slots - 5) if k not in inked]
        if slots < 15 or blank:
            fail(f"{p.name}: rows blank after scrolling: {blank} of {slots}")
    try:
        log = open(os.path.join(p.work, "session.log")).read()
    except OSError:
        fail(f"{p.name}: no log of the session")
        return
    m = re.search(r"^\. display c\(linesize\)\n(\d+)$", log, re.M)
    if not m or int(m.group(1)) < 80:
        fail(f"{p.name}: linesize {m.group(1) if m else 'missing'} below 80")
    head = [l for l in log.splitlines() if "Variable" in l and "Obs" in l]
    if not head or not all(w in head[0] for w in ("Mean", "Min", "Max")):
        fail(f"{p.name}: summarize's header wraps: {head}")
    if not re.search(r"^ +v5 \|.*\d+$", log, re.M):
        fail(f"{p.name}: summarize's row of v5 wraps")


def check_resize_keeps_end(p, folder):
    """The Results window scrolled to its end (check_output's do-file leaves it there) and made
    lower by the window manager, as a drag of its frame does: it still shows its last line, the
    prompt, at the bottom; grown back, the prompt is still the last row."""
    client = p.window("Results")[0]
    wid = p.window("Results")[2]
    for height in (client[3] * 2 // 3, client[3]):
        p.desk.x("xdotool", "windowsize", wid, str(client[2]), str(height))
        time.sleep(1)
        picture = p.desk.shot()
        area = p.text_area(picture)
        bands = p.rows(picture, area) if area else []
        if len(bands) < 2:
            fail(f"{p.name}: {len(bands)} rows of text in the Results window resized to {height} high")
            continue
        pitch = bands[-1][0] - bands[-2][0]
        x, top, w, _ = area
        bottom = bands[-1]
        ink = [xx for xx in range(x + 2, x + min(w, 500)) for yy in range(bottom[0], bottom[1] + 1)
               if picture.getpixel((xx, yy)) != (0, 0, 0)]
        # The prompt is a dot alone at the left, in the lowest row the area holds.
        if not ink or max(ink) - min(ink) > 12 or area[1] + area[3] - bottom[1] > 2 * pitch:
            p.keep(picture, f"resized-{height}", folder)
            fail(f"{p.name}: the Results window resized to {height} high does not show its end")


def check_typing_after_scroll(p, folder):
    """After 40 lines of output (more off, as check_output leaves it) the Results window is scrolled
    back with the mouse wheel and a click in its scroll bar, which makes it active: a line typed then
    reaches the Command window whole, from its first letter, and runs."""
    command(p, "log using scrolled, text replace")
    command(p, "do lines")
    time.sleep(1.5)
    x, y, w, h = p.window("Results")[0]
    p.desk.x("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "--repeat", "3", "4")
    time.sleep(0.4)
    p.desk.x("xdotool", "mousemove", str(x + w - 6), str(y + h // 3), "click", "1")
    time.sleep(0.6)
    if p.desk.x("xdotool", "getactivewindow").stdout.strip() != p.window("Results")[2]:
        fail(f"{p.name}: a click in the Results window's scroll bar left it inactive")
    p.desk.x("xdotool", "type", "--delay", "12", "display 4321", timeout=60)
    time.sleep(0.6)
    p.keep(p.desk.shot(), "typing-scrolled", folder)
    p.desk.x("xdotool", "key", "Return")
    time.sleep(1)
    command(p, "log close")
    time.sleep(1)
    log = open(os.path.join(p.work, "scrolled.log")).read()
    if not re.search(r"^\. display 4321\n4321$", log, re.M):
        fail(f"{p.name}: a line typed in the scrolled Results window did not run whole: {log[-300:]!r}")


def command(p, line):
    """Brings the Command window forward as the window manager does on a click, and types a line."""
    wid = p.window("Command")[2]
    p.desk.x("xdotool", "windowactivate", "--sync", wid)
    time.sleep(0.3)
    p.desk.x("xdotool", "type", "--delay", "8", line, timeout=60)
    p.desk.x("xdotool", "key", "Return")


def check_command_paste(p, folder):
    """Three lines put on the clipboard (xclip) and pasted into the Command window with Ctrl+V all
    show there, from the first: the window grows for them. Return runs the three, one command each,
    and the window has the place and height it had."""
    command(p, "log using paste, text replace")
    time.sleep(0.8)
    before = p.window("Command")[0]
    lines = ("display 101", "display 202", "display 303")
    # xclip stays to serve the clipboard (until the X server ends): nothing of it to wait for.
    subprocess.run(["xclip", "-selection", "clipboard"], input="\n".join(lines), text=True, env=p.desk.env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
    p.desk.x("xdotool", "key", "ctrl+v")
    time.sleep(1)
    picture = p.desk.shot()
    p.keep(picture, "paste-lines", folder)
    x, y, w, h = p.window("Command")[0]
    if h <= before[3]:
        fail(f"{p.name}: the Command window kept its height {before[3]} with three lines pasted")
    # The rows of text in the field, its frame and the window's edges left out.
    rows = bands_of(picture, (x + 8, y + 4, 240, h - 9), picture.getpixel((x + w // 2, y + h // 2)))
    if len(rows) != len(lines):
        fail(f"{p.name}: the Command window shows {len(rows)} rows of text with three lines pasted: {rows}")
    p.desk.x("xdotool", "key", "Return")
    time.sleep(1.2)
    after = p.window("Command")[0]
    if after != before:
        fail(f"{p.name}: after Return the Command window stands at {after}, not {before}")
    command(p, "log close")
    time.sleep(1)
    log = open(os.path.join(p.work, "paste.log")).read()
    ran = [l for l in lines if re.search(rf"^\. {l}\n{l.split()[1]}$", log, re.M)]
    if len(ran) != len(lines):
        fail(f"{p.name}: Return after the paste ran {ran}: {log[-400:]!r}")


def check_close_results(p):
    """A click on the Results window's title makes it the active window, and Alt+F4 acts on it:
    nexum64 closes it (Window > Results, Ctrl+2, brings it back), nexum-carbon's cannot be closed; the
    Command window stays in both."""
    client, frame, wid = p.window("Results")
    p.desk.x("xdotool", "mousemove", str(frame[0] + frame[2] // 3), str(frame[1] + (client[1] - frame[1]) // 2), "click", "1")
    def active():
        return p.desk.x("xdotool", "getactivewindow").stdout.strip()
    try:
        wait_for("the Results window active", lambda: active() == wid, 5)
    except RuntimeError:
        fail(f"{p.name}: a click on the Results window's title leaves window {active()} active, not Results ({wid})")
    p.desk.x("xdotool", "key", "alt+F4")
    closes = p.name == "nexum64"
    time.sleep(1)
    if closes:
        try:
            wait_for("the Results window to close", lambda: "Results" not in p.windows(), 5)
        except RuntimeError:
            pass
    wins = p.windows()
    if ("Results" in wins) == closes or "Command" not in wins:
        fail(f"{p.name}: after Alt+F4 on the Results window the windows are {sorted(wins)}")
    if closes and "Results" not in wins:
        command(p, "")
        p.desk.x("xdotool", "key", "ctrl+2")
        wait_for("the Results window again", lambda: p.window("Results"), 10)
        time.sleep(1)


def stacking(p):
    """The windows' ids from the bottom of the window manager's stack to its top."""
    out = p.desk.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING").stdout
    return [str(int(v, 16)) for v in re.findall(r"0x[0-9a-f]+", out)]


def title_in_sight(title, above):
    """The widest stretch of a title bar (x, y, w, h) that none of the frames above covers at all."""
    x, y, w, h = title
    cuts = sorted((max(a[0], x), min(a[0] + a[2], x + w)) for a in above if intersects(a, title))
    best, at = 0, x
    for left, right in cuts:
        best = max(best, left - at)
        at = max(at, right)
    return max(best, x + w - at)


def check_menu_keys(p, folder):
    """The menus from the keyboard alone: from the Command and the Results window, Alt with the
    underlined letter opens File, Edit and Window, F10 opens the bar's first menu and Right moves
    to the next, and a letter picks an item (Data > Describe Data runs describe). Ctrl+Tab brings
    each of the program's windows forward in turn, and back to the first."""
    p.type_lines("log using keys, text replace")
    for name in ("Command", "Results"):
        wid = p.window(name)[2]
        p.desk.x("xdotool", "windowactivate", "--sync", wid)
        time.sleep(0.4)
        for key in ("alt+f", "alt+e", "alt+w"):
            p.desk.x("xdotool", "key", key)
            time.sleep(0.5)
            if not p.popups():
                time.sleep(0.5)
            if not p.popups():
                fail(f"{p.name}: {key} in the {name} window opens no menu")
            elif key == "alt+f":
                p.keep(p.desk.shot(), f"altf-{name}", folder)
            p.desk.x("xdotool", "key", "Escape")
            time.sleep(0.3)
        p.desk.x("xdotool", "key", "F10")
        time.sleep(0.5)
        first = p.popups()
        p.desk.x("xdotool", "key", "Right")
        time.sleep(0.5)
        second = p.popups()
        if not first or not second or first == second:
            fail(f"{p.name}: F10 then Right in the {name} window show menus at {first} then {second}")
        p.desk.x("xdotool", "key", "Escape", "Escape")
        time.sleep(0.3)
    p.desk.x("xdotool", "windowactivate", "--sync", p.window("Command")[2])
    time.sleep(0.3)
    p.desk.x("xdotool", "key", "alt+d", "d")
    time.sleep(1)
    # With its macro defined F10 is the Command window's function key again.
    p.type_lines('global F10 "display 1010;"')
    p.desk.x("xdotool", "key", "F10")
    time.sleep(1)
    p.type_lines("log close")
    try:
        log = open(os.path.join(p.work, "keys.log")).read()
    except OSError:
        log = ""
    if "Contains data" not in log:
        fail(f"{p.name}: Alt+D, D did not run Data > Describe Data: {log[-300:]!r}")
    if not re.search(r"^\. display 1010\n1010$", log, re.M):
        fail(f"{p.name}: F10 with the F10 macro defined did not run it: {log[-300:]!r}")
    active = lambda: p.desk.x("xdotool", "getactivewindow").stdout.strip()
    start = p.window("Command")[2]
    p.desk.x("xdotool", "windowactivate", "--sync", start)
    time.sleep(0.3)
    seen = [start]
    for _ in range(len(p.windows()) + 1):
        p.desk.x("xdotool", "key", "ctrl+Tab")
        time.sleep(0.5)
        now = active()
        if now == seen[-1]:
            fail(f"{p.name}: Ctrl+Tab leaves window {now} active")
            break
        if now == start:
            break
        seen.append(now)
    # Palettes (the toolbar) never take the key.
    ids = {w for _, _, w in p.windows().values()
           if "_NET_WM_WINDOW_TYPE_UTILITY" not in p.desk.x("xprop", "-id", w, "_NET_WM_WINDOW_TYPE").stdout}
    if set(seen) != ids:
        fail(f"{p.name}: Ctrl+Tab went through {len(set(seen))} of the {len(ids)} windows")


def check_documents(p, folder):
    """Opens a Viewer, a Do-file Editor, a graph window and the Data Editor (which holds the program
    while it is open, so last), as a person does from the Command window."""
    kinds = [("Viewer", "view help summarize", lambda n: n.startswith("Viewer"), 10),
             ("Do-file Editor", "doedit", lambda n: n.startswith("Untitled"), 10),
             ("graph", "graph7 v2 v1", lambda n: n.startswith("Graph"), 10),
             # While it is open the Data, Graphics, Statistics and User menus are disabled.
             ("Data Editor", "edit", lambda n: n == "Data Editor", 6)]
    for kind, line, named, least in kinds:
        command(p, line)
        try:
            name = wait_for(f"{p.name}'s {kind}", lambda: next((n for n in p.windows() if named(n)), None), 20)
        except RuntimeError as e:
            fail(f"{p.name}: {e}")
            continue
        time.sleep(1.5)
        check_menus(p, name, least, step=26)
    wins = p.windows()
    p.keep(p.desk.shot(), "documents", folder)
    corners = {}
    for name, (client, frame, wid) in wins.items():
        fx, fy, fw, fh = frame
        if fx < 0 or fy < 0 or fx + fw > 1280 or fy + fh > 1024:
            fail(f"{p.name}: {name}'s frame {frame} leaves the screen")
        if (fx, fy) in corners:
            fail(f"{p.name}: {name} and {corners[(fx, fy)]} open at one place {fx, fy}")
        corners[(fx, fy)] = name
    order = stacking(p)
    by_id = {wid: (name, client, frame) for name, (client, frame, wid) in wins.items()}
    shown = [by_id[w] for w in order if w in by_id]
    for i, (name, client, frame) in enumerate(shown):
        title = (frame[0], frame[1], frame[2], client[1] - frame[1])
        if title[3] <= 0:
            continue
        seen = title_in_sight(title, [f for _, _, f in shown[i + 1:]])
        if seen < 20:
            fail(f"{p.name}: {name}'s title bar {title} is hidden but for {seen} pixels")


def editor_log(p, lines, name):
    """Types the lines at the Command window inside a text log and returns the log's text."""
    for line in [f"log using {name}, text replace"] + list(lines) + ["log close"]:
        command(p, line)
        time.sleep(0.6)
    time.sleep(0.8)
    try:
        return open(os.path.join(p.work, name + ".log")).read()
    except OSError:
        return ""


def click(p, x, y, button="1", pause=0.8):
    p.desk.x("xdotool", "mousemove", str(x), str(y), "click", button)
    time.sleep(pause)


def check_graph_copy(p, folder):
    """Ctrl+C in a graph window made active by a click on the graph puts it on the clipboard as
    PNG beside the other types, and the PNG is the graph's picture."""
    name = open_graph(p, ("clear", "set obs 10", "gen x = _n", "graph7 x x"))
    if not name:
        return
    x, y, w, h = p.window(name)[0]
    click(p, x + w // 2, y + 120)
    p.desk.x("xdotool", "key", "ctrl+c")
    time.sleep(1.5)
    targets = p.desk.x("xclip", "-o", "-selection", "clipboard", "-t", "TARGETS").stdout.split()
    png = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "image/png"], env=p.desk.env,
                         capture_output=True, timeout=20).stdout
    if "image/png" not in targets or not png.startswith(b"\x89PNG\r\n\x1a\n"):
        fail(f"{p.name}: Ctrl+C in the graph window leaves {targets} on the clipboard")
    elif folder:
        with open(os.path.join(folder, f"{p.name}-graphcopy.png"), "wb") as f:
            f.write(png)
    command(p, "window manage close graph")
    time.sleep(1)


def log_has(p, name, pattern):
    """Whether the text log `name` holds a line matching the pattern."""
    try:
        return re.search(pattern, open(os.path.join(p.work, name + ".log")).read(), re.M)
    except OSError:
        return None


def check_big_copy(p, folder):
    """Ctrl+C of a graph of a million points takes the time its formats take, and holds no typed line
    back: a command typed right after it runs within seconds, and the clipboard gets the graph."""
    command(p, "log using bigcopy, text replace")
    time.sleep(0.6)
    name = open_graph(p, ("clear", "set memory 200m", "set obs 1000000", "gen x = uniform()", "gen y = x + uniform()",
                          "graph7 y x, symbol(.)", "display 6*7*2"))
    if not name:
        return
    try:
        wait_for("the million points drawn", lambda: log_has(p, "bigcopy", r"^84$"), 120)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    x, y, w, h = p.window(name)[0]
    click(p, x + w // 2, y + h // 2, pause=0.3)
    p.desk.x("xdotool", "key", "ctrl+c")
    command(p, "display 1006")
    command(p, "log close")
    try:
        wait_for("the command typed after Copy", lambda: log_has(p, "bigcopy", r"^1006$"), 30)
    except RuntimeError:
        p.keep(p.desk.shot(), "bigcopy", folder)
        fail(f"{p.name}: a command typed after Copy of a million points did not run within 30 s")
        return
    targets = p.desk.x("xclip", "-o", "-selection", "clipboard", "-t", "TARGETS").stdout.split()
    if "application/pdf" not in targets:
        fail(f"{p.name}: Copy of a million points leaves {targets} on the clipboard")
    command(p, "window manage close graph")
    time.sleep(1)


def open_save_panel(p, name):
    """Clicks the graph window and asks for its save panel as a person does (nexum64's Save As key,
    nexum-carbon's Save); whether the Save Graph panel came up."""
    x, y, w, h = p.window(name)[0]
    click(p, x + w // 2, y + h // 2)
    p.desk.x("xdotool", "key", "ctrl+shift+s" if p.name == "nexum64" else "ctrl+s")
    try:
        wait_for("the Save Graph panel", lambda: p.window("Save Graph"), 10)
    except RuntimeError:
        return False
    time.sleep(0.8)
    return True


def choose_in_save_panel(p, path, moves):
    """In the Save Graph panel: the file name, then the type by the arrow keys in the file-type box
    (Tab from the name), then Return. Keys, not the box's search by typed title: that search starts
    again after a pause between two letters, which a loaded machine makes."""
    p.desk.x("xdotool", "key", "ctrl+a")
    p.desk.x("xdotool", "type", "--delay", "10", path)
    time.sleep(0.5)
    p.desk.x("xdotool", "key", "Tab")
    time.sleep(0.3)
    for key in moves:
        p.desk.x("xdotool", "key", key)
    time.sleep(0.5)
    p.desk.x("xdotool", "key", "Return")


def check_graph_file_roads(p, folder):
    """What a graph window submits runs: Save As PostScript, EPS with TIFF preview and EPS write their
    files; File > Open (Ctrl+O) of a saved graph opens a graph window; a graph drawn while its
    window is minimized shows the window again."""
    name = open_graph(p, ("log using roads, text replace", "clear", "set obs 20", "gen x = _n", "gen y = x*x",
                          f"graph7 y x, saving({p.work}/open7, replace)"))
    if not name:
        return
    # PostScript, EPS with TIFF preview and EPS stand in this order at the list's end, where
    # nexum-carbon has PICT after them; with the preview, the binary header first.
    after = 1 if p.name == "nexum-carbon" else 0
    kinds = [("t7.ps", "PostScript", 2, b"%!PS-Adobe"), ("t7p.eps", "EPS with TIFF preview", 1, b"\xc5\xd0\xd3\xc6"),
             ("t7.eps", "EPS", 0, b"%!PS-Adobe")]
    for file, kind, ups, head in kinds:
        moves = ("End",) + ("Up",) * (ups + after)
        if not open_save_panel(p, name):
            fail(f"{p.name}: no Save Graph panel for {kind}")
            continue
        target = os.path.join(p.work, file)
        choose_in_save_panel(p, target, moves)
        try:
            wait_for(file, lambda: os.path.exists(target) and open(target, "rb").read(len(head)) == head, 20)
        except RuntimeError:
            p.keep(p.desk.shot(), f"save-{file}", folder)
            fail(f"{p.name}: Save As {kind!r} wrote no {file}")
            if p.window("Save Graph"):
                p.desk.x("xdotool", "key", "Escape")
    command(p, "window manage close graph")
    time.sleep(1)
    # File > Open from the Command window, the saved graph's path typed into the panel.
    wid = p.window("Command")[2]
    p.desk.x("xdotool", "windowactivate", "--sync", wid)
    time.sleep(0.3)
    before = set(p.windows())
    p.desk.x("xdotool", "key", "ctrl+o")
    try:
        wait_for("the open panel", lambda: set(p.windows()) - before, 10)
        time.sleep(0.8)
        p.desk.x("xdotool", "key", "ctrl+a")
        p.desk.x("xdotool", "type", "--delay", "10", os.path.join(p.work, "open7.gph"))
        p.desk.x("xdotool", "key", "Return")
        name = wait_for("the opened graph's window", lambda: next((n for n in p.windows() if n.startswith("Graph")), None), 20)
    except RuntimeError as e:
        p.keep(p.desk.shot(), "open-gph", folder)
        fail(f"{p.name}: File > Open of a .gph: {e}")
        return
    time.sleep(1.5)
    p.keep(p.desk.shot(), "open-gph", folder)
    # Minimized, the window comes back for the next graph drawn.
    p.desk.x("xdotool", "windowminimize", "--sync", p.window(name)[2])
    time.sleep(1)
    if p.window(name):
        fail(f"{p.name}: the graph window did not minimize")
    command(p, "graph7 x, bin(4)")
    try:
        wait_for("the minimized graph window shown again", lambda: p.window(name), 15)
    except RuntimeError:
        fail(f"{p.name}: a graph drawn into a minimized graph window leaves it minimized")
    time.sleep(1)
    p.keep(p.desk.shot(), "unminimized", folder)
    command(p, "window manage close graph")
    command(p, "log close")
    time.sleep(1)
    log = open(os.path.join(p.work, "roads.log")).read() if os.path.exists(os.path.join(p.work, "roads.log")) else ""
    if "unrecognized command" in log or "r(199);" in log:
        fail(f"{p.name}: a graph window submitted a command this build lacks: {log!r}")


def check_notes_keys(p):
    """The notes dialog closed with its Close button hands the keys back: a command typed at once
    goes to the Command window and runs."""
    command(p, "log using notes, text replace")
    time.sleep(0.6)
    command(p, "notes_dlg")
    try:
        name = wait_for("the notes dialog", lambda: next((n for n in p.windows() if n.lower().startswith("define notes")), None), 10)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(0.8)
    x, y, w, h = p.window(name)[0]
    click(p, x + w - 50, y + h - (40 if p.name == "nexum-carbon" else 22), pause=0.05)
    p.desk.x("xdotool", "type", "--delay", "20", "display 6*7*11")
    p.desk.x("xdotool", "key", "Return")
    time.sleep(1)
    if name in p.windows():
        fail(f"{p.name}: the notes dialog's Close button left it open")
    command(p, "log close")
    time.sleep(0.8)
    log = open(os.path.join(p.work, "notes.log")).read()
    if not re.search(r"^\. display 6\*7\*11\n462$", log, re.M):
        fail(f"{p.name}: the command typed after the notes dialog closed did not run: {log!r}")


def open_data_editor(p, lines):
    """Runs the lines, then edit; the screen point of x's first cell once the Data Editor is up,
    else None (the failure said)."""
    for line in (*lines, "edit"):
        command(p, line)
        time.sleep(0.6)
    try:
        wait_for("the Data Editor", lambda: p.window("Data Editor"), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return None
    time.sleep(1.5)
    x, y, w, h = p.window("Data Editor")[0]
    return (x + 160, y + 120) if p.name == "nexum64" else (x + 154, y + 113)


def open_graph(p, lines):
    """Runs the lines, which draw a graph; the graph window's name once it is up, else None (the
    failure said)."""
    for line in lines:
        command(p, line)
        time.sleep(0.6)
    try:
        name = wait_for("a graph window", lambda: next((n for n in p.windows() if n.startswith("Graph")), None), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return None
    time.sleep(1.5)
    return name


def check_properties_panel(p, folder):
    """The Data Editor's Variable Properties panel, opened by a double click on a cell, takes a
    click and typing into its Label field; Return (nexum64) or Apply (nexum-carbon) labels the
    variable. A changed cell, then closing the editor, asks with Accept Changes, Don't Exit and
    Discard Changes in that order from the left."""
    cell = open_data_editor(p, ("clear", "set obs 3", "gen x = _n"))
    if not cell:
        return
    p.desk.x("xdotool", "mousemove", str(cell[0]), str(cell[1]), "click", "--repeat", "2", "--delay", "80", "1")
    try:
        wait_for("Variable Properties", lambda: p.window("Variable Properties"), 10)
    except RuntimeError:
        fail(f"{p.name}: a double click on a cell opened no Variable Properties")
        p.keep(p.desk.shot(), "noprops", folder)
        p.desk.x("xdotool", "key", "ctrl+w")
        return
    time.sleep(0.8)
    px, py, pw, ph = p.window("Variable Properties")[0]
    sx, sy, sw, sh = p.window("Variable Properties")[1]
    if sx < 0 or sy < 0 or sx + sw > 1280 or sy + sh > 1024:
        fail(f"{p.name}: Variable Properties {(sx, sy, sw, sh)} leaves the screen")
    label = (px + pw * 3 // 5, py + 59) if p.name == "nexum64" else (px + 140, py + 82)
    click(p, *label)
    p.desk.x("xdotool", "type", "--delay", "20", "Weight")
    time.sleep(0.3)
    p.keep(p.desk.shot(), "properties", folder)
    if p.name == "nexum64":
        p.desk.x("xdotool", "key", "Return")
    else:
        click(p, px + 240, py + 246)
    time.sleep(0.8)
    # A cell typed into, then the editor closed: the question and its buttons.
    click(p, cell[0], cell[1], pause=0.5)
    p.desk.x("xdotool", "type", "--delay", "20", "7")
    p.desk.x("xdotool", "key", "Return")
    time.sleep(0.5)
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1.2)
    question = p.desk.shot()
    p.keep(question, "exitquestion", folder)
    p.desk.x("xdotool", "key", "Return")
    time.sleep(1)
    if p.window("Data Editor"):
        fail(f"{p.name}: Ctrl+W and Return left the Data Editor open")
        p.desk.x("xdotool", "key", "Escape")
        return
    log = editor_log(p, ["display \"label `: variable label x'\"", "display \"cell \" x[1]"], "props")
    if "label Weight" not in log:
        fail(f"{p.name}: the label typed into Variable Properties did not reach the variable: {log!r}")
    if "cell 7" not in log:
        fail(f"{p.name}: the changed cell was not accepted: {log!r}")


# R's mtcars as write.csv writes it, its first rows: the row names in a first column without a name.
MTCARS_CSV = """"","mpg","cyl","disp","hp"
"Mazda RX4",21,6,160,110
"Mazda RX4 Wag",21,6,160,110
"Datsun 710",22.8,4,108,93
"""


def check_properties_from_header(p, folder):
    """Variable Properties opened by a double click on a column's header takes the keyboard: the
    name typed and Return rename the variable, and the cell below the header keeps its text."""
    with open(os.path.join(p.work, "mtcars.csv"), "w") as f:
        f.write(MTCARS_CSV)
    cell = open_data_editor(p, ("insheet using mtcars.csv, clear",))
    if not cell:
        return
    p.desk.x("xdotool", "mousemove", str(cell[0]), str(cell[1] - 25), "click", "--repeat", "2", "--delay", "80", "1")
    try:
        wait_for("Variable Properties", lambda: p.window("Variable Properties"), 10)
    except RuntimeError:
        fail(f"{p.name}: a double click on a column's header opened no Variable Properties")
    time.sleep(0.8)
    p.desk.x("xdotool", "type", "--delay", "20", "model")
    p.desk.x("xdotool", "key", "Return")
    time.sleep(0.8)
    p.keep(p.desk.shot(), "properties-header", folder)
    if p.window("Variable Properties"):
        p.desk.x("xdotool", "key", "Escape")
        time.sleep(0.5)
    p.desk.x("xdotool", "windowactivate", "--sync", p.window("Data Editor")[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1.2)
    if p.window("Data Editor"):
        p.desk.x("xdotool", "key", "Return")   # Accept Changes
        time.sleep(1)
    log = editor_log(p, ["capture noisily display \"cell \" model[1]", "describe, short"], "header")
    if "cell Mazda RX4" not in log:
        fail(f"{p.name}: the name typed into Variable Properties from a header: {log[-600:]!r}")


def check_review_save_selected(p, folder):
    """Review's Save Selected..., from its contextual menu, with a name typed without an extension
    and the do-file type kept, writes NAME.do."""
    command(p, "display 5150")
    time.sleep(0.8)
    review = p.window("Review")
    p.desk.x("xdotool", "windowactivate", "--sync", review[2])
    time.sleep(0.5)
    # The bands of dark text in the command column: its title, then the rows.
    picture = p.desk.shot()
    x, y, w, h = review[0]
    dark = [any(max(picture.getpixel((xx, yy))[:3]) < 90 for xx in range(x + 50, x + min(w, 220), 2)) for yy in range(y, y + h)]
    rows = [i for i in range(1, h) if dark[i] and not dark[i - 1]]
    if len(rows) < 2:
        fail(f"{p.name}: the Review window shows rows at {rows}")
        return
    x, y = x + 80, y + rows[1] + 4
    click(p, x, y, pause=0.5)
    click(p, x, y, button="3", pause=0.8)
    # The menu's last item.
    p.desk.x("xdotool", "key", "Up", "Return")
    try:
        wait_for("the save panel", lambda: next((n for n in p.windows() if n.lower().startswith("save review")), None), 10)
    except RuntimeError:
        fail(f"{p.name}: Review's Save Selected... opened no save panel")
        p.keep(p.desk.shot(), "review-save", folder)
        p.desk.x("xdotool", "key", "Escape")
        return
    save_typed_name(p, lambda: next((n for n in p.windows() if n.lower().startswith("save review")), None), "mtday",
                    ".do", "Review's Save Selected", "review-save", folder)
    # The row clicked put its command into the Command window: emptied again.
    p.type_lines()
    p.desk.x("xdotool", "key", "ctrl+a", "BackSpace")
    time.sleep(0.3)


def check_doedit_windows(p, folder):
    """nexum64's Do-file Editor: three documents lie on the screen at places of their own; the text
    keeps off the window's left edge; Do of an edited document names it in Results; Ctrl+W asks
    about a changed document (Escape keeps it) and closes an unchanged one; Edit > Undo takes the
    typing back."""
    for _ in range(3):
        command(p, "doedit")
        time.sleep(1.2)
    docs = {n: r for n, r in p.windows().items() if n.startswith("Untitled")}
    if len(docs) != 3:
        fail(f"{p.name}: three new documents gave windows {sorted(docs)}")
        return
    corners = set()
    for n, (client, frame, wid) in docs.items():
        fx, fy, fw, fh = frame
        if fx < 0 or fy < 0 or fx + fw > 1280 or fy + fh > 1024:
            fail(f"{p.name}: document {n}'s frame {frame} leaves the screen")
        corners.add((fx, fy))
    if len(corners) != 3:
        fail(f"{p.name}: documents at one place: {docs}")
    front = p.desk.x("xdotool", "getactivewindow").stdout.strip()
    name = next((n for n, r in docs.items() if r[2] == front), None)
    if not name:
        fail(f"{p.name}: no document is active after doedit")
        return
    p.desk.x("xdotool", "type", "--delay", "20", "display 6*7")
    time.sleep(0.5)
    picture = p.desk.shot()
    p.keep(picture, "doedit", folder)
    if p.title(docs[name][2]) != name + "*":
        fail(f"{p.name}: the changed document's title reads {p.title(docs[name][2])!r}, with no mark")
    # The first ink of the text's line, right of the window's left edge by the margin.
    x, y, w, h = docs[name][0]
    rows = [yy for yy in range(y + 40, y + 140) if any(picture.getpixel((xx, yy))[0] < 100 for xx in range(x + 1, x + 120))]
    first = min((xx for yy in rows for xx in range(x + 1, x + 120) if picture.getpixel((xx, yy))[0] < 100), default=None)
    if first is None or first - x < 3:
        fail(f"{p.name}: the document's text starts {None if first is None else first - x} pixels from the window's edge")
    command(p, "log using doedit, text replace")
    time.sleep(0.6)
    p.desk.x("xdotool", "windowactivate", "--sync", docs[name][2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+shift+d")
    time.sleep(1.5)
    command(p, "log close")
    time.sleep(0.8)
    log = open(os.path.join(p.work, "doedit.log")).read()
    if not re.search(r"^\. do " + re.escape(name) + r"\n\n\. display 6\*7\n42$", log, re.M):
        fail(f"{p.name}: Do of an edited document in Results: {log!r}")
    p.desk.x("xdotool", "windowactivate", "--sync", docs[name][2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1)
    asked = any(is_question(n) for n in p.windows())
    p.keep(p.desk.shot(), "doedit-close", folder)
    p.desk.x("xdotool", "key", "Escape")
    time.sleep(0.8)
    if not asked or name not in p.windows():
        fail(f"{p.name}: Ctrl+W on a changed document: question {asked}, windows {sorted(p.windows())}")
    # Undo takes the typing back: the document closes without a question.
    p.desk.x("xdotool", "windowactivate", "--sync", docs[name][2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+z", "ctrl+w")
    time.sleep(1)
    for n in [n for n in docs if n != name]:
        p.desk.x("xdotool", "windowactivate", "--sync", docs[n][2])
        time.sleep(0.4)
        p.desk.x("xdotool", "key", "ctrl+w")
        time.sleep(0.8)
    left = [n for n in p.windows() if n.startswith("Untitled") or is_question(n)]
    if left:
        fail(f"{p.name}: Ctrl+W left {left} (the first with its typing undone)")
        for _ in left:
            p.desk.x("xdotool", "key", "Escape")


def primary(p):
    return p.desk.x("xclip", "-o", "-selection", "primary").stdout


def clear_selections(p):
    """Empties the clipboard and the primary selection, so that what they hold later is the program's."""
    for which in ("clipboard", "primary"):
        subprocess.run(["xclip", "-selection", which, "-i", "/dev/null"], env=p.desk.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=20)


def drag(p, x0, y0, x1, y1):
    p.desk.x("xdotool", "mousemove", str(x0), str(y0), "mousedown", "1", "mousemove", str((x0 + x1) // 2), str((y0 + y1) // 2),
             "mousemove", str(x1), str(y1), "mouseup", "1")
    time.sleep(0.5)


def check_copy_after_escape(p):
    """A drag over a line of Results makes it the primary selection; Escape hands the keys to the
    Command window and leaves the line highlighted, and Ctrl+C there copies it."""
    p.type_lines('display "delta epsilon"')
    picture = p.desk.shot()
    area = p.text_area(picture)
    bands = p.rows(picture, area) if area else []
    if len(bands) < 2:
        fail(f"{p.name}: no output rows to select: {bands}")
        return
    mid = (bands[-2][0] + bands[-2][1]) // 2
    clear_selections(p)
    drag(p, area[0] + 3, mid, area[0] + 420, mid)
    if primary(p) != "delta epsilon":
        fail(f"{p.name}: a drag in Results leaves {primary(p)!r} as the primary selection")
    p.desk.x("xdotool", "key", "Escape")
    time.sleep(0.5)
    if p.desk.x("xdotool", "getactivewindow").stdout.strip() != p.window("Command")[2]:
        fail(f"{p.name}: Escape in Results did not hand the keys to the Command window")
    p.desk.x("xdotool", "key", "ctrl+c")
    time.sleep(0.5)
    got = p.desk.x("xclip", "-o", "-selection", "clipboard").stdout
    if got != "delta epsilon":
        fail(f"{p.name}: Ctrl+C after Escape puts {got!r} on the clipboard")


# A help page whose second column starts in one column after options of every kind and length.
GRID_HELP = """{veml}
{title:Options}

{synoptset 20}{...}
{synopt:{opt a}}same text{p_end}
{synopt:{opt abc:def}}same text{p_end}
{synopt:{it:abcdefghij}}same text{p_end}
{synopt:plainoption}same text{p_end}
"""


def page_of(picture, client, margin=1):
    """The text page of a window (x, y, w, h) and its colour: from the middle of its left margin
    (margin pixels in) up and down while the page's colour lasts, the scroll bar left out."""
    x, y, w, h = client
    col, mid = x + margin, y + h * 2 // 3
    back = picture.getpixel((col, mid))
    top, bottom = mid, mid
    while top > y and picture.getpixel((col, top - 1)) == back:
        top -= 1
    while bottom < y + h - 1 and picture.getpixel((col, bottom + 1)) == back:
        bottom += 1
    return (x, top, w - 40, bottom - top + 1), back


def text_rows(picture, rect, back):
    """The rows of text in a rectangle: bands of ink, an underline two pixels below its letters
    counted with them."""
    rows = []
    for band in bands_of(picture, rect, back):
        if rows and band[0] - rows[-1][1] <= 3:
            rows[-1] = (rows[-1][0], band[1])
        else:
            rows.append(band)
    return rows


def row_ink(picture, page, band):
    """The columns of a row that begins with a blank: in each line of pixels, those unlike the colour
    of that blank (the page's, or the selection's) left of where that colour ends (a selection ends
    with the line)."""
    x, _, w, _ = page
    ink = set()
    for yy in range(band[0], band[1] + 1):
        line = [picture.getpixel((xx, yy)) for xx in range(x + 2, x + w)]
        back = line[23]   # 25 pixels in: within the first cells, blank
        last = max(i for i, c in enumerate(line) if c == back)
        ink.update(x + 2 + i for i, c in enumerate(line[:last + 1]) if c != back)
    return sorted(ink)


def second_column(ink):
    """Where the second column of a row starts: the first ink after the widest gap."""
    gaps = [(b - a, b) for a, b in zip(ink, ink[1:])]
    return max(gaps)[1] if gaps else None


def check_text_grid(p, folder):
    """Text on one grid in the Results window and a Viewer: the last digits of summarize's rows lie
    in one pixel column, and so does the first letter of a help page's second column after options
    bold, underlined, italic and plain, whether or not the row is selected (by a drag, which also
    makes it the primary selection)."""
    with open(os.path.join(p.work, "gridcols.nxhlp"), "w") as f:
        f.write(GRID_HELP)
    p.type_lines("clear", "set obs 10", *[f"generate v{i} = _n * {i}" for i in range(1, 4)], "summarize v1 v2 v3")
    time.sleep(0.5)
    picture = p.desk.shot()
    page, back = page_of(picture, p.window("Results")[0])
    # Right of the table's vertical rule, which joins its rows: the last three bands are v1 to v3.
    bands = text_rows(picture, (page[0] + 200, page[1], page[2] - 200, page[3]), back)
    rows = bands[-3:]
    if len(rows) < 3:
        fail(f"{p.name}: no rows of summarize's table: {bands}")
        return
    drag(p, page[0] + 3, (rows[1][0] + rows[1][1]) // 2, page[0] + page[2] - 10, (rows[1][0] + rows[1][1]) // 2)
    picture = p.desk.shot()
    p.keep(picture, "gridtable", folder)
    ends = [row_ink(picture, page, r)[-1] for r in rows]
    if len(set(ends)) != 1:
        fail(f"{p.name}: summarize's rows (the second selected) end at x {ends}")
    command(p, "view help gridcols")
    try:
        name = wait_for("the Viewer", lambda: next((n for n in p.windows() if "gridcols" in n), None), 15)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1.5)
    client = p.window(name)[0]
    picture = p.desk.shot()
    page, back = page_of(picture, client)
    bands = text_rows(picture, (page[0] + 2, page[1], page[2] - 2, page[3]), back)
    rows = bands[-4:]
    if len(rows) < 4:
        fail(f"{p.name}: the help page's rows in the Viewer: {bands}")
        return
    starts = [second_column(row_ink(picture, page, r)) for r in rows]
    clear_selections(p)
    mid = (rows[1][0] + rows[1][1]) // 2
    drag(p, page[0] + 3, mid, page[0] + page[2] - 10, mid)
    picture = p.desk.shot()
    p.keep(picture, "gridhelp", folder)
    starts.append(second_column(row_ink(picture, page, rows[1])))
    if len(set(starts)) != 1:
        fail(f"{p.name}: the help page's second column starts at x {starts} (the last: its second row selected)")
    if primary(p).split() != ["abcdef", "same", "text"]:
        fail(f"{p.name}: a drag in the Viewer leaves {primary(p)!r} as the primary selection")
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(0.8)


def check_primary_editors(p, folder):
    """A drag over the Data Editor's cells and in the Do-file Editor makes the primary selection (the
    document is left open, changed)."""
    # The cells of x in the first and the third row.
    cell = open_data_editor(p, ("clear", "set obs 3", "gen x = _n * 11"))
    if not cell:
        return
    clear_selections(p)
    drag(p, cell[0], cell[1], cell[0], cell[1] + 45)
    p.keep(p.desk.shot(), "editorprimary", folder)
    if primary(p).split()[-3:] != ["11", "22", "33"]:
        fail(f"{p.name}: a drag over the Data Editor's cells leaves {primary(p)!r} as the primary selection")
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1)
    command(p, "doedit")
    try:
        name = wait_for("a document", lambda: next((n for n in p.windows() if n.startswith("Untitled")), None), 15)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1)
    p.desk.x("xdotool", "type", "--delay", "20", "display 6*7")
    time.sleep(0.5)
    x, y, w, h = p.window(name)[0]
    picture = p.desk.shot()
    # The typed line: the first row of the white page, which may lie inside a frame.
    margin = next((i for i in range(40) if picture.getpixel((x + i, y + h * 2 // 3)) == (255, 255, 255)), 1)
    page, back = page_of(picture, (x, y, w, h - 30), margin)
    rows = text_rows(picture, (page[0] + margin, page[1], page[2] - margin, page[3]), back)
    clear_selections(p)
    if rows:
        mid = (rows[0][0] + rows[0][1]) // 2
        drag(p, x + 400, mid, x + 2, mid)
    if primary(p) != "display 6*7":
        fail(f"{p.name}: a drag in the Do-file Editor leaves {primary(p)!r} as the primary selection")


# An R dataset as write.csv writes it: the row names in a first column without a name.
SWISS_CSV = """"","Fertility","Agriculture","Examination","Education","Catholic","Infant.Mortality"
"Courtelary",80.2,17,15,12,9.96,22.2
"Delemont",83.1,45.1,6,9,84.84,22.2
"Franches-Mnt",92.5,39.7,5,5,93.4,20.2
"Moutier",85.8,36.5,12,7,33.77,20.3
"Neuveville",76.9,43.5,17,15,5.16,20.6
"""


def check_long_string_cell(p, folder):
    """A string typed into the Data Editor that widens its column's type (str12 to str33) stays in
    its cell: its red text and the row number of its row lie in pixel columns of their own, the
    text right of the number, while the editor is still open."""
    with open(os.path.join(p.work, "swiss.csv"), "w") as f:
        f.write(SWISS_CSV)
    cell = open_data_editor(p, ("insheet using swiss.csv, clear",))
    if not cell:
        return
    click(p, cell[0], cell[1], pause=0.5)
    p.desk.x("xdotool", "type", "--delay", "20", "Courtelary district, Bernese Jura")
    p.desk.x("xdotool", "key", "Return")
    time.sleep(1.2)
    picture = p.desk.shot()
    p.keep(picture, "longstring", folder)
    x, y, w, h = p.window("Data Editor")[0]
    red, dark = [], []
    for yy in range(cell[1] - 6, cell[1] + 7):
        for xx in range(x + 2, x + w - 20):
            r, g, b = picture.getpixel((xx, yy))[:3]
            if r > 150 and g < 110 and b < 110:
                red.append(xx)
            elif r < 110 and g < 110 and b < 110:
                dark.append(xx)
    number = [xx for xx in dark if xx < cell[0]]
    if not red or not number or min(red) <= max(number):
        fail(f"{p.name}: the long string's text (x {min(red, default=None)}-{max(red, default=None)}) and its row "
             f"number (x {min(number, default=None)}-{max(number, default=None)}) share pixel columns")
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1.2)
    p.desk.x("xdotool", "key", "Return")   # Accept Changes
    time.sleep(1)


def check_variables_follow_editor(p, folder):
    """The Variables window follows the Data Editor while it is open: a value typed into the empty
    column after the last variable makes a variable, and the window shows its row at once."""
    cell = open_data_editor(p, ("clear", "set obs 2", "gen x = _n"))
    if not cell:
        return
    vwin = p.window("Variables")
    if not vwin:
        fail(f"{p.name}: no Variables window")
        return
    def last_text():
        """How far down the list's names reach: the lowest row of pixels with dark text."""
        p.desk.x("xdotool", "windowraise", vwin[2])
        time.sleep(0.8)
        picture = p.desk.shot()
        vx, vy, vw, vh = vwin[0]
        return max((yy for yy in range(vy, vy + vh - 20) for xx in range(vx + 4, vx + 80)
                    if max(picture.getpixel((xx, yy))[:3]) < 100), default=vy)
    before = last_text()
    click(p, cell[0], cell[1], pause=0.5)
    p.desk.x("xdotool", "key", "Right")
    p.desk.x("xdotool", "type", "--delay", "20", "5")
    p.desk.x("xdotool", "key", "Return")
    time.sleep(1)
    after = last_text()
    p.keep(p.desk.shot(), "variables-editing", folder)
    if after < before + 10:
        fail(f"{p.name}: while the Data Editor is open the Variables window's names end at y {after} after a new "
             f"variable, {before} before: no row for it")
    p.desk.x("xdotool", "windowactivate", "--sync", p.window("Data Editor")[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1.2)
    p.desk.x("xdotool", "key", "Return")   # Accept Changes
    time.sleep(1)


def check_first_graph_clear(p, folder):
    """The first graph window of a run opens where the Command window, which comes to the front
    after every command, covers no part of it, and stays clear of it after the next command; in
    nexum-carbon it leaves the Results window's title bar in sight too (the default layout has no
    room for it beside the whole Results window)."""
    name = open_graph(p, ("clear", "set obs 10", "gen x = _n", "graph7 x x", "display 1"))
    if not name:
        return
    p.keep(p.desk.shot(), "firstgraph", folder)
    graph, cmd = p.window(name)[1], p.window("Command")[1]
    if intersects(graph, cmd):
        fail(f"{p.name}: the first graph window {graph} and the Command window {cmd} overlap")
    if p.name == "nexum-carbon":
        client, frame, _ = p.window("Results")
        title = (frame[0], frame[1], frame[2], client[1] - frame[1])
        if intersects(graph, title):
            fail(f"{p.name}: the first graph window {graph} covers the Results window's title bar {title}")
    gx, gy, gw, gh = graph
    if gx < 0 or gy < 0 or gx + gw > 1280 or gy + gh > 1024:
        fail(f"{p.name}: the first graph window's frame {graph} leaves the screen")
    command(p, "window manage close graph")
    time.sleep(1)


def save_typed_name(p, panel, stem, ext, what, picture, folder):
    """In the save panel that is up (panel() while it is), a name typed without an extension and
    Return: the file written is stem + ext, never stem alone."""
    time.sleep(0.8)
    p.desk.x("xdotool", "key", "ctrl+a")
    p.desk.x("xdotool", "type", "--delay", "10", os.path.join(p.work, stem))
    p.keep(p.desk.shot(), picture, folder)
    p.desk.x("xdotool", "key", "Return")
    try:
        wait_for(stem + ext, lambda: os.path.exists(os.path.join(p.work, stem + ext)), 10)
    except RuntimeError:
        fail(f"{p.name}: {what} saved as \"{stem}\" is no {stem}{ext}: {sorted(os.listdir(p.work))}")
        if panel():
            p.desk.x("xdotool", "key", "Escape")
    if os.path.exists(os.path.join(p.work, stem)):
        fail(f"{p.name}: {what} was written as {stem}, without its extension")


def check_graph_save_name(p, folder):
    """A graph saved under a name typed without an extension takes the chosen type's: "hist" with
    the graph's own type is written as hist.gph, not as hist."""
    name = open_graph(p, ("clear", "set obs 5", "gen x = _n", "graph7 x x"))
    if not name:
        return
    if not open_save_panel(p, name):
        fail(f"{p.name}: no Save Graph panel")
        return
    save_typed_name(p, lambda: p.window("Save Graph"), "hist", ".gph", "the graph", "savename", folder)
    command(p, "window manage close graph")
    time.sleep(1)


def check_example_picture(p, folder):
    """help graph_editor's example, copied into a do-file and run as the page says, draws a picture
    that shows: the graph window's view holds dark ink (the line and the text) on its white page."""
    here = os.path.dirname(os.path.abspath(__file__))
    lines = subprocess.run([sys.executable, os.path.join(here, "helpexample.py"),
                            os.path.join(here, "..", "..", "system", "ado", "base", "g", "graph_editor.nxhlp")],
                           capture_output=True, text=True, timeout=20).stdout.splitlines()
    if not lines or any(l.startswith((". ", "  2.")) for l in lines):
        fail(f"{p.name}: the example's lines are no lines to type: {lines[:3]}")
        return
    with open(os.path.join(p.work, "example.do"), "w") as f:
        f.write("\n".join(lines) + "\n")
    command(p, "do example.do")
    try:
        name = wait_for("Graph (G1)", lambda: next((n for n in p.windows() if n == "Graph (G1)"), None), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1.5)
    picture = p.desk.shot()
    p.keep(picture, "example", folder)
    x, y, w, h = p.window(name)[0]
    # Below the window's menu bar and toolbar.
    ink = sum(1 for yy in range(y + h // 4, y + h - 30, 2) for xx in range(x + 10, x + w - 10, 2)
              if max(picture.getpixel((xx, yy))[:3]) < 160)
    if ink < 50:
        fail(f"{p.name}: the example's graph shows {ink} dark points: a blank picture")
    command(p, "window manage close graph")
    time.sleep(1)


def check_graph_button_last_drawn(p, folder):
    """A second graph window stands as the first does, offset from the windows open, and a graph
    drawn again comes to the front, and the main toolbar's Graph button brings forward the graph
    window drawn last: a live graph (G1), then a graph7 graph, then G1 drawn again."""
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "grapheditor")
    for f in os.listdir(here):
        if f.endswith((".class", ".ado")):
            shutil.copy(os.path.join(here, f), p.work)
    # graph7 clears the current graph's name, which the live drawing names again.
    live = ('._Gr_Global.current_graph = "G1"', "gdi init 6 4 0 0 0, live", "gdi end")
    for line in (".G1 = .gedfix.new", ".G1.dirty = 0", "._Gr_Global = .gedglobal.new", *live,
                 "clear", "set obs 5", "gen x = _n", "graph7 x x"):
        command(p, line)
        time.sleep(0.6)
    try:
        wait_for("two graph windows", lambda: p.window("Graph") and p.window("Graph (G1)"), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1.5)
    # The second clear of the toolbar, Review, Variables and the Command window (which comes to
    # the front after each command), and the first's title bar in sight.
    wins = p.windows()
    p.keep(p.desk.shot(), "twographs", folder)
    for other in ("Toolbar", "Review", "Variables", "Command"):
        if other in wins and intersects(wins["Graph"][1], wins[other][1]):
            fail(f"{p.name}: the second graph window {wins['Graph'][1]} covers {other} {wins[other][1]}")
    client, frame, _ = wins["Graph (G1)"]
    seen = title_in_sight((frame[0], frame[1], frame[2], client[1] - frame[1]), [wins["Graph"][1]])
    if seen < 20:
        fail(f"{p.name}: the second graph window {wins['Graph'][1]} hides the first's title bar {frame} but for {seen} pixels")
    for line in live:
        command(p, line)
        time.sleep(0.6)
    time.sleep(1.5)
    if not above(p, "Graph (G1)", "Graph"):
        fail(f"{p.name}: the graph drawn again stays behind another graph window")
    p.desk.x("xdotool", "windowactivate", "--sync", p.window("Results")[2])
    time.sleep(0.5)
    p.desk.x("xdotool", "windowraise", p.window("Toolbar")[2])
    time.sleep(0.5)
    buttons = toolbar_buttons(p)
    if len(buttons) != 12:
        fail(f"{p.name}: the toolbar shows {len(buttons)} buttons, not 12")
    else:
        click(p, *buttons[6], pause=1.2)
        p.keep(p.desk.shot(), "graphbutton", folder)
        if not above(p, "Graph (G1)", "Results") or not above(p, "Graph (G1)", "Graph"):
            fail(f"{p.name}: the toolbar's Graph button brings forward another graph window than the one drawn last")
    command(p, "window manage close graph _all")
    time.sleep(1)


def check_doedit_save_as(p, folder):
    """The Do-file Editor's save panel with the do-file type kept: a name typed without an
    extension and Return write NAME.do, which `do NAME` then runs."""
    command(p, "doedit")
    try:
        doc = wait_for("a new Do-file Editor", lambda: next((n for n in p.windows() if n.startswith("Untitled")), None), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1)
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(doc)[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "type", "--delay", "20", "display 4466")
    time.sleep(0.3)
    p.desk.x("xdotool", "key", "ctrl+s")
    try:
        wait_for("the save panel", lambda: next((n for n in p.windows() if n.lower().startswith("save")), None), 10)
    except RuntimeError:
        fail(f"{p.name}: Ctrl+S in an untitled Do-file Editor opened no save panel")
        p.keep(p.desk.shot(), "doedit-saveas", folder)
        return
    save_typed_name(p, lambda: next((n for n in p.windows() if n.lower().startswith("save")), None), "day1b", ".do",
                    "the Do-file Editor's Save As", "doedit-saveas", folder)
    time.sleep(0.8)
    docs = [n for n in p.windows() if n.startswith("day1b")]
    if docs:
        p.desk.x("xdotool", "windowactivate", "--sync", p.window(docs[0])[2])
        time.sleep(0.4)
        p.desk.x("xdotool", "key", "ctrl+w")
        time.sleep(1)
    log = editor_log(p, ["do day1b"], "saveas")
    if "4466" not in log:
        fail(f"{p.name}: do day1b after the Save As did not run the saved text: {log!r}")


def variables_rows(p):
    """The Variables window's text rows, read from the picture: the tops of its bands of dark text
    (its column titles first)."""
    vx, vy, vw, vh = p.window("Variables")[0]
    picture = p.desk.shot()
    dark = [any(max(picture.getpixel((xx, yy))[:3]) < 90 for xx in range(vx + 8, vx + min(vw, 120), 2)) for yy in range(vy, vy + vh)]
    starts = [vy + i for i in range(1, vh) if dark[i] and not dark[i - 1]]
    # A glyph's lighter rows break its band: a start within 12 pixels of the last is the same row.
    rows = []
    for y in starts:
        if not rows or y - rows[-1] > 12:
            rows.append(y)
    return rows


def variable_dialog(p, row, downs, title, typed, folder, picture):
    """A right click on a row of the Variables window, the menu's item `downs` steps down, and in the
    dialog titled `title` the text typed (none: left as it opened), then Return."""
    vx, vy, vw, vh = p.window("Variables")[0]
    click(p, vx + 30, row + 5, pause=0.5)
    click(p, vx + 30, row + 5, button="3", pause=0.8)
    p.desk.x("xdotool", "key", *["Down"] * downs, "Return")
    try:
        wait_for(title, lambda: p.window(title), 10)
    except RuntimeError:
        fail(f"{p.name}: the Variables window's menu opened no {title!r} dialog")
        p.keep(p.desk.shot(), picture, folder)
        p.desk.x("xdotool", "key", "Escape")
        return False
    time.sleep(1)
    if typed:
        p.desk.x("xdotool", "type", "--delay", "30", typed)
        time.sleep(0.3)
    p.keep(p.desk.shot(), picture, folder)
    p.desk.x("xdotool", "key", "Return")
    try:
        wait_for(f"{title} closed", lambda: not p.window(title), 10)
    except RuntimeError:
        fail(f"{p.name}: Return left the {title!r} dialog up")
        p.desk.x("xdotool", "key", "Escape")
    time.sleep(1)
    return True


def check_variable_dialogs(p, folder):
    """The Variables window's Format... takes the keys at once: a format typed replaces the one
    shown and formats the variable; opened again on another variable it shows that variable's own
    format, so Return leaves it as it was. Rename... shows the old name selected: a name typed
    replaces it."""
    for line in ("clear", "set obs 2", "gen a = 1", "gen b = 2", "format b %8.0g"):
        command(p, line)
    time.sleep(1.5)
    # The last two bands are the rows of a and b (the column titles' come first).
    rows = variables_rows(p)
    if len(rows) < 3:
        fail(f"{p.name}: the Variables window shows rows at {rows}")
        return
    if not variable_dialog(p, rows[-2], 3, "Variable Format", "%6.1f", folder, "format-typed"):
        return
    if not variable_dialog(p, rows[-1], 3, "Variable Format", "", folder, "format-own"):
        return
    if not variable_dialog(p, rows[-1], 1, "Rename Variable", "weight", folder, "rename"):
        return
    # A click on a row put its name into the Command window: emptied again.
    p.type_lines()
    p.desk.x("xdotool", "key", "ctrl+a", "BackSpace")
    time.sleep(0.3)
    log = editor_log(p, ["display \"formats `: format a' `: format weight'\""], "vardialogs")
    if "formats %6.1f %8.0g" not in log:
        fail(f"{p.name}: Format... typed %6.1f into a and was left as it opened on b (%8.0g), then b renamed weight: {log!r}")


def check_viewer_clear_of_command(p, folder):
    """A Viewer that `view help` opens at its default place leaves the Command window uncovered, so
    a line typed there after a click runs."""
    command(p, "log using viewerclear, text replace")
    time.sleep(0.6)
    command(p, "view help summarize")
    try:
        name = wait_for("the Viewer", lambda: next((n for n in p.windows() if "Viewer" in n), None), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1.5)
    p.keep(p.desk.shot(), "viewer-clear", folder)
    viewer = p.window(name)[1]
    cmd = p.window("Command")[1]
    if intersects(viewer, cmd):
        fail(f"{p.name}: the Viewer {viewer} opened by view help covers the Command window {cmd}")
    p.type_lines("display 1000 + 234")
    command(p, "log close")
    time.sleep(1)
    try:
        log = open(os.path.join(p.work, "viewerclear.log")).read()
    except OSError:
        log = ""
    if not re.search(r"^1234$", log, re.M):
        fail(f"{p.name}: a line typed into the Command window beside the Viewer did not run: {log!r}")
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1)


def open_in_editor(p, name, text, what):
    """Writes `text` to `name` in the working folder and opens it with doedit: the path and the
    editor window's title, or None for the title (said as a failure) when no window came."""
    path = os.path.join(p.work, name)
    with open(path, "w") as f:
        f.write(text)
    command(p, f"doedit {name}")
    try:
        doc = wait_for(what, lambda: next((n for n in p.windows() if n.startswith(name)), None), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return path, None
    time.sleep(1)
    return path, doc


def check_find_replace(p, folder):
    """nexum64's Do-file Editor finds and replaces: in the Find panel (Ctrl+F) a find text and a
    replacement, Replace changes one occurrence and keeps the panel up, Replace All every other."""
    path, doc = open_in_editor(p, "rep.do", "x a a a\n", "rep.do's window")
    if doc is None:
        return

    def in_doc(*keys):
        p.desk.x("xdotool", "windowactivate", "--sync", p.window(doc)[2])
        time.sleep(0.4)
        p.desk.x("xdotool", "key", *keys)
        time.sleep(0.6)

    in_doc("ctrl+Home", "ctrl+f")
    try:
        wait_for("the Find panel", lambda: p.window("Find"), 10)
    except RuntimeError:
        fail(f"{p.name}: Ctrl+F opened no Find panel")
        return
    time.sleep(0.6)
    p.desk.x("xdotool", "type", "--delay", "20", "a")
    p.desk.x("xdotool", "key", "Tab")
    p.desk.x("xdotool", "type", "--delay", "20", "bb")
    # Tab on to Replace All, then Replace; the space presses the button that holds the keys.
    p.desk.x("xdotool", "key", "Tab", "Tab", "space")
    time.sleep(0.6)
    p.keep(p.desk.shot(), "replace-one", folder)
    if not p.window("Find"):
        fail(f"{p.name}: the Find panel closed after Replace")
    in_doc("ctrl+s")
    one = open(path).read()
    if one != "x bb a a\n":
        fail(f"{p.name}: Replace of a by bb gave {one!r}, not 'x bb a a'")
    p.desk.x("xdotool", "windowactivate", "--sync", p.window("Find")[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "shift+Tab", "space")
    time.sleep(0.8)
    p.keep(p.desk.shot(), "replace-all", folder)
    in_doc("ctrl+s")
    every = open(path).read()
    if every != "x bb bb bb\n":
        fail(f"{p.name}: Replace All of a by bb gave {every!r}, not 'x bb bb bb'")
    if p.window("Find"):
        p.desk.x("xdotool", "windowactivate", "--sync", p.window("Find")[2])
        p.desk.x("xdotool", "key", "Escape")
        time.sleep(0.5)
    in_doc("ctrl+w")


def editors_session(desk, path, work, folder):
    """A run of its own for the editors: copy after Escape and text on its grid in Results and a
    Viewer, graph copy, the notes dialog's keys, Variable Properties and the exit question,
    nexum64's Do-file Editor windows, the primary selection of the editors; no key sequence with
    two owners."""
    work = os.path.join(work, "editors")
    os.makedirs(work)
    q = None
    try:
        q = Program(desk, path, work)
        if q.name == "nexum64":
            check_first_doedit(q, folder)
        check_first_graph_clear(q, folder)
        check_copy_after_escape(q)
        check_text_grid(q, folder)
        check_graph_copy(q, folder)
        check_graph_file_roads(q, folder)
        check_big_copy(q, folder)
        check_notes_keys(q)
        check_properties_panel(q, folder)
        check_properties_from_header(q, folder)
        check_review_save_selected(q, folder)
        check_doedit_save_as(q, folder)
        check_variable_dialogs(q, folder)
        check_viewer_clear_of_command(q, folder)
        if q.name == "nexum64":
            check_doedit_windows(q, folder)
            check_find_replace(q, folder)
        check_primary_editors(q, folder)
        check_long_string_cell(q, folder)
        check_variables_follow_editor(q, folder)
        check_save_keys(q, folder)
        check_graph_save_name(q, folder)
        check_example_picture(q, folder)
        check_live_graph_editing(q, folder)
        check_data_editor_items(q, folder)
        check_graph_button_last_drawn(q, folder)
        check_toolbar(q, folder)
        check_viewer_width(q, folder)
        check_more_in_front(q, folder)
        if q.name == "nexum64":
            check_help_not_found(q, folder)
        check_viewer_link_top(q, folder)
        check_font_columns(q, folder)
        check_quit_questions(q, folder)
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        fail(f"{os.path.basename(path)}: {e}")
    finally:
        if q:
            q.close()
    ambiguous_keys(path, work)


def restored_session(desk, path, work, folder):
    """A run ended by SIGTERM with two changed documents, each moved so that its title bar is above
    the screen, and the next start's Yes to reopening them: each reopened document's window lies
    wholly on the screen, its title bar in sight."""
    work = os.path.join(work, "restored")
    os.makedirs(work)
    with open(os.path.join(work, "analysis.do"), "w") as f:
        f.write("display 1\n")
    p = q = None
    try:
        p = Program(desk, path, work)
        for line in ("doedit analysis.do", "doedit"):
            command(p, line)
            time.sleep(1.5)
        docs = {n: w for n, (_, _, w) in p.windows().items() if n.startswith(("analysis.do", "Untitled"))}
        for k, wid in enumerate(docs.values()):
            p.desk.x("xdotool", "windowactivate", "--sync", wid)
            time.sleep(0.4)
            p.desk.x("xdotool", "type", "--delay", "20", "display 2")
            time.sleep(0.3)
            # Moved so that its title bar is above the screen and its right part past its edge.
            p.desk.x("xdotool", "windowmove", wid, str(702 + 20 * k), str(-111 + 20 * k))
            time.sleep(0.6)
        if len(docs) != 2:
            fail(f"{p.name}: two documents gave windows {sorted(docs)}")
            return
        p.close()
        q = Program(desk, path, work, again=True)
        try:
            asked = wait_for("the question to reopen the kept texts", lambda: next((n for n in q.windows() if is_question(n)), None), 20)
        except RuntimeError as e:
            fail(f"{q.name}: {e}")
            return
        q.desk.x("xdotool", "windowactivate", "--sync", q.window(asked)[2])
        q.desk.x("xdotool", "key", "Return")
        try:
            wait_for("the reopened documents", lambda: len([n for n in q.windows() if n.startswith(("analysis.do", "Untitled"))]) == 2, 20)
        except RuntimeError as e:
            fail(f"{q.name}: {e}")
        time.sleep(1.5)
        q.keep(q.desk.shot(), "restored", folder)
        for name, (client, frame, _) in q.windows().items():
            fx, fy, fw, fh = frame
            if name.startswith(("analysis.do", "Untitled")) and (fx < 0 or fy < 0 or fx + fw > 1280 or fy + fh > 1024):
                fail(f"{q.name}: the reopened document {name}'s frame {frame} leaves the screen")
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        fail(f"{os.path.basename(path)}: {e}")
    finally:
        for r in (q, p):
            if r:
                r.close()


def ambiguous_keys(path, work):
    """No key the run pressed met two owners in one window (Qt tells of it on standard error)."""
    err = open(os.path.join(work, "stderr.txt")).read()
    if "Ambiguous" in err:
        fail(f"{os.path.basename(path)}: a key with two owners: {err}")


def toolbar_buttons(p):
    """The centres of the main toolbar's buttons, read from the picture: each icon is a run of
    columns with ink across the buttons' row (a button's menu mark joined to its icon)."""
    x, y, w, h = p.window("Toolbar")[0]
    picture = p.desk.shot()
    top, bottom = y + 3, y + min(h - 2, 40)
    row = [picture.getpixel((xx, yy)) for xx in range(x, x + w, 3) for yy in range(top, bottom, 3)]
    back = max(set(row), key=row.count)
    inked = [any(sum(abs(a - b) for a, b in zip(picture.getpixel((xx, yy)), back)) > 60 for yy in range(top, bottom))
             for xx in range(x + 2, x + w - 2)]
    runs = []
    for i, ink in enumerate(inked):
        if not ink:
            continue
        if runs and i - runs[-1][1] <= 5:
            runs[-1][1] = i
        else:
            runs.append([i, i])
    # The icons' middles, each its button's.
    ys = [yy for yy in range(top, bottom) if any(sum(abs(a - b) for a, b in zip(picture.getpixel((xx, yy)), back)) > 60
                                                  for xx in range(x + 2, x + w - 2, 2))]
    mid = (min(ys) + max(ys)) // 2 if ys else (top + bottom) // 2
    return [(x + 2 + (a + b) // 2, mid) for a, b in runs if b - a >= 8]


def above(p, upper, lower):
    """Whether window `upper` stands above window `lower` in the window manager's stack."""
    order = stacking(p)
    u, l = p.window(upper), p.window(lower)
    return bool(u and l and u[2] in order and l[2] in order and order.index(u[2]) > order.index(l[2]))


def check_toolbar(p, folder):
    """Every button of the main toolbar, clicked as a person clicks it, opens what it names: Open
    and Save their panels, Print the key window's print panel, Log its menu, Viewer a Viewer or its
    file panel, Results and Graph bring their windows above the others, Do-file Editor a new
    document, Data Editor and Data Browser the editor, More ends the -more- wait and Break stops a
    command."""
    graph = open_graph(p, ("clear", "set obs 5", "gen x = _n", "graph7 x x", "log using toolbar, text replace"))
    if not graph:
        return
    # Above any window an earlier check left over it, as a person would bring it.
    raise_toolbar = lambda: p.desk.x("xdotool", "windowraise", p.window("Toolbar")[2])
    raise_toolbar()
    time.sleep(0.5)
    buttons = toolbar_buttons(p)
    if len(buttons) != 12:
        fail(f"{p.name}: the toolbar shows {len(buttons)} buttons, not 12: {buttons}")
        p.keep(p.desk.shot(), "toolbar", folder)
        return
    def activate(name):
        p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
        time.sleep(0.5)
    def new_window(*starts):
        return lambda before: next((n for n in p.windows() if n not in before and n.startswith(starts)), None)
    # tag, what it is, the window made active first, what shows when it works.
    cases = [(1, "Open", "Command", new_window("Open")),
             (2, "Save", "Command", new_window("Save")),
             (3, "Print", "Results", new_window("Print")),
             (4, "Log", "Command", lambda before: p.popups()),
             (5, "Viewer", "Command", new_window("Viewer", "Choose File to View")),
             (6, "Results", graph, lambda before: above(p, "Results", graph)),
             (7, "Graph", "Results", lambda before: above(p, graph, "Results")),
             (8, "Do-file Editor", "Command", new_window("Untitled")),
             (9, "Data Editor", "Command", new_window("Data Editor")),
             (10, "Data Browser", "Command", new_window("Data Browser", "Browse"))]
    for tag, what, first, shows in cases:
        activate(first)
        raise_toolbar()
        time.sleep(0.3)
        before = set(p.windows())
        click(p, *buttons[tag - 1], pause=0.3)
        try:
            got = wait_for(f"the {what} button's window", lambda: shows(before), 10)
        except RuntimeError:
            fail(f"{p.name}: the toolbar's {what} button shows nothing")
            p.keep(p.desk.shot(), f"toolbar{tag}", folder)
            p.desk.x("xdotool", "key", "Escape")
            time.sleep(0.5)
            continue
        time.sleep(0.8)
        p.keep(p.desk.shot(), f"toolbar{tag}", folder)
        if isinstance(got, str) and not got.startswith(("Viewer", "Untitled", "Data Editor", "Browse", "Data Browser")):
            p.desk.x("xdotool", "key", "Escape")   # a panel
        elif isinstance(got, str):
            activate(got)
            p.desk.x("xdotool", "key", "ctrl+w")
        else:
            p.desk.x("xdotool", "key", "Escape")
        time.sleep(1)
    # More: the wait of the more command ends, and the next command typed runs whole.
    command(p, "set more on")
    time.sleep(0.6)
    command(p, "more")
    time.sleep(1)
    raise_toolbar()
    click(p, *buttons[10])
    command(p, "display 4321")
    time.sleep(0.8)
    # Break: a long wait stops with its return code.
    command(p, "sleep 60000")
    time.sleep(1)
    raise_toolbar()
    click(p, *buttons[11], pause=1.5)
    command(p, "display 8765")
    time.sleep(0.8)
    command(p, "log close")
    time.sleep(0.8)
    log = open(os.path.join(p.work, "toolbar.log")).read()
    if not re.search(r"^\. display 4321\n4321$", log, re.M):
        fail(f"{p.name}: after the toolbar's More the next command did not run: {log[-400:]!r}")
    if not re.search(r"^r\(1\);$", log, re.M) or not re.search(r"^\. display 8765\n8765$", log, re.M):
        fail(f"{p.name}: the toolbar's Break did not stop sleep: {log[-400:]!r}")
    command(p, "window manage close graph")
    time.sleep(1)


def check_save_keys(p, folder):
    """Ctrl+S saves a changed do-file in its Do-file Editor window, and in a graph window opens the
    graph's own save panel (nexum64's Ctrl+Shift+S too), whose Return saves the graph."""
    path, doc = open_in_editor(p, "keys.do", "display 1\n", "the do-file's window")
    if doc is None:
        return
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(doc)[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+End")
    p.desk.x("xdotool", "type", "--delay", "20", "display 2")
    time.sleep(0.3)
    p.desk.x("xdotool", "key", "ctrl+s")
    try:
        wait_for("the do-file saved", lambda: "display 2" in open(path).read(), 10)
    except RuntimeError:
        fail(f"{p.name}: Ctrl+S in the Do-file Editor left the file {open(path).read()!r}")
        p.keep(p.desk.shot(), "ctrls-doedit", folder)
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1)
    graph = open_graph(p, ("clear", "set obs 5", "gen x = _n", "graph7 x x"))
    if not graph:
        return
    x, y, w, h = p.window(graph)[0]
    saved = os.path.join(p.work, "keys.gph")
    for key in ("ctrl+shift+s", "ctrl+s") if p.name == "nexum64" else ("ctrl+s",):
        click(p, x + w // 2, y + h // 2)
        p.desk.x("xdotool", "key", key)
        try:
            panel = wait_for("a save panel", lambda: next((n for n in p.windows() if n.startswith("Save")), None), 10)
        except RuntimeError:
            fail(f"{p.name}: {key} in a graph window opens no save panel")
            continue
        time.sleep(0.8)
        p.keep(p.desk.shot(), "ctrls-graph", folder)
        if panel != "Save Graph":
            fail(f"{p.name}: {key} in a graph window opens {panel!r}, not Save Graph")
        if key != "ctrl+s":
            p.desk.x("xdotool", "key", "Escape")
            time.sleep(0.8)
            continue
        p.desk.x("xdotool", "key", "ctrl+a")
        p.desk.x("xdotool", "type", "--delay", "10", saved)
        p.desk.x("xdotool", "key", "Return")
        try:
            wait_for("the graph saved", lambda: os.path.exists(saved), 10)
        except RuntimeError:
            fail(f"{p.name}: the Save Graph panel of Ctrl+S saved no {saved}")
            p.desk.x("xdotool", "key", "Escape")
    command(p, "window manage close graph")
    time.sleep(1)


def check_viewer_width(p, folder):
    """A new Viewer holds the program's 80 columns as the Results window does: search's entries,
    made for them, show whole (copied from the page: no line goes on in a "> " line)."""
    command(p, "view search mean")
    try:
        name = wait_for("the Viewer", lambda: next((n for n in p.windows() if n.startswith("Viewer")), None), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1.5)
    p.keep(p.desk.shot(), "viewer-search", folder)
    x, y, w, h = p.window(name)[0]
    click(p, x + w // 2, y + h - 60)
    p.desk.x("xdotool", "key", "ctrl+a")
    time.sleep(0.3)
    p.desk.x("xdotool", "key", "ctrl+c")
    time.sleep(0.6)
    got = p.desk.x("xclip", "-o", "-selection", "clipboard").stdout
    lines = got.splitlines()
    if not any("_svy" in l for l in lines) or any(l.startswith("> ") for l in lines):
        fail(f"{p.name}: search's entries in a new Viewer: {got!r}")
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1)


def check_more_in_front(p, folder):
    """Output that waits at -more- while a Viewer stands over the Results window brings the Results
    window above it, and a key typed in the Command window answers it."""
    for line in ("clear", "set more on", "set obs 300", "gen x = _n", "view help summarize"):
        command(p, line)
        time.sleep(0.6)
    try:
        name = wait_for("the Viewer", lambda: next((n for n in p.windows() if n.startswith("Viewer")), None), 20)
        time.sleep(1)
        if not above(p, name, "Results"):
            fail(f"{p.name}: a new Viewer opens behind the Results window")
        command(p, "list")
        wait_for("the Results window above the Viewer", lambda: above(p, "Results", name), 10)
    except RuntimeError as e:
        fail(f"{p.name}: -more- with a Viewer in front: {e}")
    p.keep(p.desk.shot(), "more-front", folder)
    p.desk.x("xdotool", "key", "q")
    time.sleep(1)
    command(p, "set more off")
    time.sleep(0.5)
    viewer = next((n for n in p.windows() if n.startswith("Viewer")), None)
    if viewer:
        p.desk.x("xdotool", "windowactivate", "--sync", p.window(viewer)[2])
        time.sleep(0.4)
        p.desk.x("xdotool", "key", "ctrl+w")
        time.sleep(1)


def check_first_doedit(p, folder):
    """The first Do-file Editor window, with no frame stored, leaves the Results window's title bar
    and menu bar in reach: its frame covers no part of them."""
    client, frame, _ = p.window("Results")
    bar = (frame[0], frame[1], frame[2], client[1] - frame[1] + 22)
    command(p, "doedit")
    try:
        doc = wait_for("the Do-file Editor", lambda: next((n for n in p.windows() if n.startswith("Untitled")), None), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1.5)
    p.keep(p.desk.shot(), "doedit-first", folder)
    over = p.window(doc)[1]
    if intersects(over, bar):
        fail(f"{p.name}: the first Do-file Editor {over} covers the Results window's title and menu bar {bar}")
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(doc)[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1)


def check_help_not_found(p, folder):
    """Help > Nexum Command... with a word that has no help page: while the question about a
    keyword search is up, and after No, the Viewer shows the page its title and entry name (the
    one it had), not the failed request's text."""
    command(p, "view help summarize")
    try:
        name = wait_for("the Viewer", lambda: next((n for n in p.windows() if n.startswith("Viewer")), None), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1.5)
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
    time.sleep(1)
    x, y, w, h = p.window(name)[0]
    # The top left of the page, clear of a question centred on the screen.
    corner = (x + 4, y + h // 6, x + min(w // 3, 240), y + h // 6 + 90)
    before = p.desk.shot().crop(corner)
    # Help's third item.
    p.desk.x("xdotool", "key", "alt+h")
    time.sleep(0.6)
    p.desk.x("xdotool", "key", "Down", "Down", "Return")
    try:
        panel = wait_for("the Nexum Command panel", lambda: p.window("Nexum Command"), 10)
    except RuntimeError:
        fail(f"{p.name}: Help's third item opened no Nexum Command panel")
        p.keep(p.desk.shot(), "helpcommand", folder)
        p.desk.x("xdotool", "key", "Escape")
        return
    time.sleep(0.5)
    p.desk.x("xdotool", "type", "--delay", "20", "xyzzy")
    p.desk.x("xdotool", "key", "Return")
    try:
        wait_for("the keyword-search question", lambda: p.window("Nexum"), 10)
    except RuntimeError:
        fail(f"{p.name}: a help word without a page asked nothing")
        return
    time.sleep(1)
    picture = p.desk.shot()
    p.keep(picture, "help-notfound", folder)
    if picture.crop(corner).tobytes() != before.tobytes():
        fail(f"{p.name}: under the question the Viewer no longer shows the page of its title {name!r}")
        p.keep(before, "help-before", folder)
    p.desk.x("xdotool", "key", "Escape")
    time.sleep(1.5)
    after = next((n for n in p.windows() if n.startswith("Viewer")), None)
    if after != name or p.desk.shot().crop(corner).tobytes() != before.tobytes():
        fail(f"{p.name}: after No the Viewer is {after!r} and shows another page than before")
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1)


def leave_bar_highlighted(p, name):
    """Opens the Statistics menu of a window's bar with a click and closes it with Escape, which
    leaves its title highlighted: the state a person leaves a bar in before going to another window."""
    wid = p.window(name)[2]
    p.desk.x("xdotool", "windowactivate", "--sync", wid)
    time.sleep(0.4)
    x, y, w, h = p.window(name)[0]
    # Statistics, the sixth title, lies about 275 pixels in at the bar's font.
    p.desk.x("xdotool", "mousemove", str(x + 275), str(y + 9), "click", "1")
    time.sleep(0.6)
    p.desk.x("xdotool", "key", "Escape")
    time.sleep(0.4)


def check_typing_in_results(p, folder):
    """Letters typed in the Results window reach the Command window, whatever brought the Results
    window forward: Ctrl+Tab, or the toolbar's Results button. Before each road the bar was left
    with a title highlighted (a menu opened and closed with Escape), and the window left for another:
    coming back, a word typed opens no menu and runs no item (list, describe and summarize hold the
    letters of Statistics, Data and their items), and Return runs it from the Command window."""
    command(p, "log using typing, text replace")
    time.sleep(0.8)
    results = p.window("Results")[2]
    active = lambda: p.desk.x("xdotool", "getactivewindow").stdout.strip()

    def type_here(line, road):
        p.desk.x("xdotool", "type", "--delay", "12", line, timeout=60)
        time.sleep(0.6)
        if p.popups():
            fail(f"{p.name}: typing {line!r} in the Results window after {road} opened a menu")
            p.keep(p.desk.shot(), "typing-menu", folder)
            p.desk.x("xdotool", "key", "Escape", "Escape", "Escape")
            time.sleep(0.4)
        elif road == "Ctrl+Tab":
            p.keep(p.desk.shot(), "typing-results", folder)
        p.desk.x("xdotool", "key", "Return")
        time.sleep(1)

    # Ctrl+Tab away and back.
    leave_bar_highlighted(p, "Results")
    p.desk.x("xdotool", "key", "ctrl+Tab")
    time.sleep(0.5)
    for _ in range(len(p.windows()) + 1):
        if active() == results:
            break
        p.desk.x("xdotool", "key", "ctrl+Tab")
        time.sleep(0.5)
    if active() != results:
        fail(f"{p.name}: Ctrl+Tab never brought the Results window back")
    else:
        type_here("describe, short", "Ctrl+Tab")
    # The toolbar's Results button, from the Command window.
    leave_bar_highlighted(p, "Results")
    p.desk.x("xdotool", "windowactivate", "--sync", p.window("Command")[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "windowraise", p.window("Toolbar")[2])
    time.sleep(0.5)
    buttons = toolbar_buttons(p)
    if len(buttons) != 12:
        fail(f"{p.name}: the toolbar shows {len(buttons)} buttons, not 12: {buttons}")
    else:
        click(p, *buttons[5])
        try:
            wait_for("the Results window active", lambda: active() == results, 5)
            type_here("display 2222", "the toolbar's Results button")
        except RuntimeError:
            fail(f"{p.name}: the toolbar's Results button left window {active()} active")
    command(p, "log close")
    time.sleep(1)
    log = open(os.path.join(p.work, "typing.log")).read()
    # Letters taken by the menus would leave the lines cut (and run items silently).
    if not re.search(r"^\. describe, short\n", log, re.M) or not re.search(r"^\. display 2222\n2222$", log, re.M):
        fail(f"{p.name}: the lines typed in the Results window did not run from the Command window: {log[-600:]!r}")


def bar_highlighted(p, picture, name):
    """Whether a title of a window's menu bar shows highlighted: a run of the selection's blue
    across the bar, the top 20 pixels of the window's inside."""
    x, y, w, h = p.window(name)[0]
    blue = sum(1 for yy in range(y + 2, y + 20) for xx in range(x + 2, x + min(w, 760), 2)
               if picture.getpixel((xx, yy))[2] > 150 and picture.getpixel((xx, yy))[0] < 120)
    return blue > 40


def check_bar_keys_shown(p, folder):
    """A letter typed in the Results window after F10 and Escape, after Alt pressed and released
    alone, and after a menu of its bar opened with a click and closed with Escape either opens a
    menu of a bar that showed a title highlighted, or reaches the Command window."""
    command(p, "log using barkeys, text replace")
    time.sleep(0.8)
    results = p.window("Results")[2]

    def keys(*names):
        for k in names:
            p.desk.x("xdotool", "key", k)
            time.sleep(0.5)

    roads = [("F10 and Escape", lambda: keys("F10", "Escape")), ("Alt alone", lambda: keys("alt")),
             ("a click on a menu and Escape", lambda: leave_bar_highlighted(p, "Results"))]
    typed = []
    for n, (road, act) in enumerate(roads):
        p.desk.x("xdotool", "windowactivate", "--sync", results)
        time.sleep(0.4)
        act()
        before = p.desk.shot()
        p.desk.x("xdotool", "type", "d")
        time.sleep(0.8)
        if p.popups():
            if not bar_highlighted(p, before, "Results"):
                fail(f"{p.name}: after {road} in the Results window a letter opened a menu of a bar showing no title "
                     "highlighted")
                p.keep(before, f"barkeys{n}", folder)
            p.desk.x("xdotool", "key", "Escape", "Escape")
            time.sleep(0.5)
        else:
            p.desk.x("xdotool", "type", "--delay", "12", f"isplay {n}4{n}4")
            p.desk.x("xdotool", "key", "Return")
            time.sleep(1)
            typed.append((road, f"display {n}4{n}4"))
    command(p, "log close")
    time.sleep(0.8)
    log = open(os.path.join(p.work, "barkeys.log")).read()
    for road, line in typed:
        if not re.search(rf"^\. {line}\n", log, re.M):
            fail(f"{p.name}: after {road} in the Results window a letter opened no menu and did not reach the Command "
                 "window")


def check_quit_questions(p, folder):
    """Quit with two changed do-files and a graph window in front asks about each in turn, each
    question naming its document (in its title, "NAME — Nexum") while that document's window stands
    in front of the program's others. Save answers the first; Cancel the second, which keeps the
    program running."""
    docs = ("quit1.do", "quit2.do")
    for name in docs:
        with open(os.path.join(p.work, name), "w") as f:
            f.write("display 1\n")
        command(p, f"doedit {name}")
        try:
            wid = wait_for(name, lambda: next((w for n, (_, _, w) in p.windows().items() if n.startswith(name)), None), 20)
        except RuntimeError as e:
            fail(f"{p.name}: {e}")
            return
        time.sleep(1)
        p.desk.x("xdotool", "windowactivate", "--sync", wid)
        time.sleep(0.4)
        p.desk.x("xdotool", "key", "ctrl+End")
        p.desk.x("xdotool", "type", "--delay", "20", "display 2")
        time.sleep(0.3)
    graph = open_graph(p, ("clear", "set obs 5", "gen x = _n", "graph7 x x"))
    if not graph:
        return
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(graph)[2])
    time.sleep(0.5)
    p.desk.x("xdotool", "key", "ctrl+q")
    asked = []
    for answer in ("Return", "Escape"):
        try:
            title = wait_for("the quit question", lambda: next((n for n in p.windows() if is_question(n)), None), 10)
        except RuntimeError:
            fail(f"{p.name}: Quit with changed do-files asked {len(asked)} questions, not 2")
            break
        time.sleep(0.8)
        p.keep(p.desk.shot(), f"quit-question{len(asked) + 1}", folder)
        named = [d for d in docs if title.startswith(d + " ")]
        if not named:
            fail(f"{p.name}: the quit question {title!r} names no document")
        else:
            asked.append(named[0])
            # The program's windows from the top of the stack down, the question aside.
            wins = {w: n for n, (_, _, w) in p.windows().items() if not is_question(n)}
            top = next((wins[w] for w in reversed(stacking(p)) if w in wins), None)
            if not top or not top.startswith(named[0]):
                fail(f"{p.name}: while it asks about {named[0]} the window in front is {top!r}")
        p.desk.x("xdotool", "windowactivate", "--sync", p.window(title)[2])
        p.desk.x("xdotool", "key", answer)
        time.sleep(1.5)
    if len(asked) == 2 and asked[0] == asked[1]:
        fail(f"{p.name}: both quit questions name {asked[0]}")
    if p.proc.poll() is not None:
        fail(f"{p.name}: Cancel on the second quit question did not keep the program running")


def viewer_named(p, part, seconds=20):
    """The name of the program's Viewer window whose title holds part."""
    return wait_for(f"a Viewer with {part}", lambda: next((n for n in p.windows() if n.startswith("Viewer") and part in n), None),
                    seconds)


def check_viewer_link_top(p, folder):
    """A link followed in a Viewer scrolled to its page's end opens the new page at its top: on
    _regress's page after Ctrl+End (End in nexum-carbon), a click on _predict in its last line
    shows the page as a Viewer opened on it shows it."""
    try:
        command(p, "view help _predict")
        name = viewer_named(p, "[help _predict]")
        time.sleep(1.5)
        p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
        time.sleep(0.8)
        x, y, w, h = p.window(name)[0]
        # A stretch of the page below the toolbar, clear of the scroll bar.
        part = (x + 4, y + h // 4, x + min(w // 2, 320), y + h // 4 + 140)
        fresh = p.desk.shot().crop(part)
        command(p, "view help _regress")
        name = viewer_named(p, "[help _regress]")
        time.sleep(1.5)
        p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
        time.sleep(0.5)
        click(p, x + w // 2, y + h - 40)
        p.desk.x("xdotool", "key", "End" if p.name == "nexum-carbon" else "ctrl+End")
        time.sleep(1)
        picture = p.desk.shot()
        p.keep(picture, "viewer-end", folder)
        # The last line with link pixels is the Also-see line; its first link is _predict.
        page = picture.crop((x, y, x + w - 24, y + h))
        px = page.load()
        blue = lambda c: c[2] > 150 and c[0] < 110 and c[1] < 110
        at = next(((xx, yy) for yy in range(page.height - 1, page.height // 3, -1) for xx in range(page.width)
                   if blue(px[xx, yy])), None)
        if not at:
            fail(f"{p.name}: no link in sight at the end of _regress's page")
            return
        row = at[1]
        first = min(xx for xx in range(page.width) if blue(px[xx, row]))
        click(p, x + first + 3, y + row)
        name = viewer_named(p, "[help _predict]")
        time.sleep(1.5)
        after = p.desk.shot()
        p.keep(after, "viewer-linked", folder)
        if after.crop(part).tobytes() != fresh.tobytes():
            fail(f"{p.name}: the page a link opened from a page at its end does not show its top")
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
    finally:
        if next((n for n in p.windows() if n.startswith("Viewer")), None):
            p.desk.x("xdotool", "key", "ctrl+w")
            time.sleep(1)


def set_results_font(p, size, folder):
    """The Results window's contextual menu, Preferences..., the Results tab's font size set to
    size, OK, as a person does it."""
    x, y, w, h = p.window("Results")[0]
    click(p, x + w // 2, y + h // 2, button="3")
    # From the menu's end, whatever of its top a selection enables: Print..., (Font Size,)
    # Preferences...
    p.desk.x("xdotool", "key", *["Up"] * (2 if p.name == "nexum64" else 3), "Return")
    title = "Window" if p.name == "nexum64" else "Window Preferences"
    try:
        wait_for("the Preferences window", lambda: p.window(title), 10)
    except RuntimeError:
        fail(f"{p.name}: the Results window's Preferences... opened no {title!r} window")
        p.keep(p.desk.shot(), f"font{size}-noprefs", folder)
        p.desk.x("xdotool", "key", "Escape")
        return False
    time.sleep(0.8)
    cx, cy, _, _ = p.window(title)[0]
    if p.name == "nexum64":
        # The Results tab's Size box, typed into.
        click(p, cx + 236, cy + 156, pause=0.3)
        p.desk.x("xdotool", "key", "ctrl+a")
        p.desk.x("xdotool", "type", "--delay", "20", str(size))
        ok = (cx + 321, cy + 677)
    else:
        # The Size pop-up's menu of 6 to 24, opened with no item chosen yet.
        click(p, cx + 502, cy + 116, pause=0.6)
        p.desk.x("xdotool", "key", *["Down"] * (size - 5), "Return")
        ok = (cx + 524, cy + 497)
    time.sleep(0.5)
    p.keep(p.desk.shot(), f"font{size}-prefs", folder)
    click(p, *ok, pause=1.5)
    if p.window(title):
        fail(f"{p.name}: OK left the {title!r} window up")
        p.desk.x("xdotool", "key", "Escape")
        return False
    return True


def check_font_columns(p, folder):
    """80 columns after a font change: the Results font made larger in Preferences widens the
    Results window, on the screen, to hold c(linesize) 80 and summarize's table unwrapped; made
    the default again, the window narrows back and still holds 80. Its height stays."""
    command(p, "clear")
    command(p, "set obs 100")
    for i in range(1, 6):
        command(p, f"generate v{i} = _n * {i}")
    time.sleep(1)
    before = p.window("Results")[1]
    for size in (14, 12):
        if not set_results_font(p, size, folder):
            return
        picture = p.desk.shot()
        p.keep(picture, f"font{size}", folder)
        frame = p.window("Results")[1]
        if frame[0] < 0 or frame[1] < 0 or frame[0] + frame[2] > 1280 or frame[1] + frame[3] > 1024:
            fail(f"{p.name}: at {size} points the Results frame {frame} leaves the screen")
        if size == 14 and frame[2] <= before[2]:
            fail(f"{p.name}: at 14 points the Results frame {frame} is no wider than {before}")
        if size == 12 and frame[2] >= wide[2]:
            fail(f"{p.name}: back at 12 points the Results frame {frame} is no narrower than at 14 {wide}")
        # Its place stays: back at the default font it stands where it stood before.
        if size == 12 and (abs(frame[0] - before[0]) > 2 or abs(frame[1] - before[1]) > 2):
            fail(f"{p.name}: back at 12 points the Results frame {frame} stands elsewhere than before {before}")
        # The height stays, within half a row of the new font.
        if abs(frame[3] - before[3]) > 12:
            fail(f"{p.name}: at {size} points the Results frame {frame} is not as tall as before {before}")
        wide = frame
        log = editor_log(p, ["display c(linesize)", "summarize v1 v2 v3 v4 v5"], f"font{size}")
        m = re.search(r"^\. display c\(linesize\)\n(\d+)$", log, re.M)
        if not m or m.group(1) != "80":
            fail(f"{p.name}: at a Results font of {size} points linesize is {m.group(1) if m else 'missing'}, not 80")
        if any(l.startswith("> ") for l in log.splitlines()) or not re.search(r"^ +v5 \|.*\d+$", log, re.M):
            fail(f"{p.name}: at a Results font of {size} points summarize's table wraps: {log!r}")


# ---- no dead ends: a broken pipe, minimized windows, nested do-files, typing ahead, the Viewer's
# Find field, editors in a row ------------------------------------------------------------------

def wm_state(p, wid):
    """The window manager's state of a window: "Normal", "Iconic" or "" when it has none."""
    m = re.search(r"window state: (\w+)", p.desk.x("xprop", "-id", wid, "WM_STATE").stdout)
    return m.group(1) if m else ""


def check_broken_pipe(p, folder):
    """A FIFO whose reader ends after 2,000 bytes: outsheet into it fails with its message, which
    says the reader went away (not a full disk), and the program runs on with its changed data."""
    fifo = os.path.join(p.work, "wpf")
    os.mkfifo(fifo)
    reader = subprocess.Popen(["head", "-c", "2000", fifo], stdout=open(os.path.join(p.work, "got"), "wb"),
                              preexec_fn=die_with_parent)
    log = editor_log(p, ["clear", "set obs 100000", "gen x = _n", "replace x = -x", "outsheet using wpf., replace",
                         "summarize x"], "pipe")
    try:
        reader.wait(10)
    except subprocess.TimeoutExpired:
        reader.kill()
    p.keep(p.desk.shot(), "broken-pipe", folder)
    if p.proc.poll() is not None:
        fail(f"{p.name}: a write into a FIFO whose reader went away ended the program ({p.proc.returncode})")
        return False
    if "the reader went away" not in log or "insufficient disk space" in log:
        fail(f"{p.name}: the failed write into the FIFO said: {log[-500:]!r}")
    if not re.search(r"^ +x \| +100,?000 +-50000\.5 ", log, re.M):
        fail(f"{p.name}: after the failed write the data are not the changed ones: {log[-500:]!r}")
    return True


def check_minimized_come_back(p, folder):
    """A minimized window comes back by every road that shows it: Results by the Window menu (Alt+W,
    its second item) and Ctrl+2 from a Do-file Editor and the toolbar's Results button; a Viewer by
    a page sent to it; a Do-file Editor by doedit of its file; the Data Editor by the toolbar's
    Data Editor button (opened last: while it runs nexum-carbon's Command window is away)."""
    path, doc = open_in_editor(p, "back.do", "display 1\n", "the back.do editor")
    if not doc:
        return
    command(p, "view help summarize")
    try:
        viewer = viewer_named(p, "summarize")
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1)
    # Read while every button shows enabled (the Data Editor greys the Data Browser's).
    p.desk.x("xdotool", "windowraise", p.window("Toolbar")[2])
    time.sleep(0.4)
    buttons = toolbar_buttons(p)
    if len(buttons) != 12:
        fail(f"{p.name}: the toolbar shows {len(buttons)} buttons, not 12: {buttons}")
        return

    def toolbar(tag):
        p.desk.x("xdotool", "windowraise", p.window("Toolbar")[2])
        time.sleep(0.4)
        click(p, *buttons[tag - 1], pause=0.3)

    def keys_in(name, *keys):
        def act():
            p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
            time.sleep(0.4)
            for k in keys:
                p.desk.x("xdotool", "key", k)
                time.sleep(0.4)
        return act

    def comes_back(n, name, road, act):
        wid = p.window(name)[2]
        p.desk.x("xdotool", "windowminimize", "--sync", wid)
        time.sleep(0.8)
        if wm_state(p, wid) != "Iconic":
            fail(f"{p.name}: {name} did not minimize ({wm_state(p, wid)!r})")
            return
        act()
        time.sleep(1.5)
        state = wm_state(p, wid)
        if state != "Normal":
            fail(f"{p.name}: a minimized {name} stays {state} after {road}")
            p.keep(p.desk.shot(), f"minimized{n}", folder)
            p.desk.x("xdotool", "windowmap", wid)
            time.sleep(0.5)

    roads = [("Results", "the Window menu", keys_in(doc, "alt+w", "Down", "Return")),
             ("Results", "Ctrl+2 in a Do-file Editor", keys_in(doc, "ctrl+2")),
             ("Results", "the toolbar's Results button", lambda: toolbar(6)),
             (viewer, "a page sent to it", lambda: command(p, "view help summarize")),
             (doc, "doedit of its file", lambda: command(p, "doedit back.do"))]
    for n, (name, road, act) in enumerate(roads):
        comes_back(n, name, road, act)
    for name in (doc, viewer):
        if p.window(name):
            p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
            time.sleep(0.4)
            p.desk.x("xdotool", "key", "ctrl+w")
            time.sleep(0.8)
    if not open_data_editor(p, ("clear", "set obs 3", "gen y = _n")):
        return
    comes_back(len(roads), "Data Editor", "the toolbar's Data Editor button", lambda: toolbar(9))
    p.keep(p.desk.shot(), "minimized-back", folder)
    if p.window("Data Editor"):
        p.desk.x("xdotool", "windowactivate", "--sync", p.window("Data Editor")[2])
        time.sleep(0.4)
        p.desk.x("xdotool", "key", "ctrl+w")
        time.sleep(1)
        for n in p.windows():
            if is_question(n):
                p.desk.x("xdotool", "key", "Return")
                time.sleep(0.8)


def check_nested_error(p, folder):
    """report.do runs main.do, which runs analysis.do, where a program fails: Do from report.do's
    editor names the inner file and its line and the chain of lines that ran it, and the inner
    file's editor comes up with the caret at that line."""
    with open(os.path.join(p.work, "main.do"), "w") as f:
        f.write("display 1\ndisplay 2\ndisplay 3\ndo analysis.do\n")
    with open(os.path.join(p.work, "analysis.do"), "w") as f:
        f.write("capture program drop fails\nprogram fails\n    error 459\nend\ndisplay 4\nfails\ndisplay 5\n")
    path, doc = open_in_editor(p, "report.do", "display 0\ndo main.do\n", "the report.do editor")
    if not doc:
        return
    command(p, "log using nested, text replace")
    time.sleep(0.6)
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(doc)[2])
    time.sleep(0.4)
    if p.name == "nexum64":
        p.desk.x("xdotool", "key", "ctrl+shift+d")
    else:
        # The editor's toolbar below its menu bar ends with its Do button.
        x, y, w, h = p.window(doc)[0]
        picture = p.desk.shot()
        band = range(y + 28, y + 52)
        back = picture.getpixel((x + w - 40, y + 40))
        inked = [xx for xx in range(x + 4, x + w - 40) if any(sum(abs(a - b) for a, b in zip(picture.getpixel((xx, yy)), back)) > 90
                                                               for yy in band)]
        if not inked:
            fail(f"{p.name}: no toolbar in the {doc} editor")
            return
        click(p, max(inked) - 8, y + 40)
    try:
        inner = wait_for("analysis.do's editor", lambda: next((n for n in p.windows() if n.startswith("analysis.do")), None), 15)
    except RuntimeError as e:
        inner = None
        fail(f"{p.name}: the error inside analysis.do opened no editor on it: {e}")
    time.sleep(1)
    p.keep(p.desk.shot(), "nested-error", folder)
    # With more off nothing else brings Results up: it comes forward over the editors, so that
    # its error message is in sight.
    order = stacking(p)
    res = p.window("Results")
    editors = [p.window(n)[2] for n in (inner, doc) if n and p.window(n)]
    if not res or res[2] not in order or any(e in order and order.index(e) > order.index(res[2]) for e in editors):
        fail(f"{p.name}: after a nested do-file's error Results is behind an editor (stack {order}, Results {res and res[2]}, editors {editors})")
    command(p, "log close")
    time.sleep(0.8)
    log = open(os.path.join(p.work, "nested.log")).read()
    want = "error in line 6 of analysis.do, run from line 4 of main.do, run from line 2 of report.do"
    if want not in " ".join(log.split()):   # a long message wraps between words
        fail(f"{p.name}: a nested do-file's error said: {log[-400:]!r}")
    for name in (inner, doc):
        if name and p.window(name):
            p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
            time.sleep(0.4)
            p.desk.x("xdotool", "key", "ctrl+w")
            time.sleep(0.8)


def check_typed_ahead_full(p, folder):
    """With Results full, lines typed while the engine sleeps show at once: three of them, more
    than the room below the output, scroll the text area within a second and a half (its top rows
    change), long before the sleep ends."""
    command(p, "log using ahead, text replace")
    time.sleep(0.8)
    for line in ("set more off", "clear", "set obs 70", "generate k = _n", "list k, noobs clean"):
        command(p, line)
        time.sleep(0.6)
    time.sleep(2)
    command(p, "sleep 8000")
    time.sleep(1.5)
    area = p.text_area(p.desk.shot())
    if not area:
        fail(f"{p.name}: no text area in Results")
        return
    box = (area[0], area[1], area[0] + area[2], area[1] + area[3])
    top = (box[0], box[1], box[2], box[1] + 60)
    before = p.desk.shot().crop(top)
    for n in range(3):
        p.desk.x("xdotool", "type", "--delay", "8", f'display "typed ahead {n}"')
        p.desk.x("xdotool", "key", "Return")
    time.sleep(1.5)
    after = p.desk.shot()
    p.keep(after, "typed-ahead-full", folder)
    shows = after.crop(top).tobytes() != before.tobytes()
    time.sleep(8)
    command(p, "log close")
    time.sleep(0.8)
    log = open(os.path.join(p.work, "ahead.log")).read()
    if not re.search(r"^\. sleep 8000\n", log, re.M) or not re.search(r"^\. display \"typed ahead 2\"\ntyped ahead 2$", log, re.M):
        fail(f"{p.name}: the sleep and the line typed ahead did not both run: {log[-300:]!r}")
    elif not shows:
        fail(f"{p.name}: a line typed ahead while Results is full does not show")


def check_viewer_find_field(p, folder):
    """The Viewer's Find field shows the typed word whole: the new ink the word makes at the
    field's left is as tall as a line of text (ascenders and descenders), not a strip."""
    command(p, "view help summarize")
    try:
        name = viewer_named(p, "summarize")
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    time.sleep(1.5)
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
    time.sleep(0.5)
    p.desk.x("xdotool", "key", "ctrl+f")
    time.sleep(1)
    x, y, w, h = p.window(name)[0]
    before = p.desk.shot().crop((x, y, x + w, y + h))
    p.desk.x("xdotool", "type", "--delay", "30", "Wkqjy")
    time.sleep(1)
    shot = p.desk.shot()
    p.keep(shot, "viewer-find", folder)
    after = shot.crop((x, y, x + w, y + h))
    a, b = before.load(), after.load()
    # New dark ink: the typed letters (and the titles of buttons the word enables, to its right).
    changed = [(xx, yy) for yy in range(h) for xx in range(0, w, 1) if a[xx, yy] != b[xx, yy] and sum(b[xx, yy][:3]) < 250]
    if not changed:
        fail(f"{p.name}: the word typed into the Viewer's Find field does not show")
    else:
        # The word's columns: the leftmost run of changed columns.
        cols = sorted({c for c, _ in changed})
        run = [cols[0]]
        for c in cols[1:]:
            if c - run[-1] > 6:
                break
            run.append(c)
        rows = sorted({yy for xx, yy in changed if run[0] <= xx <= run[-1]})
        # The band of rows the word takes (a status line below it is another band).
        bands = [[rows[0], rows[0]]]
        for r in rows[1:]:
            if r - bands[-1][1] > 2:
                bands.append([r, r])
            else:
                bands[-1][1] = r
        top, bottom = max(bands, key=lambda b: sum(1 for xx, yy in changed if b[0] <= yy <= b[1]))
        # An 8-pixel strip shows no more than 8 rows of it; whole, capitals and descenders span 10.
        if bottom - top + 1 < 10:
            fail(f"{p.name}: the word typed into the Viewer's Find field shows {bottom - top + 1} pixels tall")
    p.desk.x("xdotool", "key", "Escape")
    time.sleep(0.6)
    if p.name == "nexum64":
        # Escape closes the find bar, and the word with it.
        closed = p.desk.shot().crop((x, y, x + w, y + h))
        if closed.tobytes() == after.tobytes():
            fail(f"{p.name}: Escape in the Viewer's Find field leaves the find bar open")
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(0.8)


def check_editors_clear_of_command(p, folder):
    """Eight new Do-file Editors in a row each stand at a place of its own and none covers the
    Command window's field: a click there types into it."""
    names = []
    for _ in range(8):
        command(p, "doedit")
        time.sleep(1.2)
    docs = {n: r for n, r in p.windows().items() if n.startswith("Untitled")}
    p.keep(p.desk.shot(), "eight-editors", folder)
    if len(docs) != 8:
        fail(f"{p.name}: eight new documents gave windows {sorted(docs)}")
    cmd = p.window("Command")[1]
    field = (cmd[0], cmd[1] + cmd[3] - 30, cmd[2], 30)
    corners = {r[1][:2] for r in docs.values()}
    if len(corners) != len(docs):
        fail(f"{p.name}: new documents at one place: {sorted(r[1] for r in docs.values())}")
    for n, (client, frame, wid) in docs.items():
        if intersects(frame, field):
            fail(f"{p.name}: {n} at {frame} covers the Command field {field}")
    for n, (client, frame, wid) in docs.items():
        p.desk.x("xdotool", "windowactivate", "--sync", wid)
        time.sleep(0.3)
        p.desk.x("xdotool", "key", "ctrl+w")
        time.sleep(0.5)
    for n in p.windows():
        if is_question(n):
            p.desk.x("xdotool", "key", "Escape")


def check_restore_defaults_layout(p, folder):
    """nexum64: factory defaults after windows were moved and two editors opened give the first
    start's layout (each main window's frame within 2 pixels of where it stood at the start), the
    editors cascaded clear of the Command field."""
    main = ("Toolbar", "Review", "Variables", "Results", "Command")
    start = {n: p.window(n)[1] for n in main if p.window(n)}
    for name, (dx, dy) in (("Results", (40, 60)), ("Review", (30, 20))):
        wid = p.window(name)[2]
        x, y = p.window(name)[0][:2]
        p.desk.x("xdotool", "windowmove", wid, str(x + dx), str(y + dy))
        time.sleep(0.6)
    for _ in range(2):
        command(p, "doedit")
        time.sleep(1.2)
    command(p, "window manage prefs default")
    time.sleep(3)
    p.keep(p.desk.shot(), "restored-defaults", folder)
    now = p.windows()
    for n, frame in start.items():
        got = now.get(n, (None, None))[1]
        if not got or any(abs(a - b) > 2 for a, b in zip(got, frame)):
            fail(f"{p.name}: after factory defaults {n} stands at {got}, not at the first start's {frame}")
    cmd = now["Command"][1]
    field = (cmd[0], cmd[1] + cmd[3] - 30, cmd[2], 30)
    for n, (client, frame, wid) in now.items():
        if n.startswith("Untitled") and intersects(frame, field):
            fail(f"{p.name}: after factory defaults {n} at {frame} covers the Command field {field}")
    for n, (client, frame, wid) in now.items():
        if n.startswith("Untitled"):
            p.desk.x("xdotool", "windowactivate", "--sync", wid)
            time.sleep(0.3)
            p.desk.x("xdotool", "key", "ctrl+w")
            time.sleep(0.5)


def check_graphs_cascade(p, folder):
    """A graph window moved over the Command window leaves that place remembered, and the next
    graph drawn there keeps clear of the Command window all the same; a second graph window (a
    live G1) cascades from the first, clear of the Command window too, instead of lying exactly on
    it."""
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "grapheditor")
    for f in os.listdir(here):
        if f.endswith((".class", ".ado")):
            shutil.copy(os.path.join(here, f), p.work)
    for line in ("clear", "set obs 5", "gen x = _n", "graph7 x x"):
        command(p, line)
        time.sleep(0.6)
    try:
        wait_for("a graph window", lambda: p.window("Graph"), 20)
        time.sleep(1)
        cmd = p.window("Command")[1]
        p.desk.x("xdotool", "windowmove", "--sync", p.window("Graph")[2], str(cmd[0] + 40), str(max(0, cmd[1] - 120)))
        time.sleep(1)
        command(p, "window manage close graph _all")
        wait_for("the graph window closed", lambda: not p.window("Graph"), 10)
        command(p, "graph7 x x")
        wait_for("the graph window again", lambda: p.window("Graph"), 20)
        time.sleep(1.5)
        for line in (".G1 = .gedfix.new", ".G1.dirty = 0", "._Gr_Global = .gedglobal.new", '._Gr_Global.current_graph = "G1"',
                     "gdi init 6 4 0 0 0, live", "gdi end"):
            command(p, line)
            time.sleep(0.6)
        wait_for("Graph (G1)", lambda: p.window("Graph (G1)"), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        command(p, "window manage close graph _all")
        return
    time.sleep(1.5)
    wins = p.windows()
    p.keep(p.desk.shot(), "graphs-cascade", folder)
    cmd = wins["Command"][1]
    for n in ("Graph", "Graph (G1)"):
        if intersects(wins[n][1], cmd):
            fail(f"{p.name}: {n} at {wins[n][1]} covers the Command window {cmd}")
    first, second = wins["Graph"], wins["Graph (G1)"]
    if first[1][:2] == second[1][:2]:
        fail(f"{p.name}: Graph (G1) opened exactly over Graph at {first[1]}")
    seen = title_in_sight((first[1][0], first[1][1], first[1][2], first[0][1] - first[1][1]), [second[1]])
    if seen < 20:
        fail(f"{p.name}: Graph (G1) at {second[1]} hides Graph's title bar {first[1]} but for {seen} pixels")
    command(p, "window manage close graph _all")
    time.sleep(1)


def dead_ends_session(desk, path, work, folder):
    """A run of its own for the roads that once ended nowhere."""
    work = os.path.join(work, "deadends")
    os.makedirs(work)
    q = None
    try:
        q = Program(desk, path, work)
        if q.name == "nexum64":
            check_restore_defaults_layout(q, folder)
        check_typed_ahead_full(q, folder)
        check_nested_error(q, folder)
        check_minimized_come_back(q, folder)
        check_viewer_find_field(q, folder)
        check_editors_clear_of_command(q, folder)
        check_broken_pipe(q, folder)
        if q.name == "nexum-carbon":
            check_graphs_cascade(q, folder)
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        fail(f"{os.path.basename(path)}: {e}")
    finally:
        if q:
            q.close()
    ambiguous_keys(path, work)


# ---- the help's live graph in the Graph Editor ----------------------------------------------------------

def example_page(p, name):
    """The white page of a graph window's view: (left, top, width, height) on the screen, found
    from its middle row and from a column near its left edge (clear of the example's title)."""
    picture = p.desk.shot()
    x, y, w, h = p.window(name)[0]
    w, h = min(w, picture.width - x), min(h, picture.height - y)   # what the screen shows of it
    white = lambda xx, yy: min(picture.getpixel((xx, yy))[:3]) > 245
    def runs(points):
        out = []
        for v in points:
            if out and v == out[-1][1] + 1:
                out[-1][1] = v
            else:
                out.append([v, v])
        return out
    # Across: the first long run (the line drawn over the page splits the row); down: the
    # longest (not a white menu bar or field above the page).
    row = y + h * 2 // 3
    left = next(r for r in runs([xx for xx in range(x, x + w) if white(xx, row)]) if r[1] - r[0] > 40)[0]
    col = left + 20
    top, bottom = max(runs([yy for yy in range(y, y + h) if white(col, yy)]), key=lambda r: r[1] - r[0])
    # The view keeps the graph's aspect (6 by 4): the browser's white beside it is no page.
    right = left + round(1.5 * (bottom - top + 1)) - 1
    return left, top, right - left + 1, bottom - top + 1, picture


def page_point(page, gx, gy):
    """The screen point of graph coordinates (x 0-32000, y 0-21333 upwards) on the page."""
    left, top, w, h = page[:4]
    return left + round(gx / 32000 * (w - 1)), top + round((21333 - gy) / 21333 * (h - 1))


def ink_of(picture, rect, test):
    x, y, w, h = rect
    return sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if test(picture.getpixel((xx, yy))[:3]))


def editor_menu_item(p, name):
    """Start or Stop Graph Editor as a person chooses it: in nexum64 the Graph menu by its letter
    and its first item by Return; in nexum-carbon (whose Graph Editor menu is on only while the
    editor runs) the graph window's Start Graph Editor button, the sixth of its toolbar."""
    p.desk.x("xdotool", "windowactivate", "--sync", p.window(name)[2])
    time.sleep(0.4)
    if p.name == "nexum64":
        p.desk.x("xdotool", "key", "alt+r")
        time.sleep(0.8)
        p.desk.x("xdotool", "key", "Return")
    else:
        x, y = p.window(name)[0][:2]
        click(p, x + 218, y + 37)
    time.sleep(1.5)


def check_live_graph_editing(p, folder):
    """help graph_editor's live graph, run as a do-file twice: in the Graph Editor a click on its
    title selects it (the red box, the contextual toolbar showing its text), a new text typed in
    the toolbar retitles it, a colour chosen recolours it, the Add Text tool adds a text, Save
    writes the graph and File > Open opens it again as it was; no line of the session fails."""
    here = os.path.dirname(os.path.abspath(__file__))
    lines = subprocess.run([sys.executable, os.path.join(here, "helpexample.py"),
                            os.path.join(here, "..", "..", "system", "ado", "base", "g", "graph_editor.nxhlp")],
                           capture_output=True, text=True, timeout=20).stdout
    with open(os.path.join(p.work, "live.do"), "w") as f:
        f.write(lines)
    command(p, "log using livegraph.log, text replace")
    for run_no in (1, 2):
        command(p, "do live.do")
        time.sleep(2)
    try:
        wait_for("Graph (G1)", lambda: p.window("Graph (G1)"), 20)
    except RuntimeError as e:
        fail(f"{p.name}: {e}")
        return
    editor_menu_item(p, "Graph (G1)")
    try:
        wait_for("Graph Editor (G1)", lambda: p.window("Graph Editor (G1)"), 20)
    except RuntimeError as e:
        fail(f"{p.name}: the editor did not start: {e}")
        return
    time.sleep(1)
    name = "Graph Editor (G1)"
    page = example_page(p, name)
    tx, ty = page_point(page, 11500, 17600)
    click(p, tx, ty, pause=1.5)
    picture = p.desk.shot()
    p.keep(picture, "live-selected", folder)
    red = lambda c: c[0] > 180 and c[1] < 90 and c[2] < 90
    box = (tx - 120, ty - 60, 240, 120)
    if ink_of(picture, box, red) < 20:
        fail(f"{p.name}: a click on the live graph's title drew no selection around it")
    # The contextual toolbar lies above the page: its text field follows the colour box.
    left, top = page[0], page[1]
    field = (left + 450, top - 17) if p.name == "nexum64" else (left + 659, top - 18)
    colour = (left + 50, top - 17) if p.name == "nexum64" else (left + 168, top - 18)
    p.desk.x("xdotool", "mousemove", str(field[0]), str(field[1]), "click", "--repeat", "3", "1")
    time.sleep(0.4)
    p.desk.x("xdotool", "key", "ctrl+a")
    p.desk.x("xdotool", "type", "--delay", "15", "Prices rose")
    p.desk.x("xdotool", "key", "Return")
    time.sleep(2)
    click(p, *colour, pause=0.8)
    p.desk.x("xdotool", "key", "Down", "Return")
    time.sleep(2)
    # The Add Text tool of the palette at the page's left (nexum64's fourth, nexum-carbon's
    # second); a click on the page.
    click(p, left - 18, top + 127 if p.name == "nexum64" else top + 53, pause=0.8)
    click(p, *page_point(page, 20000, 6000), pause=2)
    picture = p.desk.shot()
    p.keep(picture, "live-edited", folder)
    title_box = (page_point(page, 9700, 19000)[0], page_point(page, 9700, 19000)[1], 260, 60)
    if ink_of(picture, title_box, red) < 30:
        fail(f"{p.name}: the retitled title is not red")
    nx, ny = page_point(page, 20000, 6000)
    if ink_of(picture, (nx - 10, ny - 40, 120, 80), lambda c: max(c) < 120) < 10:
        fail(f"{p.name}: the Add Text tool's click added no text")
    # The Pointer again, then saved under a name: the graph opens again as it was.
    click(p, left - 18, top + 18 if p.name == "nexum64" else top + 19, pause=0.8)
    saved = os.path.join(p.work, "livegraph.gph")
    if open_save_panel(p, name):
        save_typed_name(p, lambda: p.window("Save Graph"), "livegraph", ".gph", "the live graph", "live-save", folder)
    else:
        fail(f"{p.name}: no Save Graph panel in the Graph Editor")
    editor_menu_item(p, name)
    for n in [n for n in p.windows() if is_question(n)]:
        p.desk.x("xdotool", "key", "Escape")
    if os.path.exists(saved):
        command(p, "window manage close graph")
        time.sleep(1)
        # File > Open (Ctrl+O) from the Command window, the path typed into the panel.
        p.desk.x("xdotool", "windowactivate", "--sync", p.window("Command")[2])
        time.sleep(0.3)
        before = set(p.windows())
        p.desk.x("xdotool", "key", "ctrl+o")
        reopened = None
        try:
            wait_for("the open panel", lambda: set(p.windows()) - before, 10)
            time.sleep(0.8)
            p.desk.x("xdotool", "key", "ctrl+a")
            p.desk.x("xdotool", "type", "--delay", "10", saved)
            p.desk.x("xdotool", "key", "Return")
            reopened = wait_for("the reopened graph", lambda: next((n for n in p.windows() if n.startswith("Graph")), None), 20)
        except RuntimeError:
            pass
        time.sleep(1.5)
        picture = p.desk.shot()
        p.keep(picture, "live-reopened", folder)
        if not reopened:
            fail(f"{p.name}: File > Open of the saved live graph opened no window")
        else:
            again = example_page(p, reopened)
            if ink_of(picture, (*page_point(again, 9700, 19000), 260, 60), red) < 30:
                fail(f"{p.name}: the reopened graph lost the red title")
    command(p, "log close")
    time.sleep(1)
    log = open(os.path.join(p.work, "livegraph.log")).read()
    bad = [l for l in log.splitlines() if re.match(r"r\(\d+\);", l) or "not found" in l or "already defined" in l]
    if bad:
        fail(f"{p.name}: the live graph's session failed: {bad[:4]}")
    command(p, "window manage close graph")
    time.sleep(1)


# ---- the Data Editor's labelled cells, its last row, Copy Table of tabulate -------------------------------

def check_data_editor_items(p, folder):
    """A value label's text typed into a labelled numeric cell brings the alert (saying the code to
    type, the picture kept) and leaves the cell as it was; after Ctrl+End the last row lies whole
    above the grid's foot, its bottom line in sight; Copy Table of tabulate's table ends no cell
    with a blank."""
    cell = open_data_editor(p, ("clear", "set obs 200", "gen heavy = _n > 100", "gen g = mod(_n, 2)",
                                'label define yn 0 "no" 1 "yes"', "label values heavy yn"))
    if not cell:
        return
    before = set(p.windows())
    click(p, cell[0], cell[1], pause=0.5)
    p.desk.x("xdotool", "type", "--delay", "20", "yes")
    p.desk.x("xdotool", "key", "Return")
    try:
        alert = wait_for("the alert", lambda: next(iter(set(p.windows()) - before), None), 10)
        time.sleep(0.8)
        p.keep(p.desk.shot(), "labelcode", folder)
        p.desk.x("xdotool", "windowactivate", "--sync", p.window(alert)[2])
        p.desk.x("xdotool", "key", "Return")
        time.sleep(0.8)
    except RuntimeError:
        fail(f"{p.name}: a label's text typed into a labelled cell brought no alert")
    p.desk.x("xdotool", "windowactivate", "--sync", p.window("Data Editor")[2])
    time.sleep(0.3)
    p.desk.x("xdotool", "key", "Escape", "ctrl+End")
    time.sleep(1.2)
    picture = p.desk.shot()
    p.keep(picture, "ctrlend", folder)
    x, y, w, h = p.window("Data Editor")[0]
    stub = range(x + 40, x + 100)   # the row numbers, right-aligned in the stub
    dark = [yy for yy in range(y + h // 2, y + h) if any(max(picture.getpixel((xx, yy))[:3]) < 90 for xx in stub)]
    if not dark:
        fail(f"{p.name}: no row numbers at the Data Editor's foot after Ctrl+End")
    else:
        # Below the last number, its row's bottom line (grey, across the stub) before the grid ends.
        line = next((yy for yy in range(dark[-1] + 1, min(y + h, dark[-1] + 16))
                     if all(90 <= max(picture.getpixel((xx, yy))[:3]) <= 215 for xx in range(x + 10, x + 40, 3))), None)
        if line is None:
            fail(f"{p.name}: after Ctrl+End the last row's foot (below y {dark[-1]}) is hidden")
    p.desk.x("xdotool", "key", "ctrl+w")
    time.sleep(1.2)
    if p.window("Data Editor"):
        p.desk.x("xdotool", "key", "Return")
        time.sleep(1)
    # Copy Table of a two-way table dragged over in Results, from its contextual menu.
    command(p, "tabulate heavy g")
    time.sleep(1.5)
    p.desk.x("xdotool", "windowactivate", "--sync", p.window("Results")[2])   # in front of the rest
    time.sleep(1)
    picture = p.desk.shot()
    p.keep(picture, "tabulate", folder)
    area = p.text_area(picture)
    # Rows by the ink left of the table's bar, which would join them: the heading, a rule, no,
    # yes, a rule, Total, then the prompt.
    bands = bands_of(picture, (area[0] + 2, area[1], 106, area[3]), (0, 0, 0)) if area else []
    if len(bands) < 7:
        fail(f"{p.name}: tabulate's table is not in Results: {bands[-8:]}")
        return
    first, last = bands[-7], bands[-2]   # the heading rows to the Total row; the prompt is last
    subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], env=p.desk.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=20)
    top, bottom = (first[0] + first[1]) // 2, (last[0] + last[1]) // 2
    p.desk.x("xdotool", "mousemove", str(area[0] + 2), str(top), "mousedown", "1", "mousemove", str(area[0] + 200), str(bottom),
             "mousemove", str(area[0] + area[2] - 10), str(bottom), "mouseup", "1")
    time.sleep(0.4)
    p.desk.x("xdotool", "mousemove", str(area[0] + 60), str(bottom), "click", "3")
    time.sleep(0.6)
    p.desk.x("xdotool", "key", "Down", "Down", "Return")
    time.sleep(0.6)
    got = p.desk.x("xclip", "-o", "-selection", "clipboard").stdout
    lines = got.splitlines()
    if "no\t50\t50\t100" not in lines or any(l.endswith(" ") or "\t " in l or " \t" in l for l in lines):
        fail(f"{p.name}: Copy Table of tabulate gave {got!r}")


def first_session(desk, path, work, folder):
    """The first run: the layout, the menus by mouse and keys, copies, typing, output, dialogs and
    the documents' windows; no key sequence with two owners."""
    p = None
    try:
        p = Program(desk, path, work)
        check_layout(p, folder)
        check_menus(p)
        check_copy(p, folder)
        check_menu_keys(p, folder)
        check_typing_in_results(p, folder)
        check_bar_keys_shown(p, folder)
        check_command_paste(p, folder)
        check_close_results(p)
        check_output(p, folder)
        check_resize_keeps_end(p, folder)
        check_typing_after_scroll(p, folder)
        check_dialog_keys(p, folder)
        if p.name == "nexum64":
            check_varlist(p, folder)
        check_documents(p, folder)
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        fail(f"{os.path.basename(path)}: {e}")
    finally:
        if p:
            p.close()
    ambiguous_keys(path, work)


def main():
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(sig, on_signal)
    args = sys.argv[1:]
    parts = ("first", "editors", "later")
    if len(args) >= 2 and args[0] == "--part" and args[1] in parts:
        parts = (args[1],)
        args = args[2:]
    programs = [os.path.abspath(a) for a in args if os.path.isfile(a) and os.access(a, os.X_OK)]
    rest = [a for a in args if os.path.abspath(a) not in programs]
    folder = rest[0] if rest else None
    if not programs or (rest and rest[0].startswith("--")):
        print(__doc__[__doc__.index("Usage:"):].strip())
        return 2
    for tool in ("Xvfb", "openbox", "xdotool", "xclip", "xwininfo", "xprop"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} missing (scripts/setup.sh installs it)")
            return 1
    for path in programs:
        with tempfile.TemporaryDirectory() as work:
            desk = Desktop(work)
            try:
                if "first" in parts:
                    first_session(desk, path, work, folder)
                if "editors" in parts:
                    editors_session(desk, path, work, folder)
                if "later" in parts:
                    restored_session(desk, path, work, folder)
                    dead_ends_session(desk, path, work, folder)
            finally:
                desk.close()
    print("all passed" if not fails else f"{len(fails)} failed")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
