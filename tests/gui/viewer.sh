#!/usr/bin/env bash
# The Viewer of nexum64: opening pages, names and numbers, links, history, find, the entry
# panels, the Window menu, placement and the picture of a page.
source "$(dirname "$0")/lib.sh"
# The help files of the tests are in the run's folder; BASE holds the menu file.
export S_ADO="BASE;." NEXUM_SCREEN=1280x800
cat > pages.nxhlp <<'EOF'
{veml}
{title:Pages}
{pstd}
This page tells of the {help other:Viewer} and has a {nexum display 7:run it} link.
EOF
cat > other.nxhlp <<'EOF'
{veml}
{title:Other}
{pstd}
Another page; go {help pages:back to pages}.
EOF
{
    echo '{veml}'
    echo '{title:Long}'
    for i in $(seq 1 60); do
        echo "{p}line $i"
        [ "$i" = 40 ] && echo '{marker mid}'
    done
} > long.nxhlp
windows() { sed -n 's/^@@ window "\(Viewer.*\)" visible=.*/\1/p' out.txt; }
scrolls() { sed -n 's/^@@ scroll: "\([0-9]*\)\/.*/\1/p' out.txt; }

# One Viewer with the page, its keyword text; "center" is kept as 0. With the ado path only the
# run's folder the menu file is missing: its alert is answered, since a command line follows.
(S_ADO=. && run 'view help pages' '@@ dump viewer' 'exit')
has '@@ answered "OK"' "start-up alert"
has '. view help pages' "start-up alert"

[ "$(windows)" = "Viewer (#1) [help pages]" ] || fail "first Viewer: $(windows)"
[ "$(field keyword)" = "help pages" ] || fail "keyword field: $(field keyword)"
grep -q '^@@ text\[[0-9]*\]: *This page tells of the Viewer' out.txt || fail "page text"
grep -rqx 'Viewer center 0' "$XDG_CONFIG_HOME" || fail "center not stored as 0"

# A help file not found offers a keyword search: No keeps the page and its history; Yes with
# no hits says so and keeps the page too. view alone asks for contents (none along this path).
(S_ADO=. && run 'view help pages' 'view help nosuch' '@@ click modal "No"' '@@ dump viewer' \
    'view help nosuch' '@@ click modal "Yes"' '@@ click modal "OK"' '@@ dump viewer' 'view' '@@ click modal "No"')
has '@@ shown alert "A help file for \"nosuch\" was not found." "Do you wish to do a keyword search on \"nosuch\"?" buttons="Yes|No"' "not found"
has '@@ shown alert "No entries found for search on \"nosuch\"." "" buttons="OK"' "no hits"
[ "$(windows | sort -u)" = "Viewer (#1) [help pages]" ] || fail "page after a failed request: $(windows)"
grep -q '^@@ Back: disabled' out.txt && ! grep -q '^@@ Back: "' out.txt || fail "a failed request added history"
has '@@ shown alert "A help file for \"contents\" was not found." "Do you wish to do a keyword search on \"contents\"?" buttons="Yes|No"' "view alone"
# The shipped contents page is what view alone shows.
run 'view' '@@ dump viewer' 'exit'
[ "$(windows)" = "Viewer (#1) [Help Contents]" ] || fail "view alone: $(windows)"
grep -q '^@@ text\[[0-9]*\]: contents -- the commands of Nexum by area' out.txt || fail "the contents page"

# Batch mode: ignored, return code 0, no window.
printf 'view help pages\ndisplay "rc " _rc\n' > vb.do
timeout 60 "$nx64" -q -e do vb.do > /dev/null 2>&1
grep -qx 'request ignored because of batch mode' vb.log && grep -qx 'rc 0' vb.log || fail "batch mode: $(cat vb.log)"

# Names and numbers: a name, "_new", numbers reused once the highest is closed, "#2" never a
# Viewer named 2.
run 'view help pages##|main' '@@ dump viewer' 'view help pages##|_new' '@@ dump viewer' \
    'view help pages##|2' '@@ dump viewer:#2' '@@ dump viewer:2'
