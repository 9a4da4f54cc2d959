* Small front-end commands: haver is refused, beep and more take no argument and are
* refused under by.
capture noisily haver
display _rc
beep
capture noisily beep now
display _rc
capture noisily more 5
display _rc
set obs 2
generate g = _n
sort g
capture noisily by g: beep
display _rc
capture noisily by g: more
display _rc
* more gives the Break flag, not the key that answered its pause.
set more on
capture more
display _rc
set more off
* window: stopbox needs four letters and a kind; other words are not allowed.
capture noisily window
display _rc
capture noisily window sto note "x"
display _rc
capture noisily window stopbox
display _rc
capture noisily window stopbox a "x"
display _rc
capture noisily window bogus
display _rc
window stopbox note "x" "second line"
display c(username) != ""
