* macro list functions: one list, two lists, quoting kept, errors
local A a b a c
local u : list uniq A
local d : list dups A
local n : list sizeof A
local s : list sort A
display "[`u'] [`d'] [`n'] [`s']"
* quoted elements stay whole and keep (or, with clean, get) their quoting
local q `""x y" x `"say "hi""' "z" w"v"'
local n : list sizeof q
local r : list retokenize q
local r2 : list retok q
local c : list clean q
display `"[`n'] [`r'] [`c']"'
display `"`=`"`r'"'==`"`r2'"''"'
local t `"b "a" `"c"' a"'
local s : list sort t
display `"[`s']"'
* differences, intersections, inclusion, equality
local A a b a
local B a
local r1 : list A - B
local r2 : list A & B
local r3 : list B in A
local r4 : list A in B
display "[`r1'] [`r2'] [`r3'] [`r4']"
local A a b
local B b a
local e1 : list A == B
local e2 : list A === B
local B b a a
local e3 : list A === B
local e4 : list A == A
display "[`e1'] [`e2'] [`e3'] [`e4']"
local A a  b
local B c a "d e"
local r : list A | B
display `"[`r']"'
global G x y
local r : list global G | local(B)
display `"[`r']"'
* a and "a" are the same element
local A x "a" y
local p : list posof "a" in A
local p2 : list posof `"y"' in A
local p0 : list posof "q" in A
display "[`p'] [`p2'] [`p0']"
* undefined macros are empty lists
local n : list sizeof nosuch
local u : list uniq nosuch
local i : list nosuch in A
local i2 : list A in nosuch
display "[`n'] [`u'] [`i'] [`i2']"
* errors
capture local r : list posof a in A
display _rc
capture local r : list posof "a" of A
display _rc
capture local r : list sort A extra
display _rc
capture local r : list A + B
display _rc
capture local r : list A | B C
display _rc
capture local r : list local(A | B
display _rc
capture local r : list A | global 1x
display _rc
