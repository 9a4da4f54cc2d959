#!/usr/bin/env bash
# The Results window's 80 columns in both windowed programs, which share the preferences store:
# at the default frame with the Results font the other program stored (whose default size differs
# on a screen of 1024 x 768), and through a change of the Results font in Preferences, larger or
# smaller. Arguments: nexum64, nexum, nexum-carbon.
source "$(dirname "$0")/lib.sh"
carbon=$(readlink -f "$3")
export NEXUM_SCREEN=1024x768
store="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"
# columns PROGRAM LINE...: the Results window's columns after the lines (c(linesize) and, in
# nexum-carbon, the text view's own count), "ls N" / "cols=N".
columns() {
    local prog=$1
    shift
    printf '%s\n' "$@" 'display "ls " c(linesize)' '@@ dump results' 'exit' > in.txt
    timeout 60 "$prog" -q < in.txt > out.txt 2> err.txt
    { grep -o '^ls [0-9]*$' out.txt; grep -o ' cols=[0-9]*' out.txt; } | tr '\n' ' '
}
name_of() { basename "$1"; }

# One program's first start writes its Results font; the other's first start lays out its
# Results window for that font.
for order in "$nx64 $carbon" "$carbon $nx64"; do
    set -- $order
    rm -rf "$XDG_CONFIG_HOME"
    columns "$1" > /dev/null
    [ -f "$store" ] || fail "$(name_of "$1") wrote no preferences"
    got=$(columns "$2")
    case "$got" in
        "ls 80 "|"ls 80  cols=80 ") ;;
        *) fail "$(name_of "$2") after $(name_of "$1"): $got (Results fontsize $(sed -n 's/^Results fontsize //p' "$store"))" ;;
    esac
done

# Preferences: the Results font at 14 and at 9 points; the window widens or narrows to keep 80
# columns.
for size in 14 9; do
    rm -rf "$XDG_CONFIG_HOME"
    got=$(columns "$nx64" '@@ action windowPreferencesAction: 0' "@@ set prefs results.fontSize $size" '@@ click prefs "OK"')
    [ "$got" = "ls 80 " ] || fail "nexum64 with a Results font of $size points: $got"
    grep -qx "Results fontsize $size" "$store" || fail "nexum64's Results font is not $size: $(grep '^Results fontsize' "$store")"
    rm -rf "$XDG_CONFIG_HOME"
    got=$(columns "$carbon" '@@ action winP' '@@ click "title:Window Preferences" WITA.1' \
        "@@ context \"title:Window Preferences\" Results.fontsize > $size" '@@ click "title:Window Preferences" OK')
    [ "$got" = "ls 80  cols=80 " ] || fail "nexum-carbon with a Results font of $size points: $got"
    grep -q "font=\"Monaco\" $size\$" out.txt || fail "nexum-carbon's Results font is not $size: $(grep font= out.txt)"
done
finish