mapfile -t w < <(windows)
[ "${w[0]-}" = "Viewer (main) [help pages]" ] || fail "named Viewer: ${w[0]-}"
[ "${w[1]-}" = "Viewer (#2) [help pages]" ] || fail "_new: ${w[1]-}"
[ "${w[2]-}" = "Viewer (#2) [help pages]" ] && [ "${w[3]-}" = "Viewer (2) [help pages]" ] || fail "#2 and 2: ${w[*]}"
run 'view help pages' 'view help pages##|_new' 'view help pages##|_new' '@@ close viewer:#2' \
    'view help other##|_new' '@@ dump viewer' '@@ close viewer:#4' '@@ close viewer:#3' \
    'view help other##|_new' '@@ dump viewer'
mapfile -t w < <(windows)
[ "${w[0]-}" = "Viewer (#4) [help other]" ] && [ "${w[1]-}" = "Viewer (#2) [help other]" ] || fail "numbers: ${w[*]}"

# Links: a help link in the same Viewer, with shift in a new one; a command link runs; a link
# in Results goes to the front-most Viewer or a new one; inviewer shows its output (the wait lets
# its Viewer come to the front).
run 'display "{help pages:see pages}"' '@@ clicktext results text "see pages"' '@@ dump viewer' \
    '@@ clicktext viewer text "Viewer"' '@@ dump viewer' '@@ clicktext viewer text "back to pages" shift' \
    '@@ dump viewer' '@@ clicktext viewer:#2 text "Viewer" middle' '@@ dump viewer' \
    '@@ clicktext viewer:#2 text "run it"' 'inviewer display 3' '@@ wait 100' '@@ dump viewer'
mapfile -t w < <(windows)
[ "${w[0]-}" = "Viewer (#1) [help pages]" ] || fail "Results link: ${w[0]-}"
[ "${w[1]-}" = "Viewer (#1) [help other]" ] || fail "link in the same Viewer: ${w[1]-}"
[ "${w[2]-}" = "Viewer (#2) [help pages]" ] || fail "shift-click: ${w[2]-}"
[ "${w[3]-}" = "Viewer (#3) [help other]" ] || fail "middle click: ${w[3]-}"
has '. display 7' "command link"
has '7' "command link"
grep -A3 '^@@ window "Viewer (#[0-9]) \[view .*veml\]"' out.txt | grep -q '^@@ text\[0\]: 3$' || fail "inviewer: $(windows | tail -1)"

# History: Back twice and a new link drop the forward pages; a marker scrolls to its line and
# Refresh keeps the top line; a marker no line has shows the top.
run 'view help pages' 'view help other' 'view help long' '@@ click viewer Back' '@@ click viewer Back' \
    '@@ dump viewer' '@@ clicktext viewer text "Viewer"' '@@ dump viewer' \
    'view help long##mid' '@@ dump viewer' '@@ click viewer Refresh' '@@ dump viewer' 'view help long##nomark' '@@ dump viewer'
grep -q '^@@ Forward: "Forward"' out.txt || fail "Forward after Back"
[ "$(grep -c '^@@ Forward: disabled' out.txt)" -eq 4 ] || fail "a new link kept forward pages"
mapfile -t s < <(scrolls)
[ "${s[2]-0}" -gt 0 ] && [ "${s[3]-}" = "${s[2]}" ] && [ "${s[4]-}" = 0 ] || fail "marker and refresh: ${s[*]}"

# A help page is laid out again for a new width; a word typed into the keyword field asks for
# its help; Escape there goes to the Command window.
{
    echo '{veml}'
    echo '{pstd}'
    for i in $(seq 1 30); do printf 'word '; done
    echo 'end.'
} > wide.nxhlp
run 'view help wide' '@@ dump viewer' '@@ resize viewer 900 500' '@@ dump viewer' \
    '@@ focus viewer keyword' '@@ key Ctrl+A' '@@ type other' '@@ key Return' '@@ key Escape' '@@ dump key' '@@ dump viewer'
mapfile -t ends < <(grep -n '^@@ text\[[0-9]*\]: .*end\.$' out.txt | sed 's/.*text\[\([0-9]*\)\].*/\1/')
[ "${ends[1]-9}" -lt "${ends[0]-0}" ] || fail "not laid out again: ${ends[*]}"
grep -q '^@@ window "Command" .* key=1' out.txt || fail "Escape did not reach the Command window"
# A bare word in the keyword field asks for help.
[ "$(windows | tail -1)" = "Viewer (#1) [help other]" ] || fail "keyword field: $(windows | tail -1)"

