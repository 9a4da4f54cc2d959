* syntax: arguments in local 0 matched against a declaration
set obs 6
generate x = _n
generate y = _n*2
generate str5 make = "a"
local 0 x y
syntax varlist
display "[`varlist']"
* an omitted varlist means all variables, or none with default=none
local 0
syntax [varlist]
display "[`varlist']"
syntax [varlist(default=none)]
display "[`varlist']"
* the sort-index variable of the interpreter is never part of a varlist
local _sortindex y
syntax [varlist]
display "[`varlist']"
local _sortindex
local 0 x
capture noisily syntax varlist(min=2 max=3)
display _rc
local 0 x y x y
capture noisily syntax varlist(min=2 max=3)
display _rc
local 0 make
capture noisily syntax varname(numeric)
display _rc
local 0 x
capture noisily syntax varlist(string)
display _rc
* clauses keep or drop their keyword
local 0 x if x>1 in 2/5 using "my data"
syntax varlist [if] [in] using
display `"[`if'] [`in'] [`using']"'
syntax varlist [if/] [in/] using/
display `"[`if'] [`in'] [`using']"'
local 0 x
capture noisily syntax varlist if
display _rc
local 0 [w=y]
syntax [aw fw]
display "[`weight'] [`exp']"
local 0 [fw=y]
syntax [aw fw/]
display "[`weight'] [`exp']"
local 0 [pw=y]
capture noisily syntax [aw fw]
local 0 "= x+1"
syntax =exp
display "[`exp']"
syntax =/exp
display "[`exp']"
* new variables: dropped again unless generate is declared
local 0 a b
syntax newvarlist
display "[`varlist'] [`typlist'] " c(k)
local 0 int a b
syntax newvarlist(generate)
display "[`varlist'] [`typlist'] " c(k) " " a[1]
local 0 x
capture noisily syntax newvarname
display _rc
* options of every kind
local 0 , nodetail level(90)
syntax [, noDETail Level(integer 95)]
display "[`detail'] [`level']"
local 0 , detail
syntax [, noDETail Level(integer 95)]
display "[`detail'] [`level']"
local 0 , level(abc)
capture noisily syntax [, noDETail Level(integer 95)]
display _rc
local 0 , sav(x) foo(1 2) bar(`"a "b""')
syntax [, SAVing(string) *]
display `"[`saving'] [`options']"'
local 0 , r t(hello  "world") n(2.5) nl(1/4) v(x y) pt(a  b) ci(90) nm(p q)
syntax [, Replace Title(string asis) Num(real 1.5) Nl(numlist >0 integer) Vl(varlist numeric) PT(passthru) CI(cilevel) NM(namelist max=2)]
display `"[`replace'] [`title'] [`num'] [`nl'] [`vl'] [`pt'] [`ci'] [`nm']"'
local 0
syntax [, Replace Title(string) Num(real 1.5) Nl(numlist) Vl(varlist) PT(passthru) CI(cilevel) NM(namelist)]
display `"[`replace'] [`title'] [`num'] [`nl'] [`vl'] [`pt'] [`ci'] [`nm']"'
local 0 , nl(0 1)
capture noisily syntax [, Nl(numlist >0 integer)]
local 0 , vl(make)
capture noisily syntax [, Vl(varlist numeric)]
local 0 , vl(nosuch)
capture noisily syntax [, Vl(varlist numeric)]
local 0 , vl(x y)
capture noisily syntax [, Vl(varname)]
local 0 , nm(a b c)
capture noisily syntax [, NM(namelist max=2)]
local 0
capture noisily syntax , Replace
capture noisily syntax , Title(string)
local 0 , foo
capture noisily syntax [, Replace]
* anything, name and namelist
local 0 a (b, c) d, opt
syntax anything [, *]
display "[`anything'] [`options']"
local 0 a (b
capture noisily syntax anything, Replace
display "[`options']"
local 0 a (b]
capture noisily syntax anything
local 0 a )
capture noisily syntax anything
local 0 a [w=x]
syntax anything [aw]
display "[`anything'] [`weight'] [`exp']"
local 0 a == b = c
syntax anything(name=stuff id="a list" equalok)
display "[`stuff']"
local 0
capture noisily syntax anything(id="a list")
local 0 one
capture noisily syntax namelist(min=2)
local 0 one two
syntax namelist(min=2)
display "[`namelist']"
local 0 a b
capture noisily syntax name
local 0 1a
capture noisily syntax name
* faults in a declaration are r(197)
local 0
capture syntax [=exp] [aw]
display _rc
capture syntax varlist [aw] [=exp], Replace
display _rc
* a refused declaration leaves none of its declaration words behind
display "[`options'] [`varlist'] [`weight']"
capture syntax [=exp] [=exp]
display _rc
capture syntax if if
display _rc
capture syntax [, Level(integer)]
display _rc
capture syntax , Level(integer)
display _rc
capture syntax aw
display _rc
capture syntax x varlist
display _rc
capture syntax [varlist(bogus)]
display _rc
capture syntax [, a b] c]
display _rc
capture syntax [, abcdefghijabcdefghijabcdefghijabc]
display _rc
capture syntax [, Nl(numlist ascending descending)]
display _rc
