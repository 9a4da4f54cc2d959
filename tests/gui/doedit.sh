#!/usr/bin/env bash
# The Do-file Editor of nexum64: opening, saving, running, Go to Line, the editing commands,
# Preview, sizing, encodings, a failed execution file, recent documents and preferences.
source "$(dirname "$0")/lib.sh"
export NEXUM_SCREEN=1280x1024
prefs="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
# between A B: the output lines after the line ". A" up to the line ". B".
between() { sed -n "/^\. $1\$/,/^\. $2\$/p" out.txt | sed '1d;$d'; }
# Echoed commands longer than a line continue on lines starting "> ": joined again.
join_lines() { sed -i ':a;N;$!ba;s/\n> //g' out.txt; }
printf 'display 3\ndisplay 4\ndisplay 5\ndisplay 6\ndisplay 7\n' > five.do
# go NAME N: the Go to Line sheet of document NAME answered with N, as script lines. A window
# asked to become key more than once gets the later requests after the first: a run waits for
# them to drain before it opens a second document.
go() { printf '%s\n' '@@ action goToLineButtonAction:' "@@ set goto 1 $2" '@@ click goto Go' "@@ focus doedit:$1 text"; }

# Opening: a missing file is an empty document that Save writes there, with a final line feed
# that Undo takes back; a URL opens nothing; a file that cannot be read says so.
mkdir dir.do
printf 'x\n' > x.ado
run 'doedit myprog' '@@ focus doedit text' '@@ type display 1' '@@ action saveDocument:' '@@ action undo:' \
    '@@ dump doedit' 'doedit using x.ado' 'doedit http://www.example.com/a.do' '@@ dump doedit' \
    'doedit dir' '@@ click modal OK' '@@ close doedit:x.ado' '@@ focus command text' '@@ action openDocument:' \
    "@@ choose $work/x.ado" 'display "opened"' '@@ dump doedit:x.ado'
printf 'display 1\n' | cmp -s - myprog.do || fail "Save wrote '$(od -c myprog.do)'"
grep -qF '@@ text: focus "display 1" bounds=' out.txt || fail "Undo of the added line feed"
grep -q '^@@ window "x.ado" visible=1 ' out.txt || fail "doedit using"
[ "$(grep -c '^@@ window "x.ado"' out.txt)" -eq 2 ] || fail "the URL opened a window"
has 'r(632);' "doedit with a URL"
has '@@ shown alert "The document \"dir.do\" could not be opened." "Error code = 256." buttons="OK"' "unreadable file"
grep -q '^@@ text: [a-z,]* *"x\\n" bounds=' out.txt || fail "File>Open of an ado-file"
# In a batch run nothing opens.
printf 'doedit five\n' > b.do
"$nx64" -b b.do > /dev/null 2>&1
grep -q 'request ignored because of batch mode' b.log || fail "doedit in batch mode: $(cat b.log)"

# Do: the saved file itself, then after a keystroke the execution file, whose echo names the
# document and which Review does not keep; a selection runs its whole lines; Do to Bottom from the
# caret's line; Run is quiet.
run 'doedit five' '@@ focus doedit text' '@@ click doedit Do' '@@ key End' '@@ type  ' '@@ key Delete' \
    '@@ action doOrRun: 0' 'display "sel"' '@@ focus doedit text' '@@ press doedit text 1 4' \
    '@@ drag doedit text 3 4' '@@ release doedit text 3 4' '@@ validate doOrRun: 0' '@@ action doOrRun: 0' 'display "bottom"' \
    '@@ focus doedit text' '@@ clicktext doedit text "display 6"' '@@ action doOrRun: 2' 'display "run"' \
    '@@ focus doedit text' '@@ action doOrRun: 1' 'display "end"' '@@ dump review'
join_lines
has ". do \"$work/five.do\"" "Do of a saved document"
has '@@ validate doOrRun: enabled=1 "Do Selection"' "Do's title with a selection"
has '. do five.do' "Do of an edited document"
[ "$(grep -cxF '. do (selection of five.do)' out.txt)" -eq 2 ] || fail "Do of a selection and to the bottom"
grep -q 'SD[0-9]' out.txt && fail "the execution file shown: $(grep 'SD[0-9]' out.txt)"
[ "$(grep -c '^@@ table\[[0-9]*\]: ' out.txt)" -eq 6 ] || fail "Review keeps the runs of copies: $(grep '^@@ table\[' out.txt)"
[ "$(between 'display "sel"' 'display "bottom"' | grep -E '^[0-9]+$' | tr '\n' ' ')" = "4 5 6 " ] ||
    fail "selection ran: $(between 'display "sel"' 'display "bottom"' | tr '\n' '|')"
