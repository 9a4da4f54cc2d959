#!/usr/bin/env bash
# The Command window of nexum64: function keys, history, completion, Escape, -more- answers.
source "$(dirname "$0")/lib.sh"

# A function key whose definition ends in ";" runs it; without it, it only inserts.
run 'global F2 "describe;"' '@@ key F2' 'global F3 "summarize"' '@@ key F3' '@@ dump command'
has '. describe' "F2"
has 'Contains data' "F2"
[ "$(field text)" = "summarize" ] || fail "F3 inserted '$(field text)'"
lacks '. summarize' "F3"

# History: PageUp or Ctrl+R recall older lines; past the oldest the window empties, and
# PageDown then shows the oldest again.
for key in PageUp Ctrl+R; do
    run 'display 5' "@@ key $key" '@@ dump command'
    [ "$(field text)" = "display 5" ] || fail "$key recalled '$(field text)'"
done
run 'display 5' 'display 6' '@@ key PageUp' '@@ key PageUp' '@@ key PageUp' '@@ dump command' \
    '@@ key PageDown' '@@ dump command' '@@ key PageDown' '@@ key PageDown' '@@ dump command'
mapfile -t shown < <(sed -n 's/^@@ text: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt)
[ "${shown[0]-x}" = "" ] || fail "past the oldest entry: '${shown[0]-}'"
[ "${shown[1]-x}" = "display 6" ] || fail "PageDown after the oldest: '${shown[1]-}'"
[ "${shown[2]-x}" = "" ] || fail "PageDown past the newest: '${shown[2]-}'"

# Tab completes a variable name; an ambiguous start beeps and changes nothing; Tab with a
# selection does nothing.
run 'set obs 1' 'generate make = 1' 'generate mpg = 2' 'generate price = 3' \
    '@@ type list pr' '@@ key Tab' '@@ dump command' '@@ key Escape' \
    '@@ type summarize m' '@@ key Tab' '@@ dump command' '@@ key Escape' \
    '@@ type list pr' '@@ key Shift+Left' '@@ key Tab' '@@ dump command' '@@ key Escape' '@@ dump command'
mapfile -t shown < <(sed -n 's/^@@ text: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt)
[ "${shown[0]-}" = "list price " ] || fail "Tab after pr gave '${shown[0]-}'"
[ "${shown[1]-}" = "summarize m" ] || fail "Tab after m changed the text to '${shown[1]-}'"
[ "${shown[2]-}" = "list pr" ] || fail "Tab with a selection gave '${shown[2]-}'"
[ "${shown[3]-x}" = "" ] || fail "Escape left '${shown[3]-}'"
[ "$(grep -c '^@@ beep$' out.txt)" -eq 1 ] || fail "beeps: $(grep -c '^@@ beep$' out.txt), one expected"

# The context menu: Clear and Select All only with text; Cut and Paste through the clipboard.
run '@@ context command text > Clear' '@@ type abc def' '@@ context command text > Select All' \
    '@@ context command text > Cut' '@@ dump command' '@@ context command text > Paste' '@@ clipboard' \
    '@@ dump command'
has '@@ disabled Clear' "Clear without text"
has '@@ clipboard "abc def"' "Cut"
mapfile -t shown < <(sed -n 's/^@@ text: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt)
[ "${shown[0]-x}" = "" ] && [ "${shown[1]-}" = "abc def" ] || fail "Cut and Paste: ${shown[*]}"

# Pasted lines run one command each on Return, and a last line end pasted with them is no empty
# command of its own.
run '@@ setclipboard "display 4\ndisplay 5\n"' '@@ focus command text' '@@ action paste:' '@@ key Return' 'display 6'
has '4' "the first pasted line"
[ "$(grep -A2 -x '5' out.txt | sed -n 3p)" = ". display 6" ] || fail "an empty command after the paste: $(tr '\n' '|' < out.txt)"

# Three pasted lines in a window of two lines' height all show, from the first: the window grows
# for them, and Return runs them and gives it its height back. A long line that wraps grows it
# alike. The frame kept is the one the user gave throughout; made taller by the user while grown,
# the window keeps that height after Return.
long=$(printf 'a%.0s' {1..250})
run '@@ resize command 600 44' '@@ dump command' '@@ setclipboard "display 1\ndisplay 22\ndisplay 333"' \
    '@@ focus command text' '@@ action paste:' '@@ dump command' '@@ key Return' '@@ dump command' \
    "@@ type $long" '@@ dump command' '@@ key Escape' '@@ dump command' \
    '@@ setclipboard "1\n2\n3"' '@@ action paste:' '@@ resize command 600 120' '@@ dump command' '@@ key Return' \
    '@@ dump command'
mapfile -t shown < <(sed -n 's/^@@ text lines: //p' out.txt)
mapfile -t tall < <(sed -n 's/^@@ text: .* bounds=[0-9]*,\([0-9]*\),[0-9]*,\([0-9]*\)$/\1 \2/p' out.txt | awk '{print $2 - $1}')
mapfile -t frames < <(sed -n 's/^@@ window "Command" .* frame=//p' out.txt)
[ "${shown[1]-}" = "3 shown 1-3" ] || fail "three pasted lines: ${shown[1]-none} shown"
[ "${tall[1]-0}" -gt 44 ] && [ "${tall[2]-}" = 44 ] || fail "heights before, with and after the paste: ${tall[*]-}"
has '22' "the second pasted line"
has '333' "the third pasted line"
[[ "${shown[3]-}" =~ ^([3-9])\ shown\ 1-([3-9])$ ]] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] ||
    fail "a long line wrapped: ${shown[3]-none} shown"
[ "${tall[3]-0}" -gt 44 ] && [ "${tall[4]-}" = 44 ] || fail "heights with the long line and after Escape: ${tall[*]-}"
[ "$(printf '%s\n' "${frames[@]:0:5}" | sort -u | wc -l)" = 1 ] || fail "the frame kept while grown: ${frames[*]-}"
[ "${tall[5]-}" = 120 ] && [ "${tall[6]-}" = 120 ] || fail "the user's height while grown, and after Return: ${tall[*]-}"
[ "${frames[5]-x}" = "${frames[6]-y}" ] && [ "${frames[5]-}" != "${frames[0]-}" ] ||
    fail "the frame kept after the user's resize: ${frames[*]-}"

# At -more-, q ends the output with --Break--; Return sends only Enter, and the text in the
# window stays (text waiting in the window lets the rest run on without stopping).
run 'set more on' 'forvalues i = 1/60 {' 'display "line `i'"'"'"' '}' '@@ key q' 'display "next"'
has '--Break--' "-more- q"
has 'r(1);' "-more- q"
lacks 'line 60' "-more- q"
run 'set more on' 'forvalues i = 1/60 {' 'display "line `i'"'"'"' '}' \
    '@@ set command text kept' '@@ key Return' '@@ dump command'
[ "$(field text)" = "kept" ] || fail "-more- Return: the window holds '$(field text)'"
has 'line 60' "-more- Return"
lacks '--Break--' "-more- Return"
finish