# A log opened from the File menu shows in the template's window, which closing keeps.
printf 'hello log\n' > a.log
run '@@ action openDocument:' "@@ choose $work/a.log" '@@ dump viewer' '@@ close viewer' \
    '@@ action openDocument:' "@@ choose $work/a.log" '@@ dump viewer'
[ "$(windows | sort -u)" = "Viewer (Viewer) [view \\\"$work/a.log\\\"]" ] || fail "log in the template: $(windows)"
[ "$(grep -c '^@@ text\[0\]: hello log$' out.txt)" -eq 2 ] || fail "log text"

# Find: case, not found (status and red field), Previous from column 0, Shift-Return, the
# switches kept under set_w.
cat > find.nxhlp <<'EOF'
{veml}
{p}ab x
{p}ab ab
EOF
run 'view help pages' '@@ action showFindPanelAction:' '@@ type PAGES' '@@ dump viewer' \
    '@@ click viewer matchcase' '@@ dump viewer' '@@ click viewer matchcase' \
    '@@ click viewer highlight' '@@ click viewer highlight' 'exit'
mapfile -t sel < <(sed -n 's/^@@ text: selection=//p' out.txt)
[ "${sel[0]-}" = "1,0,1,4" ] || fail "PAGES without Match Case: ${sel[*]}"
grep -q '^@@ find: focus,color=#ff0000 "PAGES"' out.txt || fail "field not red"
grep -q '^@@ status0: "Phrase not found"' out.txt || fail "Phrase not found"
grep -q '^@@ beep$' out.txt && fail "nexum64's find without a hit beeps"
grep -rqx 'set_w matchcase 0' "$XDG_CONFIG_HOME" && grep -rqx 'set_w highlight 1' "$XDG_CONFIG_HOME" ||
    fail "switches not stored"
run 'view help find' '@@ action showFindPanelAction:' '@@ type ab' '@@ key Shift+Return' '@@ dump viewer' \
    '@@ key Shift+Return' '@@ dump viewer' '@@ key Shift+Return' '@@ dump viewer' '@@ click viewer previous' '@@ dump viewer'
mapfile -t sel < <(sed -n 's/^@@ text: selection=//p' out.txt)
first=$(sed -n 's/^@@ text\[\([0-9]*\)\]: ab x$/\1/p' out.txt | head -1)
second=$(sed -n 's/^@@ text\[\([0-9]*\)\]: ab ab$/\1/p' out.txt | head -1)
[ "${sel[0]-}" = "$second,3,$second,4" ] || fail "Shift-Return from the first hit wraps to the last: ${sel[*]}"
[ "${sel[1]-}" = "$second,0,$second,1" ] || fail "Previous in the line: ${sel[*]}"
[ "${sel[2]-}" = "$first,0,$first,1" ] || fail "Previous from column 0 goes up: ${sel[*]}"

# Entry panels: the command panel's OK waits for text; Keyword Search's second choice is a
# net search; Help menu and Viewer commands.
run '@@ action handleHelpMenu: 1004' '@@ dump modal' '@@ set modal 4 pages' '@@ dump modal' '@@ click modal 1' \
 '@@ dump viewer'
has '@@ shown panel "Nexum Command" "" buttons="OK|Cancel"' "command panel"
mapfile -t ok < <(grep '^@@ 1: ' out.txt)
case "${ok[0]-}" in *disabled*) ;; *) fail "OK enabled while empty: ${ok[0]-}" ;; esac
case "${ok[1]-}" in *disabled*) fail "OK disabled with text: ${ok[1]-}" ;; esac
[ "$(windows)" = "Viewer (#1) [help pages]" ] || fail "command panel's request: $(windows)"
run '@@ action handleHelpMenu: 1003' '@@ set modal 4 regress' '@@ click modal choice2' '@@ click modal 1' \
    '@@ dump viewer'
[ "$(windows)" = "Viewer (#1) [net search regress]" ] || fail "Keyword Search's second choice: $(windows)"

