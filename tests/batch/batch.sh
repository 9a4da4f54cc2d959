#!/usr/bin/env bash
# Batch runs and the command line: batch.sh <nexum>
# Each case runs in a fresh folder with its own home, so no user profile or preference joins in.
. "$(dirname "$0")/harness.sh"

# A do-file in another folder: the log is named after it, in the current folder; the output
# goes to the log only; the run's outcome is the exit status.
fresh
printf 'display 1+1\nglobal x = 6*7\ndisplay "$x"\ndisplay "$S_MODE $S_ADO"\n' > sub/job.do
"$nexum" -q -e do sub/job.do > out.txt 2> err.txt
rc=$?
[ $rc -eq 0 ] || fail "job.do: exit status $rc"
[ -f job.log ] || fail "job.do: no job.log in the current folder"
[ ! -s out.txt ] || fail "job.do: output on standard output: $(cat out.txt)"
[ ! -s err.txt ] || fail "job.do: -e shows no completion alert: $(cat err.txt)"
grep -qx '42' job.log || fail "job.do: the do-file's output is not in job.log"
grep -qx 'batch UPDATES;BASE;SITE;.;PERSONAL;PLUS;OLDPLACE' job.log || fail "job.do: start-up macros"
grep -q '^\. do sub/job.do' job.log && fail "job.do: -q echoes the first command"

# An option the program does not have is ignored with a word on standard error; the run goes on.
fresh
printf 'display 6*7\n' > job.do
"$nexum" -Z -q -e do job.do > out.txt 2> err.txt
rc=$?
[ $rc -eq 0 ] || fail "-Z: exit status $rc"
grep -qx 'nexum: -Z is not an option; ignored' err.txt || fail "-Z: standard error: $(cat err.txt)"
grep -qx '42' job.log || fail "-Z: the do-file did not run"

# A failing do-file: its code as the exit status, the error in the log; -b's closing note
# names the error.
fresh
printf 'display 1\nerror 198\ndisplay "never"\n' > bad.do
"$nexum" -b do bad.do > out.txt 2> err.txt
rc=$?
[ $rc -eq 198 ] || fail "bad.do: exit status $rc after r(198)"
grep -q '^r(198);' bad.log || fail "bad.do: the return code is not in bad.log"
grep -q never bad.log && fail "bad.do: ran past the failing line"
grep -q '^\. do bad.do' bad.log || fail "bad.do: without -q the first command is echoed"
grep -qx 'bad.do ended with error r(198).' err.txt || fail "bad.do: closing note: $(cat err.txt)"
grep -q "^Output has been saved in the file $work/run/bad.log\$" err.txt || fail "bad.do: alert names the log"

# capture noisily around a loop in a do-file: the pass before the error, the error's message,
# its code in _rc, and the line after the loop runs.
fresh
printf 'capture noisily forvalues i = 1/3 {\n    if `i'"'"' == 2 error 459\n    display `i'"'"'\n}\ndisplay "rc " _rc\n' > caploop.do
"$nexum" -q -b do caploop.do > /dev/null 2>&1 || fail "caploop.do: exit status"
grep -A3 -x '  4\. }' caploop.log | tr '\n' '|' | grep -qx '  4\. }|1|something that should be true of your data is not||' ||
  fail "caploop.do: loop output: $(cat caploop.log)"
grep -qx 'rc 459' caploop.log || fail "caploop.do: _rc after the loop: $(cat caploop.log)"

# A line over the length limit fails the do-file: its message, nothing after it, a failed run.
fresh
{ printf 'display "first"\n'; head -c 170000 /dev/zero | tr '\0' x; printf '\ndisplay "never"\n'; } > long.do
"$nexum" -q -b do long.do > /dev/null 2>&1
rc=$?
[ $rc -eq 255 ] || fail "long.do: exit status $rc after r(1004), not 255"
grep -qx 'input too long' long.log || fail "long.do: no message in long.log"
grep -q '^r(1004);' long.log || fail "long.do: the return code is not in long.log"
grep -q never long.log && fail "long.do: ran past the line too long"

# A VEML log with -s; a command that is not a do-file logs to nexum.log.
fresh
printf 'display "veml"\n' > v.do
"$nexum" -q -s do v > /dev/null 2>&1 || fail "-s: exit status"
grep -q '{res}veml' v.veml 2> /dev/null || fail "-s: no VEML log v.veml"
"$nexum" -q -e display 3*5 > /dev/null 2>&1 || fail "display: exit status"
grep -qx '15' nexum.log 2> /dev/null || fail "display: no nexum.log"

