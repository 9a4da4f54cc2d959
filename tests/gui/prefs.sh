#!/usr/bin/env bash
# nexum64's preferences: `window manage`, the named sets and the Preferences menu, the
# Preferences window with its panes and tabs, what reaches the preferences store at exit, and
# the factory defaults.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
store="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
stored() { grep -qxF -- "$1" "$store" || fail "$2: store lacks '$1'"; }
unstored() { ! grep -q -- "$1" "$store" || fail "$2: store holds '$1'"; }
# Printing goes to files here, never to a printer.
mkdir -p prints bin
printf '#!/bin/sh\nfor a; do f=$a; done\ncp "$f" "%s/prints/"\n' "$work" > bin/lp
chmod +x bin/lp
export PATH=$work/bin:$PATH

# ---- window manage ----
run 'window manage' 'window manage frob' 'window manage update variables' 'window manage update variable' \
    'window manage close review now' '@@ dump review' 'window manage maintitle x y' \
    'window manage forward results' '@@ dump results' \
    'window manage print log' 'version 6: window manage print log' \
    'window manage minimize' 'window manage restore' 'window manage minimize x' 'window manage close doeditor' \
    'window manage print results' 'window manage prefs frob'
# Each command line with the return code it ends with ("" none).
expect_rc() {
    local got
    got=$(awk -v c=". $1" '$0 == c { getline; getline nx; if ($0 ~ /^r\(/) print $0; else if (nx ~ /^r\(/) print nx; exit }' out.txt)
    [ "$got" = "$2" ] || fail "$1: '$got' instead of '$2'"
}
expect_rc 'window manage' 'r(198);'
expect_rc 'window manage frob' 'r(101);'
has 'frob not allowed' "unknown subcommand"
has 'variables not allowed' "update needs the word variable"
expect_rc 'window manage update variable' ''
has 'now not allowed' "close review with a word after it"
grep -q '^@@ window "Review" visible=1 ' out.txt || fail "the Review window stays"
expect_rc 'window manage maintitle x y' ''
grep -q '^@@ window "Results" visible=1 key=1 ' out.txt || fail "forward results: $(grep '^@@ window "Results"' out.txt)"
has 'log not allowed' "print log under the current version"
expect_rc 'version 6: window manage print log' ''
expect_rc 'window manage minimize' ''
expect_rc 'window manage restore' ''
expect_rc 'window manage minimize x' 'r(101);'
expect_rc 'window manage close doeditor' ''
expect_rc 'window manage print results' ''
[ "$(ls prints | wc -l)" -eq 1 ] || fail "print results: $(ls prints)"
has 'frob not allowed' "prefs with an unknown word"
# The Variables window closes and comes back as the key window; an editor closes.
run 'window manage close variables' '@@ dump variables' 'window manage forward variables' \
    '@@ dump variables' 'doedit' 'window manage close doeditor' '@@ dump doedit'
[ "$(grep '^@@ window "Variables"' out.txt | cut -d' ' -f4,5 | tr '\n' '|')" = 'visible=0 key=0|visible=1 key=1|' ] ||
    fail "close and forward variables: $(grep '^@@ window "Variables"' out.txt)"
