* graph twoway: results, ranges and scales, and the refusals with their messages.
set obs 10
gen y = _n
gen x = _n
gen y2 = 11 - _n
gen x0 = _n - 1
gen g = mod(_n, 3)
graph7 y x
assert r(xmin) == 1 & r(xmax) == 10 & r(ymin) == 1 & r(ymax) == 10
assert r(ay) < 0 & r(ax) > 0
* the old numbered results 1-8: ymin ymax xmin xmax ay by ax bx
assert _result(1) == r(ymin) & _result(2) == r(ymax) & _result(3) == r(xmin) & _result(4) == r(xmax)
assert _result(5) == r(ay) & _result(6) == r(by) & _result(7) == r(ax) & _result(8) == r(bx)
assert "$S_G1" == "0,0,22376,32000,923,444,0"
assert "$S_G1" == "`r(gbox)'" & "$S_G2" == "`r(dbox)'"
assert length("$S_G2") - length(subinstr("$S_G2", ",", "", .)) == 6
* a point maps back onto the data box: row = ay*y + by, column = ax*x + bx
tokenize "$S_G2", parse(",")
assert abs(r(ay) * 1 + r(by) - `5') < 1 & abs(r(ay) * 10 + r(by) - `1') < 1
assert abs(r(ax) * 1 + r(bx) - `3') < 1 & abs(r(ax) * 10 + r(bx) - `7') < 1
graph7 y x, ylabel
assert r(ymin) == 0 & r(ymax) == 10
graph7 y x, xscale(-5,20)
assert r(xmin) == -5 & r(xmax) == 20
graph7 y x, yreverse
assert r(ymin) == 10 & r(ymax) == 1
graph7 y x, ylabel
summarize y
graph7
assert r(ymin) == 0
graph7 y y2 x, rescale
assert r(ymin) == 1 & r(ymax) == 10
graph7 y x [fw=x], c(l) s(O) jitter(5)
graph7 y x, c(m) s(T) bands(3)
graph7 y x, c(s) density(10) xlabel(0,5,10) ytick(2.5) yline(5) border
graph7 y y2 x, c(II) key1(s(O) p(3) "up") key3(c(l[-]) "down")
graph7 y x, twoway box rbox oneway s([_n]) trim(3)
graph7 y x, xlog ylog xlabel ylabel
assert r(xmin) == 1
version 7: graph y x
assert r(xmax) == 10
sort g
graph7 y x, by(g) total Rescale
graph7 y x, saving(g8)
confirm file g8.gph
* a version-8 file: 81 84 08 and the byte order
file open fh using g8.gph, read binary
file read fh %1bu b1
file read fh %1bu b2
file read fh %1bu b3
file close fh
assert b1 == 129 & b2 == 132 & b3 == 8
capture noisily _asis use g8
assert _rc == 610
graph7 using g8
capture noisily graph7 y x0, xlog
assert _rc == 411
capture noisily graph7 y x, ylog yscale(0,10)
assert _rc == 411
gen u = 3 - g
capture noisily graph7 y x, by(u)
assert _rc == 5
capture noisily graph7 y x, key1(s(O) s(T))
assert _rc == 198
capture noisily graph7 y x, key2(p(12))
assert _rc == 198
capture noisily graph7 y x, c(||)
assert _rc == 198
capture noisily graph7 y x, pen(12x)
assert _rc == 198
capture noisily graph7 y x, jitter(31)
assert _rc == 198
capture noisily graph7 y x, bands(2)
assert _rc == 198
capture noisily graph7 y x, gap(11)
assert _rc == 198
capture noisily graph7 y x, t1title(aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa)
assert _rc == 198
capture noisily graph7 y y2 x, rbox
assert _rc == 198
capture noisily graph7 y x, xscale(1)
assert _rc == 198
capture noisily graph7 y x, bsize(50)
assert _rc == 198
capture noisily graph7 y y2 x0 x, rescale ylabel
assert _rc == 198
capture noisily graph7 x, twoway
assert _rc == 102
capture noisily graph7 y y y y y y y y y y y y y y y y y y y y y x
assert _rc == 103
