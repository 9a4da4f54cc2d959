#!/usr/bin/env bash
# Sets up, builds and starts nexum. Arguments go to nexum, e.g.
#   scripts/nexum.sh            an interactive session
#   scripts/nexum.sh -e do job.do   run job.do in batch mode (log in job.log)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh" >&2
exec "$top/build/nexum" "$@"
