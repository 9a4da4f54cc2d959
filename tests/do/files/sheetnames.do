* 1,000 earthquakes whose names line holds a type's name (long):
* the column named long is read as v2 with its text as the label;
* written out and read again it gives the same data.
set seed 12
file open f using quakes.csv, write text
file write f "lat,long,depth,mag,stations" _n
forvalues i = 1/1000 {
    file write f %6.2f (-38 + 28 * runiform()) "," %6.2f (165 + 23 * runiform()) "," (40 + mod(`i' * 37, 640)) "," %3.1f (4 + mod(`i', 21) / 10) "," (10 + mod(`i' * 7, 120)) _n
}
file close f
insheet using quakes.csv, clear
assert _N == 1000 & c(k) == 5
quietly describe, varlist
assert "`r(varlist)'" == "lat v2 depth mag stations"
assert "`: variable label v2'" == "long"
assert "`: variable label lat'" == ""
confirm numeric variable lat v2 depth mag stations
assert inrange(lat, -38, -10) & inrange(v2, 165, 188)
assert depth == 40 + mod(_n * 37, 640) & stations == 10 + mod(_n * 7, 120)
assert mag == float(round(4 + mod(_n, 21) / 10, .1))
* the round trip: written under its names, read back the same
quietly _datasignature lat v2 depth mag stations
local before `r(datasignature)'
outsheet using back.csv, comma replace
insheet using back.csv, clear
quietly _datasignature lat v2 depth mag stations
assert "`r(datasignature)'" == "`before'"
* an error names a line the file has: a quote left open on the last line
file open f using bad.csv, write text
file write f "a,long" _n "1,2" _n `"3,"4"' _n
file close f
capture noisily insheet using bad.csv, clear
assert _rc == 612 & _N == 0
