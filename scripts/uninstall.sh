#!/usr/bin/env bash
# Removes what `cmake --install` (or scripts/install.sh) put into PREFIX (default /usr/local):
# the files of the install's record PREFIX/share/nexum/system/installed.txt and the folders it
# made, when nothing else is left in them, found under PREFIX wherever the prefix has been
# copied or moved; files and folders that were there before, the user's own files and anything
# outside PREFIX stay. The desktop's caches of the file types, entries and icons are then
# refreshed where their tools are installed. No build and no source tree are needed.
set -eu
prefix=${1:-/usr/local}
prefix=${prefix%/}
record=$prefix/share/nexum/system/installed.txt
if [ ! -f "$record" ]; then
  echo "no Nexum installation recorded in $prefix ($record is missing)" >&2
  exit 1
fi
prefix=$(cd "$prefix" && pwd)
# The record names its files and folders relative to the prefix it was written for (an older
# record by full names, under the prefix that its own name gives): each is taken under PREFIX,
# so a copied or moved prefix is removed where it is now, and nothing outside PREFIX is touched.
own=share/nexum/system/installed.txt
old_prefix=
while IFS= read -r line; do
  case $line in
    "file /"*"/$own") old_prefix=${line#file }; old_prefix=${old_prefix%/"$own"} ;;
  esac
done < "$record"
real_prefix=$(cd "$prefix" && pwd -P)
# The name under PREFIX of a recorded one, or nothing for one outside the prefix it was written for.
under() {
  local p=$1
  case $p in
    /*)
      if [ -n "$old_prefix" ] && [ "$p" = "$old_prefix" ]; then p=.
      elif [ -n "$old_prefix" ] && [ "${p#"$old_prefix"/}" != "$p" ]; then p=${p#"$old_prefix"/}
      else return 1
      fi ;;
  esac
  case /$p/ in */../*) return 1 ;; esac
  if [ "$p" = . ]; then printf '%s\n' "$prefix"; else printf '%s\n' "$prefix/$p"; fi
}
# Whether a name lies in PREFIX once links are followed: a linked folder may lead elsewhere.
inside() {
  local d
  d=$(cd "$(dirname -- "$1")" 2> /dev/null && pwd -P) || return 1
  case $d/ in "$real_prefix"/*) return 0 ;; esac
  return 1
}
files=()
folders=()
outside=()
while IFS= read -r line; do
  case $line in
    "file "*) if p=$(under "${line#file }"); then files+=("$p"); else outside+=("${line#file }"); fi ;;
    "folder "*) if p=$(under "${line#folder }"); then folders+=("$p"); else outside+=("${line#folder }"); fi ;;
  esac
done < "$record"
removed=0
missing=()
for f in "${files[@]}"; do
  if { [ -f "$f" ] || [ -L "$f" ]; } && inside "$f"; then
    rm -f -- "$f"
    removed=$((removed + 1))
  else
    missing+=("${f#"$prefix"/}")
  fi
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
gone=0
while IFS= read -r d; do
  [ -n "$d" ] && [ -d "$d" ] && [ ! -L "$d" ] || continue
  if [ "$d" = "$prefix" ] || inside "$d"; then rmdir -- "$d" 2> /dev/null && gone=$((gone + 1)); fi
done < <(printf '%s\n' "${folders[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-)
# Its note about folders the desktop does not read is shown only when it fails.
if [ -d "$share/mime" ] && command -v update-mime-database > /dev/null; then
  if ! out=$(update-mime-database "$share/mime" 2>&1); then echo "$out" >&2; exit 1; fi
fi
if [ -d "$share/applications" ] && command -v update-desktop-database > /dev/null; then
  update-desktop-database -q "$share/applications"
fi
if command -v gtk-update-icon-cache > /dev/null && [ -f "$share/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q -t "$share/icons/hicolor"
fi
echo "Removed Nexum from $prefix: $removed files and $gone folders"
if [ ${#missing[@]} -gt 0 ]; then
  echo "${#missing[@]} files of the record were not found in $prefix:"
  printf '  %s\n' "${missing[@]}"
fi
if [ ${#outside[@]} -gt 0 ]; then
  echo "${#outside[@]} names of the record lie outside $prefix and were left alone:"
  printf '  %s\n' "${outside[@]}"
fi