[ "$(between 'display "bottom"' 'display "run"' | grep -E '^[0-9]+$' | tr '\n' ' ')" = "6 7 " ] || fail "Do to Bottom"
has '. run five.do' "Run"
[ -z "$(between 'display "run"' 'display "end"' | grep -E '^[0-9]+$')" ] || fail "Run echoed its output"

# A run that fails says the document's line it stopped at, after its return code, and puts the
# caret at that line's start: the saved file, a selection (its lines counted from the
# document's), a nested do-file's failure (the inner file's line, then the line of each do that
# ran it, the inner file opened at its line), and a run that ends well says nothing.
printf 'display 1\ndisplay 2\nfoo bar\ndisplay 3\n' > bad.do
printf 'display 1\n\ndo bad\n' > middle.do
printf 'display 0\ndo middle\n' > outer.do
run 'doedit bad' '@@ click doedit Do' 'display "a"' '@@ dump doedit' \
    '@@ focus doedit text' '@@ press doedit text 1 0' '@@ drag doedit text 3 2' '@@ release doedit text 3 2' \
    '@@ action doOrRun: 1' 'display "b"' '@@ dump doedit' '@@ close doedit' \
    'doedit outer' '@@ click doedit Do' 'display "c"' '@@ dump doedit:bad.do' 'doedit five' '@@ click doedit Do' 'display "d"'
[ "$(grep -c '^error in line ' out.txt)" -eq 3 ] || fail "the failed runs' lines: $(grep '^error in line ' out.txt)"
[ "$(grep -m1 -B3 -xF '. display "a"' out.txt | tr '\n' '|')" = 'r(199);|error in line 3 of bad.do||. display "a"|' ] ||
    fail "the line of a failed run: $(grep -m1 -B3 -xF '. display "a"' out.txt | tr '\n' '|')"
[ "$(between 'run (selection of bad.do)' 'display "b"' | grep '^error in')" = "error in line 3 of bad.do" ] ||
    fail "the line of a failed selection: $(between 'run (selection of bad.do)' 'display "b"' | tr '\n' '|')"
[ "$(grep -c '^@@ text: selection=20,20$' out.txt)" -eq 3 ] || fail "the caret at the failed line: $(grep '^@@ text: selection' out.txt)"
nested=$(grep -A1 '^error in line 3 of bad.do,' out.txt | tr '\n' ' ' | tr -s ' ')
[ "$nested" = 'error in line 3 of bad.do, run from line 3 of middle.do, run from line 2 of outer.do ' ] ||
    fail "the lines of a nested failure: '$nested'"
[ -z "$(between 'display "c"' 'display "d"' | grep '^error in')" ] || fail "a run that ended well named a line"

# Preferences at exit, then autosave: Run saves an edited document first and runs the file;
# an untitled document's Save As cancelled runs nothing.
run 'exit'
for line in 'DoEditDocument teTabsize 4' 'DoEditDocument teAutoIndent 1' 'DoEditDocument teAutosave 0' \
    'DoEditDocument fontsize 12'; do
    grep -qxF "$line" "$prefs" || fail "preferences lack '$line'"
done
sed -i 's/^DoEditDocument teAutosave .*/DoEditDocument teAutosave 1/' "$prefs"
run 'doedit five' '@@ focus doedit text' '@@ key End' '@@ type  ' '@@ action doOrRun: 1' 'display "saved"' \
 'doedit' '@@ focus doedit text' '@@ type display 1' '@@ action doOrRun: 1' '@@ choose cancel' 'display "end"'
join_lines
has ". run \"$work/five.do\"" "autosave then Run"
[ "$(head -1 five.do)" = "display 3 " ] || fail "autosave did not save"
[ "$(grep -c '^\. run ' out.txt)" -eq 1 ] || fail "a cancelled Save As ran"
printf 'display 3\ndisplay 4\ndisplay 5\ndisplay 6\ndisplay 7\n' > five.do
sed -i 's/^DoEditDocument teAutosave .*/DoEditDocument teAutosave 0/' "$prefs"

# A saved font name that is not installed gives the default fixed font.
sed -i -e 's/^DoEditDocument cfontname .*/DoEditDocument cfontname NoSuchFontAtAll/' \
    -e 's/^DoEditDocument fontsize .*/DoEditDocument fontsize 17/' "$prefs"
