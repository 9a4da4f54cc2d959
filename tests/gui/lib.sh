#!/usr/bin/env bash
# tests/gui/lib.sh: what the windowed tests share. Sourced with the path of nexum64 as $1: a
# fresh folder with its own home, the offscreen platform, the test driver, and helpers that feed
# a script to nexum64 in stdin mode and check its standard output.
set -u
nx64=$(readlink -f "$1")
nexum=$(readlink -f "${2:-/dev/null}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data NEXUMTMP=$work
export QT_QPA_PLATFORM=offscreen NEXUM_TEST_DRIVER=1 XDG_RUNTIME_DIR=$work
unset S_ADO REMOTEHOST NEXUM_SCREEN
mkdir -p "$HOME"
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
# run LINE...: the lines are standard input of nexum64 -q; out.txt, err.txt and rc hold the rest.
run() {
    printf '%s\n' "$@" > in.txt
    timeout 60 "$nx64" -q < in.txt > out.txt 2> err.txt
    rc=$?
}
# has LINE WHAT / lacks LINE WHAT: a whole line of the output is there, or is not.
has() { grep -qxF -- "$1" out.txt || { fail "$2: no line '$1'"; sed 's/^/    /' out.txt | head -80; }; }
lacks() { ! grep -qxF -- "$1" out.txt || fail "$2: unexpected line '$1'"; }
# field NAME: the text of a dumped control, e.g. `field text` for '@@ text: focus "abc" ...'.
field() { sed -n "s/^@@ $1: [a-z,]* *\"\(.*\)\" bounds=.*/\1/p" out.txt | tail -1; }
# left_to_right NAME...: the named controls of the last run's dumps, by their left edges (each
# name's first dump), joined with "|".
left_to_right() {
    for n in "$@"; do
        grep -m1 -F "@@ $n: " out.txt | sed -n "s/.* bounds=\([0-9-]*\),.*/\1 $n/p"
    done | sort -n | cut -d' ' -f2- | tr '\n' '|'
}
# data_editor_edits RESTORE: what both Data Editors do alike (RESTORE names the Restore button).
# Cells that change a storage type (byte to int, long to double, str3 to str13, a numeric column
# of missing values to str1) keep each variable in its place with its label, value label and
# format; the Restore question is a caution; the closing question's buttons stand in their order;
# after a fit, Discard Changes brings the data back with their sample marker.
data_editor_edits() {
    run 'set obs 3' 'gen byte a = _n' 'gen long b = _n' 'gen str3 s = "abc"' 'gen byte m = .' 'gen str8 make = "car" + string(_n)' \
        'label var a "Alpha"' 'label define yn 1 "Yes"' 'label values a yn' 'format a %5.0f' 'edit' '@@ type 1000' '@@ key Tab' \
        '@@ type 1.5' '@@ key Tab' '@@ type a longer text' '@@ key Tab' '@@ type x' '@@ key Return' '@@ close dataeditor' \
        '@@ click modal "Accept Changes"' 'quietly describe, varlist' 'display "order `r(varlist)'"'"'"' \
        'display "types `: type a'"'"' `: format a'"'"' `: value label a'"'"' `: variable label a'"'"' `: type b'"'"' `: type s'"'"' `: type m'"'"'"'
    has 'order a b s m make' "the variables' order after type changes"
    has 'types int %5.0f yn Alpha double str13 str1' "the types and properties after type changes"
    run 'set obs 3' 'gen x = _n' 'edit' "@@ click dataeditor $1" '@@ dump modal' '@@ click modal No' '@@ type 5' '@@ key Return' \
        '@@ close dataeditor' '@@ dump modal' '@@ click modal "Accept Changes"'
    has '@@ icon: caution' "the Restore question's icon"
    local order
    order=$(left_to_right "Accept Changes" "Don't Exit" "Discard Changes")
    [ "$order" = "Accept Changes|Don't Exit|Discard Changes|" ] || fail "closing question's buttons: $order"
    # After a fit, the editor's snapshot holds the sample marker too: Discard Changes brings the
    # data back with the observations e(sample) marks.
    run 'set obs 4' 'gen y = _n' 'gen x = mod(_n, 2)' 'quietly _regress y x in 2/4' 'gen z = 1' 'edit' '@@ type 9' \
        '@@ key Return' '@@ close dataeditor' '@@ click modal "Discard Changes"' 'quietly count if e(sample)' \
        'display "marked " r(N) " y1 " y[1]'
    has 'marked 3 y1 1' "the data and their sample after Discard Changes"
}
# pdf_margins FILE [REGEX]: the least distance in points from the words of a printed PDF (those
# matching the regular expression, all by default) to each edge of their page, every page
# counted, as "PAGE-WIDTHxHEIGHT LEFT TOP RIGHT BOTTOM" (pdftotext -bbox).
pdf_margins() {
    pdftotext -bbox "$1" - 2>/dev/null | /usr/bin/python3 -c '
import re, sys
pattern = re.compile(sys.argv[1])
least, size = None, ""
for w, h, body in re.findall(r"<page width=\"([\d.]+)\" height=\"([\d.]+)\">(.*?)</page>", sys.stdin.read(), re.S):
    w, h, size = float(w), float(h), "%gx%g" % (float(w), float(h))
    for a, b, c, d, t in re.findall(r"<word xMin=\"([\d.]+)\" yMin=\"([\d.]+)\" xMax=\"([\d.]+)\" yMax=\"([\d.]+)\">(.*?)</word>", body):
        if not pattern.search(t):
            continue
        m = (float(a), float(b), w - float(c), h - float(d))
        least = m if least is None else tuple(map(min, least, m))
print(size, " ".join("%.0f" % v for v in least) if least else "none")
' "${2:-.}"
}
finish() {
    [ "$fails" -eq 0 ] && echo "all passed"
    exit $((fails > 0))
}
