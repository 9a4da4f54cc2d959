#!/usr/bin/env bash
# Either program's Viewer at the place asked for: help of a name with an entry on a page of
# several shows the page scrolled to it, from the first line of the entry's paragraph or row; a linked page opens at its top whatever the page before
# showed, and Back finds that page where it was left; search results link their entries, the
# records a word names first; the return-code link under an error leads to the code's entry; a link
# followed while the Viewer is minimized shows it; Ctrl+End and Ctrl+Home from the command field
# move the page; a search is laid out again when the Viewer widens; the Help menu's Search and
# Nexum Command items ask for their words.
# viewer_entries.sh PROGRAM NEXUM [nexum64|carbon]
base=$(readlink -f "$(dirname "$0")/../../system/ado/base")
source "$(dirname "$0")/lib.sh"
kind=${3:-nexum64}
# The names that differ: the scroll bar, the key to the end, the Back and Forward buttons.
bar=scroll endkey=Ctrl+End back=Back forward=Forward
[ "$kind" = carbon ] && bar=vscroll endkey=End back=0 forward=1
export S_ADO="BASE;."
window() { sed -n 's/^@@ window "\(Viewer[^"]*\)" visible=.*/\1/p' out.txt; }
# tops: the top line of each dumped Viewer page; top_text N: that line's text in the Nth dump.
tops() { sed -n "s/^@@ $bar: [a-z,]* *\"\([0-9]*\)\/.*/\1/p" out.txt; }
maxes() { sed -n "s/^@@ $bar: [a-z,]* *\"[0-9]*\/\([0-9]*\)\".*/\1/p" out.txt; }
top_text() {
    local n=$1 top
    top=$(tops | sed -n "${n}p")
    awk -v n="$n" -v t="$top" '/^@@ window "Viewer/ { d++ } d == n && index($0, "@@ text[" t "]: ") == 1 { sub(/^@@ text\[[0-9]*\]: /, ""); print; exit }' out.txt
}

# Names whose entries are on pages of several open scrolled to them.
run 'view help c(epsdouble)' '@@ dump viewer' 'view help substr' '@@ dump viewer' 'view help set type' '@@ dump viewer' \
    'view help _KDE' '@@ dump viewer' 'view help c(maxvar)' '@@ dump viewer' 'exit'
mapfile -t w < <(window)
[ "${w[0]-}" = "Viewer (#1) [help c(epsdouble)]" ] || fail "c(epsdouble): ${w[*]}"
case "$(top_text 1)" in *"c(epsdouble)"*) ;; *) fail "help c(epsdouble) shows at its top: $(top_text 1)" ;; esac
case "$(top_text 2)" in *"substr(s, n1, n2)"*) ;; *) fail "help substr shows at its top: $(top_text 2)" ;; esac
case "$(top_text 3)" in *"type float|double"*) ;; *) fail "help set type shows at its top: $(top_text 3)" ;; esac
case "$(top_text 4)" in *"_KDE varname"*) ;; *) fail "help _KDE shows at its top: $(top_text 4)" ;; esac
# c(maxvar)'s marker stands on a later line of its row: the row shows from its first line.
case "$(top_text 5)" in *"Memory"*) ;; *) fail "help c(maxvar) shows at its top: $(top_text 5)" ;; esac

# A linked page opens at its top after the page before was scrolled to its end; Back shows that
# page at its end again, Forward the linked one at its top.
run 'view help _regress' '@@ focus viewer text' "@@ key $endkey" '@@ dump viewer' \
    '@@ clicktext viewer text "_predict, _test"' '@@ dump viewer' "@@ click viewer $back" '@@ dump viewer' \
    "@@ click viewer $forward" '@@ dump viewer' 'exit'
mapfile -t w < <(window)
mapfile -t t < <(tops)
mapfile -t m < <(maxes)
[ "${w[1]-}" = "Viewer (#1) [help _predict]" ] || fail "the Also-see link: ${w[*]}"
[ "${t[0]-0}" -gt 0 ] && [ "${t[0]}" = "${m[0]-}" ] || fail "Ctrl+End: ${t[0]-}/${m[0]-}"
[ "${t[1]-}" = 0 ] || fail "the linked page opens at line ${t[1]-}"
[ "${t[2]-}" = "${t[0]-x}" ] || fail "Back shows the page at ${t[2]-}, left at ${t[0]-}"
[ "${t[3]-}" = 0 ] || fail "Forward shows the linked page at ${t[3]-}"

# Search results: the record the word names comes first, its names and (help topic) are links.
run 'view search regression' '@@ dump viewer' '@@ clicktext viewer text "_regress"' '@@ dump viewer' \
    "@@ click viewer $back" '@@ clicktext viewer text "_clogit)"' '@@ dump viewer' 'exit'
first=$(grep -m1 '^@@ text\[[0-9]*\]: \[help\]' out.txt | sed 's/^@@ text\[[0-9]*\]: //')
case "$first" in "[help]  _regress"|"[help]  _regress "*) ;; *) fail "search regression lists first: $first" ;; esac
mapfile -t w < <(window)
[ "${w[1]-}" = "Viewer (#1) [help _regress]" ] || fail "the entry's link: ${w[*]}"
[ "${w[2]-}" = "Viewer (#1) [help _clogit]" ] || fail "the (help topic) link: ${w[*]}"

