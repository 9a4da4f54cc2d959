#!/usr/bin/env bash
# Stdin mode, batch runs and the sleep command of nexum64: stdin.sh <nexum64> <nexum>
source "$(dirname "$0")/lib.sh"

# A pipe types its lines into the Command window; the Results lines reach standard output as
# nexum writes them, and the end of input ends the run with nexum's status.
printf 'display 2+2\n' | timeout 60 "$nx64" -q > out.txt 2> err.txt
rc=$?
printf 'display 2+2\n' | "$nexum" -q > want.txt 2> /dev/null
want_rc=$?
cmp -s out.txt want.txt || fail "display 2+2: output differs from nexum's: $(cat out.txt)"
[ "$rc" -eq "$want_rc" ] || fail "display 2+2: status $rc, nexum's $want_rc"
[ ! -s err.txt ] || fail "display 2+2: standard error: $(cat err.txt)"

# A batch run shows no window and writes the log as nexum does; -e shows no alert.
printf 'display 1+1\nsleep 10\ndisplay "done"\n' > t.do
mkdir -p a b
(cd a && timeout 60 "$nx64" -q -e do ../t.do > out.txt 2> err.txt) || fail "batch: status $?"
(cd b && "$nexum" -q -e do ../t.do > /dev/null 2>&1)
cmp -s a/t.log b/t.log || fail "batch: t.log differs from nexum's: $(cat a/t.log)"
[ ! -s a/out.txt ] || fail "batch -e: standard output: $(cat a/out.txt)"
# -b ends with the completion alert, answered by its default since nobody can answer.
(cd a && timeout 60 "$nx64" -b do ../t.do > out.txt 2> err.txt) || fail "batch -b: status $?"
grep -q '^@@ shown alert "\.\./t\.do has completed\.' a/out.txt || fail "batch -b: no completion alert: $(cat a/out.txt)"
grep -qx '@@ answered "OK"' a/out.txt || fail "batch -b: the alert was not answered"

# sleep: a number of milliseconds, nothing more.
run 'sleep abc' 'sleep 10 20' 'sleep 0' 'display "t0"'
has 'abc not found' "sleep abc"
has 'r(111);' "sleep abc"
has '20 not allowed' "sleep 10 20"
has 'r(101);' "sleep 10 20"
[ "$(grep -c '^r(' out.txt)" -eq 2 ] || fail "sleep 0 failed: $(cat out.txt)"
start=$(date +%s%N)
run 'sleep 300'
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$elapsed" -ge 300 ] || fail "sleep 300 took $elapsed ms"
lacks 'r(1);' "sleep 300"

# Break (SIGINT) ends a sleep with r(1); a delay past 32 bits of microseconds still sleeps.
for ms in 5000 2147484; do
    rm -f started
    printf 'shell touch started\nsleep %s\ndisplay "after"\n' "$ms" > in.txt
    timeout 60 "$nx64" -q < in.txt > out.txt 2> err.txt &
    pid=$!
    # Break once the line before the sleep has run, however slow the start-up.
    for _ in $(seq 300); do [ -e started ] && break; sleep 0.1; done
    sleep 0.3
    kill -0 "$pid" 2> /dev/null || fail "sleep $ms: ended before 0.3 s"
    kill -INT "$pid"
    wait "$pid"
    has 'r(1);' "sleep $ms then Break"
    has 'after' "sleep $ms then Break"
done

# A second start with a file hands it to the copy that runs and ends at once with 0.
mkfifo hold
rm -f "$XDG_RUNTIME_DIR/nexum64.socket"
timeout 60 "$nx64" -q < hold > first.txt 2>&1 &
first=$!
exec 9> hold
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/nexum64.socket" ] && break; sleep 0.1; done
timeout 10 "$nx64" -q some.dta < /dev/null > out.txt 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "second start: status $rc"
[ ! -s out.txt ] || fail "second start ran on its own: $(cat out.txt)"
exec 9>&-
wait "$first"
[ ! -e "$XDG_RUNTIME_DIR/nexum64.socket" ] || fail "the socket outlived the run"

# Ended by SIGTERM or SIGHUP (a desktop's logout), the run takes its socket along too.
for sig in TERM HUP; do
    timeout 60 "$nx64" -q < hold > first.txt 2>&1 &
    first=$!
    exec 9> hold
    for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/nexum64.socket" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/nexum64.socket" ] || fail "SIG$sig: no socket to start with"
    kill -s "$sig" "$first"
    wait "$first"
    exec 9>&-
    [ ! -e "$XDG_RUNTIME_DIR/nexum64.socket" ] || fail "the socket outlived a run ended by SIG$sig"
done

# The same in a user's very first session without XDG_RUNTIME_DIR: the socket goes into the
# preferences folder, which the first copy makes before it listens.
(
    unset XDG_RUNTIME_DIR
    # Qt makes a runtime folder of its own in the temporary folder then: this run's.
    export XDG_CONFIG_HOME=$work/first HOME=$work/firsthome TMPDIR=$work
    mkdir -p "$HOME"
    timeout 60 "$nx64" -q < hold > first.txt 2>&1 &
    first=$!
    exec 9> hold
    sock=
    for _ in $(seq 50); do
        sock=$(find "$XDG_CONFIG_HOME" "$HOME" -type s -name nexum64.socket 2>/dev/null | head -1)
        [ -n "$sock" ] && break
        sleep 0.1
    done
    [ -n "$sock" ] || echo "FAIL: no socket in a first session without XDG_RUNTIME_DIR"
    timeout 10 "$nx64" -q some.dta < /dev/null > out.txt 2>&1
    [ $? -eq 0 ] && [ ! -s out.txt ] || echo "FAIL: a first session's second start ran on its own: $(cat out.txt)"
    exec 9>&-
    wait "$first"
) > first_session.txt
while read -r line; do fail "${line#FAIL: }"; done < first_session.txt
finish