# Batch mode: what needs the user writes its note and returns 0, so the do-file goes on;
# inviewer just runs its command, whose failure stays inside.
fresh
printf '%s\n' 'window stopbox note "shown?"' 'do_dlg' 'use_dlg' 'window fopen m "Open"' \
  'window fsave m' 'inviewer: display "in viewer"' 'inviewer error 198' 'display "end " _rc' > fe.do
"$nexum" -q -b do fe.do > out.txt 2> err.txt
rc=$?
[ $rc -eq 0 ] || fail "fe.do: exit status $rc"
grep -qx 'fe.do has completed.' err.txt || fail "fe.do: closing note: $(cat err.txt)"
[ "$(grep -c '^request ignored because of batch mode$' fe.log)" -eq 5 ] || fail "fe.do: notes: $(cat fe.log)"
{ grep -q 'shown?' err.txt || grep -qx 'shown?' fe.log; } && fail "fe.do: the alert was shown in batch mode"
grep -qx 'in viewer' fe.log || fail "fe.do: inviewer did not run its command"
grep -qx 'invalid syntax' fe.log || fail "fe.do: inviewer's failing command"
grep -qx 'end 0' fe.log || fail "fe.do: inviewer's result is 0"

# -b without a command.
fresh
"$nexum" -b > out.txt 2> err.txt
rc=$?
[ $rc -ne 0 ] || fail "-b alone: exit status 0"
[ "$(cat err.txt)" = "-b specified with no command" ] || fail "-b alone: stderr: $(cat err.txt)"
ls *.log > /dev/null 2>&1 && fail "-b alone: a log was made"

# The usage text, exactly, for -h and for options it refuses.
cat > "$work/usage" <<'U'

