#!/usr/bin/env bash
# gedmenus.sh PROGRAM MENU START: the graph editor on the help's live graph (MENU the editor's
# menu, START the graph window's control that starts the editor). Add Text twice: the object
# browser lists every object, the newest selected. Graph > Titles... is greyed while the graph
# names no dialog or its dialog file is not along the ado path, its tip saying which; with the
# file there it opens the graph's dialog on its titles.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
menu=$2 start=$3
[[ $start == *" "* ]] && start="\"$start\""
mapfile -t example < <(/usr/bin/python3 "$here/helpexample.py" "$here/../../system/ado/base/g/graph_editor.nxhlp")
e='"title:Graph Editor (G1)"'
rows() { sed -n 's/^@@ browser\[[0-9]*\]: depth=\([0-9]\)\(,open\)\?\(,selected\)\?,color=[^ ]* \([A-Za-z0-9]*\).*/\1\3 \4/p' out.txt | tr '\n' '|'; }
run "${example[@]}" "@@ click \"title:Graph (G1)\" $start" '_gedi mode 4' '.G1.LeftClick 300 100 600 400' \
    '.G1.LeftClick 400 200 600 400' "@@ dump $e" 'display "end"'
[ "$(rows)" = "1 G1|2 title|2 text1|2,selected text2|" ] || fail "the browser after Add Text twice: '$(rows)'"

printf '%s\n' 'VERSION 10.0' 'POSITION . . 300 100' 'OK ok1' 'CANCEL can1' 'DIALOG main, title("Live graph")' 'BEGIN' \
    '  TEXT tx 10 10 280 ., label("Titles")' 'END' > gr_ed_live.hold
run "${example[@]}" "@@ click \"title:Graph (G1)\" $start" "@@ dump menu $menu" '.G1.Declare string _dialog = "live"' \
    "@@ dump menu $menu" 'copy gr_ed_live.hold gr_ed_live.dlg' "@@ dump menu $menu" "@@ menu $menu>Titles..." \
    '@@ dump "title:Live graph"' 'display "end"'
mapfile -t tips < <(sed -n 's/^@@ item "Titles\.\.\." \?\(.*\)$/\1/p' out.txt)
[ "${tips[0]-}" = 'disabled tip="G1._dialog names no dialog"' ] || fail "Titles without a dialog: '${tips[0]-}'"
[ "${tips[1]-}" = 'disabled tip="gr_ed_live.dlg is not found along the ado path"' ] || fail "Titles without its file: '${tips[1]-}'"
[ "${tips[2]-x}" = "" ] || fail "Titles with its file: '${tips[2]-}'"
grep -q '^@@ window "Live graph" visible=1' out.txt || fail "Titles... opened no dialog: $(grep '^@@ \(window\|error\|disabled\)' out.txt)"
finish
