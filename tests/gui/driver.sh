#!/usr/bin/env bash
# The test driver as a script meets the windows of either program: actions while a command waits,
# command lines after the command a dialog puts in, the window in front after activations, clicks,
# double clicks, selections and sets as a person makes them, complete dumps, and modal windows
# nobody will answer. driver.sh PROGRAM NEXUM [nexum64|carbon]
source "$(dirname "$0")/lib.sh"
kind=${3:-nexum64}
# The names that differ: the Break button, the Variables window's list, the action of Open, and an
# item whose validation leaves its title as it is.
if [ "$kind" = carbon ]; then
    brk=13 vars=list open=open item=copy title=Copy
else
    brk=12 vars=table open=openDocument: item=logClose: title=Close
fi
cat > d.dlg <<'EOF'
VERSION 10.0
POSITION . . 300 200
OK ok1
SUBMIT sub1
CANCEL can1
DIALOG main, label("D")
BEGIN
  GROUPBOX gb 10 10 280 150, label("Frame")
  EDIT ed 20 30 100 .
  COMBOBOX ce 20 60 100 ., dropdown contents(items)
  COMBOBOX cl 20 90 100 ., dropdownlist contents(items) values(vals)
END
LIST items
BEGIN
  one
  two
END
LIST vals
BEGIN
  1
  2
END
PROGRAM command
BEGIN
  put "display 42"
END
EOF
printf 'display 1\n' > f.do
q="'"
# v NAME: a line that shows the value of control NAME of d in brackets.
v() { echo "display \"[\`.d_dlg.main.$1.value$q]\""; }
# keys: the titles of the windows dumped as key, in order.
keys() { sed -n 's/^@@ window "\(.*\)" visible=1 key=1 .*/\1/p' out.txt | paste -sd'|'; }
# before A B WHAT: line A comes before line B.
before() {
    local a b
    a=$(grep -nxF -- "$1" out.txt | head -1 | cut -d: -f1)
    b=$(grep -nxF -- "$2" out.txt | head -1 | cut -d: -f1)
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ] || fail "$3: '$1' at ${a:-none}, '$2' at ${b:-none}"
}

# A click on Break while a command sleeps ends it; the command line after it waits for the prompt.
run 'sleep 5000' "@@ click toolbar $brk" 'display "after"'
has '--Break--' "Break during a sleep"
has 'r(1);' "Break during a sleep"
before 'r(1);' '. display "after"' "the next command after the broken one"

# Break while a block is typed abandons it: the lines after it run on their own.
run 'foreach v in a b {' 'display "in body"' "@@ click toolbar $brk" 'display "after"' '}'
has '--Break--' "Break at a block's numbered prompt"
has 'after' "Break at a block's numbered prompt"
lacks 'in body' "Break at a block's numbered prompt"
has 'unrecognized command:  } invalid command name' "Break at a block's numbered prompt"
# Break at input's observation prompt ends the input as end does, the observations typed kept;
# at the prompt of a block the console runs as it is typed it ends the block, so quietly's no
# longer hides what follows; at Lumo's continuation prompt it abandons the definition and Lumo's
# own prompt comes back.
run 'input x y' '1 2' "@@ click toolbar $brk" 'display "obs " _N'
has 'r(1);' "Break at input's prompt"
has 'obs 1' "Break at input's prompt"
for opening in 'quietly {' 'if 1 {'; do
    run "$opening" "@@ click toolbar $brk" 'display "after"'
    has 'r(1);' "Break in $opening"
    has 'after' "Break in $opening"
    lacks 'r(198);' "Break in $opening"
done
run 'lumo' 'real scalar f(real scalar x)' '{' "@@ click toolbar $brk" '1+1' 'end' 'display "out"'
has 'r(1);' "Break at Lumo's continuation prompt"
has '  2' "Break at Lumo's continuation prompt"
lacks 'r(3000);' "Break at Lumo's continuation prompt"

# The command a dialog's OK, Submit or Return puts in runs before the script's next command line.
for answer in '@@ click dialog btn:ok' '@@ click dialog btn:submit' '@@ focus dialog main.ed|@@ key Return'; do
    IFS='|' read -r -a lines <<< "$answer"
    run '_dialog show d' "${lines[@]}" 'display "next"'
    before '. display 42' '. display "next"' "$answer"
done

# At start-up, after doedit, window manage forward and a closed sheet, the next action meets the
# window in front: typed keys go to it, Cancel of the close's question keeps the editor key, and
# the window key before the editor takes the key when it goes.
run '@@ dump key' 'doedit f.do' '@@ dump key' '@@ type zz' '@@ dump key' 'window manage forward command' '@@ dump key'
[ "$(keys)" = "Command|f.do|f.do|Command" ] || fail "key windows: $(keys)"
grep -q '^@@ text: [a-z,]* *"zzdisplay 1' out.txt || fail "typed into the editor: $(grep '^@@ text:' out.txt)"
run 'doedit f.do' '@@ type x' '@@ close key' '@@ click modal "Cancel"' '@@ dump key' '@@ close key' \
    '@@ click modal "Don'"'"'t Save"' '@@ dump key'
[ "$(keys | sed 's/^Nexum|//')" = "f.do|Command" ] || fail "key after the close's question: $(keys)"

# A double click on a variable: its first click inserts the name, the second runs the text. A
# click selecting two rows makes the Variables window key, so Delete goes to it.
run 'set obs 1' 'gen aa = 1' 'gen bb = 1' '@@ type describe' "@@ dclick variables $vars 2" \
    "@@ select variables $vars 1,2" '@@ dump key'
