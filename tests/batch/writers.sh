#!/usr/bin/env bash
# The writers that replace a file: read-only targets, symbolic links, a full disk, long names
# and a working folder too long for a full path. writers.sh <nexum>
# It holds for root as for any user (a read-only file is one no permission bit lets anyone
# write).
. "$(dirname "$0")/harness.sh"
nx() { "$nexum" -q < "$1" > "${1%.do}.res" 2>&1; }   # nx NAME.do: its output in NAME.res

# What the writers write from: data, a value label, a VEML log, an old graph, a text file.
sources() {
  printf '%s\n' 'set obs 3' 'generate x = _n' 'save src' 'graph7 x x, saving(g7)' \
    'log using vl, veml' 'display "hi"' 'log close' > src.do
  printf 'a text to copy\n' > src.txt
  nx src.do
}
use_line='use src, clear
label define lab 1 "one"'

# FILE|COMMAND: every writer that replaces its file, writing FILE.
writers='t.dta|save t, replace
t.out|outsheet using t.out, replace
t.raw|outfile using t.raw, replace
g.gph|graph7 x x, saving(g, replace)
lab.do|label save lab using lab.do, replace
lg.log|log using lg.log, replace text
cl.txt|cmdlog using cl.txt, replace
t.ps|translate g7.gph t.ps, replace
tr.log|log translate vl.veml tr.log, replace
cp.txt|copy src.txt cp.txt, replace
pf.dta|postfile h x using pf, replace
t.xml|xmlsave t, replace
t.xpt|fdasave t, replace
z.zip|zipfile z.zip src.txt, overwrite
ff.txt|filefilter src.txt ff.txt, from(a) to(b) replace
fo.txt|file open h using fo.txt, write replace'

# A read-only target is refused with 608 by every writer, as erase refuses it, and stays as it
# was, mode and all.
fresh
sources
{
  echo "$use_line"
  while IFS='|' read -r file cmd; do
    printf 'old %s\n' "$file" > "$file"
    chmod 444 "$file"
    printf 'capture noisily %s\ndisplay "rc %s " _rc\n' "$cmd" "$file"
  done <<< "$writers"
  printf 'capture noisily erase t.dta\ndisplay "rc erase " _rc\n'
} > ro.do
nx ro.do
while IFS='|' read -r file cmd; do
  grep -qx "rc $file 608" ro.res || fail "read-only $file: $cmd: $(grep -A3 -F ". capture noisily $cmd" ro.res)"
  printf 'old %s\n' "$file" | cmp -s - "$file" || fail "read-only $file: $cmd changed it"
  [ "$(stat -c %a "$file")" = 444 ] || fail "read-only $file: $cmd changed its mode to $(stat -c %a "$file")"
done <<< "$writers"
grep -qx 'rc erase 608' ro.res || fail "erase of a read-only file: $(tail -5 ro.res)"
[ "$(grep -c '^file .* is read-only; cannot be modified or erased$' ro.res)" -ge 17 ] || fail "read-only: the message: $(cat ro.res)"
ls -A | grep -q '\.part$' && fail "read-only: a scratch file was left: $(ls -A)"

# Through a symbolic link to a file: the file the link names gets the new content and the link
# stays a link; a log keeps the mode of the log it replaces.
fresh
sources
mkdir real
links='ln.dta|save ln.dta, replace
ln.out|outsheet using ln.out, replace
ln.log|log using ln.log, replace text
pf.dta|postfile h x using pf, replace
fo.txt|file open h using fo.txt, write replace
g.gph|graph7 x x, saving(g, replace)
cp.txt|copy src.txt cp.txt, replace'
{
  echo "$use_line"
  while IFS='|' read -r file cmd; do
    printf 'old %s\n' "$file" > "real/$file"
    ln -s "real/$file" "$file"
    echo "$cmd"
  done <<< "$links"
  printf '%s\n' 'post h (7)' 'post h (8)' 'postclose h' 'file write h "new"' 'file close h' 'log close'
  printf '%s\n' 'use real/pf, clear' 'assert _N == 2 & x[2] == 8' 'display "posts kept"'
} > ln.do
chmod 660 real/ln.log
nx ln.do
while IFS='|' read -r file cmd; do
  [ -L "$file" ] || fail "link $file: $cmd made it a plain file"
  printf 'old %s\n' "$file" | cmp -s - "real/$file" && fail "link $file: $cmd left the file the link names as it was"
