#!/usr/bin/env bash
# Both windowed programs ended by SIGTERM or SIGHUP, as a logout ends them: what the session set
# is kept in the preferences as a Quit keeps it (the Results font chosen in Preferences; in nexum64
# the start-up update question's answer too); and a Do-file Editor text kept at the signal whose
# file then changed outside (another editor, a checkout) says so when it reopens, and its Save asks
# before it writes over the change: No keeps the file, Yes writes the text. Arguments: nexum64,
# nexum, nexum-carbon.
source "$(dirname "$0")/lib.sh"
carbon=$(readlink -f "$3")
export NEXUM_SCREEN=1280x1024
store="$XDG_CONFIG_HOME/Nexum 10 Preferences/Default Preferences"

# ended PROGRAM SIGNAL OPTION LINE...: the program runs the lines, then is sent the signal once it
# has shown "ready"; rc is its exit status, out.txt what it wrote.
ended() {
    local prog=$1 sig=$2 opt=$3
    shift 3
    rm -f cmds.fifo out.txt && mkfifo cmds.fifo   # no "ready" of the run before
    "$prog" $opt < cmds.fifo > out.txt 2> err.txt &
    local pid=$!
    exec 7> cmds.fifo
    printf '%s\n' "$@" 'display "ready"' >&7
    for _ in $(seq 600); do grep -qx ready out.txt && break; sleep 0.1; done
    grep -qx ready out.txt || fail "$(basename "$prog"): not ready for the signal: $(tail -5 out.txt)"
    kill -s "$sig" "$pid"
    ( sleep 30; kill -9 "$pid" 2> /dev/null ) &   # a run that outlives its signal fails, never hangs
    local watchdog=$!
    wait "$pid"
    rc=$?
    kill "$watchdog" 2> /dev/null
    exec 7>&-
}

for prog in "$nx64" "$carbon"; do
    name=$(basename "$prog")
    if [ "$prog" = "$nx64" ]; then
        sig=TERM
        font=('@@ action windowPreferencesAction: 0' '@@ set prefs results.fontSize 9' '@@ click prefs "OK"')
    else
        sig=HUP
        font=('@@ action winP' '@@ click "title:Window Preferences" WITA.1'
              '@@ context "title:Window Preferences" Results.fontsize > 9' '@@ click "title:Window Preferences" OK')
    fi
    status=$((128 + $(kill -l $sig)))

    # The Results font of 9 points, set in Preferences, outlives the signal.
    rm -rf "$XDG_CONFIG_HOME"
    ended "$prog" $sig -q "${font[@]}"
    [ "$rc" -eq "$status" ] || fail "$name: status $rc after SIG$sig"
    grep -qx 'Results fontsize 9' "$store" || fail "$name: after SIG$sig the store holds $(grep '^Results fontsize' "$store" 2>&1)"

    # The update question answered "Check in 7 days": not asked at the next start.
    if [ "$prog" = "$nx64" ]; then
        rm -rf "$XDG_CONFIG_HOME"
        ended "$prog" $sig "" '@@ click modal "Check in 7 days"' '@@ click modal "OK"'
        grep -q '^set_w update_query_date ' "$store" || fail "$name: the update answer is not kept: $(cat "$store" 2>&1)"
        printf 'display "asked?"\nexit, clear\n' > in.txt
        timeout 60 "$prog" < in.txt > out.txt 2> err.txt
        grep -q '^@@ shown alert "It has been at least' out.txt && fail "$name: the update question was asked again"
    fi

    # analysis.do changed in the editor, the run ended; then the file changed outside.
    rm -rf "$XDG_DATA_HOME"
    printf 'display 1\n' > analysis.do
    ended "$prog" $sig -q 'doedit analysis.do' '@@ focus title:analysis.do text' '@@ key Ctrl+End' '@@ type display 2'
    ls "$XDG_DATA_HOME"/nexum/Recovered/*analysis.do > /dev/null 2>&1 || fail "$name: no text kept at SIG$sig: $(cat err.txt)"
    printf 'display "from outside"\n' > analysis.do
    printf '%s\n' '@@ click modal Yes' '@@ click modal OK' '@@ focus title:analysis.do text' '@@ key Ctrl+S' \
        '@@ click modal No' 'type analysis.do' '@@ focus title:analysis.do text' '@@ key Ctrl+S' '@@ click modal Yes' \
        'display "end"' > in.txt
    timeout 60 "$prog" -q < in.txt > out.txt 2> err.txt
    # (the two texts of an alert are one paragraph in nexum64, two lines in nexum-carbon)
    grep -Eq '^@@ shown alert "The file \\"analysis.do\\" has changed since its unsaved text was kept\.( |\\r)The reopened text is the one kept; Save asks before it replaces what the file holds now\." "" buttons="OK"$' out.txt ||
        fail "$name: the reopening did not say the file changed: $(grep '^@@ shown' out.txt)"
    [ "$(grep -Ec '^@@ shown alert "The file \\"analysis.do\\" has changed since its unsaved text was kept\.( |\\r)Replace what it holds now with the reopened text\?" "" buttons="Yes\|No"$' out.txt)" -eq 2 ] ||
        fail "$name: Save did not ask twice before writing over the change: $(grep '^@@ shown' out.txt)"
    grep -qx 'display "from outside"' out.txt || fail "$name: No did not keep the file: $(grep -A2 '^\. type' out.txt)"
    grep -q "display 2" analysis.do && grep -q '^display 1$' analysis.do || fail "$name: Yes did not write the text: $(cat analysis.do)"
    grep -q 'from outside' analysis.do && fail "$name: the reopened text was not what was kept: $(cat analysis.do)"
done
finish