has '@@ error no such window' "close doeditor"
# Printing the front graph window goes without the print dialog; with none, nothing is printed.
rm -f prints/*
run 'window manage print graph' 'window manage print viewer' 'gdi init 4 3 0 0 0' 'gdi line 0 0 10 20' 'gdi end' \
    'window manage print graph'
lacks '@@ shown print "Print" "" buttons="Print|Cancel"' "no print dialog"
[ -n "$(ls prints)" ] || fail "print graph printed nothing"

# ---- named sets ----
run 'set linesize 100' 'window manage prefs save acctest' '@@ dump menu Nexum>Preferences' \
    'window manage prefs save abcdefghijabcdefghijabcdefghij' 'window manage prefs save ../x' \
    'window manage prefs load' 'window manage prefs load nosuch' 'window manage prefs load ../x' \
    'display c(linesize)' 'window manage prefs default'
prefdir="$XDG_CONFIG_HOME/Nexum 10 Preferences"
[ -f "$prefdir/acctest.rc" ] || fail "the set's file"
has '@@ item "acctest"' "the set in the Preferences menu"
[ "$(grep '^@@ item' out.txt | sed -n 4p)" = '@@ item "acctest"' ] || fail "the set after the three fixed items"
expect_rc 'window manage prefs save abcdefghijabcdefghijabcdefghij' 'r(693);'
expect_rc 'window manage prefs save ../x' 'r(693);'
[ -z "$(find "$work" -name 'x.rc')" ] || fail "a set written outside the folder"
expect_rc 'window manage prefs load' 'r(198);'
expect_rc 'window manage prefs load nosuch' 'r(601);'
expect_rc 'window manage prefs load ../x' 'r(601);'
has '100' "a failed load changes nothing"
expect_rc 'window manage prefs default' ''

# Loading a set: the set's values become the program's and reach the default store at exit;
# the set's file stays as it was.
rm -f "$store"
run '@@ action openPreferences: 0' '@@ click prefs autoOverwrite' '@@ click prefs "OK"' \
    'window manage prefs save acctest2' '@@ action openPreferences: 0' '@@ click prefs autoOverwrite' \
    '@@ click prefs "OK"' 'exit'
cp "$prefdir/acctest2.rc" before.rc
run '@@ action openPreferences: 0' '@@ dump prefs' '@@ click prefs "Cancel"' \
    'window manage prefs load acctest2' '@@ action openPreferences: 0' '@@ dump prefs' '@@ click prefs "Cancel"' 'exit'
[ "$(grep '^@@ autoOverwrite: ' out.txt | cut -c1-26 | tr '\n' '|')" = '@@ autoOverwrite: "Do not |@@ autoOverwrite: checked |' ] ||
    fail "the loaded set's overwrite switch: $(grep '^@@ autoOverwrite' out.txt)"
stored 'general autoOverwrite 1' "loaded values at exit"
cmp -s before.rc "$prefdir/acctest2.rc" || fail "loading changed the set's file"

# ---- what exit writes, from no preferences ----
rm -rf "$prefdir"
run 'exit'
for line in 'general autoOverwrite 0' 'general bringToFront 0' 'general tabcopy 1' 'set_w notifyuser 1' \
    'set_w multiBounce 0' 'set_w playsnd 0' 'set_w update_query 1' 'set_w update_prompt 1' \
    'set_w update_interval 7' 'Graph showBrowser 1'; do
    stored "$line" "first exit"
done
[ "$(stat -c %a "$store")" = 600 ] || fail "store mode $(stat -c %a "$store")"
[ "$(stat -c %a "$prefdir")" = 700 ] || fail "folder mode $(stat -c %a "$prefdir")"
# An interval past 180 days is written back as 7; a bar treatment outside 1-3 is ignored.
sed -i 's/^set_w update_interval .*/set_w update_interval 365/; s/^general tabcopy .*/general tabcopy 4/' "$store"
run 'exit'
stored 'set_w update_interval 7' "interval over 180"
stored 'general tabcopy 1' "tabcopy 4 ignored"

# ---- the Preferences window ----
run '@@ action openPreferences: 0' '@@ dump prefs' '@@ click prefs "Graph"' '@@ dump prefs' \
    '@@ click prefs "Cancel"' \
    '@@ action windowPreferencesAction: 3' '@@ dump prefs' '@@ click prefs "Cancel"' \
    '@@ action openPreferences: 2' '@@ dump prefs' '@@ click prefs "Cancel"'
