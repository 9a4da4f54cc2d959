* The one-variable and one-page kinds of the old graph command: results, scales and refusals.
* ---- histogram
clear
set obs 11
gen x = _n - 1
gen w = 2
foreach line in "x, bin(5)" "x" "x, histogram" {
    graph7 `line'
    assert r(xmin) == 0 & r(xmax) == 10 & r(ymin) == 0
    assert reldif(r(ymax), 3/11) < 1e-12
}
assert "$S_G1" == "`r(gbox)'" & "$S_G2" == "`r(dbox)'"
assert _result(1) == r(ymin) & _result(4) == r(xmax) & _result(5) == r(ay) & _result(8) == r(bx)
* a bin's top maps back onto the data box: row = ay*y + by, column = ax*x + bx
tokenize "$S_G2", parse(",")
assert abs(r(ay) * r(ymax) + r(by) - `1') < 1 & abs(r(ay) * 0 + r(by) - `5') < 1
assert abs(r(ax) * 0 + r(bx) - `3') < 1 & abs(r(ax) * 10 + r(bx) - `7') < 1
graph7 x, freq
assert r(ymax) == 3
graph7 x, percent
assert reldif(r(ymax), 300/11) < 1e-12
graph7 x [fweight=w], freq
assert r(ymax) == 6
* observations chosen by if (marked in a work variable) bin as the same ones chosen by in
graph7 x in 2/9, freq bin(4)
local top = r(ymax)
graph7 x if x >= 1 & x <= 8, freq bin(4)
assert r(ymax) == `top' & r(xmin) == 1 & r(xmax) == 8
graph7 x, normal percent bin(4) xlabel ylabel border
graph7 x, normal(5,2) density(20) ttick rscale(0,1)
graph7 x in 1/3, xlabel(-5,15)
assert r(xmin) == -5 & r(xmax) == 15
gen g = _n > 6
graph7 x, by(g) total
graph7 x, by(g) Rescale
assert r(xmin) == 6 & r(xmax) == 10
* a group whose values are all missing is drawn empty on a scale of 1 to 2
gen xg = cond(g, ., x)
graph7 xg, by(g) Rescale
assert r(xmin) == 1 & r(xmax) == 2 & r(ymin) == 0
capture noisily graph7 x, log
assert _rc == 411
capture noisily graph7 x, normal(5,0)
assert _rc == 198
capture noisily graph7 x, normal(5)
assert _rc == 198
capture noisily graph7 x, bin(1)
assert _rc == 198
capture noisily graph7 x, bin(51)
assert _rc == 198
capture noisily graph7 x w, histogram
assert _rc == 103
capture noisily graph7 x, xscale(1)
assert _rc == 198
replace x = 3
graph7 x
assert r(xmin) == 3 & r(xmax) == 4
replace x = _n
graph7 x, log normal(5,2)
assert r(xmin) == 1
* no observation used: nothing drawn, nothing said
graph7 x if x > 100

* ---- bar
clear
set obs 2
gen a = 2 * _n
graph7 a, bar
assert r(ymin) == 0 & r(ymax) == 6 & r(xmin) == 0 & r(xmax) == 1
assert r(ax) > 0 & r(ay) < 0
assert "$S_G1" == "`r(gbox)'" & "$S_G2" == "`r(dbox)'"
graph7 a, bar means
assert r(ymax) == 3
gen b = -1
graph7 a b, bar means
assert r(ymin) == -1 & r(ymax) == 3
capture noisily graph7 a b, bar means stack
assert _rc == 198
replace a = 1.5
graph7 a b, bar stack
assert r(ymin) == -2 & r(ymax) == 3
capture noisily graph7 a, bar stack
assert _rc == 198
gen c = 8 - 3 * _n
graph7 c, bar yscale(1,10)
assert r(ymin) == 1 & r(ymax) == 10
* the map sends 1 to the data box's bottom row and 10 to its top row
tokenize "$S_G2", parse(",")
assert abs(r(ay) * 1 + r(by) - `5') < 1e-6 & abs(r(ay) * 10 + r(by) - `1') < 1e-6
assert r(ax) == `7' - `3' & r(bx) == `3'
graph7 c, bar ylabel shading(4) pen(3) yline(4) noaxis
assert r(ymin) == 0
capture noisily graph7 a b c a b c a, bar
assert _rc == 103
gen w = cond(_n == 1, 0, .)
replace w = 1 in 2
replace a = 100 in 1
graph7 a [aweight=w], bar means
assert r(ymax) == 1.5
graph7 a [fweight=w], bar
assert r(ymax) == 1.5
gen g = _n
graph7 a b, bar by(g) total alt
assert r(ymin) == -2

* ---- box
clear
set obs 11
gen y = 19 + _n
gen g = _n > 5
graph7 y, box
assert r(ymin) == 20 & r(ymax) == 30
assert r(ay) < 0 & _result(1) == 20 & _result(2) == 30
graph7 y, box yscale(0,100)
assert r(ymin) == 0 & r(ymax) == 100
graph7 y y, box by(g) total vwidth root ylabel s([_n]) alt
graph7 y, box ylabel
assert r(ymin) == 20 & r(ymax) == 30
replace y = 5
graph7 y, box
assert r(ymin) == 5 & r(ymax) == 11
capture noisily graph7 y, box yscale(1)
assert _rc == 198
capture noisily graph7 y y y y y y y, box
assert _rc == 103
replace y = 1000 in 1
graph7 y, box
assert r(ymax) == 1000

* ---- oneway
clear
set obs 11
gen x = _n * 3
gen z = _n
gen g = _n > 4
graph7 x, oneway
assert r(xmin) == 3 & r(xmax) == 33
graph7 x z, oneway
assert r(xmin) == 1 & r(xmax) == 33
graph7 x z, oneway rescale box jitter(5)
assert r(xmin) == 1 & r(xmax) == 11
graph7 x z [fweight=z], oneway by(g) total
graph7 x, oneway
replace x = 5
graph7 x, oneway
assert r(xmin) == 5 & r(xmax) == 6
capture noisily graph7 x, oneway jitter(21)
assert _rc == 198
capture noisily graph7 x x x x x x x x x x x x x x x x x x x x x, oneway
assert _rc == 103
drop g
gen g = _n
capture noisily graph7 x x x x x x, oneway by(g)
assert _rc == 134
graph7 x x x x x, oneway by(g)
* a variable missing everywhere has nothing to show ("no observations", graph7_refusals.do); beside
* another, its line has no range
gen m = .
gen str3 s = cond(_n < 6, "a", "b")
sort s
* on the common scale the empty line takes the others' range; on its own it has none
graph7 x m, oneway by(s) total accumulate
assert r(xmin) == 5 & r(xmax) == 6
graph7 x m, oneway by(s) rescale
assert r(xmin) == . & r(xmax) == .

* ---- matrix
clear
set obs 12
gen a = _n
gen b = sqrt(_n)
gen c = mod(_n, 5)
gen m = .
graph7 a b c, matrix
assert "$S_G1" == "`r(gbox)'"
graph7 a b c, matrix half
graph7 a b, matrix label c(l) s([_n])
graph7 a b c m, matrix nolabel border c(s)
capture noisily graph7 a b, matrix connect(J)
assert _rc == 198
capture noisily graph7 a, matrix
assert _rc == 102
local many
forvalues i = 1/31 {
    local many `many' a
}
capture noisily graph7 `many', matrix
assert _rc == 103

* ---- pie
clear
set obs 4
gen a = _n
gen b = 2 * _n
gen g = _n > 2
graph7 a b, pie
assert "$S_G1" == "`r(gbox)'"
graph7 a b, pie by(g) total shading(43)
capture noisily graph7 a, pie
assert _rc == 102
local many
forvalues i = 1/17 {
    local many `many' a
}
capture noisily graph7 `many', pie
assert _rc == 103
replace a = 0
replace b = 0
graph7 a b, pie

* ---- star
clear
set obs 100
gen a = _n
gen b = sqrt(_n)
gen c = mod(_n, 7)
gen s = "o" + string(_n)
graph7 a b c, star select(1,12) label(s)
graph7 a b c in 5/9, star select(1,.)
graph7 a b in 3/3, star
assert "$S_G1" == "`r(gbox)'"
capture noisily graph7 a b c, star select(0,10)
assert _rc == 198
capture noisily graph7 a b c, star select(10,2)
assert _rc == 198
capture noisily graph7 a b c in 1/82, star
assert _rc == 134
graph7 a b c in 1/81, star
capture noisily graph7 a, star
assert _rc == 102

* ---- under the by prefix: one graph per group, each with its own results
clear
set obs 20
gen x = _n
gen y = mod(_n, 4)
gen g = _n > 10
sort g
by g: graph7 x, bin(3)
assert r(xmin) == 11 & r(xmax) == 20
by g: graph7 x y, box
assert r(ymin) == 0 & r(ymax) == 20
by g: graph7 x, oneway
assert r(xmin) == 11
capture noisily by g: graph7 x, bin(3) saving(s)
assert _rc == 190