done <<< "$links"
grep -qx 'posts kept' ln.res || fail "link: postfile through a link: $(tail -5 ln.res)"
grep -q '^       log:  .*/ln.log$' ln.res || fail "link: the log's header: $(grep 'log:' ln.res)"
[ "$(stat -c %a real/ln.log)" = 660 ] || fail "link: log using, replace made mode $(stat -c %a real/ln.log), not 660"
ls -A . real | grep -q '\.part$' && fail "link: a scratch file was left: $(ls -A . real)"
# A log replaced in place keeps its mode too.
printf 'log using plain.log, replace text\nlog close\n' > mode.do
printf 'old\n' > plain.log
chmod 660 plain.log
nx mode.do
[ "$(stat -c %a plain.log)" = 660 ] || fail "log using, replace made mode $(stat -c %a plain.log), not 660"

# Every writer keeps the mode of the file it replaces.
fresh
sources
{
  echo "$use_line"
  while IFS='|' read -r file cmd; do
    printf 'old %s\n' "$file" > "$file"
    chmod 660 "$file"
    printf 'capture noisily %s\ndisplay "rc %s " _rc\n' "$cmd" "$file"
  done <<< "$writers"
  printf '%s\n' 'file close h' 'log close' 'cmdlog close'
} > mode.do
nx mode.do
while IFS='|' read -r file cmd; do
  grep -qx "rc $file 0" mode.res || fail "mode $file: $cmd: $(grep -A3 -F ". capture noisily $cmd" mode.res)"
  [ "$(stat -c %a "$file")" = 660 ] || fail "mode $file: $cmd made mode $(stat -c %a "$file"), not 660"
done <<< "$writers"

# A FIFO or a device at the name is never removed nor replaced by a file: the writers that
# stream (outsheet, outfile, log, cmdlog, file write) write into it as it is, and a reader of
# the FIFO gets the text; every other writer refuses it as not a regular file. The device has
# the numbers of /dev/null; where no node can be made (an ordinary user, a container without
# the right) that half is skipped.
streams=' t.out t.raw lg.log cl.txt fo.txt '
for kind in fifo device; do
  fresh
  sources
  made=1
  while IFS='|' read -r file cmd; do
    if [ $kind = fifo ]; then mkfifo "$file"; else mknod "$file" c 1 3 2> /dev/null && : > "$file" 2> /dev/null || made=0; fi
  done <<< "$writers"
  if [ $made = 0 ]; then
    echo "skipped: no device node can be made here, so the writers were not run against one"
    continue
  fi
  if [ $kind = fifo ]; then
    for file in $streams; do timeout 60 cat "$file" > "got.$file" & done
  fi
  {
    echo "$use_line"
    while IFS='|' read -r file cmd; do
      printf 'capture noisily %s\ndisplay "rc %s " _rc\n' "$cmd" "$file"
    done <<< "$writers"
    printf '%s\n' 'file write h "fifo text"' 'file close h' 'display "logged text"' 'log close' 'cmdlog close'
  } > special.do
  timeout 120 "$nexum" -q < special.do > special.res 2>&1
  wait
  while IFS='|' read -r file cmd; do
    if [ $kind = fifo ]; then [ -p "$file" ]; else [ -c "$file" ]; fi || fail "$kind $file: $cmd replaced it: $(ls -l "$file")"
    case $streams in
      *" $file "*) grep -qx "rc $file 0" special.res || fail "$kind $file: $cmd: $(grep -A3 -F ". capture noisily $cmd" special.res)" ;;
      *) grep -qx "rc $file 603" special.res || fail "$kind $file: $cmd was not refused: $(grep -A3 -F ". capture noisily $cmd" special.res)" ;;
    esac
  done <<< "$writers"
  [ "$(grep -c '^file .* could not be opened (not a regular file)$' special.res)" -eq 11 ] || fail "$kind: the message: $(cat special.res)"
  ls -A | grep -q '\.part$' && fail "$kind: a scratch file was left: $(ls -A)"
  if [ $kind = fifo ]; then
    grep -q '^x' got.t.out || fail "fifo: outsheet's reader got: $(cat got.t.out)"
    grep -q '^ *3$' got.t.raw || fail "fifo: outfile's reader got: $(cat got.t.raw)"
    grep -qx 'fifo text' got.fo.txt || fail "fifo: file write's reader got: $(cat got.fo.txt)"
    grep -qx 'logged text' got.lg.log || fail "fifo: the log's reader got: $(cat got.lg.log)"
    grep -q 'file write h' got.cl.txt || fail "fifo: the command log's reader got: $(cat got.cl.txt)"
  fi
