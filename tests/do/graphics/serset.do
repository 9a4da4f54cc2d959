* Sersets: building, listing, loading, files, smoothers, hit tests and nice scales.
serset dir
clear
set obs 5
gen float y = 1 in 1
replace y = 4 in 4
replace y = 5 in 5
gen float x = 10 in 1
replace x = 40 in 4
replace x = 50 in 5

* the omit rules: runs of all-missing observations collapse to one by default
foreach o in "" omitanymiss omitallmiss omitnothing omitdupmiss {
    serset create y x, `o'
    display "`o': N=" r(N) " k=" r(k) " id=" r(id)
}
capture noisily serset create y x, omitnothing omitanymiss
assert _rc == 198
serset create y x in 2/5, sort(x)
display serset(2,1) " " serset(2,2) " " serset(2,3)
serset create y x if y > 1 & y < .
assert r(N) == 2

* listing and switching
serset dir
serset 0
serset use, clear
list
serset clear
serset
assert r(id) == -1 & r(N) == .

* names that hold operator text, and names taken already
clear
set obs 3
gen t = _n
char _dta[_TStvar] t
char _dta[_TSdelta] 1
sort t
gen gnp = t * 10
gen L_gnp = 1
serset create L.gnp L_gnp
serset use, clear
display r(varnames)
list
capture noisily serset use
assert _rc == 0
replace L_gnp = 2
capture noisily serset use
assert _rc == 4

* summaries of one serset variable
clear
set obs 5
gen float y = 1 in 1
replace y = 4 in 4
replace y = 5 in 5
gen float x = 10 in 1
replace x = 40 in 4
replace x = 50 in 5
serset create y x
serset summarize y
display r(N) " " r(mean)
serset summarize y, detail
display r(p50)

* errors
capture noisily serset reset_id 2000
capture noisily serset reset_id 1
serset create y x
capture noisily serset reset_id 0
serset reset_id 7
serset
assert r(id) == 7
capture noisily serset 5
capture noisily serset foo
capture noisily serset sort z
serset drop 0 3 7
capture noisily serset drop 2000
assert _rc == 198
capture noisily serset use
assert _rc == 198

* the expression functions and the macro function
serset create y x
display serset(1,3) " " serset(2,9) " [" strserset(1,1) "]"
foreach f in varnames N k id "varnum x" "type y" "format y" "min y" "max x" {
    local v : serset `f'
    display "`f': `v'"
}
capture noisily local v : serset min 3
capture noisily local v : serset frob
capture noisily local v : serset N extra
serset discard
foreach f in varnames N "min y" "onpoints 0 1 0 0 0 0 0 0" {
    capture noisily local v : serset `f'
    assert _rc == 198
}
display "[" strserset(1,1) "]" serset(1,1)

* hit tests
clear
set obs 2
gen a = 0 in 1
replace a = 10 in 2
gen b = 0
serset create a b
local h : serset onlines 0 1 5 .4 1 1 0 0 0 1
local i : serset onlines 0 1 11 0 1 1 0 0 0 1
local j : serset onpoints 0 1 10 0 0 0 0 0
local k : serset onpoints 0 1 10 0.5 0 0 0 0
display "`h' `i' `j' `k'"
clear
set obs 3
gen a = 0 in 1
replace a = 10 in 2/3
gen b = 0 in 1/2
replace b = 10 in 3
serset create a b
local h : serset inarea 0 1 6 5 . 0 0 0
local i : serset inarea 0 1 2 5 . 0 0 0
local j : serset onpclines 0 1 0 1 0 0 1 1 0 0
display "`h' `i' `j'"
capture noisily local v : serset inarea 0 1 6 5 . 0 0
capture noisily local v : serset inarea 0 9 6 5 . 0 0 0

* smoothers
clear
set obs 3
gen y = 0
replace y = 1 in 2
gen x = _n - 1
serset create y x
serset create_cspline y x, n(1)
serset use, clear
list, noobs
clear
set obs 4
gen y = cond(_n == 1, 1, cond(_n == 2, 5, cond(_n == 3, 2, 4)))
gen x = _n
serset create y x
serset create_xmedians y x, bands(1)
display r(N) ": " serset(1,1) " " serset(2,1)
capture noisily serset create_cspline y x, n(301)
capture noisily serset create_xmedians y x, bands(0)
clear
set obs 201
gen y = _n
gen x = _n
serset create y x
capture noisily serset create_cspline y x

local d : env NEXUM_TESTDIR
* files: write, read back, other byte order, no signature, bad versions, cut files
clear
set obs 5
gen float y = 1 in 1
replace y = 4 in 4
replace y = 5 in 5
gen float x = 10 in 1
replace x = 40 in 4
replace x = 50 in 5
serset create y x
file open fh using s.ser, write binary replace
file sersetwrite fh
file close fh
file open fh using s.ser, read binary
file seek fh eof
file seek fh query
display "bytes: " r(loc)
file close fh
file open fh using s.ser, read binary
file sersetread fh
file close fh
display r(id) " " r(N) " " r(k) ": " serset(1,3) " " serset(2,4)
file open fh using "`d'/serset_data/big_v2.ser", read binary
file sersetread fh
file close fh
display r(N) ": " serset(1,1) " " serset(2,1) " " serset(1,2) " " serset(1,4) " " serset(2,4)
local f : serset format x
display "`f'"
file open fh using "`d'/serset_data/little_v1_nosig.ser", read binary
file sersetread fh
file close fh
display r(N) ": " serset(1,3) " " serset(2,3)
foreach v in 0 3 {
    file open fh using s.ser, read write binary
    file seek fh 16
    file write fh %1bu (`v')
    file close fh
    file open fh using s.ser, read binary
    capture noisily file sersetread fh
    display _rc
    file close fh
    serset
    assert r(id) == -1
}

* a file cut inside its records leaves no serset behind, current or not
file open fh using s.ser, read write binary
file seek fh 16
file write fh %1bu (2)
file close fh
file open in using s.ser, read binary
file open out using cut.ser, write binary replace
forvalues i = 1/278 {
    file read in %1bu b
    file write out %1bu (b)
}
file close _all
file open fh using cut.ser, read binary
capture noisily file sersetread fh
display _rc
file close fh
serset
assert r(id) == -1
capture noisily serset use, clear

* sort, and a listing of the table
clear
set obs 6
gen a = mod(_n, 3)
gen str3 s = char(64 + _n)
gen double d = -_n
serset create a s d
serset sort a d
serset use, clear
list, noobs sep(0)
serset discard
serset dump

* nice axis scales
foreach b in "0 5 5" "3 97 5" "97 3 5" "0 1 0" ". . 5" "-5 -1 5" "7 7 3" {
    _natscale `b'
    display "`b': n=" r(n) " min=" r(min) " max=" r(max) " delta=" r(delta)
}
capture noisily _natscale 0 1 .
capture noisily _natscale 0 1 5 6
foreach u in yearly halfyearly quarterly monthly weekly daily {
    _tsnatscale 1990 2010 5, `u'
    display "`u': n=" r(n) " min=" r(min) " max=" r(max) " delta=" r(delta) " list=" r(list)
}
_tsnatscale . . 5, daily
display r(n) " " r(min) " " r(max) " " r(delta)
capture noisily _tsnatscale 0 100 5
capture noisily _tsnatscale 0 100 5, daily monthly
clear
set obs 3
gen a = -_n
gen b = -2 * _n
serset create a b
local v : serset onpoints 0 1 -2 -4 0 0 0 0
display "`v'"
