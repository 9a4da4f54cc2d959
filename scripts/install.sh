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
# update-mime-database adds a note of seven lines when the folder is none the desktop reads its
# data from; its output is shown only when it fails, and the note below says it in one line.
if command -v update-mime-database > /dev/null; then
  if ! out=$(update-mime-database "$share/mime" 2>&1); then echo "$out" >&2; exit 1; fi
fi
if command -v update-desktop-database > /dev/null; then update-desktop-database -q "$share/applications"; fi
if command -v gtk-update-icon-cache > /dev/null && [ -f "$share/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q -t "$share/icons/hicolor"
fi
echo "Installed into $prefix: $prefix/bin/nexum, $prefix/bin/nexum64, $prefix/bin/nexum-carbon"
case ":${XDG_DATA_HOME:-$HOME/.local/share}:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}:" in
*":$share:"* | *":$share/:"*) ;;
*) echo "Note: $share is not one of the desktop's data folders (XDG_DATA_HOME, XDG_DATA_DIRS): its menu entries and file types show once it is (export XDG_DATA_DIRS=\"$share:\${XDG_DATA_DIRS:-/usr/local/share:/usr/share}\" in ~/.profile)." ;;
esac