done

# label save and log translate on a full disk keep the old file; a new log that cannot take its
# opening block leaves no file. The disk is a small tmpfs in a mount namespace of the run's own
# (as root, or in a user namespace); where no mount is allowed (a chroot, a container without
# the right), a limit on the size of files stands in for it, set for the program alone: its
# output goes through a pipe, which the limit leaves alone, and the checks run without it.
fresh
sources
printf 'label define lab 1 "one"\nlabel save lab using lab.do\nlog translate vl.veml tr.log\n' > first.do
{
  printf 'label define lab 1 "one" 2 "two" 3 "three" 4 "four" 5 "five" 6 "six", add\n'
  printf 'capture noisily label save lab using lab.do, replace\ndisplay "rc label " _rc\n'
  printf 'capture noisily log translate vl.veml tr.log, replace\ndisplay "rc translate " _rc\n'
  printf 'capture noisily log using new.log, text\ndisplay "rc log " _rc\n'
} > full.do
mkdir fs
inner='mount -t tmpfs -o size=256k tmpfs fs 2> /dev/null || exit 0
  : > mounted; cp vl.veml first.do full.do fs/; cd fs
  "$0" -q < first.do > /dev/null 2>&1; md5sum lab.do tr.log > ../sums
  dd if=/dev/zero of=filler bs=1k count=4096 2> /dev/null
  "$0" -q < full.do > ../full.res 2>&1; md5sum -c ../sums > ../check 2>&1; echo $? >> ../check
  ls -A > ../left'
userns=-r
[ "$(id -u)" -eq 0 ] && userns=
unshare $userns -m sh -c "$inner" "$nexum" 2> /dev/null
if [ ! -f mounted ]; then
  echo "no small disk can be mounted here: a limit on the size of files stands in for a full disk"
  ( cp vl.veml first.do full.do fs/; cd fs
    "$nexum" -q < first.do > /dev/null 2>&1; md5sum lab.do tr.log > ../sums
    ( trap '' XFSZ; ulimit -f 0; exec "$nexum" -q < full.do 2>&1 ) | cat > ../full.res
    md5sum -c ../sums > ../check 2>&1; echo $? >> ../check; ls -A > ../left )
fi
[ "$(tail -1 check)" = 0 ] || fail "full disk: the old file was not kept: $(cat check)"
for w in label translate log; do
  grep -q "^rc $w [1-9]" full.res || fail "full disk: $w did not fail: $(cat full.res)"
done
grep -q 'insufficient disk space' full.res || [ ! -f mounted ] || fail "full disk: no message: $(cat full.res)"
grep -qx 'new.log' left && fail "full disk: log using left an empty new.log"
grep -q '\.part$' left && fail "full disk: a scratch file was left: $(cat left)"

