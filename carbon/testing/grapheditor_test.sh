#!/usr/bin/env bash
# nexum-carbon's graph editor through the test driver on the live fixture graph of
# tests/gui/grapheditor (whose programs log each call): starting and stopping, the overlay's
# gestures and keys, the editor's commands and menus, the save question.
# grapheditor_test.sh NEXUM_CARBON
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/gui/lib.sh"
cp "$here"/../../tests/gui/grapheditor/*.class "$here"/../../tests/gui/grapheditor/*.ado \
   "$here"/../../tests/gui/grapheditor/*.dlg "$work"/
g='"title:Graph (G1)"'
e='"title:Graph Editor (G1)"'
start=('.G1 = .gedfix.new' '.G1.dirty = 0' '._Gr_Global = .gedglobal.new' 'gdi init 6 4 0 0 0, live' 'gdi end')
edit=("@@ focus $g" '@@ action ediG')
hasw() { sed ':a;N;$!ba;s/\n> //g' out.txt | grep -qF -- "$1" || fail "$2: no '$1'"; }
count() { sed 's/^\. //' out.txt | grep -cxF -- "$1"; }
hasf() { [ "$(count "$1")" -gt 0 ] || { fail "$2: no line '$1'"; sed 's/^/    /' out.txt | head -60; }; }
# between FROM TO: the output from the line FROM ("" the start) to the line TO ("$" the end).
between() {
    local from=1 to='$'
    [ -n "$1" ] && from="/^$1\$/"
    [ "$2" != '$' ] && to="/^$2\$/"
    sed -n "${from},${to}p" out.txt
}
# row N: the dumped browser row N after the last dump of the part given by FROM TO.
row() { between "$1" "$2" | grep "^@@ browser\[$3\]: " | tail -1 | sed 's/^@@ browser\[[0-9]*\]: //'; }

# An as-is graph is not live: the alert, no editor.
run 'gdi init 4 3 0 0 0' 'gdi line 0 0 10 20' 'gdi end' '_asis save new, replace' 'window manage close graph' \
    '_asis use new' '@@ focus "title:Graph"' '@@ action ediG' '@@ dump "title:Graph"' 'display "end"'
has '@@ shown alert "This is not a \"live\" graph and therefore cannot be edited.\rOnly a graph drawn live for a graph object of the class system (gdi init with the live option) can be edited; graph7 graphs and graphs read from files cannot. See help graph_editor." "" buttons="OK"' "the live alert"
grep -q '^@@ overlay:' out.txt && fail "an overlay on an as-is graph"
grep -q '^@@ 15: checked' out.txt && fail "button 15 stays off"

# The help page's example draws a live graph that opens in the editor.
mapfile -t example < <(/usr/bin/python3 "$here/../../tests/gui/helpexample.py" "$here/../../system/ado/base/g/graph_editor.nxhlp")
run "${example[@]}" "${edit[@]}" "@@ dump $e" "@@ shot $e $work/example.png"
grep -q '^@@ window "Graph Editor (G1)" visible=1' out.txt || fail "the help example in the editor: $(grep '^@@ window' out.txt)"
# Its picture shows (dark ink on the white page), and each tool of the palette shows its image.
/usr/bin/python3 - "$work" <<'PY' || fail "the example's picture or the palette's images"
import re, sys
from PIL import Image
w = sys.argv[1]
out = open(w + "/out.txt").read()
im = Image.open(w + "/example.png").convert("RGB")
def box(name):
    return tuple(map(int, re.search(r"^@@ " + name + r": [a-z,]*\s*\"[^\"]*\" bounds=(\d+),(\d+),(\d+),(\d+)$", out, re.M).groups()))
l, t, r, b = box("view")
dark = sum(1 for x in range(l, r, 2) for y in range(t, b, 2) if max(im.getpixel((x, y))) < 160)
assert dark > 50, ("a blank picture", dark)
for tool in range(20, 25):
    l, t, r, b = box(str(tool))
    back = im.getpixel((l + 3, t + 3))
    ink = sum(1 for x in range(l + 6, r - 6) for y in range(t + 6, b - 6)
              if sum(abs(p - q) for p, q in zip(im.getpixel((x, y)), back)) > 120)
    assert ink > 10, ("no image on tool", tool, ink)
PY
grep -q '^@@ shown alert' out.txt && fail "the help example: $(grep '^@@ shown alert' out.txt)"
grep -q '^r([0-9]*);$' out.txt && fail "the help example fails: $(grep -B3 '^r(' out.txt | head -8)"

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
grep -q '^\(\. \)*\.G1\.ModeChange$' out.txt || fail "with debug 3 the mode change is echoed"
grep -q '^@@ item "Add Marker" checked' out.txt || fail "Add Marker checked"
[ "$(grep -c '^@@ item .* checked' out.txt)" = 1 ] || fail "one mode checked: $(grep '^@@ item' out.txt)"

# Gestures: a click without movement on the selection, then a drag past 7 pixels.
run "${start[@]}" "${edit[@]}" 'global GEDRAG 1' "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay release 100 100" \
    "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay release 100 100" \
    "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay move 120 100" "@@ mouse $e overlay release 120 100" 'display "end"'
grep -q '^\(\. \)\?fix LeftClick 100 100 [0-9]* [0-9]*' out.txt || fail "the click"
grep -q '^\(\. \)\?fix ButtonUp 100 100 ' out.txt || fail "the button-up at the click"
grep -q '^\(\. \)\?fix ButtonUp 120 100 ' out.txt || fail "the button-up at the drop point"

# In grid-edit mode a press and release outside the selection is a click without a button-up.
run "${start[@]}" "${edit[@]}" "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay release 100 100" "@@ focus $e" \
    '@@ action edGE' 'display "- grid"' "@@ mouse $e overlay press 300 200" "@@ mouse $e overlay release 300 200" 'display "end"'
[ "$(between '- grid' '$' | grep -c 'fix LeftClick 300 200 ')" = 1 ] || fail "the click in grid-edit mode: $(grep fix out.txt)"
between '- grid' '$' | grep -q 'fix ButtonUp' && fail "no button-up in grid-edit mode"

# Undo titles the Edit item; stopping an edited graph asks, Cancel keeps the editor.
run "${start[@]}" "${edit[@]}" '_gedi undo 1 Move' '@@ dump menu Edit' '_gedi undo 0 ""' '@@ dump menu Edit' \
    '.G1.dirty = 1' "@@ focus $e" '@@ action ediG' '@@ click modal Cancel' "@@ dump $e" \
    "@@ focus $e" '@@ action ediG' "@@ click modal \"Don't Save\"" "@@ dump $g" 'display "end"'
has '@@ item "Undo Move"' "Undo with a text"
has '@@ item "Undo" disabled' "Undo without one"
grep -q '^@@ shown alert "The graph \\"G1\\" has been changed but not saved.' out.txt || fail "the save question"
grep -q '^@@ window "Graph Editor (G1)"' out.txt || fail "Cancel keeps the editor"
grep -q '^@@ 15: checked ' out.txt || fail "Cancel leaves button 15 on and active: $(grep '^@@ 15:' out.txt)"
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
# In add-text mode a text box's toolbar has no text field to type in (it is off).
run "${start[@]}" "${edit[@]}" "@@ focus $e" '@@ action edmT' '_gedi toolbar textbox G1' "@@ dump $e" 'display "end"'
grep -q '^@@ more: ' out.txt || fail "the text box's layout in add-text mode"
grep -q '^@@ 1035: disabled' out.txt || fail "no text field in add-text mode: $(grep '^@@ 1035' out.txt)"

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
has '@@ validate GLeg enabled=0 "Legend..."' "no legend"
has '@@ validate GLeg enabled=1 "Legend..."' "a drawn legend"
hasf 'fix BrowserSelect G1' "Titles selects the graph"

# Titles opens the graph's dialog (gr_ed_ and its _dialog) on its title tab.
run "${start[@]}" "${edit[@]}" "@@ focus $e" '@@ action GTit' '@@ dump dialog' \
    'display "[`.gr_ed_fix_dlg.__MESSAGE.value'"'"']"' 'display "end"'
hasf 'fix BrowserSelect G1' "Titles selects the graph"
grep -q '^@@ window "Fix" visible=1' out.txt || fail "the graph's dialog gr_ed_fix: $(grep '^@@ \(window\|shown\)' out.txt)"
has '[G1 MODE(title)]' "the dialog's argument"
grep -q '^@@ main\.msg: .*"G1 MODE(title)" bounds=' out.txt || fail "the dialog's field shows its argument"

# The browser: a programmatic selection sends nothing, a right click on the root row selects it
# (BrowserSelect) and asks the graph for its menu; name-of.
run "${start[@]}" '.G1.Declare a = .gedobj.new' '.G1.a.Declare b = .gedobj.new' 'global GEDB1 G1.a .G1.a 0 0' 'global GEDB2 G1.a.b .G1.a.b 1 0' "${edit[@]}" \
    '_gedi browser selected .G1.a.b' "@@ dump $e" 'display "- click"' "@@ context $e browser 1 > x" \
    'display "[`_gedi(browser nameof .G1.a.b)'"'"']"' 'display "end"'
[ "$(sed -n '/^- click/q;p' out.txt | grep -c 'fix BrowserSelect')" = 0 ] || fail "a programmatic selection sent"
[ "$(sed -n '/^- click/,$p' out.txt | grep -c 'fix BrowserSelect')" = 1 ] || fail "a right click selects"
has '[G1.a.b]' "the name-of query"
[ "$(grep -c 'fix RightClick .G1$' out.txt)" = 1 ] || fail "the root row's menu: $(grep 'fix RightClick' out.txt)"
# A rebuild asks the graph to refill the browser and its refresh selects the row selected
# before, without telling the graph, rebuild after rebuild.
run "${start[@]}" "${edit[@]}" 'display "- open"' '_gedi browser selected .G1' '_gedi browser reinit' 'display "- refilled"' "@@ dump $e" \
    '_gedi browser reinit' 'display "- again"' "@@ dump $e" 'display "end"'
[ "$(count 'fix BrowserOpen')" = 3 ] || fail "a rebuild refills the browser: $(count 'fix BrowserOpen')"
sed -n '/^- refilled/,/^- again/p' out.txt | grep -q '^@@ browser\[1\]: depth=1,selected,.* G1$' || fail "the selection kept across a rebuild"
grep -q 'fix BrowserSelect' out.txt && fail "a kept selection sent"
sed -n '/^- again/,$p' out.txt | grep -q '^@@ browser\[1\]: depth=1,selected,.* G1$' || fail "the selection kept across two rebuilds"
# Dragging the drawer's edge 40 pixels outward widens the drawer and the window, not the view;
# the next editor opens the drawer at that width (on a screen that holds the window, which is
# never made wider than the screen).
export NEXUM_SCREEN=1280x1024
cp -a "$XDG_CONFIG_HOME" config.before
run "${start[@]}" "${edit[@]}" 'display "- open"' "@@ dump $e" "@@ mouse $e drawer_edge press 2 100" \
    "@@ mouse $e drawer_edge move -38 100" "@@ mouse $e drawer_edge release -38 100" 'display "- wider"' "@@ dump $e" \
    "@@ focus $e" '@@ action ediG' "${edit[@]}" 'display "- again"' "@@ dump $e" 'display "end"'
[ "$(count 'fix OpenEditor')" = 2 ] || fail "the editor started twice"
# drawer PART / view PART: the drawer's left and right edges, the overlay's right edge, of that part.
drawer() { sed -n "$1" out.txt | sed -n 's/^@@ drawer: "" bounds=\([0-9]*\),[0-9]*,\([0-9]*\),.*/\1 \2/p' | head -1; }
view() { sed -n "$1" out.txt | sed -n 's/^@@ overlay: .*bounds=[0-9]*,[0-9]*,\([0-9]*\),.*/\1/p' | head -1; }
read -r dl dr <<< "$(drawer '/^- open/,/^- wider/p')"
vr=$(view '/^- open/,/^- wider/p')
[ -n "$dl" ] && [ "$((dr - dl))" = 240 ] || fail "the drawer's width at the start: $(grep '^@@ drawer:' out.txt)"
for part in '/^- wider/,/^- again/p' '/^- again/,$p'; do
    read -r l r <<< "$(drawer "$part")"
    [ "${l:-0}" = "$dl" ] && [ "$((r - l))" = 280 ] || fail "the drawer's width ($part): $(grep '^@@ drawer:' out.txt)"
    [ "$(view "$part")" = "$vr" ] || fail "the view keeps its width ($part): $(grep '^@@ overlay:' out.txt)"