# The return-code link under an error: its search lists the code's record first, whose link
# opens the page of return codes at the code's entry. Until the shipped page and index have the
# code's entry, a page and an index of the run's folder stand in for them.
if ! grep -q '{marker r601}' "$base/r/rc.nxhlp"; then
    printf '{veml}\n{title:rc -- return codes}\n' > rc.nxhlp
    for i in $(seq 1 80); do echo "{p2col:{res:$i}}code $i{p_end}"; done >> rc.nxhlp
    printf '{marker r601}{...}\n{p2col:{res:601}}file not found{p_end}\n' >> rc.nxhlp
    for i in $(seq 1 30); do echo "{p2col:{res:$((610 + i))}}code $i{p_end}"; done >> rc.nxhlp
    export S_ADO=".;BASE"
fi
if ! grep -qx '\.o r(601)' "$base/n/nexum1.key"; then
    printf '.e [help] use\n.t load a dataset\n.o use\n.k use r(601)\n\n.e [help] r(601)\n.t file not found\n.o r(601)\n.k r(601)\n' > site.key
fi
run 'use nosuch' '@@ clicktext results text "r(601);"' '@@ dump viewer' '@@ clicktext viewer text "r(601)  ."' '@@ dump viewer' 'exit'
has 'r(601);' "the error's return code"
mapfile -t w < <(window)
[ "${w[0]-}" = "Viewer (#1) [search r(601)]" ] || fail "the return-code link: ${w[*]}"
first=$(grep -m1 '^@@ text\[[0-9]*\]: \[help\]' out.txt | sed 's/^@@ text\[[0-9]*\]: //')
case "$first" in "[help]  r(601) "*) ;; *) fail "search r(601) lists first: $first" ;; esac
[ "${w[1]-}" = "Viewer (#1) [help r(601)]" ] || fail "the code's record: ${w[*]}"
case "$(top_text 2)" in *601*) ;; *) fail "help r(601) shows at its top: $(top_text 2)" ;; esac

# A link followed while the Viewer is minimized loads into it and shows it again.
run 'view help _regress' '@@ minimize viewer' '@@ dump viewer' 'use nosuch' '@@ clicktext results text "r(601);"' \
    '@@ dump viewer' 'exit'
mapfile -t w < <(grep '^@@ window "Viewer' out.txt)
case "${w[0]-}" in *" minimized=1") ;; *) fail "the Viewer was not minimized: ${w[0]-}" ;; esac
case "${w[1]-}" in *"[search r(601)]"*" minimized=1") fail "the link leaves the Viewer minimized: ${w[1]}" ;;
    *"[search r(601)]"*) ;; *) fail "the link while minimized: ${w[1]-}" ;; esac

# Ctrl+End and Ctrl+Home go to the page's end and top from the command field too.
run 'view help _regress' '@@ focus viewer keyword' '@@ key Ctrl+End' '@@ dump viewer' '@@ key Ctrl+Home' '@@ dump viewer' 'exit'
mapfile -t t < <(tops)
mapfile -t m < <(maxes)
[ "${t[0]-0}" -gt 0 ] && [ "${t[0]}" = "${m[0]-}" ] || fail "Ctrl+End in the command field: ${t[0]-}/${m[0]-}"
[ "${t[1]-}" = 0 ] || fail "Ctrl+Home in the command field: ${t[1]-}"

# A search is laid out for the Viewer's width, and again when the Viewer widens: narrow, the
# record's title ends at the window's edge; wide, at column 78.
run 'view help contents' '@@ resize viewer 420 500' 'view search cmdlog' '@@ dump viewer' '@@ resize viewer 900 500' \
    '@@ wait' '@@ dump viewer' 'exit'
mapfile -t l < <(sed -n 's/^@@ text\[[0-9]*\]: \(\[help\]  log, cmdlog .*\)/\1/p' out.txt)
case "${l[0]-}" in *" keep a record of the session") ;; *) fail "search, narrow: ${l[0]-}" ;; esac
[ "${#l[0]}" -lt 78 ] || fail "search laid out wider than the narrow Viewer: ${l[0]-}"
[ "${#l[1]}" = 78 ] || fail "search not laid out again for the wider Viewer: ${l[1]-}"

# The Help menu's Search and Nexum Command items ask for the words in their panels first.
dots=...
[ "$kind" = carbon ] && dots=$'\xe2\x80\xa6'   # the one-character ellipsis
run "@@ menu Help>Search$dots" '@@ click modal Cancel' "@@ menu Help>Nexum Command$dots" '@@ click modal Cancel' 'exit'
has '@@ shown panel "Keyword Search" "" buttons="OK|Cancel"' "Help > Search"
has '@@ shown panel "Nexum Command" "" buttons="OK|Cancel"' "Help > Nexum Command"
finish
