* outsheet: whole numbers near the widths where a format turns to exponents, beside fractions
* and missing values, in formats of several widths and kinds
clear
input double x
0
-0
1
-1
99
-99
100
9999999
-9999999
10000000
-10000000
1234567890
999999999999999
1000000000000000
-999999999999999
2147483647
1.5
-.25
.
.a
end
generate long l = x if abs(x) < 2e9
generate float f = x
local fmts %3.0g %4.0g %5.0g %9.0g %-9.0g %9.0gc %12.0g %18.0g %20.0g %9.2f %10.0e %9,0g
local i 0
foreach f of local fmts {
    local ++i
    generate double d`i' = x
    format d`i' `f'
}
format l %4.0g
outsheet using w.csv, comma
type w.csv
