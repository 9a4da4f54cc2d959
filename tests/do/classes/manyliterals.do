* A class body of many declarations, each with literals of its own, loads whole: the literals of
* one declaration do not stay behind for the next.
file open f using many.class, write replace
file write f "class many {" _n
forvalues i = 1/400 {
  file write f `"  double v`i' = `i'.25 + 1"' _n
  file write f `"  string s`i' = "w`i'" + "x""' _n
}
file write f "}" _n
file close f
.m = .many.new
assert `.m.v1' == 2.25
assert `.m.v400' == 401.25
assert "`.m.s1'" == "w1x"
assert "`.m.s400'" == "w400x"
