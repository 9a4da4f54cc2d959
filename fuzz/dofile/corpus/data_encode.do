* encode and decode: codes in sort order, existing labels, noextend, maxlength
set obs 5
generate str5 s = "b"
replace s = "a" in 2
replace s = "" in 3
replace s = "x" in 5
_label variable s "the strings"
encode s, gen(n)
_label list n
display n[1] " " n[2] " " n[3] " " n[4] " " n[5]
local f : format n
display "`f'"
local l : variable label n
display "`l'"
_label define l 5 a
encode s, gen(m) label(l)
_label list l
display m[1] " " m[2] " " m[5]
_label define k 1 a
encode s, gen(k) label(k) noextend
_label list k
encode s, gen(k) noextend
encode s
encode n, gen(z)
encode s, gen(w) bogus
encode s if s != "x", gen(q)
display q[5]
encode s in 1/2, gen(r) label(fresh)
_label list fresh
generate str3 t = ""
encode t, gen(e)
_label list e
decode n, gen(back)
display back[1] "|" back[3] "|" back[5]
decode n, gen(short) maxlength(1)
_label define long 1 "a much longer text"
generate y = 1 in 1/2
_label values y long
decode y, gen(ys)
local t : type ys
display "`t'"
decode y, gen(y2) maxlength(3)
display y2[1] "|" y2[3]
decode s, gen(bad)
generate u = 1
decode u, gen(bad)
_label values u nolabel
decode u, gen(bad)
decode y, gen(bad) maxlength(300)
decode y
