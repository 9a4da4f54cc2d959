* tokenize: numbered locals from a text
tokenize "a,b", parse(",")
display "[`1'] [`2'] [`3'] [`4']"
* five tokens, then two: locals 3 to 5 go
tokenize a b c d e
display "[`1'] [`5']"
tokenize `"x "y z" w"'
display "[`1'] [`2'] [`3'] [`4'] [`5']"
tokenize "a,b c", parse(" ,")
display "[`1'] [`2'] [`3'] [`4']"
tokenize "a,b c", parse(",")
display "[`1'] [`2'] [`3']"
tokenize x>=1, parse(">=")
display "[`1'] [`2'] [`3']"
tokenize f(a b) c ab"c d"
display `"[`1'] [`2'] [`3'] [`4']"'
tokenize `"a `"b "c" d"' e"'
display `"[`1'] [`2'] [`3']"'
* an unquoted text ends at its first comma
tokenize a,b
display "[`1']"
tokenize a, nosuch
tokenize "abc
tokenize `"abc
tokenize a if 1
local 0 args kept
local 10 ten
tokenize
display "[`1'] [`10'] [`0']"