has '@@ shown window "General" "" buttons="OK|Cancel"' "opened on General"
wins=$(grep '^@@ window "\(General\|Graph\)"' out.txt | sed 's/.* frame=[0-9-]*,\([0-9-]*\),.*/\1/' | sort -u | wc -l)
titles=$(grep -o '^@@ window "\(General\|Graph\)"' out.txt | tr '\n' '|')
[ "$titles" = '@@ window "General"|@@ window "Graph"|' ] || fail "titles: $titles"
[ "$wins" -eq 1 ] || fail "the top edge moved: $(grep '^@@ window' out.txt)"
[ "$(grep -c '^@@ doedit.teTabsize: "' out.txt)" -eq 2 ] || fail "the Do-file Editor tab twice: $(grep '^@@ doedit.teTabsize' out.txt)"

# OK without a visit to the Internet pane keeps the proxy as stored.
sed -i '/^internet /d' "$store"
cat >> "$store" <<'EOF'
internet httpproxyhost proxy.example
internet httpproxyport 3128
internet usehttpproxy 1
EOF
LC_ALL=C sort -o "$store" "$store"
run '@@ action openPreferences: 0' '@@ click prefs "OK"' 'exit'
stored 'internet httpproxyhost proxy.example' "proxy untouched"
stored 'internet httpproxyport 3128' "port untouched"
stored 'internet usehttpproxy 1' "proxy switch untouched"

# ---- General ----
run 'display c(memory)' '@@ action openPreferences: 0' '@@ dump prefs'
kb=$(field memory)
run '@@ action openPreferences: 0' "@@ set prefs memory $((kb * 2))" '@@ click prefs "OK"' 'display 1' \
    '@@ action openPreferences: 0' '@@ click prefs "OK"' 'display 2'
has ". set memory $((kb * 2)), permanently" "memory change submitted"
[ "$(grep -c '^\. set memory' out.txt)" -eq 1 ] || fail "an unchanged memory submits nothing"
# With data in memory the field takes no size and says why; OK submits nothing.
run 'set obs 3' '@@ action openPreferences: 0' '@@ dump prefs' '@@ click prefs "OK"' 'display "end"'
grep -q '^@@ memory: disabled ' out.txt || fail "the memory field with data loaded: $(grep '^@@ memory:' out.txt)"
grep -q '^@@ memoryNote: "Data are in memory: clear them first to change the memory." ' out.txt ||
    fail "the note with data loaded: $(grep '^@@ memoryNote' out.txt)"
lacks '. set memory' "a memory change with data loaded"
run '@@ action openPreferences: 0' '@@ dump prefs' '@@ click prefs "OK"'
grep -q '^@@ memory: disabled' out.txt && fail "the memory field without data: $(grep '^@@ memory:' out.txt)"
grep -q '^@@ memoryNote: hidden ""' out.txt || fail "the note without data: $(grep '^@@ memoryNote' out.txt)"
run 'set eolchar mac' '@@ action openPreferences: 0' '@@ click prefs eolcharRadio.1' '@@ click prefs "OK"' 'display c(eolchar)' \
    '@@ action openPreferences: 0' '@@ click prefs autoOverwrite' '@@ click prefs "OK"' \
    '@@ action openPreferences: 0' '@@ click prefs restoreWarnings' '@@ click prefs "Cancel"' \
    '@@ action openPreferences: 0' '@@ dump prefs' '@@ click prefs "Cancel"' 'exit'
has 'unix' "line feed row"
grep -q '^@@ autoOverwrite: "' out.txt || fail "restore warnings kept after Cancel: $(grep '^@@ autoOverwrite' out.txt)"
stored 'general autoOverwrite 0' "restore warnings"
stored 'set_w eolchar 1' "line feed stored"

# ---- Results and Viewer tabs ----
# Custom 2 with colours of its own: the wells show them once it is chosen.
sed -i '/^Results_2 /d' "$store"
printf 'Results_2 pen_red 1,11,21,31,41,51,61,71\nResults_2 pen_green 2,12,22,32,42,52,62,72\nResults_2 pen_blue 3,13,23,33,43,53,63,73\n' >> "$store"
LC_ALL=C sort -o "$store" "$store"
run '@@ action windowPreferencesAction: 0' '@@ set prefs results.schemePopUp Custom 2' '@@ dump prefs' \
    '@@ click prefs "OK"' \
    '@@ action windowPreferencesAction: 0' '@@ set prefs results.schemePopUp Custom 1' '@@ click prefs results.resultsColor' \
    '@@ color 1 2 3' '@@ set prefs results.schemePopUp White background' '@@ dump prefs' '@@ click prefs "OK"' \
    '@@ action windowPreferencesAction: 1' '@@ set prefs viewer.opacity 85' '@@ click prefs "OK"' 'exit'
grep -q '^@@ results.groupBox: "' out.txt || fail "Custom 2 enables the colour box"
grep -q '^@@ results.groupBox: disabled' out.txt || fail "White background disables the box"
[ "$(grep -m1 '^@@ results.resultsColor' out.txt | grep -o 'color=#[0-9a-f]*')" = 'color=#0b0c0d' ] ||
    fail "Custom 2's colours: $(grep -m1 '^@@ results.resultsColor' out.txt)"
stored 'Results schemetype 1' "the last scheme chosen"
stored 'Results_2 pen_red 1,11,21,31,41,51,61,71' "Custom 2's pens"
! grep -q '^Results_1 pen_red [0-9]*,1,' "$store" || fail "a built-in scheme took the custom colour"
stored 'Viewer transparency 85' "Viewer opacity"

# Custom 2 is stored at once (before exit) and recolours the Results window.
run '@@ action windowPreferencesAction: 0' '@@ set prefs results.schemePopUp Custom 2' '@@ click prefs "OK"' \
    'window manage prefs save now'
grep -qx 'Results schemetype 4' "$prefdir/now.rc" || fail "schemetype 4 at once: $(grep schemetype "$prefdir/now.rc")"

# ---- Do-file Editor and Data Editor tabs ----
run '@@ action windowPreferencesAction: 3' '@@ set prefs doedit.teTabsize 8' '@@ click prefs "OK"' \
    '@@ action windowPreferencesAction: 2' '@@ click prefs dataeditor.autoPreserve' '@@ click prefs "OK"' 'exit'
stored 'DoEditDocument teTabsize 8' "tab width"
grep -qx 'Data_Editor autoPreserve 0' "$store" || grep -qx 'Data Editor autoPreserve 0' "$store" || fail "autoPreserve: $(grep autoPreserve "$store")"

# ---- Internet ----
run '@@ action openPreferences: 3' '@@ set prefs _httpproxyhost' '@@ click prefs _usehttpproxy' \
    '@@ set prefs _httpproxyport -5' '@@ set prefs _httpproxyuser ann' '@@ click prefs _usehttpproxyauth' \
    '@@ click prefs "OK"' '@@ action openPreferences: 3' '@@ dump prefs' '@@ click prefs "Cancel"' \
    '@@ action openPreferences: 3' '@@ set prefs _httpproxyhost proxy.example' '@@ set prefs _httpproxyuser ann' \
    '@@ set prefs _httpproxypw secret' '@@ click prefs _usehttpproxyauth' '@@ click prefs "OK"' 'exit'
grep -q '^@@ _usehttpproxy: "' out.txt || fail "a proxy without a host stays off"
[ "$(field _httpproxyport)" = 0 ] || fail "a negative port: $(field _httpproxyport)"
grep -q '^@@ _usehttpproxyauth: "' out.txt || fail "authorisation without a password stays off"
stored 'internet httpproxyhost proxy.example' "host"
stored 'internet httpproxyuser ann' "user"
stored 'internet usehttpproxyauth 1' "authorisation"
unstored 'httpproxy_pw' "the password"
! grep -rq secret "$prefdir" || fail "the password in clear"

# ---- Graph ----
# With no scheme file of the user's the list offers the shipped scheme, selected.
run '@@ action openPreferences: 1' '@@ dump prefs' '@@ click prefs "Cancel"'
[ "$(field windowScheme)" = s2color ] || fail "the shipped scheme offered: $(field windowScheme)"
printf 'label "Two colours"\n' > scheme-s2color.scheme
printf 'label "One mono"\n' > scheme-s1mono.scheme
# The first opening lists the schemes with the default selected, prints nothing into the
# prompt's line, and the next command's echo follows it whole.
run '@@ action openPreferences: 1' '@@ dump prefs' '@@ click prefs "Cancel"' 'display "next"' '@@ dump results'
[ "$(field windowScheme)" = s2color ] || fail "the default scheme selected: $(field windowScheme)"
[ "$(grep '^@@ text\[' out.txt | head -2 | tr '\n' '|')" = '@@ text[0]: . display "next"|@@ text[1]: next|' ] ||
    fail "the Results window after the pane: $(grep '^@@ text\[' out.txt)"
run 'set scheme s1mono' '@@ action openPreferences: 1' '@@ dump prefs' '@@ set prefs windowScheme s2color' \
    '@@ click prefs "OK"' 'display c(scheme)'
[ "$(field windowScheme)" = s1mono ] || fail "the current scheme selected: $(field windowScheme)"
has 's2color' "the chosen scheme"
stored 'set_w scheme s2color' "scheme stored at once"

# ---- factory defaults ----
run '@@ action openPreferences: 3' '@@ set prefs _httpproxyport 8080' '@@ click prefs "OK"' \
    'set update_interval 30' 'set update_query off' '@@ action restoreDefaultsAction:' '@@ click modal "No"' \
    'display c(update_interval)' '@@ action restoreDefaultsAction:' '@@ click modal "Yes"' 'display c(update_interval)' 'exit'
has '@@ shown alert "Are you sure you want to restore all preferences to their defaults?" "This will restore all Nexum settings and window preferences to their factory settings." buttons="Yes|No"' "the question"
[ "$(grep -xE '30|7' out.txt | tr '\n' ' ')" = '30 7 ' ] || fail "No keeps, Yes restores: $(grep -xE '[0-9]+' out.txt | tr '\n' ' ')"
stored 'internet httpproxyhost proxy.example' "defaults keep the proxy host"
stored 'internet httpproxyuser ann' "defaults keep the proxy user"
stored 'internet httpproxyport 8080' "defaults keep the proxy port"
stored 'set_w update_query 1' "update query back on"

# Restore Default Windowing: the Review window's default frame; editors at 540 by 405 points in a
# cascade a title bar of 22 points apart: at the offscreen 96 dpi whole frames of 720 by 540 (the
# window inside the platform's borders of 2 pixels) 29 pixels apart, each ending above the Command
# window where it would reach over it (so no taller than that).
run '@@ dump review' '@@ move review 300 300' '@@ resize review 400 400' '@@ dump review' 'doedit' 'doedit' \
    '@@ action restoreDefaultWindowingAction:' '@@ click modal "Yes"' '@@ dump review' '@@ dump doedit' \
    '@@ dump doedit:Untitled'
frames=$(grep '^@@ window "Review"' out.txt | sed 's/.* frame=//' | tr '\n' ' ')
set -- $frames
[ "$1" != "$2" ] && [ "$1" = "$3" ] || fail "Review frame after reset: $frames"
eds=$(grep '^@@ window "Untitled' out.txt | sed 's/.* frame=//' | tr '\n' ' ')
python3 - $eds <<'PY' || fail "editors after reset: $eds"
import sys
(a, b) = [list(map(int, f.split(","))) for f in sys.argv[1:3]]
sys.exit(0 if a[2] == b[2] == 716 and 0 < a[3] <= 536 and 0 < b[3] <= 536 and b[0] - a[0] == 29 and abs(b[1] - a[1]) == 29
         else 1)
PY

# The General pane's picture: its check boxes and the OK button are drawn.
run '@@ action openPreferences: 0' '@@ dump prefs' '@@ shot prefs prefs.ppm' '@@ click prefs "Cancel"'
python3 - prefs.ppm "$(sed -n 's/^@@ autoOverwrite: .*bounds=\([0-9,]*\)$/\1/p' out.txt)" \
    "$(sed -n 's/^@@ OK: .*bounds=\([0-9,]*\)$/\1/p' out.txt)" <<'PY' || fail "picture of the General pane"
import sys
data = open(sys.argv[1], "rb").read()
head = data.split(b"\n", 3)
w, h = map(int, head[1].split())
px = head[3]
bg = px[0:3]
def drawn(box):
    x0, y0, x1, y1 = map(int, box.split(","))
    return sum(px[(y * w + x) * 3:(y * w + x) * 3 + 3] != bg for y in range(y0, min(y1, h)) for x in range(x0, min(x1, w))) > 20
sys.exit(0 if drawn(sys.argv[2]) and drawn(sys.argv[3]) else 1)
PY

# ---- sizes from a hostile store ----
# A Results frame wider than any screen and of negative height, a Viewer frame far off every
# screen, a line gap and font sizes beyond reason: the windows open on the screen in sizes it
# can show, and exit stores what was shown.
run 'exit'
for kv in 'Results width 2147483647' 'Results height -1000000' 'Results x 10' 'Results y 10' \
    'Results linegap 99999' 'Results fontsize 100000' 'Viewer x 900000000' 'Viewer y -900000000' \
    'Viewer width 500' 'Viewer height 400'; do
    k="${kv% *}"
    { grep -v "^$k " "$store"; echo "$kv"; } | LC_ALL=C sort > store.new   # the store is kept sorted
    mv store.new "$store"
done
run '@@ dump results' 'display "gap " c(linegap)' 'view help help' '@@ wait 300' '@@ dump viewer' 'exit'
has 'gap 10' "the line gap held to set linegap's range"
screen=$(sed -n 's/^@@ screen \([0-9]*\)x\([0-9]*\).*/\1 \2/p' out.txt | head -1)
for win in Results Viewer; do
    frame=$(sed -n "s/^@@ window \"$win.*frame=\([-0-9,]*\)$/\1/p" out.txt | head -1)
    IFS=, read -r fx fy fw fh <<< "$frame"
    [ -n "$frame" ] && [ "$fw" -ge 1 ] && [ "$fw" -le 4096 ] && [ "$fh" -ge 1 ] && [ "$fh" -le 4096 ] &&
        [ "$fx" -gt -4096 ] && [ "$fx" -lt 4096 ] && [ "$fy" -gt -4096 ] && [ "$fy" -lt 4096 ] ||
        fail "$win frame from a hostile store: '$frame'"
done
grep -qx 'Results width 2147483647' "$store" && fail "the hostile width stored again"

# A stored Results frame of no size, or of which one row of pixels would show, opens at the
# default frame, as one never stored does.
results_frame() { sed -n 's/^@@ window "Results.*frame=\([-0-9,]*\)$/\1/p' out.txt | head -1; }
store_results() {
    grep -v '^Results \(x\|y\|width\|height\) ' "$store" > store.new
    for kv in "$@"; do echo "Results $kv" >> store.new; done
    LC_ALL=C sort store.new > "$store"
}
store_results
run '@@ dump results' 'exit'
default=$(results_frame)
for stored in 'x 10|y 10|width 0|height 0' 'x 0|y -79|width 54|height 80' 'x 0|y 0|width 1|height 1'; do
    IFS='|' read -ra kvs <<< "$stored"
    store_results "${kvs[@]}"
    run '@@ dump results' 'exit'
    [ -n "$default" ] && [ "$(results_frame)" = "$default" ] ||
        fail "stored Results frame $stored: opened at '$(results_frame)', not the default '$default'"
done
grep -qx 'Results linegap 10' "$store" || fail "line gap stored: $(grep '^Results linegap' "$store")"
grep -qx 'Results fontsize 500' "$store" || fail "font size stored: $(grep '^Results fontsize' "$store")"
finish