# Every writer on a real full disk (no fault switch: a write that went around the file layer
# would show here): a writer that replaces its file whole fails with "insufficient disk space"
# and keeps the old file byte for byte; the writers that write in place get empty old files
# (no page to free by truncating) and say so too: log using fails, postfile fails and removes
# its file, file write fails at file close, cmdlog is refused at once as log using is (a
# command log writes nothing at its opening: a byte written and cut off again finds the disk full); preserve and a save to a tempfile fail (the temporary folder is on
# the full disk) and the data stay ...
fresh
sources
{
  echo "$use_line"
  while IFS='|' read -r file cmd; do
    printf 'capture noisily %s\ndisplay "rc %s " _rc\n' "$cmd" "$file"
  done <<< "$writers"
  printf '%s\n' 'capture noisily file write h "new text"' 'capture noisily file close h' 'display "rc fclose " _rc' \
    'capture noisily preserve' 'display "rc preserve " _rc' 'tempfile tf' 'capture noisily save "`tf'"'"'"' \
    'display "rc tempfile " _rc' 'assert _N == 3 & x[3] == 3' 'display "data kept"'
} > every.do
# ... and so do the whole-file writers and preserve when a write fails midway, with room for
# part of the file.
{
  printf '%s\n' 'set memory 20m' 'set obs 20000' 'generate double x = _n' 'generate str20 s = "row " + string(_n)'
  for cmd in 'save t, replace' 'outsheet using t.out, replace' 'outfile using t.raw, replace' 'xmlsave t, replace' \
    'preserve'; do
    printf 'capture noisily %s\ndisplay "rc %s " _rc\n' "$cmd" "${cmd%%,*}"
  done
} > midway.do
mkdir fs
inner='mount -t tmpfs -o size=256k tmpfs fs 2> /dev/null || exit 0
  : > mounted; cp src.dta src.txt vl.veml g7.gph every.do midway.do fs/; cd fs
  while IFS="|" read -r file cmd; do
    case $file in lg.log|cl.txt|pf.dta|fo.txt) : > "$file" ;; *) printf "old %s\n" "$file" > "$file" ;; esac
  done
  md5sum $(ls | grep -v -x -e lg.log -e cl.txt -e pf.dta -e fo.txt) > ../sums
  dd if=/dev/zero of=filler bs=1k count=4096 2> /dev/null
  NEXUMTMP=$PWD "$0" -q < every.do > ../every.res 2>&1; md5sum -c ../sums > ../check 2>&1; echo $? >> ../check
  ls -A > ../left
  rm filler; dd if=/dev/zero of=filler bs=1k count=64 2> /dev/null
  NEXUMTMP=$PWD "$0" -q < midway.do > ../midway.res 2>&1; md5sum -c ../sums > ../check2 2>&1; echo $? >> ../check2
  ls -A > ../left2'
rm -f mounted
unshare $userns -m sh -c "$inner" "$nexum" <<< "$writers" 2> /dev/null
if [ -f mounted ]; then
  [ "$(tail -1 check)" = 0 ] || fail "every writer, full disk: an old file was not kept: $(grep -v ': OK$' check)"
  while IFS='|' read -r file cmd; do
    case $file in
      fo.txt) grep -qx "rc $file 0" every.res || fail "full disk: $cmd: $(grep -A3 -F ". capture noisily $cmd" every.res)" ;;
      *) grep -qx "rc $file 699" every.res || fail "full disk: $cmd did not fail with 699: $(grep -A3 -F ". capture noisily $cmd" every.res)" ;;
    esac
  done <<< "$writers"
  for w in fclose preserve tempfile; do
    grep -qx "rc $w 699" every.res || fail "full disk: $w did not fail with 699: $(grep -B4 "^rc $w" every.res)"
  done
  grep -qx 'data kept' every.res || fail "full disk: the data changed: $(tail -5 every.res)"
  tr -s ' \n' '  ' < every.res | grep -q "cmdlog file $work/run/fs/cl.txt could not be written (No space left on device); cmdlog closed" ||
    fail "full disk: the command log's refusal went unsaid: $(grep -A3 'cmdlog using' every.res)"
  grep -q '^> ' every.res && fail "full disk: a message wrapped inside a word: $(grep -B1 '^> ' every.res)"
  grep -qx pf.dta left && fail "full disk: postfile left its file"
  grep -q '\.part$' left && fail "every writer, full disk: a scratch file was left: $(cat left)"
  [ "$(tail -1 check2)" = 0 ] || fail "midway: an old file was not kept: $(grep -v ': OK$' check2)"
  [ "$(grep -c '^rc .* 699$' midway.res)" -eq 5 ] || fail "midway: $(grep -A3 'capture noisily' midway.res)"
  grep -q '\.part$' left2 && fail "midway: a scratch file was left: $(cat left2)"
else
  echo "skipped: no small disk can be mounted here, so every writer on a real full disk was not run"
fi

