#!/usr/bin/env bash
# Files opened from the desktop: each windowed program is started with its desktop entry's command
# line (desktop/PROGRAM.desktop, %F the files) and opens them as an open-documents request once its
# windows are up: datasets used, do-files run, logs in a Viewer, the working folder the file's (a log's
# leaves it).
# nexum64 opens every file, nexum-carbon the first only. Arguments: nexum64, nexum, nexum-carbon.
source "$(dirname "$0")/lib.sh"
carbon=$(readlink -f "$3")
entries=$(cd "$(dirname "$0")/../../desktop" && pwd)

mkdir -p "my data"
printf 'set obs 2\ngen x = _n\nsave "my data/a"\n' > mk.do
"$nexum" -q -b do mk.do || fail "making the dataset"
printf 'display "ran job"\n' > "my data/job.do"
cp mk.log "my data/out.log"
echo '@@ wait 200' > in.txt
printf '%s\n' 'display "data " c(filename) " " _N' 'display "pwd " c(pwd)' '@@ dump viewer' 'exit, clear' >> in.txt

# launch PROGRAM FILE...: runs the entry's Exec line, its program's name replaced by the built one.
launch() {
    local name=$1 prog
    shift
    [ "$name" = nexum64 ] && prog=$nx64 || prog=$carbon
    local exec words=()
    exec=$(sed -n 's/^Exec=//p' "$entries/$name.desktop")
    for w in $exec; do
        case $w in
            "$name") words+=("$prog") ;;
            %F) words+=("$@") ;;
            *) words+=("$w") ;;
        esac
    done
    # -q leaves out the start-up notes, so the output holds only what the files did.
    words=("${words[0]}" "${words[1]}" -q "${words[@]:2}")
    timeout 60 "${words[@]}" < in.txt > out.txt 2> err.txt
    rc=$?
}

d="$work/my data"
# program ; files ; lines expected (files and lines |-separated); a log's lines show in a Viewer
cases=(
    "nexum64;$d/a.dta;. use \"$d/a.dta\"|data $d/a.dta 2|pwd $d"
    "nexum64;$d/job.do;. do \"$d/job.do\"|ran job|pwd $d"
    "nexum64;$d/out.log;@@ text[7]: . save \"my data/a\"|pwd $work"
    "nexum64;$d/job.do|$d/a.dta;ran job|data $d/a.dta 2"
    "nexum-carbon;$d/a.dta;. use \"$d/a.dta\"|data $d/a.dta 2|pwd $d"
    "nexum-carbon;$d/out.log;@@ text[7]: . save \"my data/a\"|pwd $work"
    "nexum-carbon;$d/job.do|$d/a.dta;ran job|data  0"
)
for c in "${cases[@]}"; do
    IFS=';' read -r name filelist expectlist <<< "$c"
    IFS='|' read -r -a files <<< "$filelist"
    IFS='|' read -r -a expect <<< "$expectlist"
    launch "$name" "${files[@]}"
    [ "$rc" -eq 0 ] || fail "$name ${files[*]}: exit status $rc"
    for e in "${expect[@]}"; do has "$e" "$name ${files[*]}"; done
done
finish
