#!/usr/bin/env bash
# The graph window's editor controls in nexum64 on the live fixture graph (grapheditor/*.class,
# whose programs log each call): starting and stopping the editor, Undo and Redo, the right-click
# and Object menus, the contextual toolbar, the object browser, recordings and the save prompt.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
cp "$here"/grapheditor/*.class "$here"/grapheditor/*.ado "$work"/
g='"title:Graph (G1)"'
e='"title:Graph Editor (G1)"'
start=('.G1 = .gedfix.new' '.G1.dirty = 0' '._Gr_Global = .gedglobal.new' 'gdi init 6 4 0 0 0, live' 'gdi end')
edit="@@ click $g \"Edit Graph\""
frame() { sed -n "s/^@@ window \"$1\" .* frame=[0-9-]*,[0-9-]*,\([0-9]*\),\([0-9]*\)$/\1 \2/p" out.txt | sed -n "${2}p"; }
# Output lines of the fixture, which may follow the prompt.
count() { sed 's/^\. //' out.txt | grep -cxF -- "$1"; }
hasf() { [ "$(count "$1")" -gt 0 ] || fail "$2: no line '$1'"; }
# hasw TEXT WHAT: the text within the output with the Results window's wrapped lines joined.
hasw() { sed ':a;N;$!ba;s/\n> //g' out.txt | grep -qF -- "$1" || fail "$2: no '$1'"; }

# An as-is graph is not live: the alert, and the window stays as it was.
run 'gdi init 4 3 0 0 0' 'gdi line 0 0 10 20' 'gdi end' '_asis save new, replace' 'window manage close graph' \
    '_asis use new' '@@ click "title:Graph" "Edit Graph"' '@@ dump "title:Graph"' '@@ focus "title:Graph"' '@@ validate openGraph:' 'display "end"'
has '@@ shown alert "This is not a \"live\" graph and therefore cannot be edited." "Only a graph drawn live for a graph object of the class system (gdi init with the live option) can be edited; graph7 graphs and graphs read from files cannot. See help graph_editor." buttons="OK"' "the live alert"
grep -q '^@@ overlay:' out.txt && fail "an overlay on an as-is graph"
has '@@ validate openGraph: enabled=1 ""' "not modal after the alert"

# The help page's example draws a live graph that opens in the editor.
mapfile -t example < <(/usr/bin/python3 "$here/helpexample.py" "$here/../../system/ado/base/g/graph_editor.nxhlp")
run "${example[@]}" '@@ click "title:Graph (G1)" "Edit Graph"' "@@ dump $e"
grep -q '^@@ window "Graph Editor (G1)" visible=1' out.txt || fail "the help example in the editor: $(grep '^@@ window' out.txt)"
grep -q '^@@ browser tree: G1{title}$' out.txt || fail "the example's browser: $(grep '^@@ browser' out.txt | head -3)"
lacks '@@ shown alert "This is not a \"live\" graph and therefore cannot be edited." "Only a graph drawn live for a graph object of the class system (gdi init with the live option) can be edited; graph7 graphs and graphs read from files cannot. See help graph_editor." buttons="OK"' "the example is live"
grep -q '^r([0-9]*);$' out.txt && fail "the help example fails: $(grep -B3 '^r(' out.txt | head -8)"

# Starting: the title, 800 by 600 kept to the aspect, modal (Open and the main toolbar's buttons
# off), OpenEditor run; Undo and Redo titles; stopping keeps the size for the next start.
run "${start[@]}" "@@ dump $g" "$edit" "@@ dump $e" '@@ validate openGraph:' '@@ dump toolbar' \
    '_gedi undo 1 Delete' '@@ dump menu Edit' "@@ click $e Undo" '_gedi redo 1 "Move"' '_gedi undo 0 ""' '@@ dump menu Edit' \
    "@@ resize $e 700 500" "@@ dump $e" "@@ click $e \"Edit Graph\"" "@@ dump $g" '@@ validate openGraph:' \
    "$edit" "@@ dump $e" 'display "end"'
hasf 'fix OpenEditor' "the editor opened on the object"
read -r w0 h0 < <(frame 'Graph (G1)' 1)
read -r w1 h1 < <(frame 'Graph Editor (G1)' 1)
[ "$h1" = 600 ] && [ "$w1" -gt 600 ] || fail "the editor's size: $w1 x $h1"
read -r vl vt vr vb < <(sed -n 's/^@@ view: "" bounds=\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)$/\1 \2 \3 \4/p' out.txt | sed -n 2p)
awk -v w=$((vr - vl)) -v h=$((vb - vt)) 'BEGIN { exit !(w / h > 1.49 && w / h < 1.51) }' || fail "the graph's aspect: $vl $vt $vr $vb"
has '@@ validate openGraph: enabled=0 ""' "Open while the editor runs"
has '@@ 1: disabled "" bounds=8,4,51,41' "the main toolbar follows the modal state"
has '@@ item "Undo Delete"' "Undo with a text"
has '@@ item "Undo" disabled' "Undo without one"
has '@@ item "Redo Move"' "Redo with a text"
grep -q '^\(\. \)\?fix gr_undo' out.txt || fail "the Undo button runs gr_undo"
read -r w2 h2 < <(frame 'Graph Editor (G1)' 2)
read -r w3 h3 < <(frame 'Graph (G1)' 2)
read -r w4 h4 < <(frame 'Graph Editor (G1)' 3)
[ "$w3 $h3" = "$w0 $h0" ] || fail "the size before the editor comes back: $w3 $h3 (was $w0 $h0)"
[ "$w4 $h4" = "$w2 $h2" ] && [ "$w2 $h2" != "$w1 $h1" ] || fail "the editor's size kept: $w4 $h4, was $w2 $h2"
[ "$(grep -c '^@@ validate openGraph: enabled=1' out.txt)" = 1 ] || fail "not modal after stopping"
# With a debug level the editor starts without the modal state.
run "${start[@]}" '_gedi debug 1' "$edit" '@@ dump toolbar' "@@ dump $e" 'display "end"'
has '@@ 1: "" bounds=8,4,51,41' "no modal state at a debug level"
hasf 'fix OpenEditor' "OpenEditor at a debug level"
grep -q '^@@ overlay:' out.txt || fail "the editor at a debug level"

# The right-click menu the object fills: Stop Graph Editor, a separator, its entries; only a CMD
# entry acts. The Object menu gets the same entries by position.
run "${start[@]}" "$edit" 'global GEDMENU 1' "@@ context $e overlay 100 100 > Hide" \
    "@@ context $e overlay 100 100 > Delete" 'display "- object"' '@@ dump menu Object' '@@ menu Object>Hide/Show' \
    '@@ menu Object>Properties' "@@ context $e overlay 100 100 > Stop Graph Editor" "@@ dump $g" 'display "end"'
has '@@ shown menu "Contextual Menu" "" buttons="Stop Graph Editor|-|Hide|Delete"' "the right-click menu"
[ "$(count 'fix Hide')" = 2 ] || fail "Hide from both menus: $(count 'fix Hide')"
[ "$(count 'fix Delete')" = 0 ] || fail "an entry that is not CMD"
hasf 'fix SetRightMenu' "the Object menu asks the object"
has '@@ item "Delete"' "the Object menu's second entry"
has '@@ item "Properties" disabled' "an Object menu item without an entry"
has '@@ disabled graphObjectAction:' "choosing an Object menu item without an entry"
grep -q '^@@ window "Graph (G1)"' out.txt || fail "Stop Graph Editor from the right-click menu"

# The contextual toolbar over fixture style lists: differing marker colours, a choice with the
# observation's suffix; the scale's range alert; Escape restores, Return sends.
styles=('.__STYLES_LABEL = .gedobj.new' '.__STYLES_LABEL.Declare array color = {"Red", "Blue", "Green"}'
        '.__STYLES = .gedobj.new' '.__STYLES.Declare array color = {"red", "blue", "green"}'
        '.G1.Declare plot1 = .gedobj.new' '.G1.plot1.Declare array obs_styles' '.G1.plot1.obs_styles[3] = .gedobj.new'
        '.G1.plot1.obs_styles[3].Declare marker = .gedobj.new'
        '.G1.plot1.obs_styles[3].marker.Declare fillcolor = .gedobj.new'
        '.G1.plot1.obs_styles[3].marker.fillcolor.Declare styledex = 1'
        '.G1.plot1.obs_styles[3].marker.Declare linestyle = .gedobj.new'
        '.G1.plot1.obs_styles[3].marker.linestyle.Declare color = .gedobj.new'
        '.G1.plot1.obs_styles[3].marker.linestyle.color.Declare styledex = 2' '.G1.Declare gmetric_mult = 50')
run "${start[@]}" "${styles[@]}" "$edit" '_gedi debug 3' '_gedi toolbar scatter .G1.plot1 3' "@@ dump $e" \
    "@@ set $e 1001 Red" "@@ dump $e" 'display "- graph"' '_gedi toolbar graph G1' "@@ set $e 1019 150" "@@ focus $e 1019" \
    '@@ key Return' '@@ click modal OK' "@@ dump $e" "@@ set $e 1019 77" "@@ focus $e 1019" '@@ key Escape' "@@ dump $e" \
    "@@ set $e 1019 70" "@@ focus $e 1019" '@@ key Return' 'display "end"'
grep -q '^@@ tbtScatter: ""' out.txt || fail "the scatter layout"
grep -q '^@@ 1001: "<multiple colors>"' out.txt || fail "differing colours"
want='_gm_dlg_edits, object(.G1.plot1)  style(marker(fillcolor(red))) style(marker(linestyle(color(red)))) jindex(3)'
hasw "$want" "the colour's line"
grep -q '^@@ 1001: "Red"' out.txt || fail "the extra item goes"
has '@@ shown alert "\"Scale:\" out of range." "Value must be greater than 0 and less than 100." buttons="OK"' "the range alert"
[ "$(grep -c '^@@ 1019: [a-z]* *"50"' out.txt)" = 2 ] || fail "the scale restored: $(grep '^@@ 1019' out.txt)"
grep -q 'gmetric_mult 150\|gmetric_mult 77' out.txt && fail "a refused or escaped scale was sent"
hasw 'fix _gm_dlg_edits , object(G1) set(gmetric_mult 70)' "Return sends the scale"

# The browser: the object's entries, inherited lock and hide, a right click on the root, the
# name-of query, a double click, the user's choice of a row.
tree=('.G1.Declare a = .gedobj.new' '.G1.a.Declare b = .gedobj.new' '.G1.Declare c = .gedobj.new' '.G1.c.Declare d = .gedobj.new'
      'global GEDB1 G1.a .G1.a 0 1' 'global GEDB2 G1.a.b .G1.a.b 0 0' 'global GEDB3 G1.c .G1.c 1 0'
      'global GEDB4 G1.c.d .G1.c.d 0 0')
run "${start[@]}" "${tree[@]}" "$edit" "@@ dump $e" \
    'display "[`_gedi(browser nameof .G1.a.b)'"'"'] [`_gedi(browser nameof .G1.zz)'"'"']"' \
    "@@ context $e browser 1 > x" "@@ dump $e" '_gedi browser selected .G1.c.d' "@@ dump $e" \
    '_gedi browser delete .G1.a.b' '_gedi browser modify .G1.c hide 0' "@@ dump $e" \
    "@@ dclick $e browser 1" "@@ click $e \"Show Graph Browser\"" "@@ dump $e" 'display "end"'
hasf 'fix BrowserOpen' "the browser asks the object"
has '@@ browser tree: G1{a:L{b:l} c:H{d:h}}' "the tree with inherited marks"
has '[G1.a.b] []' "the name-of query"
hasf 'fix BrowserSelect .G1' "a right click on the root selects it"
[ "$(count 'fix RightClick .G1')" = 0 ] || fail "no menu for the root"
has '@@ browser tree: G1{a:L{b:l} c:H{d:h*}}' "the object selects a row"
has '@@ browser tree: G1{a:L c{d:*}}' "deleting the last child makes a leaf"
hasf 'fix gr_ed_db .G1' "a double click opens the object's properties"
# The browser was open last (the default): the drawer opens with the editor, beside the graph.
grep -q '^@@ drawer: "' out.txt || fail "the drawer opened"
[ "$(grep -c '^@@ drawer: hidden' out.txt)" = 1 ] || fail "the drawer closed by its button"
run "${start[@]}" "$edit" "@@ dump $e" 'display "end"'
grep -q '^@@ drawer: hidden' out.txt || fail "the drawer stays closed as it was left"

# Recordings: nothing recorded ends without a sheet; a name saves into PERSONAL/grec; an existing
# file asks; the Play menu; a recording elsewhere; Record refused while the editor is busy.
grec=$XDG_DATA_HOME/nexum/ado/personal/grec
rec="@@ click $e Record"
mkdir -p "$work/elsewhere"
run "${start[@]}" "$edit" "$rec" 'display "on `_gedi(recording)'"'"'"' "$rec" 'display "off `_gedi(recording)'"'"'"' \
    '.G1.Declare array recorder = {"step"}' "$rec" "$rec" '@@ set modal editField x' '@@ click modal Save' \
    'display "saved `_gedi(recording)'"'"'"' "@@ focus $e" "$rec" "$rec" '@@ set modal editField x' '@@ click modal Save' \
    '@@ click modal Cancel' "@@ focus $e" "$rec" "$rec" "@@ set modal editField $work/elsewhere/y.grec" '@@ click modal Save' \
    "@@ focus $e" '@@ dump menu Graph>Recorder>Play' \
    '_gedi cursor busy' "$rec" 'display "busy `_gedi(recording)'"'"'"' '_gedi cursor standard' 'display "end"'
has 'on 1' "Record starts"
has 'off 0' "nothing recorded: no sheet"
hasf 'fix RecorderEnd ' "the recording ended without saving"
hasw "fix RecorderEnd \`\"$grec/x.grec\"'" "saved into the recordings folder"
has 'saved 0' "saving ends the recording"
has '@@ shown alert "A recording named \"x.grec\" already exists." "Do you want to replace it?" buttons="Replace|Cancel"' \
    "an existing recording"
[ -d "$grec" ] || fail "the recordings folder made"
has '@@ item "Last Recording ('"$work"'/elsewhere/y.grec)"' "a recording elsewhere by its full path"
has '@@ item "x"' "the folder's recordings in the Play menu"
has 'busy 0' "Record refused while busy"
[ "$(grep -c '^@@ shown sheet' out.txt)" = 3 ] || fail "three sheets: $(grep -c '^@@ shown sheet' out.txt)"
# Pause is refused while the editor is busy, as Record is, and pauses once it is not.
run "${start[@]}" "$edit" "$rec" '_gedi cursor busy' "@@ click $e Pause" 'display "busy `_gedi(recording)'"'"'"' \
    '_gedi cursor standard' "@@ click $e Pause" 'display "paused `_gedi(recording)'"'"'"' "@@ dump $e" 'display "end"'
has 'busy 1' "Pause refused while busy"
has 'paused 0' "Pause once the editor is free"
grep -q '^@@ Pause: checked' out.txt || fail "the Pause item pressed: $(grep '^@@ Pause' out.txt)"

# Stopping while recording with steps asks about the recording; Don't Save ends it and stops.
run "${start[@]}" "$edit" '.G1.Declare array recorder = {"step"}' "$rec" "@@ click $e \"Edit Graph\"" \
    "@@ click modal \"Don't Save\"" "@@ dump $g" 'display "end"'
has '@@ shown alert "The recording has not been saved." "Your changes will be lost if you don’t save them." buttons="Save|Cancel|Don'"'"'t Save"' \
    "the recording's question"
hasf 'fix RecorderEnd ' "Don't Save ends the recording"
grep -q '^@@ window "Graph (G1)" visible=1' out.txt || fail "the editor stops after Don't Save"

# Stopping an edited graph asks; Cancel keeps the editor and the window, Don't Save stops it.
run "${start[@]}" "$edit" '.G1.dirty = 1' "@@ click $e \"Edit Graph\"" '@@ click modal Cancel' "@@ dump $e" \
    "@@ click $e \"Edit Graph\"" "@@ click modal \"Don't Save\"" "@@ dump $g" 'display "end"'
has '@@ shown alert "The graph \"G1\" has been changed but not saved." "Your changes will be lost if you don’t save them." buttons="Save|Cancel|Don'"'"'t Save"' \
    "the save prompt"
grep -q '^@@ window "Graph Editor (G1)" visible=1' out.txt || fail "Cancel keeps the editor"
grep -q '^@@ window "Graph (G1)" visible=1' out.txt || fail "Don't Save stops it"
# Closing asks the same: Cancel keeps the window; Don't Save, or a save, closes it.
for answer in "\"Don't Save\"" "Save"; do
    run "${start[@]}" "$edit" '.G1.dirty = 1' "@@ close $e" '@@ click modal Cancel' "@@ dump $e" "@@ close $e" \
        "@@ click modal $answer" "@@ choose $work/saved.gph" "@@ dump $e" "@@ dump $g" 'display "end"'
    [ "$(grep -c '^@@ shown alert "The graph \\"G1\\" has been changed' out.txt)" = 2 ] || fail "closing asks ($answer)"
    [ "$(grep -c '^@@ window ' out.txt)" = 1 ] || fail "the window after $answer: $(grep '^@@ window' out.txt)"
done
hasw '_asis save "'"$work"'/saved.gph"' "Save saves the graph"
[ "$(tail -c 1 saved.gph | od -An -tu1 | tr -d ' ')" = 15 ] || fail "Save writes the graph's list"
finish
