* plot: character plots; plot_ref.py compares each plot with its own transcription of the algorithm.
clear
set obs 10
gen y = _n
gen x = _n
label var x "x"
plot y x
plot y x, hlines(5) vlines(10)
plot y x if x > 3 in 1/8, columns(50) lines(15)
gen y2 = 11 - _n
plot y y2 x, lines(13) columns(40)
plot y y2 x, rescale lines(14) columns(45)
label var y "a rather long label for the vertical axis"
plot y x, lines(13) columns(33)
clear
set obs 14
gen x = cond(_n <= 12, 1, _n - 11)
gen y = x
plot y x, encode lines(13) columns(30)
replace x = 5
plot y x, lines(13) columns(30)
capture noisily plot y x, columns(29)
assert _rc == 198
capture noisily plot y x, lines(84)
assert _rc == 198
capture noisily plot y x, hlines(11) lines(13)
assert _rc == 198
capture noisily plot y
assert _rc == 102
capture noisily plot y x y x y
assert _rc == 103
capture noisily plot y x, frob
assert _rc == 198
capture noisily plot y x [fw=x]
assert _rc == 101
gen t = _n
char _dta[_TStvar] t
sort t
capture noisily plot L.y x
assert _rc == 101
