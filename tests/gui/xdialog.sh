#!/usr/bin/env bash
# xdialog.sh PROGRAM: a dialog as a person meets it on an X desktop (Xvfb with openbox at 1400 x
# 1000): a two-tab dialog of 480 x 400 opened, closed and opened again stands each time with its
# whole frame, title bar and button row, on the screen.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdesk.sh" "$1"
cp "$here/dialogs/tabs.dlg" .

cat > inner.sh <<'EOF2'
set -u
source ./desk.sh "$1"
for pass in 1 2; do
    type_line '_dialog show tabs'
    d=$(step xdotool search --sync --onlyvisible --name '^Tabs$' | head -1)
    sleep 1
    frame "$d" frame
    step import -window root "desk$pass.png"
    step xdotool windowactivate --sync "$d"
    step xdotool key Escape
    sleep 0.5
done
stop
EOF2
timeout 250 bash "$here/xrun.sh" -s "-screen 0 1400x1000x24" bash inner.sh "$prog" > inner.txt 2>&1 ||
    { echo "FAIL: $(cat inner.txt)"; exit 1; }
fails=0
[ "$(grep -c '^frame ' inner.txt)" -eq 2 ] || { echo "FAIL: the dialog did not open twice: $(cat inner.txt)"; fails=1; }
while read -r _ x0 y0 x1 y1; do
    [ "$x0" -ge 0 ] && [ "$y0" -ge 0 ] && [ "$x1" -le 1400 ] && [ "$y1" -le 1000 ] ||
        { echo "FAIL: the dialog's frame $x0,$y0-$x1,$y1 is not wholly on the 1400 x 1000 screen"; fails=1; }
done < <(grep '^frame ' inner.txt)
[ "$fails" = 0 ] && echo "all passed"
exit "$fails"
