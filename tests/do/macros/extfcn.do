* extended macro functions: words, pieces, substitutions, regular expressions, names
local s `"a "b c" `"d "e""' f"'
local n : word count `s'
local w2 : word 2 of `s'
local w3 : word 3 of `s'
local w9 : word 9 of `s'
display `"[`n'] [`w2'] [`w3'] [`w9']"'
capture local w : word 0 of a b
display _rc
capture local w : word 1.5 of a b
display _rc
capture local w : word 1 a b
display _rc
* piece: lines of at most the width, broken at blanks; long words cut or kept
local p1 : piece 1 5 of "the quick brown fox"
local p2 : piece 2 5 of "the quick brown fox"
local p4 : piece 4 5 of "the quick brown fox"
local p5 : piece 5 5 of "the quick brown fox"
display "[`p1'] [`p2'] [`p4'] [`p5']"
local c1 : piece 1 3 of "abcdefg hi"
local c2 : piece 2 3 of "abcdefg hi"
local n1 : piece 1 3 of "abcdefg hi", nobreak
local n2 : piece 2 3 of "abcdefg hi", nobreak
display "[`c1'] [`c2'] [`n1'] [`n2']"
capture local p : piece 1 1 of "abc"
display _rc
capture local p : piece 1 5 of "abc
display _rc
* subinstr: first, all, word, count
local x aaa
local r1 : subinstr local x "a" "b"
local r2 : subinstr local x "a" "b", all count(local k)
display "[`r1'] [`r2'] [`k']"
local x a ab a
local r3 : subinstr local x "a" "X", all word count(global K)
display "[`r3'] [$K]"
local r4 : subinstr local nosuch "a" "b", count(local k)
display "[`r4'] [`k']"
capture local r : subinstr local x "" "b"
display _rc
capture local r : subinstr local x a "b"
display _rc
capture local r : subinstr local x "a" "b", bogus
display _rc
* regular expressions
local m : regexmatch "abc123" "([a-z]+)([0-9]+)"
local g0 : regexsubexp 0
local g2 : regexsubexp 2
display "[`m'] [`g0'] [`g2']"
capture local g : regexsubexp 10
display _rc
local m : regexmatch "abc" "(x)?abc"
capture local g : regexsubexp 1
display _rc
local r : regexreplace "aaa" "a" "b"
display "[`r']"
local r : regexreplace "aaa" "a" "b" 2
display "[`r']"
local r : regexreplace "abc" "x" "y" 5
display "[`r']"
local r : regexreplace "aaa" "a" "b" 0
display "[`r']"
capture local g : regexsubexp 1
display _rc
local r : regexreplace "abc" "x*" "-" 9
display "[`r']"
capture local m : regexmatch "a" "(" 
display _rc
capture local m : regexmatch "a" "b" "c"
display _rc
* lengths, copies, names, directory separator, unknown words
local x `"say "hi""'
local l : length local x
local c : copy local x
local l0 : length global nosuch
display `"[`l'] [`c'] [`l0']"'
local d : dirsep
display "[`d']"
capture local r : va label x
display _rc
capture local r : nosuch
display _rc
capture local r : dir
display _rc
local e : environment NEXUM_NO_SUCH_VARIABLE
display "[`e']"
capture local r : log
display _rc
