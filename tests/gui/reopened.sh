#!/usr/bin/env bash
# Do-file Editor text kept when a signal ended the run, reopened at the next start in both
# windowed programs: a text of a file of the user's opens as that document (its name, changed) and
# Ctrl+S writes the user's file, after which its kept file goes; an untitled text opens untitled
# and Save asks where; Don't Save lets a kept file go, Cancel and exit keep it; No reopens nothing
# and keeps every kept file. Arguments: nexum64, nexum, nexum-carbon.
source "$(dirname "$0")/lib.sh"
carbon=$(readlink -f "$3")
export NEXUM_SCREEN=1280x1024
kept=$XDG_DATA_HOME/nexum/Recovered
stamp=20240101-000000-77

# keep: the recovery folder as an ended run leaves it: analysis.do changed (the file still holds
# its old text) and an untitled text, kept by the title $untitled.
keep() {
    rm -rf "$kept" && mkdir -p "$kept"
    printf 'display 1\n' > analysis.do
    printf 'display 1\ndisplay 2\n' > "$kept/$stamp-1-analysis.do"
    printf 'display 3\n' > "$kept/$stamp-2-Untitled.do"
    printf '%s\t%s\n' "$stamp-1-analysis.do" "$work/analysis.do" "$stamp-2-Untitled.do" "$untitled" > "$kept/kept.txt"
}
# left: the kept files still there.
left() { (cd "$kept" && ls -- *.do 2>/dev/null | tr '\n' ' '); }
# start PROGRAM LINE...: the program's run on the lines.
start() {
    local prog=$1
    shift
    printf '%s\n' "$@" > in.txt
    timeout 60 "$prog" -q < in.txt > out.txt 2> err.txt
}

for prog in "$nx64" "$carbon"; do
    name=$(basename "$prog")
    # The untitled text comes back under its own title, though analysis.do opened before it.
    if [ "$prog" = "$nx64" ]; then untitled=Untitled save=saveDocument:; else untitled=Untitled1.do save=save; fi

    # Yes: the user's document, changed; Ctrl+S writes the user's file and the kept file goes. The
    # untitled text asks where (cancelled: kept), and Cancel at its close keeps it too.
    keep
    start "$prog" '@@ click modal Yes' '@@ dump title:analysis.do' "@@ validate $save" '@@ focus title:analysis.do text' \
        '@@ key Ctrl+S' 'display "saved"' "@@ focus title:$untitled text" "@@ action $save" '@@ click modal Cancel' \
        "@@ close title:$untitled" '@@ click modal Cancel' "@@ dump title:$untitled" 'display "end"'
    grep -q '^@@ window "analysis.do" visible=1 ' out.txt || fail "$name: no window of analysis.do: $(grep '^@@ window' out.txt)"
    grep -q "^@@ validate $save enabled=1" out.txt || fail "$name: the reopened text is not marked changed"
    printf 'display 1\ndisplay 2\n' | cmp -s - analysis.do || fail "$name: Ctrl+S wrote '$(od -c analysis.do)'"
    grep -q '^@@ shown panel "Save' out.txt || fail "$name: Save of the untitled text asked nowhere"
    grep -q "^@@ window \"$untitled\" visible=1 " out.txt || fail "$name: the untitled text's window went"
    # (nexum64 numbers the lines from 0, nexum-carbon from 1)
    grep -q '^@@ text\[[01]\]: display 3$' out.txt || fail "$name: the untitled text: $(grep '^@@ text' out.txt)"
    [ "$(left)" = "$stamp-2-Untitled.do " ] || fail "$name: after the save the kept files are: $(left)"
    ls "$work"/*.do | grep -qv analysis.do && fail "$name: a file other than analysis.do was written: $(ls "$work")"

    # Don't Save at the close lets the untitled text go; analysis.do, left open at exit, keeps
    # its kept file (nobody answered the question at exit).
    keep
    start "$prog" '@@ click modal Yes' "@@ close title:$untitled" "@@ click modal \"Don't Save\"" 'display "closed"' 'exit'
    [ "$(left)" = "$stamp-1-analysis.do " ] || fail "$name: after Don't Save the kept files are: $(left)"
    printf 'display 1\n' | cmp -s - analysis.do || fail "$name: analysis.do written without a save"

    # No: nothing reopens, every kept file stays.
    keep
    start "$prog" '@@ click modal No' '@@ dump title:analysis.do' 'display "end"'
    grep -q '^@@ window "analysis.do"' out.txt && fail "$name: No reopened a text"
    [ "$(left)" = "$stamp-1-analysis.do $stamp-2-Untitled.do " ] || fail "$name: after No the kept files are: $(left)"
done
finish
