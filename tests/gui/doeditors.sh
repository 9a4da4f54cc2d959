#!/usr/bin/env bash
# doeditors.sh PROGRAM: many Do-file Editors. Sixteen new ones cascade, each a step from the one
# before or on a new diagonal where the step would end it shorter than two thirds of the first
# one's height; none stands on another. nexum64's Window > Do-file Editor entry of a changed text
# ends in "*" until it is saved.
source "$(dirname "$0")/lib.sh"
export NEXUM_SCREEN=1280x1024
case "$(basename "$nx64")" in
nexum-carbon) name() { echo "Untitled$1.do"; } ;;
*) name() { [ "$1" = 1 ] && echo "Untitled" || echo "Untitled $1"; } ;;
esac
lines=()
for i in $(seq 1 16); do lines+=('doedit'); done
for i in $(seq 1 16); do lines+=("@@ dump \"title:$(name "$i")\""); done
run "${lines[@]}" 'display "end"'
frames=$(for i in $(seq 1 16); do grep -m1 "^@@ window \"$(name "$i")\"" out.txt | sed 's/.* frame=//'; done)
[ "$(echo "$frames" | grep -c .)" -eq 16 ] || fail "sixteen editors: $(grep '^@@ \(window\|error\)' out.txt)"
first=$(echo "$frames" | head -1 | cut -d, -f4)
while IFS=, read -r x y w h; do
    [ "$((h * 3))" -ge "$((first * 2))" ] || fail "an editor at $x,$y is $h px tall, the first $first"
done <<< "$frames"
[ "$(echo "$frames" | cut -d, -f1,2 | sort -u | wc -l)" -eq 16 ] || fail "editors on the same place: $(echo "$frames" | tr '\n' ' ')"
if [ "$(basename "$nx64")" != nexum-carbon ]; then
    run 'doedit' '@@ focus doedit text' '@@ type display 1' '@@ dump menu Window>Do-file Editor' '@@ action saveDocumentAs:' \
        "@@ choose $work/w.do" '@@ dump menu Window>Do-file Editor' 'display "end"'
    items=$(grep '^@@ item ' out.txt | sed 's/^@@ item //' | tr '\n' '|')
    [ "$items" = '"New Do-file"|"" separator|"Untitled*"|"New Do-file"|"" separator|"w.do"|' ] || fail "the Window menu's entries: $items"
fi
finish
