#!/usr/bin/env bash
# Both windowed programs without a display: one line saying what is missing and status 1, never a
# hang or an abort; batch runs (-b, -e, -s) need no display at all.
source "$(dirname "$0")/lib.sh"
carbon=$(readlink -f "$3")
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY NEXUM_TEST_DRIVER
printf 'display 6*7\n' > t.do
for prog in "$nx64" "$carbon"; do
    name=$(basename "$prog")
    # DISPLAY value | what the line names
    while IFS='|' read -r disp what; do
        if [ -n "$disp" ]; then DISPLAY=$disp timeout 30 "$prog" -q < /dev/null > out.txt 2> err.txt; rc=$?
        else timeout 30 "$prog" -q < /dev/null > out.txt 2> err.txt; rc=$?; fi
        [ "$rc" -eq 1 ] || fail "$name with DISPLAY='$disp': status $rc"
        [ "$(wc -l < err.txt)" -eq 1 ] || fail "$name with DISPLAY='$disp': not one line: $(cat err.txt)"
        grep -q "^$name: $what: the windows need a display (DISPLAY or WAYLAND_DISPLAY); run without windows in batch mode (-b, -e or -s) or with QT_QPA_PLATFORM=offscreen\$" err.txt ||
            fail "$name with DISPLAY='$disp': $(cat err.txt)"
    done <<'CASES'
|no display to open windows on
:917|cannot open the display :917
CASES
    for opt in -b -e -s; do
        rm -f t.log t.veml
        timeout 60 "$prog" $opt do t.do < /dev/null > out.txt 2> err.txt || fail "$name $opt: status $?: $(cat err.txt)"
        cat t.log t.veml 2> /dev/null | grep -q '^\({res}\)\?42$' || fail "$name $opt: no log with the answer"
    done
    # A batch run never waits for a key: a more line is no error, whatever set more says.
    rm -f more.log
    printf 'set more on\nmore\ndisplay "after" "more"\n' > more.do
    timeout 60 "$prog" -b do more.do < /dev/null > out.txt 2> err.txt || fail "$name more: status $?: $(cat err.txt)"
    grep -qx '\({res}\)\?aftermore' more.log || fail "$name more: $(cat more.log)"
    # An option the program does not have is ignored with a word, as the console says it.
    rm -f t.log
    timeout 60 "$prog" -Z -e do t.do < /dev/null > out.txt 2> err.txt || fail "$name -Z: status $?: $(cat err.txt)"
    grep -qx "$name: -Z is not an option; ignored" err.txt || fail "$name -Z: standard error: $(cat err.txt)"
    grep -q '^42$' t.log || fail "$name -Z: no log with the answer"
    # A do-file that opens a log on its own batch log is refused, naming the file: the batch log
    # keeps every line and the closing note names the refusal.
    for opt in -b -s; do
        ext=log
        [ "$opt" = -s ] && ext=veml
        rm -f own.log own.veml
        printf 'display "before user log"\nlog using own.%s, replace\ndisplay "inside user log"\nlog close\n' $ext > own.do
        timeout 60 "$prog" $opt do own.do < /dev/null > out.txt 2> err.txt
        rc=$?
        [ "$rc" -eq 255 ] || fail "$name $opt own log: status $rc"
        grep -qx "Output has been saved in the file $work/own.$ext" err.txt && grep -qx 'own.do ended with error r(604).' err.txt ||
            fail "$name $opt own log: $(cat err.txt)"
        sed -e ':a' -e 'N' -e '$!ba' -e 's/\n> //g' "own.$ext" > joined.txt
        grep -q '^\({res}\)\?before user log$' joined.txt && grep -q "log file already open: $work/own.$ext is the log of this batch run" joined.txt ||
            fail "$name $opt own log: $(cat joined.txt)"
        grep -q 'inside user log' joined.txt && fail "$name $opt own log: ran past the refusal"
    done
    # A batch log that cannot be written whole (a limit on the size of files stands in for a full
    # disk) is reported with the reason, never as saved output, and the status is 74.
    printf 'forvalues i = 1/20000 {\ndisplay "line `i\x27 of output that fills the disk"\n}\n' > full.do
    ( trap '' XFSZ; ulimit -f 256; timeout 120 "$prog" -b do full.do < /dev/null > out.txt 2> err.txt )
    rc=$?
    [ "$rc" -eq 74 ] || fail "$name full log: status $rc"
    grep -qx "log file .*/full.log could not be written (File too large)" err.txt || fail "$name full log: $(cat err.txt)"
    grep -q 'Output has been saved' err.txt && fail "$name full log: said the output was saved"
    # A dataset file whose formats are wider than any command allows lists normally.
    damaged=$(readlink -f "$(dirname "$0")/../do/files/damaged")
    printf 'use "%s/fmt_114_600", clear\nlist\nclist\ndescribe\ndisplay "after" "list"\n' "$damaged" > wide.do
    timeout 60 "$prog" -b do wide.do < /dev/null > out.txt 2> err.txt || fail "$name wide formats: status $?"
    grep -qx '\({res}\)\?afterlist' wide.log || fail "$name wide formats: $(cat wide.log)"
done
finish
