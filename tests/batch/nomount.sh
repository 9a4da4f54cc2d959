#!/usr/bin/env bash
# writers.sh where no mount namespace can be had, as in a chroot or a container without the
# right: an unshare that refuses as it does there. nomount.sh <nexum>
set -u
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
printf '%s\n' '#!/bin/sh' 'echo "unshare: cannot change root filesystem propagation: Invalid argument" >&2' 'exit 1' > "$bin/unshare"
chmod +x "$bin/unshare"
PATH=$bin:$PATH bash "$(dirname "$0")/writers.sh" "$1"
