#!/bin/bash
# nexum-carbon as a user sees it, offscreen through stdin mode and batch mode, beside nexum:
# program_test.sh NEXUM_CARBON NEXUM TEST_PLUGIN
set -u
carbon=$(realpath "$1") nexum=$(realpath "$2") plugin=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen NEXUM_SCREEN=1280x1024
mkdir -p "$HOME"
cd "$work"
fails=0

# expect NAME FILE TEXT: the file holds the text as a whole line
expect() {
    if ! grep -qxF -- "$3" "$2"; then
        echo "FAIL $1: no line \"$3\""
        fails=$((fails + 1))
    fi
}
reject() {
    if grep -qF -- "$3" "$2"; then
        echo "FAIL $1: unexpected \"$3\""
        fails=$((fails + 1))
    fi
}
run() { timeout 60 "$@"; }

# Stdin mode: each line typed into the Command window.
printf 'display 2+2\n' | run "$carbon" -q > out1
expect stdin out1 ". display 2+2"
expect stdin out1 "4"
printf '' | run "$carbon" -q 'display 1' > out2
first=$(grep -m1 . out2 | sed 's/ *$//')
[ "$first" = ". display 1" ] || { echo "FAIL echo of the command line: $first"; fails=$((fails + 1)); }

# Batch mode: no window, the log, the completion alert.
printf 'display 3\n' > m.do
NEXUM_TEST_DRIVER=1 run "$carbon" -b do m.do > out3; rc=$?
[ $rc = 0 ] || { echo "FAIL batch exit $rc"; fails=$((fails + 1)); }
[ -f m.log ] && grep -qx '3' m.log || { echo "FAIL batch log"; fails=$((fails + 1)); }
grep -q '^@@ shown alert "m.do has completed\..*Output has been saved in the file.*m\.log' out3 ||
    { echo "FAIL completion alert: $(cat out3)"; fails=$((fails + 1)); }

# The older build lacks some functions; the current one has them.
fns='display poisson(2,1)
display binomialp(10,3,.5)
display rnormal()
display hypergeometricp(10,3,5,2)
display normal(0)'
printf '%s\n' "$fns" | run "$carbon" -q > old
printf '%s\n' "$fns" | run "$nexum" -q > new
for f in poisson binomialp rnormal hypergeometricp; do
    expect older old "Unknown function $f()"
    reject current new "Unknown function $f()"
done
expect older old ".5"
expect current new ".5"
# Lumo's older registry and J(), and a multivariate option the older build lacks.
cat > lumo.in <<'IN'
lumo: J(2,2,(1,2))
lumo: hash1("a")
set obs 3
gen x = _n
_svy (x), type(t) jknife
matrix dissimilarity D = x, s2d(standard)
IN
run "$carbon" -q < lumo.in > old
run "$nexum" -q < lumo.in > new
for line in "r(3204);" "r(3499);" "option s2d() not allowed" "option jknife is only allowed with type(mean)"; do
    expect older old "$line"
    reject current new "$line"
done

# The operating-system group of debug lists the stack and memory sizes.
printf 'debug os\n' | run "$carbon" -q > os.out
grep -q '^Stack Size = ' os.out && grep -q '^FreeMem = [0-9]*  MaxMem = [0-9]*$' os.out ||
    { echo "FAIL debug os: $(cat os.out)"; fails=$((fails + 1)); }

# The settings of the older build's text and graph drawing.
cat > set.in <<'IN'
set smoothsize 0
set smoothsize 256
display c(smoothsize)
set macg quickdraw
set macgphengine
set macgphengine quartz, nonsense
display c(macgphengine)
set macgph quickdraw, permanently
set smoothfonts off
display c(smoothfonts)
query
IN
run "$carbon" -q < set.in > set.out
expect set set.out "smoothsize must be between 1 and 256"
expect set set.out "256"
expect set set.out "r(199);"
expect set set.out "quartz or quickdraw required"
expect set set.out "r(100);"
expect set set.out "option nonsense not allowed"
expect set set.out "quartz"
expect set set.out "(set macgphengine preference recorded)"
expect set set.out "off"
for line in "set smoothfonts     off" "set use_qd_text     on" "set smoothsize      256        point" \
            "set use_atsui_graph off" "set macgphengine    quickdraw"; do
    grep -qF -- "$line" set.out || { echo "FAIL query: $line"; fails=$((fails + 1)); }
done
printf 'display c(macgphengine)\ndisplay c(smoothsize)\n' | run "$carbon" -q > restart.out
expect restart restart.out "quickdraw"
# the text settings are written at exit
expect restart restart.out "256"
printf 'set macgphengine quartz\n' | run "$nexum" -q > console.out
expect console console.out "(-set macgphengine- irrelevant in this version of Nexum)"