nexum:  usage:  nexum [-h -k# -m# -q -s -b -e] ["nexum command"]
        where:
                -h    show this display
                -k#   set data memory to #k, default is 1024
                -m#   set data memory to #m, -m1 same as -k1024
                -q    suppress logo, initialization messages
                -s    "batch" mode creating .veml log
                -b    "batch" mode creating .log file
                -e    "batch" mode creating .log file, exit without prompting
U
for opt in -h -k9 -m0 -D5 -D801 -kx; do
  fresh
  "$nexum" $opt > out.txt 2>&1 < /dev/null
  rc=$?
  [ $rc -ne 0 ] || fail "$opt: exit status 0"
  cmp -s out.txt "$work/usage" || { fail "$opt: usage text"; diff "$work/usage" out.txt; }
done

# Memory and matrix size from the command line; options after the first file are its arguments.
fresh
printf 'display c(matsize)\nmemory\nargs a\ndisplay "`a'"'"'"\n' > m.do
"$nexum" -q -m4 -D300 -e do m.do -k1 > /dev/null 2>&1 || fail "-m4 -D300: exit status"
grep -qx '300' m.log || fail "-D300: matsize"
grep -q 'Total allocated *4,194,304' m.log || fail "-m4: data area"
grep -qx -- '-k1' m.log || fail "arguments after the do-file"

# profile.do runs before the first command; S_ADO comes from the environment.
fresh
printf 'global P from-profile\n' > profile.do
printf 'display "$P $S_ADO"\n' > p.do
S_ADO="BASE;." "$nexum" -q -e do p.do > /dev/null 2>&1 || fail "profile: exit status"
grep -qx 'from-profile BASE;.' p.log || fail "profile.do or S_ADO: $(cat p.log)"

# A byte-order mark at the start of profile.do, of the do-file, of files it includes and runs
# and of an ado-file is passed over: each first line runs whole.
fresh
bom=$'\xef\xbb\xbf'
printf '%sglobal P from-profile\n' "$bom" > profile.do
printf '%sdisplay "included $P"\n' "$bom" > inc.do
printf '%sglobal R run\n' "$bom" > r.do
printf '%sprogram bomcmd\ndisplay "ado-file"\nend\n' "$bom" > bomcmd.ado
printf '%sdisplay "first line"\ninclude inc.do\nrun r.do\ndisplay "$R"\nbomcmd\n' "$bom" > b.do
"$nexum" -q -e do b.do > /dev/null 2>&1 || fail "byte-order marks: exit status; $(cat b.log)"
for want in 'first line' 'included from-profile' 'run' 'ado-file'; do
    grep -qx "$want" b.log || fail "byte-order marks: no line '$want' in: $(tr '\n' '|' < b.log)"
done

# A last line without a line end, as many editors save it, runs like any other: in profile.do,
# the do-file, the files it includes and runs, and an ado-file; the log ends with a line end.
fresh
printf 'global P from-profile' > profile.do
printf 'display "included $P"' > inc.do
printf 'global R run' > r.do
printf 'program eolcmd\ndisplay "ado-file"\nend' > eolcmd.ado
printf 'display "first"\r\ninclude inc.do\nrun r.do\ndisplay "$R"\neolcmd\ndisplay "last line"' > noeol.do
"$nexum" -b do noeol.do > out.txt 2> err.txt || fail "no last line end: exit status; $(cat noeol.log)"
for want in 'first' 'included from-profile' 'run' 'ado-file' 'last line'; do
    grep -qx "$want" noeol.log || fail "no last line end: no line '$want' in: $(tr '\n' '|' < noeol.log)"
done
[ "$(tail -c 1 noeol.log | od -An -c | tr -d ' ')" = '\n' ] || fail "no last line end: the log's last line has no end"
grep -qx 'noeol.do has completed.' err.txt || fail "no last line end: closing note: $(cat err.txt)"

# Under #delimit ; the end of the file ends a last command that lacks its ';': it runs (with or
# without a line end after it), in the do-file and in a file it includes.
fresh
printf '#delimit ;\nglobal I "included"' > semi_inc.do
printf '#delimit ;\nclear;\nset obs 3;\ngen x = _n;\ninclude semi_inc.do;\ndisplay "$I";\nsave semi_out, replace\n' > semi.do
"$nexum" -b do semi.do > out.txt 2> err.txt || fail "#delimit ; last command: exit status; $(cat semi.log)"
[ -f semi_out.dta ] || fail "#delimit ; last command: semi_out.dta not saved: $(tr '\n' '|' < semi.log)"
grep -qx 'included' semi.log || fail "#delimit ; last command of an included file: $(tr '\n' '|' < semi.log)"
grep -q '^file semi_out.dta saved' semi.log || fail "#delimit ; last command: no note of the save"

# A do-file that ends inside a /* comment left open: the comment ends with the file, and what
# stands before it runs, as its echo shows; in newline mode, under #delimit ; and with lines
# after the /*.
while read -r text; do
    fresh
    printf "$text" > d8.do
    "$nexum" -q -b do d8.do > out.txt 2> err.txt
    rc=$?
    what="open comment ($text)"
    [ $rc -eq 0 ] || fail "$what: exit status $rc; $(tr '\n' '|' < d8.log)"
    grep -q '^file d8.dta saved' d8.log || fail "$what: d8.dta not saved: $(tr '\n' '|' < d8.log)"
    grep -qx 'never' d8.log && fail "$what: the comment ran: $(tr '\n' '|' < d8.log)"
    grep -qx 'd8.do has completed.' err.txt || fail "$what: closing note: $(cat err.txt)"
done <<'CASES'
clear\nset obs 3\ngen x = _n\nsave d8, replace /* open comment\n
clear\nset obs 3\ngen x = _n\nsave d8, replace /* open comment\ndisplay "never"\nexit 198\n
#delimit ;\nclear;\nset obs 3;\ngen x = _n;\nsave d8, replace /* open comment\n
#delimit ;\nclear;\nset obs 3;\ngen x = _n;\nsave d8,\nreplace /* open; comment\ndisplay "never";\n
CASES

# At the descriptor limit (64, the rest held by file handles) a command that opens a file says
# "(Too many open files)" and r(603), a reader as a writer; the log it would replace stays.
fresh
printf 'display 1\n' > self0.do
printf 'old log\n' > lg.txt
cat > limit.do <<'EOF'
set obs 1
generate x = 1
save s.dta
local i = 0
while 1 {
    local ++i
    capture file open h`i' using f`i'.txt, write replace
    if _rc continue, break
}
foreach command in "log using lg.txt, text replace" "copy self0.do cp.do, replace" "type self0.do" "do self0.do" "insheet using self0.do, clear" "use s.dta, clear" "save s.dta, replace" "outsheet using o.csv, replace" "filefilter self0.do ff.do, from(a) to(b) replace" "postfile p x using pf.dta, replace" {
    capture noisily `command'
    display "`command': " _rc
}
EOF
( ulimit -n 64; "$nexum" -q -b do limit.do > out.txt 2> err.txt )
[ "$(grep -c ': 603$' limit.log)" -eq 10 ] || fail "descriptor limit: not r(603) each: $(grep ': [0-9]*$' limit.log | tr '\n' '|')"
[ "$(grep -c '(Too many open files)$' limit.log)" -eq 10 ] || fail "descriptor limit: the reason not said each time: $(tr '\n' '|' < limit.log)"
[ "$(cat lg.txt)" = 'old log' ] || fail "descriptor limit: the log it would replace changed: $(cat lg.txt)"

# Interactive start without -q shows the notes.
fresh
echo 'display 7' | "$nexum" > out.txt 2>&1
grep -q '^      1\.  1\.00 MB allocated to data$' out.txt || fail "notes: $(head -12 out.txt)"

# exit with the option NEXUM inside a batch do-file still closes the log with everything in it.
fresh
printf 'display "before"\nexit, NEXUM clear\ndisplay "after"\n' > x.do
"$nexum" -q -e do x.do > /dev/null 2>&1
rc=$?
[ $rc -eq 0 ] || fail "exit, NEXUM: exit status $rc"
grep -qx 'before' x.log || fail "exit, NEXUM: log lost its output"
grep -q after x.log && fail "exit, NEXUM: ran on"

# Logs the do-file leaves open are complete when the run ends.
fresh
printf 'log using mine, text\ndisplay "first"\nlog close\nlog using open, text\ndisplay "to the end"\n' > lg.do
"$nexum" -q -e do lg.do > /dev/null 2>&1 || fail "logs: exit status"
grep -qx 'to the end' open.log 2> /dev/null && grep -qx 'end of do-file' open.log ||
  fail "logs: the log left open is incomplete"
grep -q 'closed on:' mine.log 2> /dev/null || fail "logs: the closed log"

# A do-file that opens a log on the file its batch log writes (by its name, or by another path
# to it) is refused with a message naming that file: the batch log keeps every line once,
# and the closing note and the status name the refusal.
# option | batch log | the do-file's open | the name refused
while IFS='|' read -r opt log open name; do
  fresh
  ln -s job.log alias.log
  printf 'display "before user log"\n%s\ndisplay "inside user log"\nlog close\nuse nosuchfile\n' "$open" > job.do
  "$nexum" $opt do job.do > out.txt 2> err.txt
  rc=$?
  case="$opt $open"
  [ $rc -eq 255 ] || fail "$case: exit status $rc"
  [ "$(cat err.txt)" = "job.do ended with error r(604).
Output has been saved in the file $PWD/job.$log" ] || fail "$case: closing note: $(cat err.txt)"
  [ -f "$name" ] && [ "$name" != "job.$log" ] && [ ! -L "$name" ] && fail "$case: $name was made"
  sed -e ':a' -e 'N' -e '$!ba' -e 's/\n> //g' "job.$log" > joined.txt   # wrapped lines joined
  grep -q '^Notes:$' joined.txt || fail "$case: the banner is not in the log: $(cat joined.txt)"
  [ "$(grep -c '^\({res}\)\?before user log$' joined.txt)" -eq 1 ] || fail "$case: the first line: $(cat joined.txt)"
  [ "$(grep -c "^\({err}\)\?log file already open: $PWD/$name is the log of this batch run\$" joined.txt)" -eq 1 ] ||
    fail "$case: the refusal: $(cat joined.txt)"
  grep -q 'r(604);' joined.txt || fail "$case: no r(604) in the log"
  grep -q 'inside user log\|nosuchfile' joined.txt && fail "$case: ran past the refusal"
done <<'CASES'
-b|log|log using job, text replace|job.log
-b|log|log using job, text append|job.log
-b|log|log using job, name(mine) text append|job.log
-b|log|log using alias.log, text replace|alias.log
-b|log|cmdlog using job.log, append|job.log
-s|veml|log using job, replace|job.veml
-s|veml|log using job, veml append|job.veml
CASES

# Saved settings apply in batch runs too, the late ones included.
fresh
printf 'set level 90, permanently\n' > p1.do
printf 'display c(level)\n' > p2.do
"$nexum" -q -e do p1.do > /dev/null 2>&1
"$nexum" -q -e do p2.do > /dev/null 2>&1
grep -qx '90' p2.log || fail "saved settings: $(cat p2.log)"
rm -rf "$XDG_CONFIG_HOME"

# A preference that cannot be written on a full disk (a full tmpfs of 64 KB holds the
# configuration folder, in a mount namespace of the run's own) is reported with the reason and
# r(699), never as recorded; the next session has the setting as it was.
fresh
printf 'set type double, permanently\n' > p1.do
printf 'display c(type)\n' > p2.do
mkdir fs
inner='mount -t tmpfs -o size=64k tmpfs fs 2> /dev/null || exit 0
  mkdir -p "fs/Nexum 10 Preferences"; printf "set_w level 90\n" > "fs/Nexum 10 Preferences/Default Preferences"
  dd if=/dev/zero of=fs/filler bs=4k 2> /dev/null
  : > mounted
  XDG_CONFIG_HOME=$PWD/fs "$0" -q -b do p1.do > /dev/null 2>&1; echo $? > rc1
  XDG_CONFIG_HOME=$PWD/fs "$0" -q -b do p2.do > /dev/null 2>&1
  cp "fs/Nexum 10 Preferences/Default Preferences" prefs.txt'
userns=-r
[ "$(id -u)" -eq 0 ] && userns=
unshare $userns -m sh -c "$inner" "$nexum" 2> /dev/null
if [ -f mounted ]; then
  [ "$(cat rc1)" -eq 255 ] || fail "full preferences: exit status $(cat rc1)"   # 699
  sed -e ':a' -e 'N' -e '$!ba' -e 's/\n> //g' p1.log > joined.txt
  grep -qx "preference not recorded: $PWD/fs/Nexum 10 Preferences/Default Preferences could not be written (No space left on device)" joined.txt &&
    grep -qx 'r(699);' joined.txt || fail "full preferences: $(cat joined.txt)"
  grep -q 'preference recorded' p1.log && fail "full preferences: said the preference was recorded"
  grep -qx 'float' p2.log || fail "full preferences: the next session: $(cat p2.log)"
  [ "$(cat prefs.txt)" = "set_w level 90" ] || fail "full preferences: the file: $(cat prefs.txt)"
fi

# Amounts the system refuses: the four start-up lines, defaults, and the note with both pairs.
fresh
prefs="$XDG_CONFIG_HOME/Nexum 10 Preferences"
mkdir -p "$prefs"
printf 'mem_bk_w matsize 300\nmem_bk_w memory 4611686018427387904\n' > "$prefs/Default Preferences"
echo 'display c(matsize)' | "$nexum" -q > out.txt 2> err.txt
rc=$?
[ $rc -eq 0 ] || fail "refused amounts: exit status $rc"
grep -qx 'Trying again using defaults.' err.txt || fail "refused amounts: start-up lines: $(cat err.txt)"
grep -q '^            \. set memory  1M  *\. set memory  4398046511104M$' out.txt || fail "refused amounts: note"
grep -q '^            \. set matsize 300, permanent$' out.txt || fail "refused amounts: preferences in the note"
grep -qx '200' out.txt || fail "refused amounts: matsize not the default"
# A preference below the smallest area is replaced without a note.
printf 'mem_bk_w memory 50000\n' > "$prefs/Default Preferences"
echo 'memory' | "$nexum" -q > out.txt 2> err.txt
grep -q 'Note:' out.txt && fail "small preference: a note was shown"
grep -q 'Total allocated *1,048,576' out.txt || fail "small preference: not the default size"
rm -rf "$XDG_CONFIG_HOME"

# SIGTERM and SIGHUP take the private temporary folder and the preserved snapshot with them,
# the observations posted reach their file, and the run ends by the signal.
for sig in TERM HUP; do
  fresh
  rm -rf "$work"/nexum-*
  printf 'log using own, text\npostfile h v using post, replace\npost h (1)\npost h (2)\n' > hold.do
  printf 'set obs 10\ngenerate x = _n\npreserve\ndisplay "ready"\nsleep 60000\n' >> hold.do
  "$nexum" -q -b do hold.do > /dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 200); do
    ls "$work"/nexum-*/* > /dev/null 2>&1 && grep -qx ready hold.log 2> /dev/null && break
    sleep 0.05
  done
  ls "$work"/nexum-*/* > /dev/null 2>&1 || fail "SIG$sig: no snapshot in the temporary folder"
  kill -s $sig $pid
  wait $pid
  rc=$?
  [ $rc -eq $((128 + $(kill -l $sig))) ] || fail "SIG$sig: exit status $rc"
  ls -d "$work"/nexum-* > /dev/null 2>&1 && fail "SIG$sig: temporary folder left: $(ls -R "$work"/nexum-*)"
  printf 'use post\ndisplay "posted " _N\n' | "$nexum" -q | grep -qx 'posted 2' || fail "SIG$sig: post.dta lost what was posted"
  # A log the signal closed says so and ends as `log close` ends it.
  tail -5 own.log | tr '\n' '|' | grep -qx "(note: session ended by SIG$sig)|       log:  $PWD/own.log|  log type:  text| closed on:  .*|-\{79\}|" ||
    fail "SIG$sig: the log's end: $(tail -5 own.log)"
done

# SIGPIPE, when the reader of the output goes away (nexum | head), does the same.
fresh
rm -rf "$work"/nexum-*
printf 'set obs 3\npreserve\nforvalues i = 1/20000 {\ndisplay `i\x27\n}\nsleep 500\nforvalues i = 1/20000 {\ndisplay `i\x27\n}\n' > many.do
printf 'do many.do\n' | "$nexum" -q | head -1 > /dev/null
rc=${PIPESTATUS[1]}
[ $rc -eq $((128 + $(kill -l PIPE))) ] || fail "SIGPIPE: exit status $rc"
ls -d "$work"/nexum-* > /dev/null 2>&1 && fail "SIGPIPE: temporary folder left: $(ls -R "$work"/nexum-*)"

# A copy cut short by SIGTERM takes its scratch file beside the target with it: the copy reads
# a pipe that stays open, so it is caught mid-write.
fresh
mkfifo src.fifo
printf 'copy src.fifo dest.txt, replace\n' > cp.do
"$nexum" -q -b do cp.do > /dev/null 2>&1 &
pid=$!
exec 3> src.fifo
printf 'partial\n' >&3
for _ in $(seq 1 200); do
  ls .dest.txt.*.part > /dev/null 2>&1 && break
  sleep 0.05
done
ls .dest.txt.*.part > /dev/null 2>&1 || fail "copy: no scratch file while copying"
kill -s TERM $pid
wait $pid
exec 3>&-
ls -A | grep -q '\.part$' && fail "copy: scratch file left after SIGTERM: $(ls -A)"

# Two runs of one do-file in one folder at once: the second is refused at the start, so that it
# never replaces the log the first one writes and says is saved.
fresh
printf 'display "ready"\nsleep 60000\n' > twice.do
"$nexum" -b do twice.do > /dev/null 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  grep -qx ready twice.log 2> /dev/null && break
  sleep 0.05
done
"$nexum" -b do twice.do > out.txt 2> err.txt
rc=$?
[ $rc -eq 75 ] || fail "second run of twice.do: exit status $rc, not 75"
grep -qx "unable to open \`$PWD/twice.log': another run is writing it" err.txt || fail "second run of twice.do: $(cat err.txt)"
grep -qx ready twice.log || fail "second run of twice.do replaced the first one's log"
kill $pid
wait $pid 2> /dev/null

# A run killed outright (SIGKILL, the out-of-memory killer) leaves its private temporary folder,
# snapshot and all; the next run removes it with a note. A live run's folder, and one of
# another host or container (another mark in its name), stay.
fresh
rm -rf "$work"/nexum-*
printf 'set obs 20000\ngenerate x = _n\npreserve\ndisplay "ready"\nsleep 60000\n' > hold.do
cp hold.do live.do
start_held() {   # start_held NAME: a run of NAME.do waiting with its snapshot made; sets pid
  "$nexum" -q -b do "$1.do" > /dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 200); do
    grep -qx ready "$1.log" 2> /dev/null && break
    sleep 0.05
  done
}
start_held live
livepid=$pid
live=$(ls -d "$work/nexum-$livepid-"*)
start_held hold
killed=$(ls -d "$work/nexum-$pid-"*)
kill -9 $pid
wait $pid 2> /dev/null
mark=${live#"$work/nexum-$livepid-"}
mark=${mark%-*}
other="$work/nexum-999999-0123456789ab-abcdef"
[ "$mark" = 0123456789ab ] && other="$work/nexum-999999-ba9876543210-abcdef"
mkdir "$other"
printf 'display "next"\n' | "$nexum" -q > out.txt 2>&1
grep -qx '(note: 1 temporary folder of ended runs removed, [0-9]* KB freed)' out.txt || fail "killed run's folder: note: $(cat out.txt)"
[ -e "$killed" ] && fail "killed run's folder left: $killed"
[ -d "$live" ] || fail "a live run's folder was removed"
[ -d "$other" ] || fail "another host's folder was removed"

# A second session in a process-number space of its own (a container on this host) saving into a
# folder where this host's live run writes a file: the other run's process is not in its
# table, yet its half-written file stays. The mark of this host's runs is read from the live
# run's folder name.
if unshare --pid --fork --mount-proc true 2> /dev/null; then
  printf 'x' > ".big2.dta.$livepid-1-$mark.part"
  printf 'set obs 3\ngenerate x = _n\nsave big2, replace\n' > ns.do
  unshare --pid --fork --mount-proc "$nexum" -q -b do ns.do > /dev/null 2>&1 || fail "save in a PID namespace: status $?"
  grep -q 'unfinished file' ns.log && fail "save in a PID namespace removed a live run's file: $(cat ns.log)"
  [ -f ".big2.dta.$livepid-1-$mark.part" ] || fail "save in a PID namespace removed a live run's file"
  [ -d "$live" ] || fail "a session in a PID namespace removed a live run's temporary folder"
fi
kill $livepid
wait $livepid 2> /dev/null
rm -rf "$other"

# A log that fills the disk is no saved output: the closing note says the log could not be
# written and why (with -e too), and the status is 74. The disk is a tmpfs of 512 KB mounted in
# a mount namespace of the run's own (as root, or in a user namespace); where no mount is
# allowed, a limit on the size of files stands in for it.
fresh
printf 'forvalues i = 1/20000 {\ndisplay "line `i\x27 of output that fills the disk"\n}\ndisplay "the end"\n' > job.do
small_fs_run() {   # small_fs_run OPTION: runs the job there; out.txt, err.txt, job.log, the status
  rm -rf fs job.log mounted
  mkdir fs
  local inner='mount -t tmpfs -o size=512k tmpfs fs 2> /dev/null || exit 0
    : > mounted; cp job.do fs/; cd fs
    "$0" "$1" do job.do > ../out.txt 2> ../err.txt; rc=$?
    cp job.log ..; exit $rc'
  local userns=-r
  [ "$(id -u)" -eq 0 ] && userns=
  unshare $userns -m sh -c "$inner" "$nexum" "$1" 2> /dev/null
  rc=$?
  [ -f mounted ] && { reason="No space left on device"; return; }
  reason="File too large"
  ( trap '' XFSZ; ulimit -f 512; cd fs && cp ../job.do . && "$nexum" "$1" do job.do > ../out.txt 2> ../err.txt )
  rc=$?
  cp fs/job.log .
}
for opt in -b -e; do
  small_fs_run $opt
  [ $rc -eq 74 ] || fail "full disk $opt: exit status $rc, not 74"
  [ "$(wc -c < job.log)" -ge 500000 ] || fail "full disk $opt: the log is $(wc -c < job.log) bytes"
  grep -q 'the end' job.log && fail "full disk $opt: the log is whole"
  grep -q 'Output has been saved' err.txt && fail "full disk $opt: said the output was saved: $(cat err.txt)"
  grep -qx "log file .*/job.log could not be written ($reason)" err.txt || fail "full disk $opt: closing note: $(cat err.txt)"
done
grep -qx 'job.do has completed.' err.txt || fail "full disk: how the do-file ended: $(cat err.txt)"

# One postfile, one writer: while a run posts to pp.dta, a second run's postfile of it is
# refused (r(603), the file named as in use) and pp.dta holds the first run's rows alone.
fresh
post_do() {   # post_do K N: posts N rows (i, K) to pp.dta, saying "posting" once the file is open
  printf 'postfile h id v using pp, replace\ndisplay "posting"\nforvalues i = 1/%s {\npost h (`i'"'"') (%s)\n}\npostclose h\n' "$2" "$1" > run$1.do
}
post_do 1 20000
sed -i 's/^postclose h$/sleep 1500\npostclose h/' run1.do
post_do 2 20000
"$nexum" -q -b do run1.do > /dev/null 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  grep -qx posting run1.log 2> /dev/null && break
  sleep 0.05
done
"$nexum" -q -b do run2.do > /dev/null 2> err.txt
rc=$?
wait $pid || fail "postfile in use: the first run failed: $(cat run1.log)"
[ $rc -eq 255 ] || fail "postfile in use: the second run's exit status $rc, not 255"
grep -qx 'file pp.dta is in use by another writer' run2.log || fail "postfile in use: message: $(cat run2.log)"
grep -qx 'r(603);' run2.log || fail "postfile in use: code: $(cat run2.log)"
counts() { printf 'use pp\ncount if v == 1\ncount if v == 2\ncount\n' | "$nexum" -q 2>&1 | grep -x ' *[0-9][0-9]*' | tr -d ' ' | tr '\n' ' '; }
[ "$(counts)" = "20000 0 20000 " ] || fail "postfile in use: pp.dta holds $(counts)"
# Started together: one run's rows, whole, never the two mixed.
post_do 1 20000
"$nexum" -q -b do run1.do > /dev/null 2>&1 &
pid=$!
"$nexum" -q -b do run2.do > /dev/null 2>&1
rc2=$?
wait $pid
rc1=$?
case "$rc1 $rc2 $(counts)" in
  "0 0 20000 0 20000 "|"0 0 0 20000 20000 "|"0 255 20000 0 20000 "|"255 0 0 20000 20000 ") ;;
  *) fail "postfiles started together: exit status $rc1 and $rc2, counts $(counts)" ;;
