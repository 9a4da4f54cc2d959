* every text setting takes a bare word, a quoted text with its blanks, and "" as the empty text
foreach s in httpproxyhost httpproxyuser odbc_libpath tracehilite {
  foreach v in plain "two words" "" {
    set `s' "`v'"
    assert `"`c(`s')'"' == "`v'"
  }
  set `s' bare
  assert "`c(`s')'" == "bare"
}
* the password shows as a star when set, as nothing when emptied
set httpproxypw "pass word"
assert "`c(httpproxypw)'" == "*"
set httpproxypw ""
assert "`c(httpproxypw)'" == ""
* the empty text still takes the settings' options
set tracehilite "", word
assert "`c(tracehilite)'" == ", word"
set odbc_libpath "", permanently
assert "`c(odbc_libpath)'" == ""
* 498 characters at most
local part : display _dup(83) "x"
local long `part'`part'`part'`part'`part'`part'
local n : length local long
assert `n' == 498
set httpproxyhost "`long'"
capture set httpproxyhost "`long'y"
assert _rc == 198
capture set odbc_libpath `long'y
assert _rc == 198
