#!/usr/bin/env bash
# The installation as a user gets it: `cmake --install` into a fresh prefix, the installed programs
# run from there (their system directory found beside them, no setting; one folder of the user's
# own for all three; update ado reading the shipped date of the base ado-files), the desktop
# entries valid with their file types and icons, README's example giving README's table, the
# uninstall leaving the prefix as it was, also with the prefix ~/.local that holds the user's own
# folder, and the Debian package (its file list and the dependencies dpkg-shlibdeps found), made
# without touching the install's manifest. Argument: the build folder.
set -u
build=$(readlink -f "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
# The installs here rewrite the build's manifest; the developer's own is put back at the end.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp -p "$manifest" "$work.manifest"
trap 'if [ -f "$work.manifest" ]; then mv "$work.manifest" "$manifest"; else rm -f "$manifest"; fi; rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data NEXUMTMP=$work XDG_RUNTIME_DIR=$work
unset S_ADO REMOTEHOST NEXUM_SCREEN NEXUM_TEST_DRIVER
mkdir -p "$HOME"
cd "$work" || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

prefix=$work/prefix
# What was there before stays after the uninstall: a file of another program, a folder of its own.
mkdir -p "$prefix/bin" "$prefix/share/doc/other"
echo other > "$prefix/bin/other"
tree() { (cd "$1" && find . | LC_ALL=C sort); }
tree "$prefix" > before.txt
cmake --install "$build" --prefix "$prefix" > install.txt || fail "cmake --install: $(tail -3 install.txt)"
icons=()
for p in nexum64 nexum-carbon; do
    for s in 16 24 32 48 64 128 256; do icons+=("share/icons/hicolor/${s}x$s/apps/$p.png"); done
done
for f in bin/nexum bin/nexum64 bin/nexum-carbon share/nexum/system/isnexum.100 share/nexum/system/sounds/done.wav \
         share/nexum/system/ado/base/o/open24.png share/nexum/system/ado/base/update share/applications/nexum64.desktop \
         share/applications/nexum-carbon.desktop share/mime/packages/nexum.xml "${icons[@]}"; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -e "$prefix/share/nexum/system/README.md" ] && fail "the system folder's README.md is installed"
[ -f "$prefix/include/nexum_plugin.h" ] || fail "not installed: include/nexum_plugin.h"

# A plug-in as `help plugin` shows it: its C file built by the page's build line against the
# installed header (another prefix than /usr: -I PREFIX/include, as the page says), loaded by the
# installed nexum, run on the data, its version line shown by which. The header compiles clean.
mkdir plug
python3 - "$top/tests/help" "$top/system/ado/base/p/plugin.nxhlp" plug <<'PY' || fail "help plugin has no C file or build line"
import sys
sys.path.insert(0, sys.argv[1])
import helplib
c = helplib.dofile_blocks(sys.argv[2], "{* c-file}{...}")
build = helplib.dofile_blocks(sys.argv[2], "{* build-line}{...}")
open(sys.argv[3] + "/twice.c", "w").write("\n".join(c[0]) + "\n")
open(sys.argv[3] + "/build.sh", "w").write(build[0][0] + " -I \"$1/include\"\n")
PY
(cd plug && bash build.sh "$prefix" > build.txt 2>&1) || fail "the build line of help plugin: $(cat plug/build.txt)"
gcc -fsyntax-only -std=c11 -Wall -Wextra -pedantic -Werror -I "$prefix/include" plug/twice.c > plug/warn.txt 2>&1 ||
    fail "the example of help plugin against the installed header: $(cat plug/warn.txt)"
printf 'set obs 4\ngenerate x = _n - 2\ngenerate y = .\nprogram twice, plugin\nplugin call twice x y if x > 0\nassert y == cond(x > 0, 2 * x, .)\nwhich twice.plugin\n' |
    (cd plug && "$prefix/bin/nexum" -q > run.txt 2>&1)
grep -qxF '*! version 1.0.0' plug/run.txt && ! grep -q '^r([0-9]*);' plug/run.txt ||
    fail "the example plug-in in the installed nexum: $(cat plug/run.txt)"
# Each icon is as large as its folder says.
for f in "${icons[@]}"; do
    size=$(python3 -c 'import struct, sys; w, h = struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]); print(f"{w}x{h}")' "$prefix/$f")
    [ "$size" = "$(basename "$(dirname "$(dirname "$f")")")" ] || fail "$f is $size"
