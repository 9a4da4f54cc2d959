set linesize 300
set li 40000
set linesize 80, x
set rev 3
set foo 1
set more 5, permanently
set more 40000
set dp comma, nope
set dp comma x
set dp
set rmsg maybe
set rmsg
set type byte
set timeout2 0
set update_interval 500
set maxvar 5
set conren anything at all
set processors 2
set logtype html
set printcolor red
set charset ebcdic
set reventries 4
set tracedepth 0
set eolchar dos
set revwindow float
set revwindow float, perm nope
set IBM
set level 5
set output wrong
