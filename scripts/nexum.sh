#!/usr/bin/env bash
# Sets up, builds and starts nexum. Arguments go to nexum, e.g.
#   scripts/nexum.sh                 an interactive session
#   scripts/nexum.sh job.do          runs job.do, then waits at the prompt
#   scripts/nexum.sh -b do job.do    runs job.do in batch mode (log in job.log) and exits
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# The build speaks only when there is something to build (or it fails).
bash "$top/scripts/build.sh" 2>&1 |
  { grep --line-buffered -v -e '^ninja: Entering directory' -e 'Re-checking globbed directories' \
      -e '^ninja: no work to do' || true; } >&2
exec "$top/build/nexum" "$@"