done
# The later cases meet the windows as the smaller screen left them.
unset NEXUM_SCREEN
rm -rf "$XDG_CONFIG_HOME" && mv config.before "$XDG_CONFIG_HOME"

# Undo and Redo title the items (validation answers the titles) and the tooltips of buttons 18 and
# 19 and turn both on; an empty text puts back the plain words, off, and the status rule keeps the
# item off.
run "${start[@]}" "${edit[@]}" '_gedi undo 1 Move' '_gedi redo 1 Resize' "@@ tip $e 18" "@@ tip $e 19" "@@ dump $e" \
    "@@ focus $e" '@@ validate undo' '@@ validate redo' 'display "- off"' '_gedi undo 0 ""' '_gedi redo 0 ""' "@@ tip $e 18" "@@ tip $e 19" "@@ dump $e" '@@ dump menu Edit' \
    "@@ focus $e" '@@ validate undo' '@@ validate redo' 'display "end"'
on=$(sed -n '/^- off$/q;p' out.txt); off=$(sed -n '/^- off$/,$p' out.txt)
grep -qxF '@@ tip 18 "Undo Move"' <<< "$on" || fail "button 18's tooltip: $(grep '^@@ tip' out.txt)"
grep -qxF '@@ tip 19 "Redo Resize"' <<< "$on" || fail "button 19's tooltip"
grep -qxF '@@ validate undo enabled=1 "Undo Move"' <<< "$on" || fail "Undo's title: $(grep '^@@ validate' <<< "$on")"
grep -qxF '@@ validate redo enabled=1 "Redo Resize"' <<< "$on" || fail "Redo's title"
grep -q '^@@ 1[89]: disabled' <<< "$on" && fail "Undo and Redo buttons on: $(grep '^@@ 1[89]:' out.txt)"
grep -qxF '@@ tip 18 "Undo"' <<< "$off" || fail "button 18's plain tooltip"
grep -qxF '@@ tip 19 "Redo"' <<< "$off" || fail "button 19's plain tooltip"
[ "$(grep -c '^@@ 1[89]: disabled' <<< "$off")" = 2 ] || fail "Undo and Redo buttons off: $(grep '^@@ 1[89]:' out.txt)"
has '@@ item "Undo" disabled' "the Undo item off"
has '@@ validate undo enabled=0 "Undo"' "the status rule keeps Undo off"
has '@@ validate redo enabled=0 "Redo"' "the status rule keeps Redo off"

