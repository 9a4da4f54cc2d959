* Style files: populations, clearing, finding one style's file, bad words
local d : env NEXUM_TESTDIR
global S_ADO "`d'/styles;`d';."
stypop populate sty linestyle
display "`.sty.linestyle.arrnels'"
forvalues i = 1/3 {
    display "`.sty.linestyle[`i']' `.sty_LABEL.linestyle[`i']'"
}
forvalues i = 4/18 {
    display "`.sty.linestyle[`i']'" _c " "
}
display
display "`.sty_LABEL.linestyle[18]' `.sty_LABEL.linestyle[4]'"
* a second population changes nothing, even with a new file beside
file open fh using linestyle-aaa.style, write text
file write fh "sequence 0" _n
file close fh
stypop populate sty linestyle
display "`.sty.linestyle.arrnels' `.sty.linestyle[1]'"
stypop clear sty
stypop populate sty linestyle
display "`.sty.linestyle.arrnels' `.sty.linestyle[1]' `.sty_LABEL.linestyle[1]'"
* a long object name keeps 26 characters before _LABEL
stypop populate abcdefghijklmnopqrstuvwxyz1234 linestyle
display "`.abcdefghijklmnopqrstuvwxyz_LABEL.linestyle[2]'"
* finding one style's file
sysdir set PLUS "`d'/styles"
sysdir set PERSONAL "`c(pwd)'/personal/"
stypop stylefile linestyle dash
display r(exists) r(updateable) " " (r(filename) == "`d'/styles/linestyle-dash.style")
stypop stylefile linestyle nowhere
display r(exists) r(updateable) " " (r(filename) == "`c(pwd)'/personal/linestyle-nowhere.style")
* bad words
capture noisily stypop frob
display _rc
foreach bad in "populate" "populate a" "populate a b .c d" "clear" "clear a b" "stylefile x" "populate ../x linestyle" "stylefile linestyle a/b" "populate o p c:x" "clear a\b" {
    capture stypop `bad'
    display _rc _c " "
}
display
