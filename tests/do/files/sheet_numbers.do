* insheet gives a column of integers too large for a long a double, however large they are,
* so that they arrive as exactly as a double holds them; outsheet with a format that shows every
* digit and insheet bring them back bit for bit
file open f using big.csv, write text replace
file write f "a,b,c" _n "12345678901234567890,1e20,2147483620" _n "-9.2e18,123456789012345678,-2147483647" _n
file write f "1152921504606847232,.a,2147483621" _n
file close f
insheet using big.csv, clear
assert "`: type a'" == "double" & "`: type b'" == "double" & "`: type c'" == "double"
assert a == cond(_n == 1, 12345678901234567890, cond(_n == 2, -9.2e18, 2^60 + 256))
assert b == cond(_n == 1, 1e20, cond(_n == 2, 123456789012345678, .a))
assert c == cond(_n == 1, 2147483620, cond(_n == 2, -2147483647, 2147483621))
* a fraction beside such an integer keeps the column double
file open f using frac.csv, write text replace
file write f "x" _n "1e19" _n "0.5" _n
file close f
insheet using frac.csv, clear
assert "`: type x'" == "double"
insheet using big.csv, clear
format a b c %24.0f
outsheet using back.csv, comma replace
insheet using back.csv, clear
assert a == cond(_n == 1, 12345678901234567890, cond(_n == 2, -9.2e18, 2^60 + 256))
assert b == cond(_n == 1, 1e20, cond(_n == 2, 123456789012345678, .a))
