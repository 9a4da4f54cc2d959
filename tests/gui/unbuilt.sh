#!/usr/bin/env bash
# unbuilt.sh PROGRAM: a dialog whose PROGRAM cannot build its command (an EDIT without option()
# under optionarg) says why on Copy and on OK, naming its file, the PROGRAM, the statement and
# the control; the dialog stays open with what was typed, and the clipboard gets nothing.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
cp "$here/../do/dialogs/unbuilt.dlg" .
why='PROGRAM command of unbuilt.dlg stopped at "optionarg /quoted main.ed": main.ed has no option()'
run 'set linesize 200' '_dialog show unbuilt' '@@ set title:Unbuilt main.ed x' '@@ click title:Unbuilt btn:copy' '@@ clipboard' \
    '@@ click title:Unbuilt btn:ok' '@@ dump title:Unbuilt' 'display "after"'
[ "$(grep -cxF -- "$why" out.txt)" -eq 2 ] || fail "Copy and OK: $(grep -c 'PROGRAM command' out.txt) lines saying why; the output:
$(sed 's/^/    /' out.txt | head -40)"
has '@@ clipboard ""' "the clipboard after Copy"
grep -q '^@@ window "Unbuilt" visible=1' out.txt || fail "the dialog did not stay open"
[ "$(field main.ed)" = "x" ] || fail "the dialog's field holds '$(field main.ed)'"
has 'after' "the next command"
finish
