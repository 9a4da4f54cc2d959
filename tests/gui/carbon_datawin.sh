#!/usr/bin/env bash
# nexum-carbon's data windows through the test driver: the variable-list pop-up.
source "$(dirname "$0")/lib.sh"

# A press-drag-release on the list sends one name to a varname field and closes the list; a
# varlist field takes names until a click outside.
run 'set obs 5' 'gen x1 = _n' 'gen x2 = _n * _n' 'gen x3 = 1' \
    '@@ action varpopupTest:' '@@ mouse varpopuptest namebtn press 5 5' '@@ dump varpopup' \
    '@@ mouse varpopup list move 5 40 ' '@@ mouse varpopup list release 5 40' '@@ dump varpopuptest' \
    '@@ mouse varpopuptest namesbtn press 5 5' '@@ mouse varpopup list move 5 5' '@@ mouse varpopup list release 5 5' \
    '@@ mouse varpopup list press 5 20' '@@ mouse varpopup list release 5 20' \
    '@@ mouse varpopuptest names press 5 5' '@@ dump varpopuptest' '@@ close varpopuptest'
has '@@ list: top=0 pageRows=3 hot=-1' "three rows"
has '@@ list[3]: x3' "third row"
grep -q '^@@ vscroll: hidden "0/0" ' out.txt || fail "no scroll bar for three rows"
grep -q '^@@ name: [a-z,]* *"x3" ' out.txt || fail "varname field: x3"
grep -q '^@@ names: [a-z,]* *"x1 x2" ' out.txt || fail "varlist field: two names"

# A hundred variables: ten rows and a scroll bar to 90.
vars=()
for i in $(seq 1 100); do vars+=("gen v$i = 1"); done
run 'set obs 1' "${vars[@]}" '@@ action varpopupTest:' '@@ mouse varpopuptest namebtn press 5 5' \
    '@@ mouse varpopuptest namebtn release 5 5' '@@ dump varpopup' '@@ key Escape' '@@ close varpopuptest'
has '@@ list: top=0 pageRows=10 hot=-1' "ten rows"
grep -q '^@@ vscroll: "0/90" ' out.txt || fail "scroll bar to 90: $(grep vscroll out.txt)"

# Refusals: no variables beeps; the Data Editor open alerts.
run '@@ action varpopupTest:' '@@ mouse varpopuptest namebtn press 5 5' '@@ close varpopuptest' \
    'set obs 1' 'gen x = 1' 'edit' '@@ action varpopupTest:' '@@ mouse varpopuptest namebtn press 5 5' \
    '@@ click modal OK' '@@ close varpopuptest' '@@ close dataeditor'
has '@@ beep' "no variables"
grep -q '^@@ shown alert "Nexum is unable to display the Variables list while the Data Editor is in use.' out.txt ||
    fail "Data Editor alert: $(grep shown out.txt)"
grep -q 'Please exit the Data Editor and try again.' out.txt || fail "Data Editor alert, second line"

finish
