#!/usr/bin/env bash
# toolviewer.sh NEXUM64: the toolbar's Viewer button. With the Viewer minimized it brings it back
# and asks nothing; with the Viewer in sight it asks for a file to view.
source "$(dirname "$0")/lib.sh"
run 'view help summarize' '@@ minimize viewer' '@@ click toolbar 5' '@@ dump viewer' 'display "end"'
grep -q '^@@ window "Viewer (#1) \[help summarize\]" visible=1 key=1 frame=[0-9,]*$' out.txt ||
    fail "the minimized Viewer brought back: $(grep '^@@ window' out.txt)"
lacks '@@ shown panel "Choose File to View" "" buttons="OK|Cancel"' "the minimized Viewer's button"
run 'view help summarize' '@@ click toolbar 5' 'display "end"'
has '@@ shown panel "Choose File to View" "" buttons="OK|Cancel"' "the Viewer button with the Viewer in sight"
finish
