#!/usr/bin/env bash
# dupsyms.sh <stamp> <lib.a>...: fails when a global symbol is defined twice across the
# engine's static libraries (in two of them, or twice in one). The libraries are linked as
# one rescanned group, where the linker takes the first definition it meets and never looks
# at the second: a stand-in left in a pending.cpp would silently replace the real function.
# Weak definitions (inline functions, template instances) may repeat and are not counted.
set -euo pipefail
stamp=$1
shift
nm=${NM:-nm}
# "<lib>:<object>:<address> <type> <symbol>" for every defined external symbol.
report=$("$nm" -A -g --defined-only "$@" 2>/dev/null |
  awk '$2 ~ /^[BDGRSTi]$/ && NF >= 3 {
         where = $1; sub(/:[0-9a-f]*$/, "", where); sub(/.*\//, "", where)
         n[$3]++; at[$3] = at[$3] "\n    " where
       }
       END { for (s in n) if (n[s] > 1) print s ":" at[s] }')
if [[ -n $report ]]; then
  echo "error: symbols defined more than once in the engine libraries:" >&2
  if command -v c++filt >/dev/null; then
    printf '%s\n' "$report" | c++filt >&2
  else
    printf '%s\n' "$report" >&2
  fi
  echo "Remove the stand-in (pending.cpp) or the second definition." >&2
  rm -f "$stamp"
  exit 1
fi
touch "$stamp"