# While editing, menus 27 and 28 are on and the front end is modal (the Command window hidden);
# with a debug level the front end stays as it was and the lines sent are echoed.
run "${start[@]}" "${edit[@]}" '@@ dump menu' '@@ dump command' 'display "end"'
has '@@ item "Graph Editor" submenu' "menu 28 on"
has '@@ item "Object" submenu' "menu 27 on"
grep -q '^@@ window "Command" visible=0' out.txt || fail "modal while editing: $(grep '^@@ window' out.txt)"
run "${start[@]}" '_gedi debug 3' "${edit[@]}" '@@ dump menu' '@@ dump command' 'display "end"'
hasf 'fix OpenEditor' "the editor opened with a debug level"
grep -q '^\(\. \)*\.G1\.OpenEditor$' out.txt || fail "OpenEditor echoed"
grep -q '^@@ window "Command" visible=1' out.txt || fail "not modal with a debug level: $(grep '^@@ window' out.txt)"

# Stopping removes the four handlers and a second start installs each once: after a restart one
# opening of the Object menu runs SetRightMenu once, a click sends one LeftClick, a nudge's key up
# one ButtonUp; after the stop none of them reaches the graph.
run "${start[@]}" "${edit[@]}" "@@ focus $e" '@@ action ediG' "${edit[@]}" 'global GEDRAG 1' 'display "- again"' '@@ dump menu Object' \
    "@@ mouse $e overlay press 100 100" "@@ mouse $e overlay release 100 100" 'display "- key"' "@@ focus $e overlay" '@@ key Right' \
    "@@ focus $e" '@@ action ediG' 'display "- stopped"' '@@ dump menu Object' "@@ mouse $g overlay press 100 100" \
    "@@ mouse $g overlay release 100 100" "@@ focus $g" '@@ key Right' 'display "end"'