done

# The installed nexum finds its system directory in PREFIX/share/nexum/system and runs README's
# example.
printf 'sysdir\n' | "$prefix/bin/nexum" -q > sysdir.txt 2>&1
grep -qxF "   NEXUM:  $prefix/share/nexum/system/" sysdir.txt || fail "sysdir of the installed nexum: $(head -3 sysdir.txt)"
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

# update ado of the installed nexum reads the base ado-files' date the install ships and installs
# a newer ado-file from an update site (a folder, named by NEXUM_SITE) into the system directory's
# ado/updates, which the uninstall then takes too.
mkdir -p updsite/updates/ado/z
echo "1010 updates/" > updsite/nexum.upd
echo "10 Jul 2010" > updsite/updates/ado/update
echo "10 Jul 2010 z/zzupd.ado zzupd.ado" > updsite/updates/ado/contents
printf 'program zzupd\n  display "updated"\nend\n' > updsite/updates/ado/z/zzupd.ado
printf 'update ado\nzzupd\nupdate query\n' |
    NEXUM_SITE=$work/updsite/ "$prefix/bin/nexum" -q > update.txt 2>&1
grep -qx "updated" update.txt && grep -qxF "    currently installed:  10 Jul 2010" update.txt &&
    ! grep -q '^r([0-9]*);' update.txt || fail "update ado of the install: $(cat update.txt)"
[ -f "$prefix/share/nexum/system/ado/updates/z/zzupd.ado" ] || fail "update ado wrote elsewhere: $(cat update.txt)"

# The installed windowed programs start offscreen, run a command and exit.
for p in nexum64 nexum-carbon; do
    printf 'display 6*7\nexit\n' | QT_QPA_PLATFORM=offscreen timeout 60 "$prefix/bin/$p" -q > "$p.txt" 2>&1
    rc=$?
    [ "$rc" -eq 0 ] && grep -qx 42 "$p.txt" || fail "installed $p: exit status $rc, $(head -5 "$p.txt")"
done

# The three programs keep the user's own files in one folder: an ado-file put into PERSONAL is a
# command in each.
mkdir -p "$XDG_DATA_HOME/nexum/ado/personal/h"
printf 'program define hellothere\n  display "hello from PERSONAL"\nend\n' > "$XDG_DATA_HOME/nexum/ado/personal/h/hellothere.ado"
for p in nexum nexum64 nexum-carbon; do
    printf 'sysdir\nhellothere\nexit\n' | QT_QPA_PLATFORM=offscreen timeout 60 "$prefix/bin/$p" -q > "user-$p.txt" 2>&1
    grep -qxF "PERSONAL:  $XDG_DATA_HOME/nexum/ado/personal/" "user-$p.txt" &&
        grep -qxF "    PLUS:  $XDG_DATA_HOME/nexum/ado/plus/" "user-$p.txt" &&
        grep -qx "hello from PERSONAL" "user-$p.txt" || fail "$p: the user's folder: $(cat "user-$p.txt")"
done
rm -rf "$XDG_DATA_HOME/nexum"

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

# The uninstall removes what the install put there, a second install over the first included,
# and leaves what was there before.
cmake --install "$build" --prefix "$prefix" > install2.txt || fail "cmake --install again: $(tail -3 install2.txt)"
bash "$top/scripts/uninstall.sh" "$prefix" > uninstall.txt 2>&1 || fail "uninstall: $(cat uninstall.txt)"
tree "$prefix" > after.txt
diff before.txt after.txt > tree.diff || fail "the prefix after the uninstall differs from before the install: $(head -20 tree.diff)"

