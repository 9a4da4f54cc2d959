#!/bin/bash
# nexum-carbon's Preferences dialog through stdin mode and the test driver: panes and tabs, the
# keys numeric entries take, Cancel, Restore, OK's effects on the engine and the preferences
# file: prefs_test.sh NEXUM_CARBON
set -u
carbon=$(realpath "$1")
work=$(mktemp -d)
trap '[ -n "${KEEP-}" ] || rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen \
  NEXUM_TEST_DRIVER=1 NEXUM_SCREEN=1280x1024 NEXUMTMP=$work
mkdir -p "$HOME"
chmod 700 "$work"
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
run() { timeout 60 "$carbon" -q < in.txt > out.txt 2> err.txt; }
has() { grep -qxF -- "$1" out.txt || { fail "$2: no line '$1'"; sed 's/^/    /' out.txt | grep -v hidden | head -60; }; }
lacks() { ! grep -qxF -- "$1" out.txt || fail "$2: unexpected line '$1'"; }
prefs="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
# The store ends its lines as text files are ended (a carriage return by default here).
pref_lines() { tr '\r' '\n' < "$prefs"; }
pref_has() { pref_lines | grep -qxF -- "$1" || fail "$2: no line '$1' in the preferences: $(pref_lines | grep -F -- "${1% *}")"; }
G='"title:General Preferences"'
I='"title:Internet Preferences"'
W='"title:Window Preferences"'

# ---- panes, tabs and the last pane --------------------------------------------------------------
cat > in.txt <<IN
@@ action pref
@@ dump $G
@@ click $G gphP
@@ wait 400
@@ dump "title:Graph Preferences"
@@ click "title:Graph Preferences" gphP
@@ dump "title:Graph Preferences"
@@ click "title:Graph Preferences" "Cancel"
@@ action pref
@@ dump "title:Graph Preferences"
@@ click "title:Graph Preferences" "Cancel"
display "end"
IN
run
grep -q '^@@ window "General Preferences" visible=1 key=1 frame=42[0-9],22[0-9],430,573$' out.txt ||
    fail "General first, centred, sized to its pane: $(grep '^@@ window' out.txt)"
has '@@ memory: focus "1024" bounds=197,516,282,525' "the memory entry has the focus"
has '@@ OK: "OK" bounds=340,543,420,563' "OK 90 from the right, 30 from the bottom"
has '@@ Cancel: "Cancel" bounds=250,543,330,563' "Cancel 90 further left"
[ "$(grep -c '^@@ window "Graph Preferences" visible=1 key=[01] frame=[0-9]*,[0-9]*,560,414$' out.txt)" = 3 ] ||
    fail "the Graph pane sizes the window, its icon again changes nothing, and it opens next time: $(grep '^@@ window' out.txt)"
[ "$(grep -c '^@@ gphP: checked "" bounds=102,10,134,42$' out.txt)" = 3 ] ||
    fail "the shown pane's icon is highlighted, also when clicked again: $(grep '^@@ gphP' out.txt)"
has 'end' "the script ran to its end"

# ---- from the Data Editor: the Window pane at its tab -------------------------------------------
cat > in.txt <<IN
@@ action pref
@@ click $G winP
@@ dump $W
@@ click $W "Cancel"
set obs 2
gen x = 1
edit
@@ focus dataeditor
@@ action winP
@@ dump $W
@@ click $W "Cancel"
@@ context dataeditor grid > Preferences…
@@ dump $W
@@ click $W "Cancel"
@@ close dataeditor
display "end"
IN
run
[ "$(grep -c '^@@ WITA.3: checked "Data Editor" bounds=143,66,233,88$' out.txt)" = 2 ] ||
    fail "the Data Editor's Preferences command and menu item open its tab, a plain opening does not: $(grep '^@@ WITA' out.txt | tr '\n' '|')"
has 'end' "the script ran to its end"

# ---- numeric entries, memory -------------------------------------------------------------------
cat > in.txt <<IN
@@ action pref
@@ set $G memory
@@ type 12a
@@ dump $G
@@ set $G memory
@@ setclipboard 12x
@@ key Ctrl+V
@@ click $G "OK"
display "mem=" c(memory)
@@ action pref
@@ click $G "OK"
display "again"
@@ action pref
@@ set $G memory 2048
@@ click $G "OK"
display "mem=" c(memory)
IN
run
has '@@ memory: focus "12" bounds=197,516,282,525' "typing 1, 2 and a leaves 12"
has '. set memory 12, permanently' "a pasted 12x stores 12"
[ "$(grep -c '^\. set memory' out.txt)" = 2 ] || fail "OK with the memory unchanged types nothing: $(grep 'set memory' out.txt)"
has '. set memory 2048, permanently' "the changed memory typed once"
has 'mem=2097152' "the command ran next"

