#!/usr/bin/env bash
# nexum-carbon's graph editor through the test driver on the live fixture graph of
# tests/gui/grapheditor (whose programs log each call): starting and stopping, the overlay's
# gestures and keys, the editor's commands and menus, the save question.
# grapheditor_test.sh NEXUM_CARBON
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/gui/lib.sh"
cp "$here"/../../tests/gui/grapheditor/*.class "$here"/../../tests/gui/grapheditor/*.ado "$work"/
g='"title:Graph (G1)"'
e='"title:Graph Editor (G1)"'
start=('.G1 = .gedfix.new' '.G1.dirty = 0' '._Gr_Global = .gedglobal.new' 'gdi init 6 4 0 0 0, live' 'gdi end')
edit=("@@ focus $g" '@@ action ediG')
hasw() { sed ':a;N;$!ba;s/\n> //g' out.txt | grep -qF -- "$1" || fail "$2: no '$1'"; }
count() { sed 's/^\. //' out.txt | grep -cxF -- "$1"; }
hasf() { [ "$(count "$1")" -gt 0 ] || { fail "$2: no line '$1'"; sed 's/^/    /' out.txt | head -60; }; }

# An as-is graph is not live: the alert, no editor.
run 'gdi init 4 3 0 0 0' 'gdi line 0 0 10 20' 'gdi end' '_asis save new, replace' 'window manage close graph' \
    '_asis use new' '@@ focus "title:Graph"' '@@ action ediG' '@@ dump "title:Graph"' 'display "end"'
has '@@ shown alert "This is not a \"live\" graph and therefore cannot be edited." "" buttons="OK"' "the live alert"
grep -q '^@@ overlay:' out.txt && fail "an overlay on an as-is graph"
grep -q '^@@ 15: checked' out.txt && fail "button 15 stays off"

# Starting: the title, OpenEditor, the overlay, bars 2 and 3 with buttons 20-24, button 10 off;
# a second start changes nothing; the older build reports a subcommand's failure and goes on.
run "${start[@]}" "${edit[@]}" "@@ dump $e" '_gedi starteditor' 'capture noisily _gedi dragable 4' \
    'display "rc `=_rc'"'"'"' '_gedi debug 3' "@@ focus $e" '@@ action edmM' '@@ dump menu Graph Editor' 'display "end"'
hasf 'fix OpenEditor' "the editor opened on the object"
for c in overlay 2 3 20 24 drawer; do grep -q "^@@ $c: " out.txt || fail "control $c while editing"; done
grep -q '^@@ 10: disabled' out.txt || fail "button 10 off while editing"
[ "$(count 'fix OpenEditor')" = 1 ] || fail "a second start"
grep -q 'r([0-9]*) !! syntax error' out.txt || fail "the subcommand's failure reported"
has 'rc 0' "_gedi returns 0"
hasf 'fix ModeChange 6' "Add Marker sets mode 6"
grep -q '^@@ item "Add Marker" checked' out.txt || fail "Add Marker checked"
[ "$(grep -c '^@@ item .* checked' out.txt)" = 1 ] || fail "one mode checked: $(grep '^@@ item' out.txt)"

# Gestures: a click without movement on the selection, then a drag past 7 pixels.
run "${start[@]}" "${edit[@]}" 'global GEDRAG 1' "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay release 100 100" \
    "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay release 100 100" \
    "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay move 120 100" "@@ mouse $e overlay release 120 100" 'display "end"'
grep -q '^\(\. \)\?fix LeftClick 100 100 [0-9]* [0-9]*' out.txt || fail "the click"
grep -q '^\(\. \)\?fix ButtonUp 100 100 ' out.txt || fail "the button-up at the click"
grep -q '^\(\. \)\?fix ButtonUp 120 100 ' out.txt || fail "the button-up at the drop point"

# Undo titles the Edit item; stopping an edited graph asks, Cancel keeps the editor.
run "${start[@]}" "${edit[@]}" '_gedi undo 1 Move' '@@ dump menu Edit' '_gedi undo 0 ""' '@@ dump menu Edit' \
    '.G1.dirty = 1' "@@ focus $e" '@@ action ediG' '@@ click modal Cancel' "@@ dump $e" \
    "@@ focus $e" '@@ action ediG' "@@ click modal \"Don't Save\"" "@@ dump $g" 'display "end"'
has '@@ item "Undo Move"' "Undo with a text"
has '@@ item "Undo" disabled' "Undo without one"
grep -q '^@@ shown alert "The graph \\"G1\\" has been changed but not saved.' out.txt || fail "the save question"
grep -q '^@@ window "Graph Editor (G1)"' out.txt || fail "Cancel keeps the editor"
grep -q '^@@ window "Graph (G1)"' out.txt || fail "Don't Save stops it"

# Keys: Shift-Right nudges the selection by 10 and the key up sends one button-up; Delete runs
# the delete line once the object's "deleted" is 0, and nothing when it is 1; a toolbar field
# takes the keys while it has the focus.
run "${start[@]}" "${edit[@]}" 'global GEDRAG 1' '.G1.Declare deleted = 1' "@@ mouse $e overlay press 100 100" \
    "@@ mouse $e overlay release 100 100" "@@ focus $e overlay" '@@ key Shift+Right' 'display "- delete"' \
    "@@ focus $e overlay" '@@ key ForwardDelete' '.G1.deleted = 0' "@@ focus $e overlay" '@@ key Delete' \
    '_gedi toolbar textbox G1' "@@ focus $e 1035" '@@ type abc' "@@ dump $e" 'display "end"'
[ "$(sed -n '/^- delete/,$p' out.txt | grep -c 'fix _gm_dlg_edits')" = 1 ] || fail "one delete line"
[ "$(grep -c 'fix ButtonUp' out.txt)" = 1 ] || fail "the key up sends one button-up"
grep -q '^\(\. \)\?fix ButtonUp 1[01][0-9] ' out.txt || fail "Shift-Right moves by 10: $(grep 'fix ButtonUp' out.txt)"
hasw 'fix _gm_dlg_edits , object(G1) cmd(_gm_edit .G1.Delete) epilog(_gedi browser delete G1) epilog(.G1.ClearSelection)' "the delete line"
grep -q '^@@ 1035: focus "abc"' out.txt || fail "a key into the toolbar's field: $(grep '^@@ 1035' out.txt)"
grep -q '^@@ more: ' out.txt || fail "More... with a layout"

# Menus: an add at position 3 passes the separator; an empty action disables its Object-menu item
# but keeps the contextual entry, which does nothing; Legend follows the legend's draw_view;
# Titles selects the graph. The object's right-menu program here adds those two entries.
cp gedfix.class gedfix.keep
awk '/^program SetRightMenu/ { print; print "    display \"fix SetRightMenu\""; print "    _gedi rightmenu add 3 \"Xx\" CMD \".G1.Hide\""; print "    _gedi rightmenu add 1 \"Yy\" \"\" \"\""; skip = 1; next }
     skip && /^end/ { skip = 0 } !skip' gedfix.keep > gedfix.class
run "${start[@]}" "${edit[@]}" '@@ dump menu Object' "@@ focus $e" '_gedi rightmenu add 3 "Xx" CMD ".G1.Hide"' \
    '_gedi rightmenu add 1 "Yy" "" ""' "@@ context $e overlay 100 100 > Yy" "@@ context $e overlay 100 100 > Xx" \
    "@@ focus $e" '@@ validate GLeg' '.G1.Declare legend = .gedobj.new' '.G1.legend.Declare draw_view = .gedobj.new' \
    '.G1.legend.draw_view.Declare istrue = 1' '@@ validate GLeg' '@@ action GTit' 'display "end"'
cp gedfix.keep gedfix.class
grep -q '^@@ item "Lock/Unlock Object"' out.txt && fail "position 3 lands past the separator"
grep -q '^@@ item "Xx"' out.txt || fail "the item at position 3"
grep -q '^@@ item "Hide/Show" disabled' out.txt || fail "an empty action disables the item"
[ "$(count 'fix Hide')" = 1 ] || fail "only the CMD entry acts"
has '@@ validate GLeg enabled=0 ""' "no legend"
has '@@ validate GLeg enabled=1 ""' "a drawn legend"
hasf 'fix BrowserSelect G1' "Titles selects the graph"

# The browser: a programmatic selection sends nothing, a right click on the root row selects it
# (BrowserSelect) without asking for a menu; name-of.
run "${start[@]}" '.G1.Declare a = .gedobj.new' '.G1.a.Declare b = .gedobj.new' 'global GEDB1 G1.a .G1.a 0 0' 'global GEDB2 G1.a.b .G1.a.b 1 0' "${edit[@]}" \
    '_gedi browser selected .G1.a.b' "@@ dump $e" 'display "- click"' "@@ context $e browser 1 > x" \
    'display "[`_gedi(browser nameof .G1.a.b)'"'"']"' 'display "end"'
[ "$(sed -n '/^- click/q;p' out.txt | grep -c 'fix BrowserSelect')" = 0 ] || fail "a programmatic selection sent"
[ "$(sed -n '/^- click/,$p' out.txt | grep -c 'fix BrowserSelect')" = 1 ] || fail "a right click selects"
has '[G1.a.b]' "the name-of query"
[ "$(grep -c 'fix RightClick' out.txt)" = 0 ] || fail "no menu for the root row"
# A rebuild asks the graph to refill the browser and its refresh selects the row selected
# before, without telling the graph, rebuild after rebuild.
run "${start[@]}" "${edit[@]}" 'display "- open"' '_gedi browser selected .G1' '_gedi browser reinit' 'display "- refilled"' "@@ dump $e" \
    '_gedi browser reinit' 'display "- again"' "@@ dump $e" 'display "end"'
[ "$(count 'fix BrowserOpen')" = 3 ] || fail "a rebuild refills the browser: $(count 'fix BrowserOpen')"
sed -n '/^- refilled/,/^- again/p' out.txt | grep -q '^@@ browser\[1\]: selected G1' || fail "the selection kept across a rebuild"
grep -q 'fix BrowserSelect' out.txt && fail "a kept selection sent"
sed -n '/^- again/,$p' out.txt | grep -q '^@@ browser\[1\]: selected G1' || fail "the selection kept across two rebuilds"
# Dragging the drawer's edge 40 pixels outward widens the drawer and the window, not the view;
# the next editor opens the drawer at that width.
run "${start[@]}" "${edit[@]}" "@@ mouse $e drawer_edge press 2 100" "@@ mouse $e drawer_edge move -38 100" \
    "@@ mouse $e drawer_edge release -38 100" 'display "- wider"' "@@ dump $e" "@@ focus $e" '@@ action ediG' \
    "${edit[@]}" 'display "- again"' "@@ dump $e" 'display "end"'
[ "$(count 'fix OpenEditor')" = 2 ] || fail "the editor started twice"
for part in '/^- wider/,/^- again/p' '/^- again/,$p'; do
    sed -n "$part" out.txt | grep -q '^@@ drawer: "" bounds=800,[0-9]*,1080,' || fail "the drawer's width ($part): $(grep '^@@ drawer:' out.txt)"
    sed -n "$part" out.txt | grep -q '^@@ overlay: .*bounds=[0-9]*,[0-9]*,800,' || fail "the view keeps its width ($part)"
done
finish
