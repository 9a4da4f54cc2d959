#!/usr/bin/env bash
# Removes what `cmake --install` (or scripts/install.sh) put into PREFIX (default /usr/local):
# the files of the install's record PREFIX/share/nexum/system/installed.txt and the folders it
# made, when nothing else is left in them; files and folders that were there before, and the
# user's own files, stay. The desktop's caches of the file types, entries and icons are then
# refreshed where their tools are installed. No build and no source tree are needed.
set -eu
prefix=${1:-/usr/local}
prefix=${prefix%/}
record=$prefix/share/nexum/system/installed.txt
if [ ! -f "$record" ]; then
  echo "no Nexum installation recorded in $prefix ($record is missing)" >&2
  exit 1
fi
files=()
folders=()
while IFS= read -r line; do
  case $line in
    "file "*) files+=("${line#file }") ;;
    "folder "*) folders+=("${line#folder }") ;;
  esac
done < "$record"
for f in "${files[@]}"; do
  if [ -f "$f" ] || [ -L "$f" ]; then rm -f -- "$f"; fi
done
share=$prefix/share
made() {
  local d
  for d in "${folders[@]}"; do [ "$d" = "$1" ] && return 0; done
  return 1
}
# What `update ado` wrote into the system directory the install made goes with it.
if made "$share/nexum/system/ado" || made "$share/nexum/system" || made "$share/nexum"; then
  rm -rf -- "$share/nexum/system/ado/updates"
fi
# The databases the desktop's tools generated from our files: in a folder of ours, with
# nothing of others' left to describe, they go too.
if made "$share/mime" && [ -d "$share/mime" ] && [ -z "$(ls -A "$share/mime/packages" 2> /dev/null)" ]; then
  rm -rf -- "$share/mime"
fi
if made "$share/applications" && [ "$(ls -A "$share/applications" 2> /dev/null)" = mimeinfo.cache ]; then
  rm -f -- "$share/applications/mimeinfo.cache"
fi
# Deepest first: a folder goes only when it is empty.
while IFS= read -r d; do
  rmdir -- "$d" 2> /dev/null || true
done < <(printf '%s\n' "${folders[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
if [ -d "$share/mime" ] && command -v update-mime-database > /dev/null; then update-mime-database "$share/mime"; fi
if [ -d "$share/applications" ] && command -v update-desktop-database > /dev/null; then
  update-desktop-database -q "$share/applications"
fi
if command -v gtk-update-icon-cache > /dev/null && [ -f "$share/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q -t "$share/icons/hicolor"
fi
echo "Removed Nexum from $prefix"
