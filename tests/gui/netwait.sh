#!/usr/bin/env bash
# nexum64 while a web site keeps it waiting, through the driver: the start-up update check of a
# site that takes the connection and never answers comes after the windows, whose Break ends it;
# a download stalled halfway shows how much has come.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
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

# Half of a file has come and the rest waits: the status field says so; Break ends the download.
serve half
run "copy http://127.0.0.1:$(cat half.port)/f.bin f.bin" '@@ dump toolbar' '@@ click toolbar 12' 'display "after"'
has '@@ pathField: "Percent complete: 50" bounds=29,48,574,69' "the status of a download stalled halfway"
has "r(1);" "Break of the download"
[ ! -e f.bin ] || fail "a broken download left its file"
finish
