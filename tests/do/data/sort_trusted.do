* sort trusts the recorded order over all observations; values changed in place by Lumo end
* that order at the variable, so sort puts them in order again.
clear
set obs 6
generate x = 7 - _n
generate y = _n
sort x
assert x[1] == 1 & x[6] == 6
lumo: V = .; nx_view(V, ., "x"); V[1] = 100
sort x
assert x[6] == 100 & x[1] == 2
lumo: nx_store(1, "x", 50)
sort x
assert x[1] == 3 & x[6] == 100 & x[5] == 50
* a sort on x then y keeps y's place when only y changed
sort x y
lumo: nx_store(2, "y", -1)
sort x
assert x[1] == 3 & x[6] == 100
sort x y
assert x[1] == 3