run 'exit'
grep -qxF 'DoEditDocument fontsize 12' "$prefs" && ! grep -q 'NoSuchFontAtAll' "$prefs" || fail "missing font kept"

# Go to Line: 0 and 1 the start; past the last line its start, or the end after a final line feed.
printf 'a\nbb\nccc' > g1.do
printf 'a\nbb\nccc\n' > g2.do
mapfile -t g1_0 < <(go g1.do 0)
mapfile -t g1_99 < <(go g1.do 99)
mapfile -t g2_99 < <(go g2.do 99)
run 'doedit g1' '@@ focus doedit text' '@@ key End' "${g1_0[@]}" '@@ dump doedit:g1.do' "${g1_99[@]}" '@@ dump doedit:g1.do' \
 'doedit g2' '@@ focus doedit:g2.do text' "${g2_99[@]}" '@@ dump doedit:g2.do'
mapfile -t sel < <(sed -n 's/^@@ text: selection=//p' out.txt)
[ "${sel[*]}" = "0,0 5,5 9,9" ] || fail "Go to Line: ${sel[*]}"
grep -q '^@@ placard: "Line:      3" bounds=' out.txt || fail "placard"

# Editing commands, with tab widths 4, 0 and 81 (both taken as 4).
printf 'a\nb\nc\n' > sh.do
printf '      six\n\ttab\nnone\n' > sl.do
mapfile -t sl_2 < <(go sl.do 2)
mapfile -t sl_3 < <(go sl.do 3)
for tab in 4 0 81; do
    sed -i "s/^DoEditDocument teTabsize .*/DoEditDocument teTabsize $tab/" "$prefs"
    run 'doedit sh' '@@ focus doedit text' '@@ press doedit text 0 0' '@@ drag doedit text 2 1' \
        '@@ release doedit text 2 1' '@@ action shiftRightAction:' '@@ dump doedit' '@@ action undo:' '@@ dump doedit' \
 'doedit sl' '@@ focus doedit:sl.do text' '@@ action shiftLeftAction:' "${sl_2[@]}" \
        '@@ action shiftLeftAction:' "${sl_3[@]}" '@@ action shiftLeftAction:' '@@ dump doedit:sl.do'
    grep -qF '@@ text: focus "\ta\n\tb\n\tc\n" bounds=' out.txt || fail "Shift Right (tab $tab)"
    grep -qF '@@ text: focus "a\nb\nc\n" bounds=' out.txt || fail "Undo of Shift Right (tab $tab)"
    grep -qF '@@ text: focus "    six\ntab\nnone\n" bounds=' out.txt || fail "Shift Left (tab $tab)"
    [ "$(grep -c '^@@ beep$' out.txt)" -eq 1 ] || fail "Shift Left beeps once (tab $tab)"
done

printf '\t  x\n' > ai.do
for indent in 1 0; do
    sed -i "s/^DoEditDocument teAutoIndent .*/DoEditDocument teAutoIndent $indent/" "$prefs"
    run 'doedit ai' '@@ focus doedit text' '@@ key End' '@@ key Return' '@@ type y' '@@ dump doedit'
    want='\t  x\n\t  y\n'
    [ "$indent" = 0 ] && want='\t  x\ny\n'
    grep -qF "@@ text: focus \"$want\" bounds=" out.txt || fail "automatic indentation $indent: $(field text)"
done
sed -i -e 's/^DoEditDocument teAutoIndent .*/DoEditDocument teAutoIndent 1/' -e 's/^DoEditDocument teTabsize .*/DoEditDocument teTabsize 4/' "$prefs"

printf 'f(a[1], b)\n{\n  word\n}\n' > br.do
run 'doedit br' '@@ focus doedit text' '@@ key Right Right Right Right' '@@ action balanceAction:' '@@ dump doedit' \
    '@@ action balanceAction:' '@@ dump doedit' '@@ key End' '@@ action matchBraceAction:' '@@ dump doedit' \
    '@@ dclick doedit text 1 0' '@@ dump doedit' '@@ dclick doedit text 2 3' '@@ dump doedit'
mapfile -t sel < <(sed -n 's/^@@ text: selection=//p' out.txt)
[ "${sel[*]}" = "3,6 1,10 1,2 11,21 15,19" ] || fail "Balance, Match Brace, double clicks: ${sel[*]}"