# ---- Cancel, Restore ---------------------------------------------------------------------------
cat > in.txt <<IN
@@ action pref
@@ click $G autoOverwrite
@@ click $G intP
@@ set $I httpproxyhost proxy.test
@@ click $I "Cancel"
display "host=[" c(httpproxyhost) "]"
@@ action pref
@@ click $I pref
@@ click $G autoOverwrite
@@ click $G REST
@@ dump $G
@@ click $G "OK"
exit
IN
run
has 'host=[]' "Cancel puts the proxy host back"
has '@@ autoOverwrite: "Overwrite existing data when saving" bounds=20,78,400,94' "Restore unticks overwriting"
has '@@ REST: disabled "Restore" bounds=20,116,100,136' "Restore is disabled afterwards"
pref_has 'general autoOverwrite 0' "Cancel left overwriting off"
pref_lines | grep -q 'httpproxyhost' && fail "a proxy host stored: $(pref_lines | grep httpproxyhost)"

# ---- end of line, sound ------------------------------------------------------------------------
cat > in.txt <<IN
@@ action pref
@@ click $G "Unix"
@@ click $G "OK"
type "$prefs"
file open f using eol.txt, write text replace
file write f "a" _n
file close f
@@ action pref
@@ dump $G
@@ click $G "Macintosh"
@@ click $G "OK"
file open f using eol2.txt, write text replace
file write f "a" _n
file close f
exit
IN
run
has '@@ eolchar: "" bounds=30,434,240,452' "the radio group"
has 'set_w eolchar 1' "Unix stored at once"
[ "$(od -An -c eol.txt | tr -d ' ')" = 'a\n' ] || fail "Unix: $(od -An -c eol.txt)"
[ "$(od -An -c eol2.txt | tr -d ' ')" = 'a\r' ] || fail "Macintosh: $(od -An -c eol2.txt)"
pref_has 'set_w eolchar 0' "Macintosh stored"

# ---- proxy -------------------------------------------------------------------------------------
cat > in.txt <<IN
@@ action intP
@@ click $I usehttpproxy
@@ set $I httpproxyhost proxy.test
@@ set $I httpproxyport 3128
@@ click $I "OK"
display c(httpproxy) "|" c(httpproxyhost) "|" c(httpproxyport)
@@ action intP
@@ click $I usehttpproxyauth
@@ click $I "OK"
display "auth=" c(httpproxyauth) " pw=[" c(httpproxypw) "]"
@@ action intP
@@ click $I usehttpproxyauth
@@ set $I httpproxyuser alice
@@ set $I httpproxy_pw s3cret
@@ click $I "OK"
display "auth=" c(httpproxyauth)
@@ action intP
@@ click $I usehttpproxyauth
@@ click $I "OK"
display "auth=" c(httpproxyauth)
@@ action intP
@@ click $I usehttpproxyauth
@@ click $I "OK"
exit
IN
run
has 'on|proxy.test|3128' "the engine's proxy"
has 'auth=off pw=[]' "authentication needs a user name"
has 'auth=on' "user and password turn authentication on"
has 'auth=off' "unticking stops the credentials"
pref_has 'internet httpproxyuser alice' "the user name stored"
grep -q 'httpproxy_pw\|s3cret' "$prefs" && fail "the password reached the preferences file"

# ---- update interval, numeric keys, Results schemes ---------------------------------------------
cat > in.txt <<IN
@@ action intP
@@ set $I update_interval
@@ focus $I update_interval
@@ type -5
@@ dump $I
@@ click $I "Cancel"
query update
@@ action intP
@@ set $I update_interval 30
@@ click $I "OK"
query update
@@ action winP
@@ click $W "Results"
@@ context $W Results.schemetype > Custom 1
@@ dump $W
@@ context $W Results.schemetype > White background
@@ dump $W
@@ click $W "Cancel"
IN
run
has '@@ update_interval: focus "5" bounds=147,366,181,375' "a minus sign cannot be typed"
grep -q 'update_interval.*7' out.txt || fail "Cancel leaves the interval: $(grep -i interval out.txt)"
grep -q 'update_interval.*30' out.txt || fail "OK stores the interval: $(grep -i interval out.txt)"
has '@@ Results.pen4.bold: "Bold" bounds=235,248,315,264' "a custom scheme activates its pen lines"
has '@@ Results.pen4.bold: disabled,checked "Bold" bounds=235,248,315,264' "a fixed scheme deactivates them"

