#!/usr/bin/env bash
# nexum-carbon's Viewer windows through the test driver: the button bar's geometry, topics,
# names, history, the keyword-search question, links, the find bar, keys and the Window menu.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/gui/lib.sh"
export S_ADO="BASE;." NEXUM_SCREEN=1280x800
cat > mytopic.nxhlp <<'EOF'
{veml}
{title:My topic}
{pstd}
This page has mean and another mean here.
{p}Second line with MEAN.
{p}A {help other:link} and a {nexum display 7:run it} link.
{marker tag2}
{p}Tagged line.
EOF
cat > other.nxhlp <<'EOF'
{veml}
{title:Other}
{pstd}
Another page.
EOF
{
    echo '{veml}'
    for i in $(seq 1 80); do echo "{p}row $i"; done
    echo '{marker far}'
    echo '{p}far line'
} > f.veml
# One keyword index with no hits for the words searched below.
printf '.e [U] pages\n.t Viewer pages\n.k viewer page\n\n' > user.key
windows() { sed -n 's/^@@ window "\(Viewer.*\)" visible=.*/\1/p' out.txt; }
bounds() { sed -n "s/^@@ $1: [a-z,]* *\".*\" bounds=\(.*\)/\1/p" out.txt | tail -1; }

# The button bar with large icons, the text buttons, the page one pixel below the bar, its
# scroll bar, the keyword field; view of a file; a tag scrolls to its line.
run 'view help mytopic' '@@ dump viewer' 'view f.veml##far' '@@ dump viewer' 'exit'
[ "$(windows | head -1)" = "Viewer (#1) [help mytopic]" ] || fail "title: $(windows)"
grep -q '^@@ keyword: [a-z,]* *"help mytopic"' out.txt || fail "keyword field"
# Below the window's menu bar: the icons, then the text buttons, which keep their 60 pixels and
# grow all alike to the widest title (What's New 9 wider, News 9 further right).
mb=$(sed -n 's/^@@ menubar: .*bounds=0,0,[0-9]*,\([0-9]*\)$/\1/p' out.txt | head -1)
mb=${mb:-0}
tw=$(sed -n 's/^@@ 4: .*bounds=1,[0-9]*,\([0-9]*\),[0-9]*$/\1/p' out.txt | head -1)
tw=$((${tw:-0} - 1))
[ "$tw" -ge 60 ] || fail "text buttons $tw wide"
for b in "0 1,$((1 + mb)),31,$((31 + mb))" "1 33,$((1 + mb)),63,$((31 + mb))" "2 65,$((1 + mb)),95,$((31 + mb))" \
         "3 97,$((1 + mb)),127,$((31 + mb))" "8 129,$((1 + mb)),159,$((31 + mb))" \
         "4 1,$((35 + mb)),$((1 + tw)),$((55 + mb))" "5 $((tw + 3)),$((35 + mb)),$((2 * tw + 3)),$((55 + mb))" \
         "6 $((2 * tw + 5)),$((35 + mb)),$((3 * tw + 14)),$((55 + mb))" \
         "7 $((3 * tw + 16)),$((35 + mb)),$((4 * tw + 16)),$((55 + mb))"; do
    set -- $b
    grep -q "^@@ $1: .*bounds=$2\$" out.txt || fail "button $1 not at $2"
done
# The page starts below the window's menu bar and the button bar.
grep -q "^@@ text: .*bounds=0,$((58 + ${mb:-0}))," out.txt || fail "page top: $(bounds text) below a bar of ${mb:-none}"
# The scroll bar starts 2 pixels above the page and ends 1 below it.
sb=$(sed -n 's/^@@ vscroll: .*bounds=[0-9]*,\([0-9]*\),[0-9]*,\([0-9]*\)$/\1 \2/p' out.txt | head -1)
pg=$(sed -n 's/^@@ text: .*bounds=[0-9]*,[0-9]*,[0-9]*,\([0-9]*\)$/\1/p' out.txt | head -1)
[ "$sb" = "$((56 + ${mb:-0})) $((pg + 1))" ] || fail "scroll bar: $sb (page bottom $pg)"
[ "$(field keyword)" = "view f.veml##far" ] || fail "keyword of a file: $(field keyword)"
top=$(sed -n 's/^@@ text: top=\([0-9]*\) rows=\([0-9]*\) .*/\1 \2/p' out.txt | tail -1)
far=$(sed -n 's/^@@ text\[\([0-9]*\)\]: far line$/\1/p' out.txt)
set -- $top
[ -n "$far" ] && [ "$1" -gt 100 ] && [ "$far" -ge "$1" ] && [ "$far" -lt $(($1 + $2)) ] || fail "tag line $far not in view from $top"

