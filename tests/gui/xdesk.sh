# xdesk.sh, sourced by the tests that meet a program as a person does on an X desktop (Xvfb with
# openbox, keys typed with xdotool, no stdin mode): `source xdesk.sh PROGRAM`. Sets prog (the
# program's full path), makes the run's own folder, work (the current folder after, removed at
# exit), with its own home and settings, and writes desk.sh there. The script run under
# xrun.sh (an X server of its own) sources desk.sh first, with the program as its $1: it starts openbox and the program
# and gives stop (ends both), step CMD... (a step that does not finish in 30 s ends the run with
# its name) and cmd (the Command window).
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
EOF