[ "$(count 'fix OpenEditor')" = 2 ] || fail "two starts"
[ "$(between '- again' '- key' | grep -c 'fix SetRightMenu')" = 1 ] || fail "the menu handler once: $(between '- again' '- key' | grep -c 'fix SetRightMenu')"
[ "$(between '- again' '- key' | grep -c 'fix LeftClick')" = 1 ] || fail "the mouse handler once"
[ "$(between '- key' '- stopped' | grep -c 'fix ButtonUp')" = 1 ] || fail "the key handler once: $(between '- key' '- stopped' | grep 'fix')"
between '- stopped' '$' | grep -q 'fix \(SetRightMenu\|LeftClick\|ButtonUp\)' && fail "a handler left after the stop: $(between '- stopped' '$' | grep fix)"
grep -q '^@@ error no control overlay' out.txt || fail "the overlay goes at the stop"

# The browser's rows: a hidden parent dims its descendants in the disabled text colour, a locked
# child carries the lock, its unlocked parent none; a selected hidden row is light grey; selecting
# an object in another branch folds the branch opened for the first.
tree=('.G1.Declare a = .gedobj.new' '.G1.a.Declare b = .gedobj.new' '.G1.Declare c = .gedobj.new' '.G1.c.Declare d = .gedobj.new'
      'global GEDB1 G1.a .G1.a 1 0' 'global GEDB2 G1.a.b .G1.a.b 0 0' 'global GEDB3 G1.c .G1.c 0 0' 'global GEDB4 G1.c.d .G1.c.d 0 1')