esac

# outsheet using /dev/stdout writes into the stream as it is: with the output a file, the lines
# before and after stay in it; with the output a pipe, the CSV goes down the pipe.
fresh
printf 'set obs 2\ngenerate x = _n\ndisplay "before"\noutsheet using /dev/stdout, replace\ndisplay "RC=" _rc\n' > so.do
"$nexum" -q < so.do > so.out 2>&1
tr '\n' '|' < so.out | grep -q 'before|.*x|1|2|.*RC=0|' || fail "outsheet to /dev/stdout, a file: $(cat so.out)"
"$nexum" -q < so.do 2>&1 | cat > so.pipe
tr '\n' '|' < so.pipe | grep -q 'before|.*x|1|2|.*RC=0|' || fail "outsheet to /dev/stdout, a pipe: $(cat so.pipe)"
# A writer that replaces its file whole never replaces what the stream's name leads to.
printf 'set obs 2\nsave /dev/stdout, replace\ndisplay "RC=" _rc\n' > ss.do
"$nexum" -q < ss.do > ss.out 2>&1
grep -q 'RC=0' ss.out || grep -q 'r(603)' ss.out || fail "save to /dev/stdout: $(cat ss.out)"
grep -q 'set obs 2' ss.out || fail "save to /dev/stdout replaced the output file: $(cat ss.out)"

