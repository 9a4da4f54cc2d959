#!/usr/bin/env bash
# Alerts of nexum64 through the test driver: what shows, the buttons, the answer's code.
source "$(dirname "$0")/lib.sh"

run 'window stopbox rusure "Sure?"' '@@ click modal "No"' 'display "rc " _rc' \
    'capture window stopbox rusure "Sure?"' '@@ click modal "Yes"' 'display "rc " _rc'
[ "$(grep -c '^@@ shown alert "Sure?" "" buttons="Yes|No"$' out.txt)" -eq 2 ] || fail "rusure shown: $(grep '^@@ shown' out.txt)"
has '@@ answered "No"' "rusure No"
has 'r(1);' "rusure No"
has '@@ answered "Yes"' "rusure Yes"
has 'rc 0' "rusure Yes"

# The first sentence is the message, the rest the informative text.
run 'window stopbox note "First line. Second" "x"' '@@ click modal "OK"'
has '@@ shown alert "First line." "Second x" buttons="OK"' "note"
has '@@ answered "OK"' "note"

# When standard input ends with an alert up, it ends as Escape would.
run 'window stopbox rusure "Last?"'
has '@@ answered "No"' "no answer left"
finish