run "${start[@]}" "${tree[@]}" "${edit[@]}" 'display "- open"' "@@ dump $e" '_gedi browser selected .G1.a.b' 'display "- b"' \
    "@@ dump $e" '_gedi browser selected .G1.c.d' 'display "- d"' "@@ dump $e" 'display "end"'
norm=$(row '- open' '- b' 1 | sed 's/.*color=\([^ ]*\) .*/\1/')
grey=$(row '- open' '- b' 2 | sed 's/.*color=\([^ ]*\) .*/\1/')
[ -n "$norm" ] && [ "$norm" != "$grey" ] || fail "a hidden row in another colour: $(between '- open' '- b' | grep '^@@ browser\[')"
[ "$(row '- open' '- b' 1)" = "depth=1,open,color=$norm G1" ] || fail "the root: $(row '- open' '- b' 1)"
[ "$(row '- open' '- b' 2)" = "depth=2,closed,color=$grey a" ] || fail "the hidden parent: $(row '- open' '- b' 2)"
[ "$(row '- open' '- b' 3)" = "depth=3,color=$grey b" ] || fail "dimmed below a hidden parent: $(row '- open' '- b' 3)"
[ "$(row '- open' '- b' 4)" = "depth=2,closed,color=$norm c" ] || fail "no lock on the unlocked parent: $(row '- open' '- b' 4)"
[ "$(row '- open' '- b' 5)" = "depth=3,icon,color=$norm d" ] || fail "the lock on the locked child: $(row '- open' '- b' 5)"
[ "$(row '- b' '- d' 2)" = "depth=2,open,color=$grey a" ] || fail "the branch opened: $(row '- b' '- d' 2)"
[ "$(row '- b' '- d' 3)" = "depth=3,selected,color=#cccccc b" ] || fail "a selected hidden row: $(row '- b' '- d' 3)"
[ "$(row '- d' '$' 2)" = "depth=2,closed,color=$grey a" ] || fail "the first branch folded: $(row '- d' '$' 2)"
[ "$(row '- d' '$' 4)" = "depth=2,open,color=$norm c" ] || fail "the second branch open: $(row '- d' '$' 4)"
row '- d' '$' 5 | grep -q '^depth=3,selected,icon,color=#[0-9a-f]* d$' || fail "the selected locked row: $(row '- d' '$' 5)"
row '- d' '$' 5 | grep -q 'color=#cccccc' && fail "a shown row selected in the selection's colour"
grep -q 'fix BrowserSelect' out.txt && fail "a programmatic selection sent"