# A Break ends the wait of every reader of a FIFO that has no writer: r(1), never "not found".
fresh
mkfifo ffc
for cmd in 'filefilter ffc out.txt, from("a") to("b")' 'do ffc.' 'type ffc' 'copy ffc c.txt, replace' \
  'checksum ffc' 'file open h using ffc, read' 'insheet using ffc., clear' 'infile x using ffc., clear'; do
  printf '%s\ndisplay "next"\n' "$cmd" > brk.do
  "$nexum" -q < brk.do > brk.out 2>&1 &
  pid=$!
  for _ in $(seq 1 200); do   # until it waits for the FIFO's writer
    [ "$(cat /proc/$pid/wchan 2> /dev/null)" = wait_for_partner ] && break
    sleep 0.05
  done
  kill -INT $pid
  wait $pid
  tr '\n' '|' < brk.out | grep -q 'r(1);|.*next|' || fail "Break in '$cmd': $(cat brk.out)"
  grep -q 'not found\|could not be opened' brk.out && fail "Break in '$cmd': $(cat brk.out)"
done
printf 'confirm file ffc\ndisplay "confirmed"\n' | "$nexum" -q > out.txt 2>&1
grep -qx confirmed out.txt || fail "confirm file of a FIFO: $(cat out.txt)"

[ $fails -eq 0 ] && echo "all batch cases passed"
exit $fails