# window manage in this program.
cat > wm.in <<'IN'
window manage maintitle anything
display "rc=" _rc
window manage update variables
window manage close review extra
window manage close
window manage forward variable
display "rc=" _rc
window manage forward variables
display "rc=" _rc
window manage print log
version 6: window manage print log
display "rc=" _rc
set smoothsize 20
window manage prefs default
display "smoothsize " c(smoothsize)
window manage prefs save
IN
run "$carbon" -q < wm.in > wm.out
expect wm wm.out "variables not allowed"
expect wm wm.out "extra not allowed"
expect wm wm.out "log not allowed"
expect wm wm.out "smoothsize 10"
expect wm wm.out "save not allowed"
[ "$(grep -c '^r(198);$' wm.out)" = 1 ] || { echo "FAIL wm: r(198) once"; fails=$((fails + 1)); }
[ "$(grep -c '^rc=0$' wm.out)" = 4 ] || { echo "FAIL wm: four r(0)"; fails=$((fails + 1)); }
[ "$(grep -B1 '^r(198);$' wm.out | head -1)" = ". window manage close" ] ||
    { echo "FAIL wm: a message before r(198)"; fails=$((fails + 1)); }
# forward results makes the Results window key again once a Viewer has taken the front.
printf 'help help\n@@ dump results\nwindow manage forward results\n@@ dump results\n' > fw.in
NEXUM_TEST_DRIVER=1 run "$carbon" -q < fw.in > fw.out
[ "$(grep '^@@ window "Results"' fw.out | sed 's/.* key=\([01]\).*/\1/' | tr -d '\n')" = 01 ] ||
    { echo "FAIL forward results: $(grep '^@@ window "Results"' fw.out)"; fails=$((fails + 1)); }

# Preferences: what exit writes from an empty file, and the clamps when it is read back.
prefhome=$work/prefs
mkdir -p "$prefhome"
# The test driver places the windows as a person would, so its runs keep their places.
prefrun() { HOME=$prefhome XDG_CONFIG_HOME=$prefhome/config NEXUM_SCREEN=$1 NEXUM_TEST_DRIVER=1 run "$carbon" -q > /dev/null; }
printf 'set httpproxyuser bob\nset httpproxypw secret77\nexit\n' | prefrun 1280x1024
pf=$(find "$prefhome" -name 'Default Preferences' | head -1)
[ -n "$pf" ] || { echo "FAIL no preferences file"; fails=$((fails + 1)); pf=/dev/null; }
for line in "general tabcopy 1" "general windowgap 2" "internet httpproxyport 80" "internet httpproxyuser bob" \
            "Do-File_Editor teTabsize 4" "Graph showBrowser 1" "Data_Editor autoPreserve 1" \
            "var_prop_dlg center 0" "Results fontsize 12" "Review left 12" "Review right 262" \
            "Variables left 12" "Variables right 262" "Dialog fontname Monaco" "Graph_Toolbar fontsize 12"; do
    expect prefs "$pf" "$line"
done
reject prefs "$pf" "httpproxy_pw"
reject prefs "$pf" "secret77"
rtop=$(awk '$1=="Review" && $2=="top" {print $3}' "$pf")
vtop=$(awk '$1=="Variables" && $2=="top" {print $3}' "$pf")
[ $((vtop - rtop)) = 238 ] || { echo "FAIL Variables $vtop not 238 below Review $rtop"; fails=$((fails + 1)); }
[ "$(stat -c %a "$pf")" = 600 ] || { echo "FAIL preferences mode $(stat -c %a "$pf")"; fails=$((fails + 1)); }
sed -i -e 's/^general windowgap .*/general windowgap 30/' -e 's/^general tabcopy .*/general tabcopy 4/' \
       -e 's/^Data_Editor colstr_red .*/Data_Editor colstr_red 300/' \
       -e 's/^Data_Editor colstr_green .*/Data_Editor colstr_green 300/' \
       -e 's/^Results left .*/Results left 5000/' -e 's/^Results right .*/Results right 5800/' "$pf"
printf 'exit\n' | prefrun 1024x768
# The Results frame left the screen: the default frame instead, 80 columns of the 12-point font
# read, moved in to end at the right edge of the screen (768 points).
for line in "general windowgap 20" "general tabcopy 1" "Data_Editor colstr_red 255" "Data_Editor colstr_green 0" \
            "Results right 768"; do
    expect "prefs read back" "$pf" "$line"
done
# A run that shows its windows to nobody (offscreen, no driver) leaves the places as they were,
# though its screen would clamp them.
printf 'exit\n' | HOME=$prefhome XDG_CONFIG_HOME=$prefhome/config NEXUM_SCREEN=800x600 run "$carbon" -q > /dev/null
expect "offscreen run" "$pf" "Results right 768"

# A small screen's layout uses the small font.
prefhome=$work/prefs2
mkdir -p "$prefhome"
printf 'exit\n' | prefrun 1024x768
pf=$(find "$prefhome" -name 'Default Preferences' | head -1)
expect "small screen" "${pf:-/dev/null}" "Command fontsize 9"