# The Viewer item offers the open log's name, then the file last chosen there again; the
# context menu opens a link in a new Viewer and closes all Viewers but one.
run 'log using mylog, text' '@@ action handleViewerItem:' '@@ dump modal' '@@ click modal 1' 'log close' '@@ dump viewer' \
    '@@ action handleViewerItem:' '@@ dump modal' '@@ click modal Cancel' 'view help pages' \
    '@@ context viewer text 2 27 > Open Link in New Viewer' '@@ dump viewer' \
    '@@ context viewer text 2 10 > Close All Viewers But This One' '@@ dump viewer:#1' '@@ dump viewer'
mapfile -t entry < <(sed -n 's/^@@ 4: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt)
[ "${entry[0]-}" = "$work/mylog.log" ] && [ "${entry[1]-x}" = "" ] || fail "Viewer item's entry: ${entry[*]}"
mapfile -t w < <(windows)
[ "${w[0]-}" = "Viewer (#1) [view \\\"$work/mylog.log\\\"]" ] || fail "Viewer item: ${w[0]-}"
[ "${w[1]-}" = "Viewer (#2) [help other]" ] && [ "${w[2]-}" = "${w[1]}" ] && [ "${#w[@]}" -eq 3 ] ||
    fail "context menu: ${w[*]}"
has '@@ error no such window' "Close All Viewers But This One"

# While the Data Editor is open a dialog link is refused and a help link still loads; once it is
# closed the dialog link reaches the dialog.
cat > dlg.nxhlp <<'EOF'
{veml}
{pstd}
Open {dialog nosuchbox:the box} or read {help other:the other page}.
EOF
run 'set obs 2' 'view help dlg' 'edit' '@@ clicktext viewer text "the box"' '@@ click modal "OK"' \
    '@@ clicktext viewer text "the other page"' '@@ close dataeditor' '@@ dump viewer' '@@ click viewer Back' \
    '@@ clicktext viewer text "the box"' '@@ click modal "OK"'
refused='@@ shown alert "This task cannot be performed while the Data Editor is open." "" buttons="OK"'
has "$refused" "dialog link with the Data Editor open"
[ "$(grep -cxF "$refused" out.txt)" -eq 1 ] || fail "dialog link refused after the Data Editor closed"
grep -q '^@@ shown alert ".*nosuchbox' out.txt || fail "dialog link after the Data Editor closed"
[ "$(windows)" = "Viewer (#1) [help other]" ] || fail "help link with the Data Editor open: $(windows)"

# The page buttons under the toolbar ask for their pages; the window is never narrower than
# its find bar, whose controls all stay inside it.
printf '{veml}\n{pstd}\nadvice here\n' > advice.nxhlp
printf '{veml}\n{pstd}\ncontents here\n' > contents.nxhlp
run 'view help pages' '@@ click viewer 1004' '@@ dump viewer' '@@ click viewer "Contents"' \
    '@@ dump viewer' '@@ click viewer 1006' '@@ dump viewer' '@@ click viewer 1007' '@@ dump viewer' \
    '@@ resize viewer 60 400' '@@ action showFindPanelAction:' '@@ dump viewer'
mapfile -t w < <(windows)
[ "${w[0]-}" = "Viewer (#1) [Advice on Help]" ] && [ "${w[1]-}" = "Viewer (#1) [Help Contents]" ] ||
    fail "Advice and Contents buttons: ${w[*]}"
[ "${w[2]-}" = "Viewer (#1) [What's New?]" ] || fail "What's New button: ${w[2]-}"
[ "${w[3]-}" = "Viewer (#1) [Latest Nexum News]" ] || fail "News button: ${w[3]-}"
width=$(sed -n 's/^@@ findbar: .* bounds=[0-9]*,[0-9]*,\([0-9]*\),.*/\1/p' out.txt | tail -1)
right=$(sed -n 's/^@@ matchcase: .* bounds=[0-9]*,[0-9]*,\([0-9]*\),.*/\1/p' out.txt | tail -1)
[ "${width:-0}" -gt 200 ] && [ "${right:-9999}" -le "${width:-0}" ] || fail "narrower than the find bar: $width, $right"

# Window > Viewer lists the Viewers after the fixed items and a separator, and File > Print
# lists them; Close All Viewers closes them and the list's separator goes.
run 'view help pages' '@@ dump menu Window>Viewer' '@@ dump menu File>Print' '@@ action closeAllViewersAction:' \
    '@@ dump menu Window>Viewer' '@@ dump viewer'
mapfile -t items < <(grep '^@@ item' out.txt)
[ "${items[2]-}" = '@@ item "Viewer (#1) [help pages]"' ] && [ "${items[3]-}" = '@@ item "" separator' ] ||
    fail "Window menu: ${items[*]}"
[ "$(grep -c '^@@ item "Viewer (#1) \[help pages\]"$' out.txt)" -eq 2 ] || fail "Print submenu: ${items[*]}"
[ "${items[-3]-}" = '@@ item "Choose File to View..."' ] && [ "${items[-2]-}" = '@@ item "" separator' ] ||
    fail "after Close All Viewers: ${items[*]}"
has '@@ error no such window' "Close All Viewers"

# Placement: with no preferences the first Viewer is centred, the next cascades from it (frames
# in points: the 1280-pixel screen is 960 points wide).
rm -rf "$XDG_CONFIG_HOME"
run 'view help pages' 'view help pages##|_new' '@@ dump viewer:#1' '@@ dump viewer:#2'
mapfile -t fr < <(sed -n 's/^@@ window "Viewer.* frame=\(.*\)$/\1/p' out.txt)
IFS=, read -r x1 y1 w1 h1 <<< "${fr[0]-}"
IFS=, read -r x2 y2 _ h2 <<< "${fr[1]-}"
[ $((x1 + w1 / 2)) -ge 470 ] && [ $((x1 + w1 / 2)) -le 490 ] || fail "not centred: ${fr[0]-}"
# Right and down by its top (points count upwards; one that would reach over the Command window
# ends above it, its top kept).
[ "$x2" -gt "$x1" ] && [ $((y2 + h2)) -lt $((y1 + h1)) ] || fail "no cascade: ${fr[*]}"
# Every Viewer of a long cascade lies on the screen (800 pixels are 600 points high), no two at one
# place: the one that would leave it starts again at the top-left.
rm -rf "$XDG_CONFIG_HOME"
args=('view help pages')
for i in 2 3 4 5 6; do args+=('view help pages##|_new'); done
for i in 1 2 3 4 5 6; do args+=("@@ dump viewer:#$i"); done
run "${args[@]}"
mapfile -t fr < <(sed -n 's/^@@ window "Viewer.* frame=\(.*\)$/\1/p' out.txt)
[ "${#fr[@]}" -eq 6 ] || fail "six Viewers: ${fr[*]}"
for f in "${fr[@]}"; do
    IFS=, read -r x y w h <<< "$f"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 960 ] && [ $((y + h)) -le 600 ] || fail "a Viewer off the screen: $f"
done
[ "$(printf '%s\n' "${fr[@]}" | cut -d, -f1,2 | sort -u | grep -c .)" -eq 6 ] || fail "Viewers at one place: ${fr[*]}"

# The picture: dark text on white with blue link pixels.
run 'view help pages' '@@ shot viewer v.ppm'
python3 - v.ppm <<'PY' || fail "picture of the Viewer"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
pix = [px[i:i + 3] for i in range(0, w * h * 3, 3)]
white = sum(1 for p in pix if min(p) > 240)
dark = sum(1 for p in pix if max(p) < 80)
blue = sum(1 for p in pix if p[2] > 150 and p[0] < 100 and p[1] < 100)
assert white > len(pix) // 2, f"{white} white of {len(pix)}"
assert dark > 50 and blue > 10, f"dark {dark}, blue {blue}"
PY
# With the find bar open and Highlight on, the occurrences get a yellow ground.
run 'view help pages' '@@ action showFindPanelAction:' '@@ type page' '@@ shot viewer h.ppm'
python3 - h.ppm <<'PY' || fail "highlighted find text"
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)
w, h = map(int, parts[1].split())
px = parts[3]
yellow = sum(1 for i in range(0, w * h * 3, 3) if px[i] > 200 and px[i + 1] > 200 and px[i + 2] < 80)
assert yellow > 50, f"{yellow} yellow pixels"
PY
finish
