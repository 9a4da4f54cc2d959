#!/usr/bin/env bash
# xreset.sh PROGRAM: a reset of the windows as a person meets it on an X desktop (Xvfb with
# openbox at 1280 x 1024): with a Viewer and the help's live graph open, each of the Preferences
# menu's two resets, chosen by keys and confirmed, leaves neither of them over the Command window.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdesk.sh" "$1"
/usr/bin/python3 "$here/helpexample.py" "$here/../../system/ado/base/g/graph_editor.nxhlp" > live.do
# The Preferences menu's letters and each reset's: nexum64's Restore Default Windowing and
# Preferences, nexum-carbon's Manage Preferences > Factory Window Settings and Factory Settings.
case "$(basename "$prog")" in
nexum-carbon) resets="m,w m,f" ;;
*) resets="d r" ;;
esac

cat > inner.sh <<'EOF2'
set -u
source ./desk.sh "$1"
type_line 'view help summarize'
step xdotool search --sync --onlyvisible --name '^Viewer' > /dev/null
type_line 'do live.do'
step xdotool search --sync --onlyvisible --name '^Graph \(G1\)$' > /dev/null
sleep 1
for keys in $2; do
    res=$(xdotool search --onlyvisible --name '^Results$' | head -1)
    step xdotool windowactivate --sync "$res"
    step xdotool key F10 Down p
    sleep 0.3
    for k in ${keys//,/ }; do step xdotool key "$k"; sleep 0.3; done
    step xdotool search --sync --onlyvisible --name '^Nexum$' > /dev/null
    sleep 0.5
    step xdotool key Return
    sleep 2
    echo "reset $keys"
    frame "$(xdotool search --onlyvisible --name '^Command$' | head -1)" command
    frame "$(xdotool search --onlyvisible --name '^Viewer' | head -1)" viewer
    frame "$(xdotool search --onlyvisible --name '^Graph \(G1\)$' | head -1)" graph
    step import -window root "reset-${keys//,/}.png"
done
stop
EOF2
timeout 250 bash "$here/xrun.sh" bash inner.sh "$prog" "$resets" > inner.txt 2>&1 ||
    { echo "FAIL: $(cat inner.txt)"; exit 1; }
[ -n "${KEEP_PICTURES:-}" ] && cp ./*.png "$KEEP_PICTURES"/
fails=0
/usr/bin/python3 - "$resets" inner.txt <<'PY' || fails=1
import sys
want = len(sys.argv[1].split())
frames, resets = {}, 0
for line in open(sys.argv[2]):
    w = line.split()
    if w[:1] == ["reset"]:
        resets += 1
        frames = {}
    elif len(w) == 5 and w[0] in ("command", "viewer", "graph"):
        frames[w[0]] = list(map(int, w[1:]))
        if w[0] == "graph":
            c = frames.get("command")
            for name in ("viewer", "graph"):
                f = frames.get(name)
                if not c or not f:
                    sys.exit(f"FAIL: after reset {resets}, no frame of the {name if f is None else 'command'} window")
                if f[0] < c[2] and c[0] < f[2] and f[1] < c[3] and c[1] < f[3]:
                    sys.exit(f"FAIL: after reset {resets}, the {name} window {f} is over the Command window {c}")
if resets != want:
    sys.exit(f"FAIL: {resets} resets of {want}: " + open(sys.argv[2]).read())
PY
[ "$fails" = 0 ] && echo "all passed"
exit "$fails"
