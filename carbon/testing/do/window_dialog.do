* window control and window dialog: the definitions, their messages and codes, and a dialog
* that nobody answers (the next line is a command), which closes as its close box would
window control clear
capture noisily window control
display _rc
capture noisily window control clear now
display _rc
capture noisily window control bogus
display _rc
capture noisily window control edit 1 1 40 x v
display _rc
capture noisily window control edit 1 1 40
display _rc
capture noisily window control edit 1 1 40 10 v maxlen
display _rc
capture noisily window control edit 1 1 40 10 v hidden
display _rc
capture noisily window control check "W" 1 1 40 8 1v
display _rc
capture noisily window control check "W" 1 1 40 8 v center
display _rc
capture noisily window control check "W" 1 1 40 8
display _rc
capture noisily window control scombo items 1 1 60 25 val parse(;;)
display _rc
capture noisily window control scombo items 1 1 60 25 val parse(;) extra
display _rc
capture noisily window control static s 1 1 40 8 left right
display _rc
window control button "OK" 1 1 20 10 b1 default escape
capture noisily window control button "Again" 1 20 20 10 b2 default
display _rc
capture noisily window control button "Esc" 1 20 20 10 b2 escape
display _rc
window control button "Help" 1 20 20 10 b2 help
capture noisily window control button "Help2" 1 40 20 10 b3 help
display _rc
window c clear
wdctl clear
capture noisily wdct clear
display _rc
capture noisily wdl "x" . . 10 10
display _rc
* 300 definitions, then the 301st
forvalues i = 1/300 {
    quietly window control check "C`i'" 1 1 40 8 c`i'
}
capture noisily window control check "C301" 1 1 40 8 c301
display _rc
window control clear
window control check "C" 1 1 40 8 c
* the dialog: its title, its place, the results it leaves
capture noisily window dialog
display _rc
capture noisily window dialog "T" . . 10
display _rc
capture noisily window dialog "T" . . 10 10 more
display _rc
capture noisily window dialog "T" x . 10 10
display _rc
global r3 7
window control radbegin "A" 1 10 40 8 r3
window control radio "B" 1 20 40 8 r3
window control radend "C" 1 30 40 8 r3
capture window dialog "Opt" 100 80 50 30
display _rc " " _result(0) " " _result(1) " [$c] [$r3]"
wdlg "Again" . . 50 30
display _result(0) " " _result(1)
capture noisily window dialog update
display _rc
capture noisily wdupdate
display _rc