# Names of 225 to 255 characters: each writer writes its file (the scratch name beside it is cut
# to fit); a name past the folder's limit is refused with the system's reason.
fresh
sources
long=$(printf 'n%.0s' $(seq 1 236))
{
  echo "$use_line"
  printf '%s\n' "save $long, replace" "outsheet using $long.out, replace" "outfile using $long.raw, replace" \
    "copy src.txt $long.cp, replace" "graph7 x x, saving($long, replace)" "translate g7.gph $long.ps, replace" \
    "log using $long.log, replace text" 'log close'
  printf 'capture noisily save %s, replace\ndisplay "rc toolong " _rc\n' "$(printf 'm%.0s' $(seq 1 256))"
} > long.do
nx long.do
for ext in dta out raw cp gph ps log; do
  [ -s "$long.$ext" ] || fail "240-character name: no $long.$ext: $(grep -B2 -A3 "\.$ext" long.res | tail -8)"
done
grep -q 'r([0-9]*);' long.res && fail "240-character names: $(grep -B6 'r([0-9]*);' long.res)"
grep -qx 'rc toolong 603' long.res || fail "name past the limit: $(tail -8 long.res)"
tr -s ' \n' '  ' < long.res | grep -q 'could not be opened (File name too long)' || fail "name past the limit: no reason: $(tail -8 long.res)"
ls -A | grep -q '\.part$' && fail "long names: a scratch file was left"

# A working folder whose path passes the limit of a full path: log, cmdlog and postfile are
# refused, and no file is written under a cut name (here the name the cut gave: 80 characters
# of the third folder in the second); a batch run says why it cannot open its log.
fresh
a=$(printf 'a%.0s' $(seq 1 200)); b=$(printf 'b%.0s' $(seq 1 200)); c=$(printf 'c%.0s' $(seq 1 200))
deep="$work/run/$a/$b/$c"
mkdir -p "$deep"
cut=${deep:0:498}
mkdir -p "$(dirname "$cut")"
printf 'kept\n' > "$cut"
touch stamp
sleep 0.01
cd "$deep"
printf '%s\n' 'capture noisily log using lg, replace text' 'display "rc log " _rc' \
  'capture noisily cmdlog using cl, replace' 'display "rc cmdlog " _rc' \
  'capture noisily postfile h x using pf, replace' 'display "rc postfile " _rc' \
  'capture noisily post h (1)' 'capture noisily postclose h' > deep.do
nx deep.do
for w in log cmdlog postfile; do
  grep -qx "rc $w 603" deep.res || fail "deep folder: $w: $(cat deep.res)"
done
[ "$(grep -c 'could not be opened (path too long)$' deep.res)" -eq 3 ] || fail "deep folder: messages: $(cat deep.res)"
[ "$(cat "$cut")" = kept ] || fail "deep folder: the file of the cut name was written"
made=$(find "$work/run" -newer "$work/run/stamp" -type f ! -name 'deep.*')
[ -z "$made" ] || fail "deep folder: files written: $made"
printf 'display 1\n' > job.do
"$nexum" -q -b do job.do > /dev/null 2> err.txt
rc=$?
[ $rc -eq 1 ] || fail "deep folder: batch run: exit status $rc"
grep -qxF "unable to open \`$(pwd -P)/job.log': File name too long" err.txt || fail "deep folder: batch run: not the whole path: $(cat err.txt)"

# "could not be opened" says why, and so does a batch run that cannot open its log.
fresh
printf 'set obs 1\ngenerate x = 1\ncapture noisily save nosuch/x\ndisplay "rc " _rc\n' > why.do
nx why.do
tr -s ' \n' '  ' < why.res | grep -q 'file nosuch/x.dta could not be opened (No such file or directory)' || fail "603 without its reason: $(cat why.res)"
mkdir job.log
printf 'display 1\n' > job.do
"$nexum" -q -b do job.do > /dev/null 2> err.txt
[ $? -eq 1 ] || fail "a folder in the log's place: exit status"
grep -qx "unable to open \`$PWD/job.log': Is a directory" err.txt || fail "a folder in the log's place: $(cat err.txt)"

[ $fails -eq 0 ] && echo "all writer cases passed"
exit $fails
