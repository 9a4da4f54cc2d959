#!/usr/bin/env bash
# xgedwin.sh PROGRAM: nexum-carbon's Graph Editor window as a person meets it on an X desktop
# (Xvfb with openbox at 1280 x 1024), on the help's live graph started by its window's Start
# Graph Editor button: within the screen; maximized by its title bar and stopped, the graph
# window is clear of the toolbar and the Command window;
# after a quit and a restart the editor starts maximized, and stopping it again leaves the graph
# window clear of both.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdesk.sh" "$1"
/usr/bin/python3 "$here/helpexample.py" "$here/../../system/ado/base/g/graph_editor.nxhlp" > live.do

cat > inner.sh <<'EOF2'
set -u
source ./desk.sh "$1"
# The graph window's Start/Stop Graph Editor button, the sixth of its toolbar.
editor_button() {
    local g
    g=$(step xdotool search --sync --onlyvisible --name "$1" | head -1)
    step xdotool windowactivate --sync "$g"
    sleep 0.3
    inside "$g"
    step xdotool mousemove $((X + 219)) $((Y + 36)) click 1
    sleep 2
}
graph_run() {
    type_line 'do live.do'
    step xdotool search --sync --onlyvisible --name '^Graph \(G1\)$' > /dev/null
    sleep 1
    frame "$cmd" command
    frame "$(xdotool search --onlyvisible --name '^Toolbar$' | head -1)" toolbar
}
graph_run
editor_button '^Graph \(G1\)$'
frame "$(step xdotool search --sync --onlyvisible --name '^Graph Editor \(G1\)$' | head -1)" editor
step import -window root editor.png
# Maximized by a double click on its title bar.
ed=$(xdotool search --onlyvisible --name '^Graph Editor \(G1\)$' | head -1)
inside "$ed"
step xdotool mousemove $((X + WIDTH / 2)) $((Y - 8)) click --repeat 2 --delay 80 1
sleep 1.5
frame "$ed" maximized
editor_button '^Graph Editor \(G1\)$'
frame "$(step xdotool search --sync --onlyvisible --name '^Graph \(G1\)$' | head -1)" stopped
step import -window root stopped.png
type_line 'exit'
wait "$pid" 2> /dev/null
"$1" -q < /dev/null > prog.out 2> prog.err &
pid=$!
cmd=$(step xdotool search --sync --onlyvisible --name '^Command$' | head -1)
graph_run
editor_button '^Graph \(G1\)$'
frame "$(step xdotool search --sync --onlyvisible --name '^Graph Editor \(G1\)$' | head -1)" restarted
step import -window root restarted.png
editor_button '^Graph Editor \(G1\)$'
frame "$(step xdotool search --sync --onlyvisible --name '^Graph \(G1\)$' | head -1)" stopped
stop
EOF2
timeout 250 bash "$here/xrun.sh" bash inner.sh "$prog" > inner.txt 2>&1 ||
    { echo "FAIL: $(cat inner.txt)"; exit 1; }
[ -z "${KEEP_PICTURES:-}" ] || cp ./*.png "$KEEP_PICTURES"/
/usr/bin/python3 - inner.txt <<'PY'
import sys
text = open(sys.argv[1]).read()
meets = lambda f, c: f[0] < c[2] and c[0] < f[2] and f[1] < c[3] and c[1] < f[3]
fails, seen, kept = [], [], {}
for line in text.splitlines():
    w = line.split()
    if len(w) != 5 or not all(v.lstrip("-").isdigit() for v in w[1:]):
        continue
    name, f = w[0], list(map(int, w[1:]))
    seen.append(name)
    if name in ("command", "toolbar"):
        kept[name] = f
        continue
    if not (f[0] >= 0 and f[1] >= 0 and f[2] <= 1280 and f[3] <= 1024):
        fails.append(f"the {name} window {f} leaves the 1280 x 1024 screen")
    if name in ("maximized", "restarted") and f[2] - f[0] < 1200:
        fails.append(f"the {name} editor {f} is not maximized")
    if name == "stopped":
        for other in ("command", "toolbar"):
            if meets(f, kept[other]):
                fails.append(f"the {name} window {f} is over the {other} window {kept[other]}")
want = ["command", "toolbar", "editor", "maximized", "stopped", "command", "toolbar", "restarted", "stopped"]
if seen != want:
    fails.append(f"frames {seen}, {want} expected: {text}")
for f in fails:
    print("FAIL:", f)
if not fails:
    print("all passed")
sys.exit(1 if fails else 0)
PY
