* gettoken, args and temporary names
local 0 a b c
gettoken first rest : 0
display "[`first'] [`rest']"
local 0
gettoken first rest : 0
display "[`first'] [`rest']"
local 0 x,y
gettoken first 0 : 0, parse(",")
display "[`first'] [`0']"
gettoken first 0 : 0, parse(",")
display "[`first'] [`0']"
local 0 (x (y)) z
gettoken t r : 0, match(p)
display "[`t'] [`r'] [`p']"
local 0 (x
gettoken t : 0, match(p) qed(q)
display "[`t'] [`q']"
local 0 `""a b" c"'
gettoken t : 0, quotes qed(q)
display `"[`t'] [`q']"'
gettoken t : 0 extra
gettoken t : 0, nosuch
gettoken (global) g : 0
display "[$g]"
local 1 one
local 2 two
args p1 p2 p3
display "[`p1'] [`p2'] [`p3']"
tempvar v1 v2
tempname n1
display "[`v1'] [`v2'] [`n1']"
