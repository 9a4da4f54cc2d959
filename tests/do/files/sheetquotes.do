* outsheet then insheet gives back strings that hold quotes, commas, tabs and semicolons, with
* every separator; doubles given enough digits come back exactly. R's write.csv output
* (textdata/rquotes.csv, made by rquotes.R) reads as R wrote it.
program mkdata
    set obs 7
    generate str24 s = ""
    replace s = `"he said "hi""' in 1
    replace s = "a, b; c" in 2
    replace s = `"""' in 3
    replace s = `""""""' in 4
    replace s = `"x "" y"' in 5
    replace s = "tab" + char(9) + "in" in 6
    generate double x = 1000 / 3 * _n
    replace x = -0.1 in 7
end
mkdata
format x %21.17g
* outsheet's default separator is a tab, which insheet finds by itself
foreach sep in comma `"delimiter(";")"' "" {
    outsheet using rt.csv, `sep' replace
    insheet using rt.csv, `sep' double clear
    assert _N == 7 & c(k) == 2
    rename s got_s
    rename x got_x
    mkdata
    assert got_s == s
    assert got_x == x
    drop got_*
    format x %21.17g
}
local d : env NEXUM_TESTDIR
insheet using "`d'/textdata/rquotes.csv", clear
assert _N == 5 & c(k) == 4
confirm numeric variable v1 id x
confirm string variable s
assert v1 == _n & id == _n
assert s[1] == `"he said "hi""' & s[2] == "a, b" & s[3] == `""""' & s[4] == "NA" & s[5] == "two lines"
assert x[1] == 1.5 & x[2] == float(333.333333333333) & x[3] == -2 & x[4] == 0 & x[5] == float(1e-10)