# Quit requests: unchanged data, Save after the overwrite question (whose box, ticked with Cancel,
# stops it being asked again), Don't Save. A quit request is queued: the validate line gives it
# the pass in which it runs.
export NEXUM_TEST_DRIVER=1
printf 'display 1\n@@ action terminate:\n@@ validate terminate:\ndisplay 2\n' | run "$carbon" -q > quit1
expect quit quit1 ". exit, clear"
reject quit quit1 ". display 2"
cat > quit.in <<'IN'
set obs 3
gen x = 1
save d
replace x = 2
@@ action terminate:
@@ validate terminate:
@@ click modal "Save"
@@ click modal suppress
@@ click modal "Cancel"
display "still here"
@@ action terminate:
@@ validate terminate:
@@ click modal "Save"
IN
run "$carbon" -q < quit.in > quit2
expect quit quit2 "still here"
expect quit quit2 '. save "d.dta", replace'
expect quit quit2 ". exit"
[ "$(grep -c '^@@ shown alert "Overwrite existing file' quit2)" = 1 ] || { echo "FAIL overwrite asked again"; fails=$((fails + 1)); }
printf 'playsnd\ndisplay "rc=" _rc\n' | run "$carbon" -q > snd
expect playsnd snd "@@ beep"
expect playsnd snd "rc=0"
printf 'set obs 1\n@@ action terminate:\n@@ validate terminate:\n@@ click modal "Don'"'"'t Save"\n' | run "$carbon" -q > quit3
expect quit quit3 ". exit, clear"
unset NEXUM_TEST_DRIVER

# Plug-ins: one handle per file, shared by the programs that load it; the finaliser runs when the
# last of them is dropped; a file that is no object says so.
cp "$plugin" t.plugin
echo "not an object" > text.plugin
cat > plug.in <<'IN'
program p1, plugin using("t.plugin")
program p2, plugin using("t.plugin")
plugin call p1
program drop p1
plugin call p2
capture confirm file fini.txt
display "after p1 " _rc
program drop p2
capture confirm file fini.txt
display "after p2 " _rc
program p3, plugin using("text.plugin")
IN
run "$carbon" -q < plug.in > plug.out
[ "$(grep -c '^loads 2 argc 0$' plug.out)" = 2 ] || { echo "FAIL plug-in handle not shared"; fails=$((fails + 1)); }
expect plugin plug.out "after p1 601"
expect plugin plug.out "after p2 0"
expect plugin plug.out "bad object file format"
expect plugin plug.out "r(9999);"

# A finished update: the new executable is moved into place and run in place of this one.
mkdir -p upd/NEXUMNEW
printf '#!/bin/sh\necho launched > "%s/upd/launched.txt"\n' "$work" > upd/NEXUMNEW/Nexum
chmod +x upd/NEXUMNEW/Nexum
run "$carbon" -u "$work/upd/" < /dev/null > upd.out
[ -x upd/Nexum ] && [ ! -e upd/NEXUMNEW ] && [ -f upd/launched.txt ] ||
    { echo "FAIL update: $(ls -R upd | tr '\n' ' ')"; fails=$((fails + 1)); }
run "$carbon" -u "$work/upd/" < /dev/null > upd2.out
expect update upd2.out "Unable to rename $work/upd/NEXUMNEW/Nexum to $work/upd/Nexum"

# Alerts: a question answers 0 for Yes and 1 for No; the texts are one message, a line each.
export NEXUM_TEST_DRIVER=1
cat > alert.in <<'IN'
window stopbox rusure "Sure?"
@@ click modal "Yes"
display "rc=" _rc
capture window stopbox rusure "Sure?"
@@ click modal "No"
display "rc=" _rc
window stopbox note "First line. Second" "x"
@@ click modal "OK"
IN
run "$carbon" -q < alert.in > alert.out
expect alert alert.out "rc=0"
expect alert alert.out "rc=1"
expect alert alert.out '@@ shown alert "First line. Second\rx" "" buttons="OK"'
unset NEXUM_TEST_DRIVER

# A second start with a do-file hands it to the copy that runs, which runs it; the second ends
# at once with 0 and the socket goes with the first.
printf 'display "handed over"\nfile open fh using handed.txt, write\nfile close fh\n' > h.do
mkfifo hold
timeout 60 "$carbon" -q < hold > first.out 2>&1 &
first=$!
exec 9> hold
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/nexum-carbon.socket" ] && break; sleep 0.1; done
run "$carbon" -q h.do < /dev/null > second.out 2>&1; rc=$?
[ $rc = 0 ] && [ ! -s second.out ] || { echo "FAIL second start: $rc $(cat second.out)"; fails=$((fails + 1)); }
# The request waits for the engine's next read, as a typed command would.
echo 'sleep 100' >&9
for _ in $(seq 100); do [ -e handed.txt ] && break; sleep 0.1; done
echo 'display "end"' >&9
exec 9>&-
wait "$first"
expect handed first.out "handed over"
[ ! -e "$XDG_RUNTIME_DIR/nexum-carbon.socket" ] || { echo "FAIL the socket outlived the run"; fails=$((fails + 1)); }

[ $fails = 0 ] && echo "all passed"
exit $((fails > 0))