# Small icons: 22 pixels square at y 5 below the menu bar, 24 apart; the setting stays for new
# Viewers.
run 'view help mytopic' '@@ action sTOL' '@@ dump viewer' 'exit'
for b in "0 1,$((5 + mb)),23,$((27 + mb))" "1 25,$((5 + mb)),47,$((27 + mb))" "8 97,$((5 + mb)),119,$((27 + mb))"; do
    set -- $b
    grep -q "^@@ $1: .*bounds=$2\$" out.txt || fail "small button $1 not at $2"
done

# Names: "_new" opens a second Viewer, a named one is made once and reused.
run 'view help mytopic' 'view help other##|_new' 'view help mytopic##|docs' 'view help other##|docs' \
 '@@ dump viewer:#1' '@@ dump viewer:#2' '@@ dump viewer:docs' 'exit'
mapfile -t w < <(windows)
[ "${w[0]-}" = "Viewer (#1) [help mytopic]" ] && [ "${w[1]-}" = "Viewer (#2) [help other]" ] &&
    [ "${w[2]-}" = "Viewer (docs) [help other]" ] || fail "names: ${w[*]}"

# History of 20: after 21 pages the first is still reachable and the second gone; Back enables
# Forward; a failed topic leaves page and history.
lines=('view help mytopic')
for i in $(seq 2 21); do lines+=("view help other##p$i"); done
lines+=('@@ action vieB' '@@ dump viewer' 'view help nosuch' '@@ click modal "Cancel"' '@@ dump viewer')
for i in $(seq 1 18); do lines+=('@@ action vieB'); done
run "${lines[@]}" '@@ dump viewer' '@@ action vieB' '@@ dump viewer' 'exit'
mapfile -t kw < <(sed -n 's/^@@ keyword: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt)
[ "${kw[0]-}" = "help other##p20" ] || fail "back once: ${kw[0]-}"
grep -A3 '^@@ 0:' out.txt | grep -q '^@@ 1: "' || fail "Forward not enabled after Back"
[ "${kw[1]-}" = "help other##p20" ] || fail "failed topic changed the page: ${kw[1]-}"
[ "${kw[2]-}" = "help mytopic" ] || fail "first page after 19 steps back: ${kw[2]-}"
[ "${kw[3]-}" = "help mytopic" ] || fail "back past the first page: ${kw[3]-}"
grep -q '^@@ 0: disabled' <(tac out.txt) || fail "Back not disabled on the first page"

# The keyword-search question has its don't-ask-again box; Cancel shows nothing new; OK with
# no hits says so; the ticked box answers OK from then on.
run 'view help nosuch' '@@ dump modal' '@@ click modal "Cancel"' '@@ dump viewer' \
    'view help nosuch' '@@ click modal suppress' '@@ click modal "OK"' '@@ click modal "OK"' \
    'view help nosuch' '@@ click modal "OK"' 'exit'
has '@@ shown alert "A help file for \"nosuch\" was not found.\nDo you wish to do a keyword search on \"nosuch\"?" "" buttons="OK|Cancel"' "question"
grep -q '^@@ suppress: "Do not ask again"' out.txt || fail "no suppression box"
has '@@ error no such window' "Cancel shows a Viewer"
[ "$(grep -c '^@@ shown alert "No entries found for search on \\"nosuch\\"."' out.txt)" = 2 ] ||
    fail "searches after OK: $(grep '^@@ shown' out.txt)"
[ "$(grep -c '^@@ shown alert "A help file' out.txt)" = 2 ] || fail "asked again after the box was ticked"

# Without any key file along the path a search makes no page and says the index is missing,
# asked for directly or after the question (its box is still ticked from the run above). The
# shipped index is along BASE, so the path is the run's folder alone.
mv user.key user.off
(S_ADO=. && run 'view search nosuch' '@@ click modal "OK"' 'view help nosuch' '@@ click modal "OK"' '@@ dump viewer' 'exit')
mv user.off user.key
[ "$(grep -c '^@@ shown alert "Could not find nexum.key file."' out.txt)" = 2 ] ||
    fail "missing index: $(grep '^@@ shown' out.txt)"
lacks '@@ shown alert "No entries found for search on \"nosuch\"." "" buttons="OK"' "missing index"
has '@@ error no such window' "a page without an index"

# Links: a command link runs at once through the Command window; a help link opens in the same
# Viewer.
run 'view help mytopic' '@@ clicktext viewer text "run it"' '@@ clicktext viewer text "link"' \
    '@@ dump viewer' 'exit'
has '. display 7' "command link"
[ "$(windows)" = "Viewer (#1) [help other]" ] || fail "help link: $(windows)"
# At the Lumo prompt a command link is entered through Lumo's escape.
run 'view help mytopic' 'lumo' '@@ clicktext viewer text "run it"' 'end' 'exit'
has ': lumo nexum display 7' "command link at the Lumo prompt"
# A command link from a download site asks first (Yes or No, as every caution alert): No runs
# nothing, Yes enters the command.
mkdir -p site
printf 'v 3\nd Test site\nd {nexum display 6*8:run it}\np foo Test package\n' > site/nexum.toc
run "view net from $work/site" '@@ clicktext viewer text "run it"' '@@ click modal "No"' 'display "between"' \
    '@@ clicktext viewer text "run it"' '@@ click modal "Yes"' 'display "end"' 'exit'
has '@@ shown alert "About to execute the following command:\rdisplay 6*8\r \rOK to continue, Cancel to abort" "" buttons="Yes|No"' \
    "the confirmation"
[ "$(grep -c '^@@ shown alert "About to execute' out.txt)" = 2 ] || fail "asked twice: $(grep '^@@ shown' out.txt)"
[ "$(grep -cx '. display 6\*8' out.txt)" = 1 ] && [ "$(sed -n '/^between$/,/^end$/p' out.txt | grep -cx 48)" = 1 ] ||
    fail "Yes runs once, No never: $(grep -n -e '6\*8' -e '^48$' -e between out.txt)"
# While a command waits at --more-- a command link meets the busy message.
run 'view help mytopic' 'set more on' 'forvalues i = 1/80 {' 'display "m `i'"'"'"' '}' \
    '@@ clicktext viewer text "run it"' '@@ click modal "OK"' '@@ key q' 'display "after"' 'exit'
has '@@ shown alert "Nexum is busy and cannot accept your request\ror there is a --more-- in the Results window.\rPlease try again later." "" buttons="OK"' \
    "the busy message"
lacks '. display 7' "a command link while busy"
# While the graph editor is open a command link is refused with its message; a help link works.
cp "$here"/../../tests/gui/grapheditor/*.class "$here"/../../tests/gui/grapheditor/*.ado .
run 'view help mytopic' '.G1 = .gedfix.new' '.G1.dirty = 0' '._Gr_Global = .gedglobal.new' 'gdi init 6 4 0 0 0, live' \
    'gdi end' '@@ focus "title:Graph (G1)"' '@@ action ediG' '@@ clicktext viewer text "run it"' '@@ click modal "OK"' \
    '@@ clicktext viewer text "link"' '@@ dump viewer' 'display "end"'
has '@@ shown alert "This task cannot be performed while editing a Nexum graph." "" buttons="OK"' "the graph editor's refusal"
lacks '. display 7' "a command link while the graph editor is open"
[ "$(windows)" = "Viewer (#1) [help other]" ] || fail "help link while the graph editor is open: $(windows)"

# The page's contextual menu opens a link in a new Viewer; the bar's has the toolbar sizes.
run 'view help mytopic' '@@ context viewer text 6 3 > Open Link in New Viewer' '@@ dump viewer:#2' \
    '@@ context viewer:#1 bar > Small Toolbar' '@@ dump viewer:#1' 'exit'
[ "$(windows | head -1)" = "Viewer (#2) [help other]" ] || fail "link in a new Viewer: $(windows)"
grep -q "^@@ 8: .*bounds=97,$((5 + mb)),119,$((27 + mb))\$" out.txt || fail "Small Toolbar from the bar's menu"

# Find bar: F3 shows it, typing finds as one types, Next twice then a wrap, Previous, case,
# not found, an emptied field, Match Case stored.
run 'view help mytopic' '@@ key F3' '@@ type mean' '@@ dump viewer' '@@ key Return' '@@ dump viewer' \
    '@@ key Return' '@@ key Return' '@@ dump viewer' '@@ key Shift+Return' '@@ dump viewer' \
    '@@ key Delete Delete Delete Delete' '@@ type zzz' '@@ dump viewer' \
    '@@ key Delete Delete Delete' '@@ dump viewer' '@@ click viewer finM' '@@ key Escape' '@@ dump viewer' 'exit'
mapfile -t sel < <(sed -n 's/^@@ text: selection=\(.*\)/\1/p;s/^@@ text: top=.*/-/p' out.txt | paste -sd' ' | tr '-' '\n' | sed 's/^ *//;s/ *$//')
mapfile -t st < <(sed -n 's/^@@ status: [a-z,]* *"\([^|]*\) |.*/\1/p' out.txt)
[ "${sel[1]-}" = "2,18,2,21" ] || fail "as one types: ${sel[1]-}"
[ "${sel[2]-}" = "2,35,2,38" ] || fail "next on the line: ${sel[2]-}"
[ "${sel[3]-}" = "2,18,2,21" ] && [ "${st[2]-}" = "Reached bottom of document, continued from top" ] ||
    fail "wrap: ${sel[3]-} ${st[2]-}"
[ "${sel[4]-}" = "4,17,4,20" ] || fail "previous from column 0 of a hit's line: ${sel[4]-}"
[ "${st[4]-}" = "Phrase not found" ] && [ -z "${sel[5]-}" ] || fail "not found: ${st[4]-} ${sel[5]-}"
# z, zz and zzz as typed, zz and z as deleted find nothing and beep; the hits before did not.
[ "$(grep -c '^@@ beep$' out.txt)" -eq 5 ] || fail "beeps of a find without a hit: $(grep -c '^@@ beep$' out.txt)"
grep -q '^@@ fndN: disabled' out.txt || fail "buttons stay enabled with an empty field"
grep -q '^@@ findbar: hidden' <(tac out.txt) || fail "Escape left the find bar"
grep -rqx 'set_w matchcase 1' "$XDG_CONFIG_HOME" || fail "matchcase not stored"

# Keys: Escape empties the keyword field; End and Home; Return in the search field keeps the word.
run 'view f.veml' '@@ focus viewer keyword' '@@ key End' '@@ dump viewer' '@@ key Home' '@@ dump viewer' \
    '@@ key Escape' '@@ dump viewer' '@@ key End' '@@ resize viewer 700 260' '@@ dump viewer' 'exit'
mapfile -t tops < <(sed -n 's/^@@ text: top=\([0-9]*\) .*/\1/p' out.txt)
[ "${tops[0]-}" -gt 50 ] && [ "${tops[1]-}" = 0 ] || fail "End and Home: ${tops[*]}"
# A smaller window keeps the end in view.
grep '^@@ text: top=' out.txt | tail -1 | awk '{split($3,t,"=");split($4,r,"=");split($6,l,"="); exit !(t[2]+r[2]==l[2] && r[2]<15)}' ||
    fail "end after a resize: $(grep '^@@ text: top=' out.txt | tail -1)"
kw=$(sed -n 's/^@@ keyword: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt | sed -n 3p)
[ -z "$kw" ] || fail "Escape in the keyword field: $kw"
run 'view help mytopic' '@@ focus viewer search' '@@ type regress' '@@ key Return' '@@ dump viewer' 'exit'
[ "$(windows)" = "Viewer (#1) [search regress, all]" ] && [ "$(field search)" = "regress" ] ||
    fail "search field: $(windows) / $(field search)"

# The Window menu: three Viewers, three entries between the separators; closing all leaves the
# fixed items with "Close All Viewers" disabled; the minimum size.
run 'view help mytopic' 'view help other##|_new' 'view f.veml##|_new' '@@ dump menu Window>Viewer' \
    '@@ close viewer:#2' '@@ close viewer:#1' '@@ close viewer:#3' '@@ dump menu Window>Viewer' \
    'view help mytopic' '@@ resize viewer 100 100' '@@ dump viewer' 'exit'
mapfile -t items < <(grep '^@@ item' out.txt)
[ "${#items[@]}" = 10 ] && [ "${items[1]-}" = '@@ item "" separator' ] && [ "${items[5]-}" = '@@ item "" separator' ] &&
    [ "${items[2]-}" = '@@ item "Viewer (#1) [help mytopic]"' ] && [ "${items[4]-}" = '@@ item "Viewer (#3) [view f.veml]"' ] &&
    [ "${items[8]-}" = '@@ item "" separator' ] && [ "${items[6]-}" = '@@ item "Close All Viewers"' ] &&
    [ "${items[9]-}" = '@@ item "Close All Viewers" disabled' ] || fail "Window menu: ${items[*]}"
f=$(sed -n 's/^@@ window "Viewer.*frame=\(.*\)/\1/p' out.txt | tail -1)
[ "$(echo "$f" | cut -d, -f3)" -ge 400 ] && [ "$(echo "$f" | cut -d, -f4)" -ge 200 ] || fail "minimum size: $f"
# A Viewer retitled by its next page renames its entry.
run 'view help mytopic' '@@ clicktext viewer text "link"' '@@ dump menu Window>Viewer' 'exit'
mapfile -t items < <(grep '^@@ item "Viewer' out.txt)
[ "${items[*]-}" = '@@ item "Viewer (#1) [help other]"' ] || fail "retitled entry: ${items[*]-}"

# The Help key opens a new Viewer from the Command window and from a Viewer.
printf '{veml}\n{title:Viewer}\n' > viewer.nxhlp
run 'display 1' '@@ key Help' 'view help mytopic##|_new' '@@ focus viewer:#2 text' '@@ key Help' \
    '@@ dump viewer:#1' '@@ dump viewer:#2' '@@ dump viewer:#3' 'exit'
[ "$(windows | paste -sd'|')" = "Viewer (#1) [help viewer]|Viewer (#2) [help mytopic]|Viewer (#3) [help viewer]" ] ||
    fail "Help key: $(windows | paste -sd'|')"

# Resetting the layout: the front-most Viewer at the default place, both others 20 pixels right
# and below it.
run 'view help mytopic' 'view help other##|_new' 'view help other##|_new' 'window manage prefs default' \
 '@@ dump viewer:#3' '@@ dump viewer:#2' '@@ dump viewer:#1' 'exit'
mapfile -t fr < <(sed -n 's/^@@ window "Viewer.*frame=\([0-9]*,[0-9]*\),.*/\1/p' out.txt)
home=$(sed -n 's/^@@ window_info: kind=6 visible=1 bounds=\([0-9]*\),\([0-9]*\),.*/\2,\1/p' out.txt | head -1)
IFS=, read -r hx hy <<< "$home"
[ "${fr[0]-}" = "$home" ] && [ "${fr[1]-}" = "$((hx + 20)),$((hy + 20))" ] && [ "${fr[2]-}" = "${fr[1]-}" ] ||
    fail "reset: ${fr[*]} (default $home)"

finish
