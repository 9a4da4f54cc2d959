# tests/batch/harness.sh: sourced by the shell tests of this folder, with the program as $1.
# Each case runs in a fresh folder ($work/run, `fresh`) with its own home, so no user profile
# or preference joins in; `fail` counts what failed, and the test's exit status is the count.
set -u
nexum=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data NEXUMTMP=$work
unset S_ADO REMOTEHOST
mkdir -p "$HOME"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
fresh() { rm -rf "$work/run"; mkdir -p "$work/run/sub"; cd "$work/run"; }
