#!/usr/bin/env bash
# nexum64 while a web site keeps it waiting, through the driver: the start-up update check of a
# site that takes the connection and never answers comes after the windows, whose Break ends it;
# a download stalled halfway shows how much has come. Commands typed while the engine works show
# at once (nexum-carbon, the third argument, too).
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
carbon=$(readlink -f "$3")
serve() { mkdir -p "$1" && /usr/bin/python3 "$here/../support/httpserve.py" "$work/$1" "$work/$1.port" "$1"; }

# The first start asks whether to check (OK takes "Check for updates now"): the windows are up and
# the toolbar's Break ends the check, which the program says it could not make; the session goes on.
# Without -q, which would leave the check out.
serve silent
printf '%s\n' '@@ click modal OK' '@@ dump results' '@@ click toolbar 12' 'display "after"' > in.txt
NEXUM_SITE=http://127.0.0.1:$(cat silent.port)/ timeout 60 "$nx64" < in.txt > out.txt 2> err.txt
has '@@ shown alert "It has been at least 7 days since you last checked for updates." "Would you like to check now?" buttons="OK"' \
    "the question at the first start"
grep -q '^@@ window "Results" visible=1 ' out.txt || fail "the windows while the check waits: $(grep '^@@ window' out.txt)"
grep -A1 -F "Checking http://127.0.0.1:$(cat silent.port)/ for update..." out.txt | grep -q "^unable to check for update;" ||
    fail "Break of the check: $(grep -A1 Checking out.txt)"
has "after" "the first command after the check"
lacks "r(1);" "the Break of the check left to the first command"

# A command typed in the Command window while the check waits shows in Results at once, below
# the open "Checking ..." line; after the Break it runs once, its echo and output shown once.
printf '%s\n' '@@ click modal OK' '@@ focus command text' '@@ type display "typed" + "ahead"' '@@ key Return' \
    '@@ dump results' '@@ click toolbar 12' '@@ dump results' > in.txt
NEXUM_SITE=http://127.0.0.1:$(cat silent.port)/ timeout 60 "$nx64" < in.txt > out.txt 2> err.txt
first=$(awk '/^@@ window "Results"/ { n++ } n == 1' out.txt)
grep -q '^@@ text\[typed\]: \. display "typed" + "ahead"$' <<< "$first" || fail "the command typed while the check waits: $first"
grep -q "^@@ text\[[0-9]*\]: Checking http://127.0.0.1:$(cat silent.port)/ for update\.\.\. *$" <<< "$first" ||
    fail "the open line of the check: $first"
last=$(awk '/^@@ window "Results"/ { n++ } n == 2' out.txt)
[ "$(grep -c '^@@ text\[[0-9]*\]: \. display "typed" + "ahead"$' <<< "$last")" = 1 ] || fail "the echo once: $last"
[ "$(grep -c '^@@ text\[[0-9]*\]: typedahead$' <<< "$last")" = 1 ] || fail "the output once: $last"
! grep -q '^@@ text\[typed\]' <<< "$last" || fail "the early echo left after the command ran: $last"
grep -A1 "for update\.\.\. *$" <<< "$last" | grep -q "unable to check for update;" || fail "the check's outcome: $last"

# Both programs: a command typed while another runs shows at once, and runs once when that ends.
for prog in "$nx64" "$carbon"; do
    printf '%s\n' 'sleep 10000' '@@ focus command text' '@@ type display 2+3' '@@ key Return' '@@ dump results' \
        'display "next"' '@@ dump results' > in.txt
    timeout 60 "$prog" -q < in.txt > out.txt 2> err.txt
    first=$(awk '/^@@ window "Results"/ { n++ } n == 1' out.txt)
    grep -q '^@@ text\[typed\]: \. display 2+3$' <<< "$first" || fail "$prog: the command typed while another runs: $first"
    last=$(awk '/^@@ window "Results"/ { n++ } n == 2' out.txt)
    res=$(sed -n 's/^@@ text\[\([0-9]*\|typed\)\]: //p' <<< "$last" | tr '\n' '|')
    [[ "$res" == *". sleep 10000||. display 2+3|5||. display \"next\"|next||."* ]] || fail "$prog: the typed command run once: $res"
done

# Half of a file has come and the rest waits: the status field says so; Break ends the download.
serve half
run "copy http://127.0.0.1:$(cat half.port)/f.bin f.bin" '@@ dump toolbar' '@@ click toolbar 12' 'display "after"'
has '@@ pathField: "Percent complete: 50" bounds=29,48,574,69' "the status of a download stalled halfway"
has "r(1);" "Break of the download"
[ ! -e f.bin ] || fail "a broken download left its file"
finish
