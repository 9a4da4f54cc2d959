#!/usr/bin/env bash
# The sample marker's roads (tests/do/files/marker_roads.do: snapshots, automatic restores,
# save and use, save with all, tempfiles) in the batch runs of all three programs: each ends
# with status 0 and a log that says no return code.
files=$(readlink -f "$(dirname "$0")/../do/files")
carbon=$(readlink -f "$3")
source "$(dirname "$0")/lib.sh"
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY NEXUM_TEST_DRIVER
for prog in "$nexum" "$nx64" "$carbon"; do
    name=$(basename "$prog")
    rm -rf "$work/$name"
    mkdir "$work/$name"
    cd "$work/$name" || exit 1
    NEXUM_TESTDIR=$files timeout 240 "$prog" -b do "$files/marker_roads.do" < /dev/null > out.txt 2> err.txt
    rc=$?
    [ "$rc" -eq 0 ] || fail "$name -b: status $rc: $(cat err.txt)"
    grep -q '^r([0-9]*);' marker_roads.log && fail "$name -b: $(grep -B12 '^r([0-9]*);' marker_roads.log | head -14)"
    grep -q 'end of do-file' marker_roads.log || fail "$name -b: the log does not reach the end"
done
finish