# Preview: an untitled document and a changed one are refused with a sheet on the document's
# window, and a path too long for the Viewer's topic; a saved one shows in a Viewer.
deep=$work/$(printf 'd%.0s' {1..120})/$(printf 'e%.0s' {1..120})
mkdir -p "$deep" && cp five.do "$deep/long.do"
run 'doedit' '@@ focus doedit text' '@@ type display 1' '@@ action preview:' '@@ click modal OK' \
    "doedit \"$deep/long.do\"" '@@ focus doedit text' '@@ action preview:' '@@ click modal OK' \
    'doedit five' '@@ focus doedit text' '@@ action preview:' '@@ dump viewer' \
    '@@ focus doedit text' '@@ type x' '@@ action preview:' '@@ click modal OK' 'display "end"'
has '@@ shown sheet "Unable to preview document" "The document'"'"'s path is too long to show in the Viewer." buttons="OK"' "Preview of a long path"
[ "$(grep -c '^@@ shown sheet "Unable to preview document" "The document must be saved before previewing it in the Viewer is possible." buttons="OK"$' out.txt)" -eq 2 ] ||
    fail "Preview untitled and changed: $(grep '^@@ shown' out.txt)"
grep -q '^@@ shown alert "Unable to preview' out.txt && fail "Preview's refusal as an application alert"
has 'end' "the Preview script ran to its end"
grep -qF "@@ window \"Viewer (#1) [view \\\"$work/five.do\\\"]\"" out.txt || fail "Preview saved: $(grep '^@@ window' out.txt)"

# Sizing: the text area snaps to whole cells (a few pixels more snap back); the overlay shows it.
run 'doedit five' '@@ resize doedit 600 500' '@@ dump doedit' '@@ dump overlay'
frame=$(sed -n 's/^@@ window "five.do" .* frame=[0-9-]*,[0-9-]*,\([0-9]*\),\([0-9]*\)$/\1 \2/p' out.txt | tail -1)
read -r w h <<< "$frame"
grep -qE '^@@ text: "[0-9]+ x [0-9]+" bounds=' out.txt || fail "overlay: $(grep '^@@ text' out.txt | tail -1)"
run 'doedit five' "@@ resize doedit $((w + 2)) $((h + 2))" '@@ dump doedit'
grep -q "^@@ window \"five.do\" .* frame=[0-9-]*,[0-9-]*,$w,$h\$" out.txt || fail "sizes do not snap: $frame then $(grep '^@@ window' out.txt)"
# Kept in points, the whole frame (the offscreen platform's borders of 2 pixels around the window)
# at 96 dpi: three quarters of its pixels.
pw=$(( ((w + 4) * 3 + 2) / 4 )) ph=$(( ((h + 4) * 3 + 2) / 4 ))
grep -q "^NSWindow%20Frame%20DoEditDocument=\"[0-9-]* [0-9-]* $pw $ph " "$(find "$XDG_CONFIG_HOME" -name user-defaults.ini)" ||
    fail "frame not kept in points in the user defaults: $pw $ph, $(grep DoEditDocument "$(find "$XDG_CONFIG_HOME" -name user-defaults.ini)")"
run 'doedit five' '@@ dump doedit'
grep -q "^@@ window \"five.do\" .* frame=[0-9-]*,[0-9-]*,$w,$h\$" out.txt || fail "the kept frame comes back in other pixels: $(grep '^@@ window' out.txt)"

# The menus' keys in an editor: Undo and Redo of the Edit menu, Edit > Find..., File > New Do-file,
# and File > Close, which asks about a changed document; no key has two owners.
run 'doedit' '@@ focus doedit text' '@@ type display 1' '@@ key Ctrl+Z' '@@ dump doedit' '@@ key Ctrl+Shift+Z' \
    '@@ dump doedit' '@@ key Ctrl+F' '@@ dump key' '@@ focus doedit text' '@@ key Ctrl+N' '@@ dump key' '@@ key Ctrl+W' \
    '@@ focus doedit text' '@@ key Ctrl+W' '@@ click modal "Don'"'"'t Save"' '@@ validate findAction: 1' 'display "end"'
[ "$(grep -c '^@@ text\[0\]: display 1$' out.txt)" -eq 1 ] && grep -q '^@@ text\[0\]: $' out.txt ||
    fail "Ctrl+Z and Ctrl+Shift+Z: $(grep '^@@ text\[0\]' out.txt)"
