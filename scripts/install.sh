#!/usr/bin/env bash
# Builds Nexum and installs it into PREFIX (default /usr/local): the programs in PREFIX/bin, the
# system directory in PREFIX/share/nexum, the desktop entries, icons and file types in
# PREFIX/share. The desktop's caches of those are refreshed where their tools are installed.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-/usr/local}
bash "$top/scripts/build.sh"
cmake --install "$top/build" --prefix "$prefix"
share=$prefix/share
if command -v update-mime-database > /dev/null; then update-mime-database "$share/mime"; fi
if command -v update-desktop-database > /dev/null; then update-desktop-database -q "$share/applications"; fi
if command -v gtk-update-icon-cache > /dev/null && [ -f "$share/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q -t "$share/icons/hicolor"
fi
echo "Installed into $prefix: $prefix/bin/nexum, $prefix/bin/nexum64, $prefix/bin/nexum-carbon"
