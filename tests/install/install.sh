#!/usr/bin/env bash
# The installation as a user gets it: `cmake --install` into a fresh prefix, the installed programs
# run from there (their system directory found beside them, no setting), the desktop entries valid
# with their file types and icons, README's example giving README's table, and the Debian package
# (its file list and the dependencies dpkg-shlibdeps found). Argument: the build folder.
set -u
build=$(readlink -f "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data NEXUMTMP=$work XDG_RUNTIME_DIR=$work
unset S_ADO REMOTEHOST NEXUM_SCREEN NEXUM_TEST_DRIVER
mkdir -p "$HOME"
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > install.txt || fail "cmake --install: $(tail -3 install.txt)"
icons=()
for p in nexum64 nexum-carbon; do
    for s in 16 24 32 48 64 128 256; do icons+=("share/icons/hicolor/${s}x$s/apps/$p.png"); done
done
for f in bin/nexum bin/nexum64 bin/nexum-carbon share/nexum/isnexum.100 share/nexum/sounds/done.wav \
         share/nexum/ado/base/o/open24.png share/applications/nexum64.desktop \
         share/applications/nexum-carbon.desktop share/mime/packages/nexum.xml "${icons[@]}"; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -e "$prefix/share/nexum/README.md" ] && fail "the system folder's README.md is installed"
# Each icon is as large as its folder says.
for f in "${icons[@]}"; do
    size=$(python3 -c 'import struct, sys; w, h = struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]); print(f"{w}x{h}")' "$prefix/$f")
    [ "$size" = "$(basename "$(dirname "$(dirname "$f")")")" ] || fail "$f is $size"
done

# The installed nexum finds its system directory in PREFIX/share/nexum and runs README's example.
printf 'sysdir\n' | "$prefix/bin/nexum" -q > sysdir.txt 2>&1
grep -qxF "   NEXUM:  $prefix/share/nexum/" sysdir.txt || fail "sysdir of the installed nexum: $(head -3 sysdir.txt)"
python3 - "$top/README.md" <<'PY' || fail "README's fit.do and its table"
import sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
def block(after):
    i = next(k for k, l in enumerate(lines) if after in l) + 1
    while not lines[i].strip():
        i += 1
    out = []
    while i < len(lines) and lines[i].startswith("    "):
        out.append(lines[i][4:])
        i += 1
    return out
open("fit.do", "w").write("\n".join(block("A do-file `fit.do`:")) + "\n")
open("fit.expected", "w").write("\n".join(block("whose last table is the fit:")) + "\n")
PY
"$prefix/bin/nexum" -q -b do fit.do 2> fit.err || fail "nexum -q -b do fit.do: exit status $? $(cat fit.err)"
rule=$(head -1 fit.expected)
awk -v r="$rule" '$0 == r { n++ } n { print } n == 2 { exit }' fit.log > fit.table
diff fit.expected fit.table > fit.diff || fail "the fit differs from README's table: $(cat fit.diff)"

# The installed windowed programs start offscreen, run a command and exit.
for p in nexum64 nexum-carbon; do
    printf 'display 6*7\nexit\n' | QT_QPA_PLATFORM=offscreen timeout 60 "$prefix/bin/$p" -q > "$p.txt" 2>&1
    rc=$?
    [ "$rc" -eq 0 ] && grep -qx 42 "$p.txt" || fail "installed $p: exit status $rc, $(head -5 "$p.txt")"
done

# The desktop entries are valid, start programs that are installed and name only file types that
# the installed types define, which the MIME database then knows by their extensions.
for p in nexum64 nexum-carbon; do
    entry=$prefix/share/applications/$p.desktop
    desktop-file-validate "$entry" > valid.txt 2>&1 || fail "desktop-file-validate $p.desktop: $(cat valid.txt)"
    prog=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$prefix/bin/$prog" ] || fail "$p.desktop starts $prog, not installed"
    for t in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
        grep -q "<mime-type type=\"$t\">" "$prefix/share/mime/packages/nexum.xml" || fail "$p.desktop: $t is not defined"
    done
done
# nexum64 opens every type defined, so a double-click never falls to the older build by chance.
for t in $(sed -n 's/.*<mime-type type="\([^"]*\)">.*/\1/p' "$prefix/share/mime/packages/nexum.xml"); do
    grep -q "^MimeType=.*$t;" "$prefix/share/applications/nexum64.desktop" || fail "nexum64.desktop does not open $t"
done
update-mime-database "$prefix/share/mime" > mime.txt 2>&1 || fail "update-mime-database: $(cat mime.txt)"
for g in application/x-nexum-dataset:dta text/x-nexum-do:do application/x-nexum-graph:gph text/x-nexum-veml:veml; do
    grep -q "^[0-9]*:${g%%:*}:\*\.${g#*:}$" "$prefix/share/mime/globs2" 2>/dev/null || fail "the MIME database lacks $g"
done

# The Debian package: everything under /usr, the programs and the system directory in it, and the
# shared libraries as dependencies.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" > cpack.txt 2>&1 || fail "cpack: $(tail -5 cpack.txt)"
deb=$(ls "$work"/pkg/nexum_*.deb 2>/dev/null | head -1)
if [ -n "$deb" ]; then
    dpkg-deb -c "$deb" | awk '{print $NF}' > files.txt
    for f in bin/nexum bin/nexum64 bin/nexum-carbon share/nexum/isnexum.100 share/nexum/ado/base/o/open24.png \
             share/applications/nexum64.desktop share/applications/nexum-carbon.desktop \
             share/mime/packages/nexum.xml "${icons[@]}"; do
        grep -qxF "./usr/$f" files.txt || fail "not in the package: /usr/$f"
    done
    grep -v -e '^\./$' -e '^\./usr/' files.txt && fail "files outside /usr in the package"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libqt6widgets6 liblapack3 libcairo2 libminizip1; do
        [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
    done
else
    fail "no package made: $(tail -5 cpack.txt)"
fi

[ "$fails" -eq 0 ] && echo "all passed"
exit $((fails > 0))