# A right click on the browser's empty space: nothing selected, no menu; with a row selected, the
# menu of that row's object, which stays selected.
run "${start[@]}" '.G1.Declare a = .gedobj.new' 'global GEDB1 G1.a .G1.a 0 0' 'global GEDMENU 1' "${edit[@]}" \
    "@@ context $e browser 40 300 > Hide" 'display "- selected"' "@@ select $e browser 2" "@@ context $e browser 40 300 > Hide" \
    "@@ dump $e" 'display "end"'
[ "$(sed -n '/^- selected$/q;p' out.txt | grep -c '^@@ error no context menu here')" = 1 ] || fail "no menu with nothing selected"
[ "$(sed -n '/^- selected$/q;p' out.txt | grep -c 'fix RightClick')" = 0 ] || fail "no RightClick with nothing selected"
[ "$(between '- selected' '$' | grep -c 'fix RightClick .G1.a$')" = 1 ] || fail "the selected row's menu: $(grep 'fix' out.txt)"
[ "$(between '- selected' '$' | grep -c 'fix Hide')" = 1 ] || fail "its entry chosen"
row '- selected' '$' 2 | grep -q '^depth=2,selected,' || fail "the row stays selected: $(row '- selected' '$' 2)"

# A busy graph's browser takes no clicks; an idle one does. While the engine is busy a right click
# and the Object menu's opening alert instead of running the graph's programs.
run "${start[@]}" "${edit[@]}" '_gedi cursor busy' "@@ mouse $e browser press 40 8" "@@ mouse $e browser release 40 8" \
    "@@ context $e browser 1 > x" "@@ dump $e" '_gedi cursor standard' 'display "- idle"' "@@ mouse $e browser press 40 8" \
    "@@ mouse $e browser release 40 8" "@@ dump $e" 'display "end"'