# ---- working values only OK applies: picture comments and the graphics engine, kept for next time ---
cat > in.txt <<'IN'
@@ action gphP
@@ click "title:Graph Preferences" piccomments
@@ click "title:Graph Preferences" "Quickdraw"
@@ click "title:Graph Preferences" "OK"
query graphics
exit
IN
run
grep -q 'macgphengine *quickdraw' out.txt || fail "OK sets the graphics engine: $(grep -i macgph out.txt)"
pref_has 'set_w piccomments 1' "picture comments stored"
printf '%s\n' '@@ action gphP' '@@ dump "title:Graph Preferences"' '@@ click "title:Graph Preferences" "Cancel"' > in.txt
run
has '@@ piccomments: checked "Use PICCOMMENTS in PICT output to draw rotated text" bounds=30,345,430,361' \
    "picture comments read at start-up"
has '@@ use_atsui_graph: disabled "Draw text using ATSUI" bounds=30,305,430,321' "ATSUI off with QuickDraw"

# ---- colour buttons: Data Editor colours and a custom scheme's pens ------------------------------
cat > in.txt <<IN
@@ action winP
@@ click $W "Data Editor"
@@ click $W colstr
@@ color 0 128 0
@@ dump $W
@@ click $W "Cancel"
@@ action winP
@@ click $W "Data Editor"
@@ dump $W
@@ click $W collab
@@ color 10 20 30
@@ click $W "Results"
@@ context $W Results.schemetype > Custom 2
@@ click $W Results.pen4
@@ color 200 100 50
@@ click $W "OK"
exit
IN
run
has '@@ shown panel "Choose a Color color:" "" buttons="OK|Cancel"' "the Data Editor's colour picker"
has '@@ shown panel "Choose a Pen color:" "" buttons="OK|Cancel"' "a pen's colour picker"
has '@@ colstr: color=#008000 "" bounds=140,336,180,356' "the chosen colour shows"
has '@@ colstr: color=#ff0000 "" bounds=140,336,180,356' "Cancel put the colour back"
pref_has 'Data_Editor collab_blue 30' "OK keeps the value labels' colour"
pref_has 'Results schemetype 4' "the scheme chosen"
pref_has 'Results_2 pen_red 255,0,0,0,200,0,0,0' "the error pen of the second custom scheme"

# ---- the Viewer's line gap reaches every open Viewer on OK only ------------------------------------
printf '{title:My topic}\nHello world\n' > mytopic.nxhlp
cat > in.txt <<IN
view help mytopic
view help mytopic##|_new
@@ dump viewer:#1
@@ focus viewer
@@ action winP
@@ dump $W
@@ set $W Viewer.linegap 4
@@ click $W "Cancel"
@@ dump viewer:#1
@@ action winP
@@ set $W Viewer.linegap 4
@@ click $W "OK"
@@ dump viewer:#1
@@ dump viewer:#2
exit
IN
S_ADO=. run
has '@@ WITA.2: checked "Viewer" bounds=83,66,143,88' "a Viewer opens the Viewer tab"
# The rows of the first Viewer before, after Cancel, and of both after OK: a wider gap, fewer rows.
read -r before cancelled ok1 ok2 <<< "$(sed -n 's/^@@ text: top=0 rows=\([0-9]*\) .*/\1/p' out.txt | tr '\n' ' ')"
[ -n "$before" ] && [ "$cancelled" = "$before" ] || fail "Cancel left the Viewer: $(grep '^@@ text: top' out.txt)"
[ -n "$ok2" ] && [ "$ok1" = "$ok2" ] && [ "$ok1" -lt "$before" ] || fail "OK relaid both Viewers: $(grep '^@@ text: top' out.txt)"

# ---- the graph windows' toolbar size is one preference, kept from run to run ---------------------
cat > in.txt <<'IN'
set obs 20
gen x = _n
gen y = x^2
graph7 y x
@@ dump title:Graph
@@ context title:Graph 1 > Small Toolbar
exit
IN
run
# Bar 1's height below the window's menu bar.
bar1() { sed -n 's/^@@ 1: "" bounds=0,\([0-9]*\),[0-9]*,\([0-9]*\)$/\2 - \1/p' out.txt | head -1; }
[ "$(($(bar1)))" -eq 36 ] || fail "a large toolbar at first: $(grep '^@@ 1:' out.txt)"
pref_has 'Graph toolbarIconSize 64' "the small toolbar kept"
sed -i '/Small Toolbar/d' in.txt
run
[ "$(($(bar1)))" -eq 28 ] || fail "the next run's graph window is small: $(grep '^@@ 1:' out.txt)"

[ "$fails" -eq 0 ] && echo "all passed"
exit $((fails > 0))