grep -q '^@@ window "Find" visible=1 key=1' out.txt || fail "Ctrl+F"
grep -q '^@@ window "Untitled 2" visible=1 key=1' out.txt || fail "Ctrl+N"
has '@@ shown alert "Do you want to save the changes you made in the document \"Untitled\"?" "Your changes will be lost if you don’t save them." buttons="Save|Cancel|Don'"'"'t Save"' "Ctrl+W on a changed document"
has '@@ validate findAction: enabled=0 "Find..."' "Find without a document"
has 'end' "the keys' script ran to its end"
grep -q 'Ambiguous' err.txt && fail "a key with two owners: $(grep Ambiguous err.txt)"
# The Results window is a main window: Close (Ctrl+W) in it leaves it open.
run '@@ focus results text' '@@ validate performClose:' '@@ key Ctrl+W' '@@ dump results'
has '@@ validate performClose: enabled=0 "Close"' "Close in the Results window"
grep -q '^@@ window "[^"]*" visible=1 key=1' out.txt || fail "Ctrl+W in the Results window: $(grep '^@@ window' out.txt)"

# New documents lie on the screen, each a title bar down and right of the one before, or at the
# screen's top-left when that place would leave it; no two at one place.
run 'doedit' 'doedit' 'doedit' '@@ dump doedit:Untitled' '@@ dump "doedit:Untitled 2"' '@@ dump "doedit:Untitled 3"'
frames=$(sed -n 's/^@@ window "Untitled[ 0-9]*" .* frame=\([0-9-]*\),\([0-9-]*\),\([0-9]*\),\([0-9]*\)$/\1 \2 \3 \4/p' out.txt)
[ "$(grep -c . <<< "$frames")" -eq 3 ] || fail "three documents: $frames"
while read -r x y w h; do
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] || fail "a document off the screen: $x $y $w $h"
done <<< "$frames"
[ "$(cut -d' ' -f1,2 <<< "$frames" | sort -u | grep -c .)" -eq 3 ] || fail "documents at one place: $frames"

# Encodings: bytes that are not UTF-8, UTF-8 and CR LF line ends all come back as they were.
printf 'display "\x8e"\r\n' > mr.do
printf 'display "\xc3\xa9"\n' > u8.do
cp mr.do mr.orig; cp u8.do u8.orig
run 'doedit mr' '@@ focus doedit text' '@@ key End' '@@ type  ' '@@ key Delete' '@@ action saveDocument:' \
 'doedit u8' '@@ focus doedit text' '@@ key End' '@@ type  ' '@@ key Delete' '@@ action saveDocument:' '@@ dump doedit'
cmp -s mr.do mr.orig || fail "Mac Roman file changed: $(od -c mr.do)"
cmp -s u8.do u8.orig || fail "UTF-8 file changed: $(od -c u8.do)"
grep -qF '@@ text: focus "display \"é\"\n"' out.txt || fail "UTF-8 shown: $(field text)"

# A failed write of the execution file is said and nothing runs.
run 'doedit five' '@@ focus doedit text' '@@ type x' '@@ fault write 1' '@@ action doOrRun: 0' '@@ click modal OK' 'display "after"'
grep -q '^@@ shown alert "Unable to write the file to execute\." "' out.txt || fail "failed write not alerted"
! grep -q '^\. do ' out.txt || fail "a command ran after a failed write"

# The Review window's Send to Do-file Editor; Delete Line from the context menu; closing with
# changes asks, and Cancel keeps the window.
run 'display 1' 'display 2' '@@ select review table 1,2' '@@ context review table 1 > Send to Do-file Editor' \
    '@@ focus doedit text' '@@ dump doedit' '@@ clicktext doedit text "display 1"' '@@ context doedit text 0 0 > Delete Line' '@@ dump doedit' \
    '@@ action insertDocument:' "@@ choose $work/x.ado" 'display "inserted"' '@@ focus doedit text' '@@ dump doedit' \
    '@@ close doedit' '@@ click modal Cancel' '@@ dump doedit' '@@ action quitNexum:' '@@ click modal Cancel' \
    'display "still here"'
