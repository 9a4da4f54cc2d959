#!/bin/bash
# nexum-carbon's main toolbar through the test driver: placement, the status line, its size menu,
# and the progress bar of downloads from a loopback server: toolbar_test.sh NEXUM_CARBON
set -u
carbon=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; [ -n "${KEEP-}" ] || rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen \
  NEXUM_TEST_DRIVER=1 NEXUM_SCREEN=1280x1024 NEXUMTMP=$work NEXUM_PRINT_DIR=$work/print
mkdir -p "$HOME"
chmod 700 "$work"
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
run() { timeout 60 "$carbon" -q < in.txt > out.txt 2> err.txt; }
has() { grep -qxF -- "$1" out.txt || { fail "$2: no line '$1'"; sed 's/^/    /' out.txt | head -60; }; }
lacks() { ! grep -qxF -- "$1" out.txt || fail "$2: unexpected line '$1'"; }
pdir="$XDG_CONFIG_HOME/Nexum 10 Preferences"

# Floating at its minimum width, then anchored across the screen below the menu bar with the
# other windows below it; the status line hidden shortens it; an anchored toolbar cannot be
# closed, a floating one only hides; buttons send their commands.
cat > in.txt <<'IN'
@@ dump toolbar
@@ action TooA
@@ dump toolbar
@@ dump results
@@ action StaW
@@ dump toolbar
@@ close toolbar
@@ validate TooW
@@ action StaW
@@ action TooA
@@ close toolbar
@@ validate TooW
@@ action TooW
@@ validate TooW
@@ context toolbar 100 > Small Toolbar
display "after"
@@ dump toolbar
@@ click toolbar 11
@@ close dataeditor
@@ focus results text
@@ click toolbar 4
@@ click modal "Cancel"
exit, clear
IN
run
grep -q '^@@ window "Toolbar" visible=1 key=[01] frame=[0-9]*,[0-9]*,436,57$' out.txt || fail "floating toolbar: $(grep '^@@ window "Toolbar"' out.txt)"
# (The offscreen window system may keep its 2-pixel frame margin on the left.)
grep -q '^@@ window "Toolbar" visible=1 key=0 frame=[02],22,1280,57$' out.txt || fail "anchored toolbar: $(grep '^@@ window "Toolbar"' out.txt)"
grep -q '^@@ window "Toolbar" visible=1 key=0 frame=[02],22,1280,35$' out.txt || fail "anchored toolbar without its status line"
top=$(grep -m1 '^@@ window "Results"' out.txt | sed 's/.*frame=[0-9-]*,\([0-9-]*\),.*/\1/')
[ -n "$top" ] && [ "$top" -ge 79 ] || fail "Results below the anchored toolbar: $(grep -m1 '^@@ window "Results"' out.txt)"
[ "$(grep -c '^@@ validate TooW enabled=1 "Hide Toolbar"$' out.txt)" = 2 ] || fail "anchored toolbar closed: $(grep TooW out.txt)"
has '@@ validate TooW enabled=1 "Show Toolbar"' "floating toolbar closed"
grep -q '^@@ window "Small Toolbar" visible=1 .*,364,57$' out.txt || fail "small toolbar: $(grep '^@@ window ".*Toolbar"' out.txt)"
has ". browse" "Browse button"
# The toolbar never takes the key: Print goes to the Results window in front.
has '@@ shown window "Print Settings" "" buttons="OK|Cancel"' "Print button"
grep -q '^Toolbar toolbarIconSize 64$' "$pdir/Default Preferences" || fail "size kept: $(grep -a toolbarIconSize "$pdir/Default Preferences")"
grep -q '^Toolbar anchor 0$' "$pdir/Default Preferences" || fail "anchor kept: $(grep -a anchor "$pdir/Default Preferences")"

# Downloads: a loopback server paces the bodies.
/usr/bin/python3 "$here/slow_server.py" "$work/port" &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
url=http://127.0.0.1:$port

# A known length over three seconds: no bar in the first second, then the determinate bar, which
# goes with the transfer; the status ends "...done".
printf '%s\n' 'set netdebug on' "copy $url/slow s.bin" 'display "rc=" _rc' '@@ dump toolbar' 'exit, clear' > in.txt
run
has '@@ progress determinate' "slow transfer's bar"
has '@@ progress hidden' "slow transfer's bar gone"
has 'rc=0' "slow transfer"
grep -q 'Percent complete: 0\.\.\.done$' out.txt || fail "slow transfer's status: $(grep -a Percent out.txt)"
[ "$(stat -c %s s.bin)" = 3000 ] || fail "slow transfer's file"
grep -q '^@@ progress:' out.txt && fail "a bar outlived the transfer"

# A short transfer of known length never shows a bar; without a length the moving bar shows from
# the start and the status ends "done"; a length of 0 ends at once.
printf '%s\n' "copy $url/fast f.bin" 'display "rc=" _rc' 'set netdebug on' "copy $url/nolen n.bin" \
  'display "rc=" _rc' "copy $url/zero z.bin" 'display "rc=" _rc' 'exit, clear' > in.txt
run
lacks '@@ progress determinate' "fast transfer"
[ "$(grep -c '^rc=0$' out.txt)" = 3 ] || fail "fast, no-length and empty transfers: $(grep -a '^rc=' out.txt)"
awk '/^@@ progress indeterminate$/ {bar = NR} /^done$/ {done = NR} END {exit !(bar && done > bar)}' out.txt ||
  fail "no-length transfer: $(grep -a -e '^@@ progress' -e '^done' out.txt)"
[ -f z.bin ] && [ ! -s z.bin ] || fail "empty transfer's file"

# A body cut short fails (the transfer's 6, which copy reports as 612) and leaves no bar.
printf '%s\n' "capture copy $url/short c.bin" 'display "rc=" _rc' '@@ dump toolbar' 'exit, clear' > in.txt
run
grep -q '^rc=612$' out.txt || fail "short body: $(grep -a '^rc=' out.txt)"
grep -q '^@@ progress:' out.txt && fail "a bar outlived the short transfer"

[ $fails = 0 ] && echo "all passed"
exit $((fails > 0))