# A copied prefix uninstalls itself and leaves the install it was copied from; a moved one
# removes the moved files. Nothing outside the prefix named is touched, and the script says
# what it did not find.
cmake --install "$build" --prefix "$prefix" > install5.txt || fail "cmake --install: $(tail -3 install5.txt)"
tree "$prefix" > installed.txt
cp -a "$prefix" "$work/copy"
bash "$top/scripts/uninstall.sh" "$work/copy" > uninstall5.txt 2>&1 || fail "uninstall of a copy: $(cat uninstall5.txt)"
tree "$prefix" > still.txt
cmp -s installed.txt still.txt || fail "the uninstall of a copy changed the install copied: $(diff installed.txt still.txt | head -5)"
[ -e "$work/copy/bin/nexum" ] || [ -e "$work/copy/include/nexum_plugin.h" ] && fail "the uninstall of a copy left its files: $(cat uninstall5.txt)"
grep -q "not found" uninstall5.txt && fail "the uninstall of a copy missed files: $(cat uninstall5.txt)"
mv "$prefix" "$work/moved"
rm -f "$work/moved/bin/nexum-carbon"
bash "$top/scripts/uninstall.sh" "$work/moved" > uninstall6.txt 2>&1 || fail "uninstall of a moved prefix: $(cat uninstall6.txt)"
[ -e "$work/moved/bin/nexum" ] && fail "the uninstall of a moved prefix left its files: $(cat uninstall6.txt)"
grep -qxF "  bin/nexum-carbon" uninstall6.txt && grep -q "^1 files of the record were not found" uninstall6.txt ||
    fail "the uninstall does not say what it did not find: $(cat uninstall6.txt)"
tree "$work/moved" > moved.txt
diff before.txt moved.txt > moved.diff || fail "the moved prefix after the uninstall: $(head -10 moved.diff)"
mv "$work/moved" "$prefix"

# With the prefix ~/.local the system folder stays apart from the user's own files in
# ~/.local/share/nexum: the programs find both, and the uninstall takes only the system's.
dotlocal=$HOME/.local
cmake --install "$build" --prefix "$dotlocal" > install3.txt || fail "cmake --install ~/.local: $(tail -3 install3.txt)"
printf 'sysdir\n' | env -u XDG_DATA_HOME "$dotlocal/bin/nexum" -q > local.txt 2>&1
grep -qxF "   NEXUM:  $dotlocal/share/nexum/system/" local.txt &&
    grep -qxF "PERSONAL:  $dotlocal/share/nexum/ado/personal/" local.txt || fail "~/.local: sysdir: $(cat local.txt)"
mkdir -p "$dotlocal/share/nexum/ado/personal"
echo mine > "$dotlocal/share/nexum/ado/personal/mine.ado"
bash "$top/scripts/uninstall.sh" "$dotlocal" > uninstall3.txt 2>&1 || fail "uninstall ~/.local: $(cat uninstall3.txt)"
[ -f "$dotlocal/share/nexum/ado/personal/mine.ado" ] || fail "~/.local: the uninstall took the user's file"
left=$(cd "$dotlocal" && find . -type f ! -path ./share/nexum/ado/personal/mine.ado)
[ -z "$left" ] || fail "~/.local: files left after the uninstall: $left"
[ -e "$dotlocal/bin" ] && fail "~/.local: bin left after the uninstall"

# The Debian package: everything under /usr, the programs and the system directory in it, and the
# shared libraries as dependencies.
cmake --install "$build" --prefix "$prefix" > install4.txt || fail "cmake --install: $(tail -3 install4.txt)"
cp "$manifest" manifest.txt
bash "$top/scripts/package.sh" "$build" "$work/pkg" > cpack.txt 2>&1 || fail "cpack: $(tail -5 cpack.txt)"
cmp -s manifest.txt "$manifest" || fail "making the package rewrote the install's manifest"
deb=$(ls "$work"/pkg/nexum_*.deb 2>/dev/null | head -1)
if [ -n "$deb" ]; then
    dpkg-deb -c "$deb" | awk '{print $NF}' > files.txt
    for f in bin/nexum bin/nexum64 bin/nexum-carbon share/nexum/system/isnexum.100 share/nexum/system/ado/base/o/open24.png \
             share/nexum/system/ado/base/update \
             share/applications/nexum64.desktop share/applications/nexum-carbon.desktop \
             share/mime/packages/nexum.xml include/nexum_plugin.h "${icons[@]}"; do
        grep -qxF "./usr/$f" files.txt || fail "not in the package: /usr/$f"
    done
    grep -v -e '^\./$' -e '^\./usr/' files.txt && fail "files outside /usr in the package"
    grep -q 'installed\.txt$' files.txt && fail "the package holds an install's record"
    dpkg-deb -I "$deb" prerm 2> /dev/null | grep -q 'rm -rf /usr/share/nexum/system/ado/updates' ||
        fail "the package's prerm does not take the ado-file updates"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libqt6widgets6 liblapack3 libcairo2 libminizip1; do
        [[ "$depends" == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
    done
else
    fail "no package made: $(tail -5 cpack.txt)"
fi

[ "$fails" -eq 0 ] && echo "all passed"
exit $((fails > 0))