grep -qF '@@ text: focus "display 1\ndisplay 2\n" bounds=' out.txt || fail "Send to Do-file Editor"
grep -qF '@@ text: focus "display 2\n" bounds=' out.txt || fail "Delete Line"
has '@@ shown alert "Do you want to save the changes you made in the document \"Untitled\"?" "Your changes will be lost if you don’t save them." buttons="Save|Cancel|Don'"'"'t Save"' "close question"
grep -qF '@@ text: focus "x\ndisplay 2\n" bounds=' out.txt || fail "Insert File"
[ "$(grep -c '^@@ window "Untitled" visible=1' out.txt)" -eq 4 ] || fail "Cancel closed the window"
[ "$(grep -c '^@@ shown alert "Do you want to save the changes you made in the document' out.txt)" -eq 2 ] &&
    has 'still here' "Cancel of the Quit's question" || fail "Quit with an edited document"

# Recent documents, the Window menu's list and the Print submenu.
run 'doedit five' '@@ focus doedit text' '@@ type  ' '@@ action saveDocument:' '@@ dump menu File>Open Recent Do-file' \
    '@@ dump menu Window>Do-file Editor' '@@ dump menu File>Print'
printf 'display 3\ndisplay 4\ndisplay 5\ndisplay 6\ndisplay 7\n' > five.do
mapfile -t items < <(grep '^@@ item ' out.txt)
[ "${items[0]-}" = "@@ item \"$work/five.do\"" ] || fail "Open Recent: ${items[*]}"
[ "$(grep -c '^@@ item "five.do"$' out.txt)" -eq 2 ] || fail "Window and Print menus: ${items[*]}"

# Find: next, previous, and a phrase found nowhere beeps; printing has the page header and footer.
run 'doedit five' '@@ focus doedit text' '@@ action findAction: 1' '@@ set find find display' '@@ click find next' \
    '@@ click find next' '@@ dump doedit:five.do' '@@ click find previous' '@@ dump doedit:five.do' \
    '@@ set find find nosuch' '@@ click find next' '@@ focus doedit:five.do text' '@@ action printDocument:' \
    "@@ print $work/p.pdf"
mapfile -t sel < <(sed -n 's/^@@ text: selection=//p' out.txt)
[ "${sel[*]}" = "10,17 0,7" ] || fail "Find: ${sel[*]}"
has '@@ beep' "Find of a phrase found nowhere"
pdftotext -layout p.pdf - 2>/dev/null | grep -q 've\.do' && pdftotext p.pdf - | grep -q 'display 7' &&
    pdftotext p.pdf - | grep -q 'Page 1' || fail "printed page: $(pdftotext p.pdf - 2>&1 | head -5)"
# On the printer defaults' page (US letter without a printer), every word, header and footer too,
# within its margins of an inch.
read -r size l t r b <<< "$(pdf_margins p.pdf)"
[ "$size" = 612x792 ] && [ "$l" -ge 72 ] && [ "$t" -ge 72 ] && [ "$r" -ge 72 ] && [ "$b" -ge 72 ] ||
    fail "the do-file's page and margins: $size $l $t $r $b"

# Picture: the text's pixels and the placard's; the placard's number shows (its right half
# changes from line 1 to line 4).
run 'doedit five' '@@ dump doedit' '@@ shot doedit d.ppm' '@@ focus doedit text' '@@ key Down Down Down' '@@ shot doedit d4.ppm'
placard=$(sed -n 's/^@@ placard: "Line:      1" bounds=\([0-9,]*\)$/\1/p' out.txt)
text=$(sed -n 's/^@@ text: focus ".*" bounds=\([0-9,]*\)$/\1/p' out.txt)
python3 - d.ppm "$text" "$placard" d4.ppm <<'PY' || fail "picture of the editor"
import sys
def image(name):
    parts = open(name, "rb").read().split(b"\n", 3)
    w, h = map(int, parts[1].split())
    return w, h, parts[3]
w, h, px = image(sys.argv[1])
def dark(box):
    x0, y0, x1, y1 = map(int, box.split(","))
    return sum(1 for y in range(y0, min(y1, h)) for x in range(x0, min(x1, w)) if px[(y * w + x) * 3] < 100)
tx0, ty0, tx1, ty1 = map(int, sys.argv[2].split(","))
assert dark(f"{tx0},{ty0},{tx1 - 20},{ty0 + 60}") > 50, "no text pixels"
assert dark(sys.argv[3]) > 10, "no placard pixels"
px4 = image(sys.argv[4])[2]
px0, py0, px1, py1 = map(int, sys.argv[3].split(","))
mid = (px0 + px1) // 2
changed = sum(1 for y in range(py0, py1) for x in range(mid, px1 - 2) if px[(y * w + x) * 3] != px4[(y * w + x) * 3])
assert changed > 5, "the placard's line number does not show"
PY
finish
