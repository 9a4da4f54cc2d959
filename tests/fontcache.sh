#!/usr/bin/env bash
# A windowed program started by the suite that must write a font cache of its own (as fontconfig
# does for an ordinary user when the system's cache is stale and only root may rewrite it) writes
# it into the suite's cache folder, never into the tests' home: fontcache.sh NEXUM64.
# A font folder of this run with no cache stands in for the stale system cache.
set -u
prog=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
case "${XDG_CACHE_HOME:-}/" in
"$HOME"/*) fail "the suite's cache folder $XDG_CACHE_HOME lies in the tests' home $HOME" ;;
/) fail "the suite gives no cache folder (XDG_CACHE_HOME)" ;;
esac
mkdir -p "$work/fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$work/fonts/"   # fonts-dejavu-core (scripts/setup.sh)
cat > "$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir prefix="xdg">fontconfig</cachedir>
</fontconfig>
CONF
touch "$work/stamp"
# The program's own settings stay in the run's folder; HOME and the cache folder are the suite's.
echo 'display 6*7' | FONTCONFIG_FILE=$work/fonts.conf XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    NEXUMTMP=$work QT_QPA_PLATFORM=offscreen timeout 60 "$prog" -q > "$work/out.txt" 2>&1
grep -qx 42 "$work/out.txt" || fail "the run: $(cat "$work/out.txt")"
made=$(find "$XDG_CACHE_HOME/fontconfig" -newer "$work/stamp" -name '*.cache-*' 2> /dev/null)
[ -n "$made" ] || fail "no font cache in $XDG_CACHE_HOME/fontconfig"
# What is left of the run's cache goes with it (home/after checks the home).
[ -z "$made" ] || rm -f $made
[ $fails -eq 0 ] && echo "the font cache went into the suite's cache folder"
exit $fails
