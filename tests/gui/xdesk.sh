# xdesk.sh, sourced by the tests that meet a program as a person does on an X desktop (Xvfb with
# openbox, keys typed with xdotool, no stdin mode): `source xdesk.sh PROGRAM`. Sets prog (the
# program's full path), makes the run's own folder, work (the current folder after, removed at
# exit), with its own home and settings, and writes desk.sh there. The script run under
# xrun.sh (an X server of its own) sources desk.sh first, with the program as its $1: it starts openbox and the program
# and gives stop (ends both), step CMD... (a step that does not finish in 30 s ends the run with
# its name), cmd (the Command window), type_line, inside and frame.
prog=$(readlink -f "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)   # this folder, for xrun.sh
for tool in Xvfb openbox xdotool import; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool missing"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work NEXUMTMP=$work
export QT_QPA_PLATFORM=xcb
unset NEXUM_TEST_DRIVER NEXUM_SCREEN S_ADO
mkdir -p "$HOME"
chmod 700 "$work"
cd "$work" || exit 1

cat > desk.sh <<'EOF'
prog=$1
openbox > openbox.log 2>&1 &
wm=$!
pid=
stop() { kill $pid "$wm" 2> /dev/null; wait $pid "$wm" 2> /dev/null; }
step() { timeout 30 "$@" || { echo "step failed: $*"; stop; exit 1; }; }
# The window manager answers for the desktop once it runs.
for _ in $(seq 1 100); do xdotool get_desktop > /dev/null 2>&1 && break; sleep 0.1; done
step xdotool get_desktop > /dev/null
# Standard input is no pipe: the program runs as at a desktop, not in stdin mode.
"$prog" -q < /dev/null > prog.out 2> prog.err &
pid=$!
cmd=$(step xdotool search --sync --onlyvisible --name '^Command$' | head -1)
[ -n "$cmd" ] || { echo "no Command window"; stop; exit 1; }
# type_line TEXT: typed into the Command window and run.
type_line() { step xdotool windowactivate --sync "$cmd"; step xdotool type --delay 2 -- "$1"; step xdotool key Return; }
# inside WINDOW: its inside on the screen as X, Y, WIDTH, HEIGHT (xwininfo's; xdotool's place
# of a framed window counts the frame twice); frame WINDOW NAME: its whole frame, left top right
# bottom, the manager's extents around the inside.
inside() {
    X=0 Y=0 WIDTH=0 HEIGHT=0
    [ -n "$1" ] || return
    eval "$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: *\(-\?[0-9]*\)/X=\1/p; s/^ *Absolute upper-left Y: *\(-\?[0-9]*\)/Y=\1/p; s/^ *Width: *\([0-9]*\)/WIDTH=\1/p; s/^ *Height: *\([0-9]*\)/HEIGHT=\1/p')"
}
frame() {
    inside "$1"
    read -r l r t b <<< "$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\)/\1 \2 \3 \4/p')"
    echo "$2 $((X - ${l:-0})) $((Y - ${t:-0})) $((X + WIDTH + ${r:-0})) $((Y + HEIGHT + ${b:-0}))"
}
EOF