has '. describe bb' "double click on bb"
[ "$(keys)" = "Variables" ] || fail "select makes the Variables window key: $(keys)"
if [ "$kind" = nexum64 ]; then
    run 'set obs 1' 'gen aa = 1' 'gen bb = 1' "@@ select variables $vars 1,2" '@@ key Delete' '@@ click modal "No"'
    has '@@ shown alert "Are you sure you want to drop 2 variables?" "" buttons="Yes|No"' "Delete after select"
fi

# set: an editable combo box takes a text it does not list, a pop-up its item; a text view's
# editing ends, so the notes dialog writes the note at once.
run '_dialog show d' '@@ set dialog main.ce zzz' "$(v ce)" '@@ set dialog main.cl two' "$(v cl)" '@@ dump dialog' \
    '@@ set dialog main.cl three' '@@ click dialog btn:cancel'
has '[zzz]' "a text the combo box does not list"
has '[2]' "the pop-up's item"
has '@@ error no item three' "an item the pop-up lacks"
# A pop-up arrow beside a field (nexum-carbon's scombo and mcombo) takes its menu's item; a control
# that takes no text says so.
if [ "$kind" = carbon ]; then
    run 'global items "a b c"' 'window control clear' 'window control scombo items 10 10 60 40 s' \
        'window control mcombo items 10 55 60 40 m' 'window control check "C" 80 10 30 10 k' \
        'window control button "OK" 10 100 30 12 DB_OK' 'window dialog "Pick" . . 120 120' \
        '@@ set title:Pick 1.button b' '@@ set title:Pick 1.button c' '@@ set title:Pick 2.button a' \
        '@@ set title:Pick 2.button c' '@@ set title:Pick 1.button z' '@@ set title:Pick 3 x' \
        '@@ click title:Pick "OK"' 'display "[$s] [$m]"'
    has '[c] [ a c]' "scombo replaced, mcombo added after a blank"
    has '@@ error no item z' "an item the menu lacks"
    has '@@ error cannot set 3' "a control that takes no text"
fi
if [ "$kind" = nexum64 ]; then
    run 'set obs 1' 'gen x = 1' 'char _dta[note0] 1' 'char _dta[note1] hello' 'notes_dlg' '@@ select notes table 1' \
        '@@ set notes edit bye' '@@ click notes close' 'char list'
    has "- note 1 for '_dta' modified to \"bye\"" "set ends the note's editing"
    grep -qE '^  _dta\[note1\]: +bye$' out.txt || fail "the note stored"
fi

# Dumps: a group box's title; validate the item's title; a moved window's frame where it was
# moved, the same when the dialog opens again.
run '_dialog show d' '@@ dump dialog' '@@ move dialog 40 100' '@@ dump dialog' '@@ click dialog btn:cancel' \
    '_dialog show d' '@@ dump dialog' '@@ click dialog btn:cancel' '_dialog show d' '@@ dump dialog' \
    "@@ validate $item"
grep -q '^@@ main.gb: "Frame" bounds=' out.txt || fail "group box title: $(grep '^@@ main.gb' out.txt)"
grep -qE "^@@ validate $item enabled=[01] \"$title\"\$" out.txt || fail "validate's title: $(grep '^@@ validate' out.txt)"
frames=$(sed -n 's/^@@ window "D" visible=1 key=[01] frame=\([0-9]*,[0-9]*\),.*/\1/p' out.txt | tail -3 | paste -sd' ')
[ "$frames" = "40,100 40,100 40,100" ] || fail "moved frame: $frames"

# A panel an action opened ends as Escape would when the next line is a command line.
run "@@ action $open" '@@ dump modal' 'display "next"'
[ "$rc" -eq 0 ] || fail "status $rc with a panel up"
has '@@ shown panel "Open" "" buttons="Open|Cancel"' "the panel shown"
before '@@ answered "Cancel"' '. display "next"' "the panel answered first"

# A right press on the Results text pops its contextual menu and keeps the selection: the next
# lines answer the menu (Down to Copy, Return), and a command line next ends it as Escape would.
sel=('display "abc"' '@@ press results text 1 0' '@@ drag results text 1 3' '@@ release results text 1 3')
run "${sel[@]}" '@@ mouse results text press 20 10 right' '@@ key Down' '@@ key Return' '@@ clipboard' \
    '@@ mouse results text press 20 10 right' 'display "after the menu"'
[ "$rc" -eq 0 ] || fail "status $rc after the contextual menu"
[ "$(grep -c '^@@ shown menu "Contextual Menu" "" buttons="Copy|Copy Table|' out.txt)" -eq 2 ] ||
    fail "the contextual menu popped twice: $(grep '^@@ shown' out.txt)"
has '@@ clipboard "abc"' "Copy chosen from the contextual menu"
before '@@ clipboard "abc"' '. display "after the menu"' "the menu answered before the next command"
has 'after the menu' "the command after a menu nobody answers"

# The start-up alert (no menu file along the ado path) takes the first actions in order.
S_ADO=. run '@@ dump modal' '@@ click modal "OK"' '@@ dump key' 'display 1'
order=$(sed -n 's/^@@ shown alert "\(file nexum10.mnu not found\)".*/shown \1/p; s/^@@ window "\([^"]*\)" visible=1 key=1 .*/key \1/p;
                s/^@@ answered \(.*\)/answered \1/p; s/^\. display 1$/display 1/p' out.txt | paste -sd'|')
[ "$order" = 'shown file nexum10.mnu not found|key Nexum|answered "OK"|key Command|display 1' ] || fail "start-up alert: $order"
finish
