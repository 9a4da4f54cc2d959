#!/usr/bin/env bash
# xrun.sh [-s SERVER-ARGS] COMMAND...: COMMAND on an X server of its own (Xvfb, 1280x1024x24 unless
# SERVER-ARGS say otherwise), with DISPLAY set. The server picks its own display number
# (-displayfd), so that tests run beside each other never take the same one, as two picking the
# first free number can; it ends with the command. Exit status: the command's.
set -u
server_args="-screen 0 1280x1024x24"
if [ "${1-}" = -s ]; then
    server_args=$2
    shift 2
fi
command -v Xvfb > /dev/null || { echo "xrun.sh: Xvfb missing (scripts/setup.sh installs it)" >&2; exit 1; }
numfile=$(mktemp)
# shellcheck disable=SC2086
Xvfb -displayfd 3 $server_args -nolisten tcp 3> "$numfile" > /dev/null 2>&1 &
server=$!
trap 'kill "$server" 2> /dev/null' EXIT
for _ in $(seq 1 300); do
    grep -q . "$numfile" && break
    kill -0 "$server" 2> /dev/null || break
    sleep 0.05
done
number=$(head -1 "$numfile")
rm -f "$numfile"
if [ -z "$number" ]; then
    echo "xrun.sh: Xvfb gave no display" >&2
    exit 1
fi
DISPLAY=:$number "$@"
exit $?
