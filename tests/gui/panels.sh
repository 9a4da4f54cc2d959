#!/usr/bin/env bash
# File panels of nexum64 through the driver: the folder chooser answered and cancelled, and
# cancelled when nobody is left to answer.
source "$(dirname "$0")/lib.sh"
mkdir -p site
run 'net from CD' "@@ choose $work/site" 'net from CD' '@@ choose cancel' 'net from CD'
[ "$(grep -c '^@@ shown panel "Choose a folder" "" buttons="Open|Cancel"$' out.txt)" -eq 3 ] || fail "panels shown: $(grep '^@@ shown' out.txt)"
has '@@ answered "Open"' "chosen folder"
has "file $work/site/nexum.toc not found" "the chosen folder reached the command"
[ "$(grep -c '^@@ answered "Cancel"$' out.txt)" -eq 2 ] || fail "cancelled panels"
[ "$(grep -c '^NXB diskette not mounted$' out.txt)" -eq 2 ] || fail "a cancelled chooser is r(603)"
finish
