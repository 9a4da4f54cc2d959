#!/usr/bin/env bash
# The graph editor's object browser in nexum64 (offscreen): a live graph object fills the browser
# with N entries (one `_gedi browser append` each, under a few parents) and refreshes it; timed
# from the editor's BrowserOpen to the end of the refresh, the rows built once. Target: 5,000
# objects under 0.2 s.
#   bash bench/grapheditor_browser.sh [objects]   (default 5,000)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
n=${1:-5000}
NEXUM64=${NEXUM64:-$BENCH_BUILD/cocoa/nexum64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work NEXUMTMP=$work
export QT_QPA_PLATFORM=offscreen NEXUM_TEST_DRIVER=1
cd "$work" || exit 1
cat > benchgraph.class <<'CLS'
class benchgraph {
    double dirty = 0
}
program OpenEditor
    _gedi starteditor
end
program BrowserOpen
    timer on 1
    _gedi browser append "B1" .B1 0 0
    forvalues p = 1/10 {
        _gedi browser append "B1.p`p'" .B1 0 0
    }
    forvalues i = 1/$BENCHN {
        local p = mod(`i', 10) + 1
        _gedi browser append "B1.p`p'.o`i'" .B1 0 0
    }
    _gedi browser refresh
    timer off 1
end
CLS
cat > benchglobal.class <<'CLS'
class benchglobal {
    string current_graph = "B1"
    string edit_graph = "B1"
}
CLS
printf '%s\n' "global BENCHN $n" '.B1 = .benchgraph.new' '._Gr_Global = .benchglobal.new' 'gdi init 6 4 0 0 0, live' \
    'gdi end' 'timer clear' '@@ click "title:Graph (B1)" "Edit Graph"' '@@ wait 10' 'timer list' > in.txt
bench_nexum --exe "$NEXUM64" < in.txt > out.txt
secs=$(sed -n 's/^ *1: *\([0-9.]*\) .*/\1/p' out.txt | tail -1)
[ -n "$secs" ] || { echo "grapheditor_browser: no timing" >&2; cat out.txt >&2; exit 1; }
bench_row "browser filled with $n objects and refreshed" Nexum "$secs"