[ "$(sed -n '/^- idle$/q;p' out.txt | grep -c 'fix BrowserSelect')" = 0 ] || fail "a click while busy"
row '' '- idle' 1 | grep -q selected && fail "a row selected while busy"
[ "$(sed -n '/^- idle$/q;p' out.txt | grep -c '^@@ error no context menu here')" = 1 ] || fail "no menu while busy"
[ "$(between '- idle' '$' | grep -c 'fix BrowserSelect')" = 1 ] || fail "a click when idle: $(grep fix out.txt)"
row '- idle' '$' 1 | grep -q '^depth=1,selected,' || fail "the row clicked when idle: $(row '- idle' '$' 1)"
run "${start[@]}" '.G1.Declare a = .gedobj.new' 'global GEDB1 G1.a .G1.a 0 0' "${edit[@]}" "@@ select $e browser 2" \
    'window stopbox note "wait"' "@@ context $e browser 2 > Hide" '@@ click modal OK' '@@ dump menu Object' '@@ click modal OK' \
    '@@ click modal OK' 'display "end"'
busy='@@ shown alert "Nexum is busy and cannot perform the action you requested.\rWait until Nexum has completed the current command\rand make sure all \"more\" conditions have been cleared." "" buttons="OK"'
[ "$(grep -cxF -- "$busy" out.txt)" = 2 ] ||
    fail "the busy alert twice: $(grep '^@@ shown' out.txt)"
grep -q 'fix \(RightClick\|SetRightMenu\)' out.txt && fail "the graph's programs ran while busy"
# A right click in the graph asks the graph object for the menu of its selection at once and
# pops it up under the editor's own head; a busy engine alerts and shows no menu.
run "${start[@]}" "${edit[@]}" "@@ mouse $e overlay press 100 100 right" 'display "- chosen"' \
    "@@ context $e overlay 100 100 > Hide" 'display "- busy"' 'window stopbox note "wait"' \
    "@@ mouse $e overlay press 100 100 right" '@@ click modal OK' '@@ click modal OK' 'display "end"'
[ "$(between '' '- chosen' | grep -c 'fix SetRightMenu')" = 1 ] || fail "the right click fills the menu: $(grep fix out.txt)"
between '' '- chosen' | grep -qxF '@@ popup Stop Graph Editor|Hide|Delete' || fail "the menu popped up: $(grep '^@@ popup' out.txt)"
[ "$(between '- chosen' '$' | grep -c 'fix Hide')" = 1 ] || fail "its entry chosen"
grep -q 'fix RightClick' out.txt && fail "a click in the graph is no browser right click"
between '- busy' '$' | grep -qxF -- "$busy" || fail "the busy alert at a right click: $(grep '^@@ shown' out.txt)"
between '- busy' '$' | grep -q 'fix SetRightMenu\|^@@ popup' && fail "a menu while busy"

# Outside the editor a right click on the view pops up its menu, ending with Start Graph Editor;
# one on the toolbar the toolbar's sizes.
run "${start[@]}" "@@ mouse $g view press 50 50 right" "@@ mouse $g 1 press 600 5 right" \
    "@@ context $g view > Start Graph Editor" "@@ dump $e" 'display "end"'
has '@@ popup Save As...|Copy|Start Graph Editor' "the view's menu"
has '@@ popup Small Toolbar|Large Toolbar' "the toolbar's menu"
hasf 'fix OpenEditor' "Start Graph Editor from the view's menu"
grep -q '^@@ window "Graph Editor (G1)"' out.txt || fail "the editor started from the view's menu"

# A numeric toolbar field beeps at a letter and takes a negative decimal, which Return sends.
run "${start[@]}" "${edit[@]}" '_gedi toolbar bar G1' "@@ focus $e 1015" '@@ type a' 'display "- number"' \
    "@@ focus $e 1015" '@@ type -1.5' "@@ dump $e" '@@ key Return' 'display "end"'
[ "$(between '' '- number' | grep -c '^@@ beep$')" = 1 ] || fail "a letter beeps once"
[ "$(between '- number' '$' | grep -c '^@@ beep$')" = 0 ] || fail "no beep at -1.5"
grep -q '^@@ 1015: focus "-1.5"' out.txt || fail "the field takes -1.5: $(grep '^@@ 1015' out.txt)"
grep -q 'fix _gm_dlg_edits.*bar_size -1.5' out.txt || fail "Return sends the number: $(grep 'fix _gm' out.txt)"
finish
