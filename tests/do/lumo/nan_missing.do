* A NaN shows as . but fails every test for missing; where one would enter a Lumo result or
* the data (bufget and fread of %8z bytes, cross products that overflow, nx_store) it is the
* system missing value, and digamma and trigamma of it are missing, not a crash.
lumo
void check(real scalar c)
{
    if (!c) _error(9)
}
end
* NaN patterns: quiet and signalling, both signs, with a payload, in both byte orders
lumo: B = char((127,248,0,0,0,0,0,0)) + char((255,248,0,0,0,0,0,1)) + char((127,240,0,0,0,0,0,1))
lumo: y = bufget((1\1010), B, 0, "%8z", 3); check(missing(y) == 3 & y == J(1, 3, .))
lumo: z = bufget((2\1010), char((0,0,0,0,0,0,248,127)), 0, "%8z"); check(missing(z) & z == .)
* the same bytes read from a file
lumo: fh = fopen("nan.bin", "w"); fwrite(fh, B); fclose(fh)
lumo: fh = fopen("nan.bin", "r"); F = fread(fh, 24); fclose(fh); check(bufget((1\1010), F, 0, "%8z", 3) == J(1, 3, .))
* an infinity is no NaN, its bytes stay as they are, and a number's too
lumo: check(bufget((1\1010), char((255,240,0,0,0,0,0,0)), 0, "%8z") < mindouble())
lumo: check(bufget((1\1010), char((64,9,33,251,84,68,45,24)), 0, "%8z") == 3.141592653589793)
* cross products whose sums overflow are missing, as the matrix product's are
lumo: X = (1e300\1e300); Z = (1e300\-1e300)
lumo: check(missing(X' * Z) & missing(cross(X, Z)) & missing(quadcross(X, Z)))
lumo: check(missing(crossdev(X, 0, Z, 0)) & missing(quadcrossdev(X, 0, Z, 0)))
lumo: check(cross(Z, Z) == . & cross(X, 1, Z, 1) == (., 2e300 \ 0, 2) & cross((1\2), (3\4)) == 11)
* digamma and trigamma of what those roads give
lumo: check(digamma(y) == J(1, 3, .) & trigamma(y) == J(1, 3, .))
lumo: check(digamma(cross(X, Z)) == . & trigamma(cross(X, Z)) == .)
* stored into the data and read back: missing for count, summarize and Lumo alike
set obs 3
generate double v = _n
generate float f = _n
lumo: nx_store((1\3), ("v","f"), bufget((1\1010), char((127,248,0,0,0,0,0,0)), 0, "%8z") * J(2, 2, 1))
lumo: _nx_store(2, 1, cross((1e300\1e300), (1e300\-1e300)))
count if missing(v)
assert r(N) == 3
count if missing(f)
assert r(N) == 2
summarize v
assert r(N) == 0
generate double d = digamma(v) + trigamma(v)
count if missing(d)
assert r(N) == 3
lumo: check(missing(nx_data(., "v")) == 3 & digamma(nx_data(., "v")) == J(3, 1, .))
* the command language's binary file reader keeps the bytes of a NaN; digamma and trigamma
* of that scalar are missing
file open h using nan.bin, read binary
file set h byteorder hilo
file read h %8z n
file close h
assert digamma(n) >= . & trigamma(n) >= .
display digamma(n)
display trigamma(n)
