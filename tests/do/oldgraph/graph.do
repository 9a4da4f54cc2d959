* The old graph command: repeating the last line, page sizes, saving() under by, the copy file.
clear
set obs 10
gen y = _n
gen x = _n
gen g = _n > 5
sort g
* Nothing stored yet: the bare command wants its varlist.
capture noisily graph7
assert _rc == 100
capture noisily graph7 y x, xsize(25)
assert _rc == 198
* The bare command runs the stored line again.
capture noisily graph7
assert _rc == 198
capture noisily gr7 y x, ysize(.4)
assert _rc == 198
capture noisily graph7 y x, xsize(20) ysize(.5) bogus
assert _rc == 198
capture noisily by g: graph7 y x, saving(s)
assert _rc == 190
* A kind that fails leaves no copy file behind, and an old one as it was.
capture noisily graph7 y, box yscale(1) saving(s)
assert _rc == 198
capture confirm file s.gph
assert _rc == 601
file open fh using s.gph, write text replace
file write fh "keep" _n
file close fh
capture noisily graph7 y, pie saving(s, replace)
assert _rc == 102
file open fh using s.gph, read text
file read fh line
file close fh
assert "`line'" == "keep"
capture noisily graph7 y, saving(s)
assert _rc == 602
version 7
capture noisily graph y, star
assert _rc == 102
* With the plot setting off, plot draws an old graph (here a pie, which plot refuses).
capture noisily plot y x, pie
assert _rc == 198
set plot off
capture noisily plot y x, pie
assert _rc == 0
set plot on
version 8
