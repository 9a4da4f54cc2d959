* _parse: compound command lines split, joined again and their options rewritten
local src "(scatter y x) (line y x, sort), title(T)"
_parse expand c g : src
display `"[`c_n'] [`c_1'] [`c_2'] [`g_op']"'
_parse canon out : c g
display `"[`out']"'
local src "scatter y x, ms(o) || line y x if z>1, sort"
_parse expand c g : src, common(MSymbol(string))
display `"[`c_n'] [`c_1'] [`c_2'] [`g_op']"'
local src "(scatter y x) if z>1 in 1/10 [aw=w], legend(off)"
_parse expand c g : src, gweight
display `"[`c_n'] [`c_1'] [`g_if'] [`g_in'] [`g_wt'] [`g_op']"'
_parse canon out : c g, gweight drop
display `"[`out'] [`c_n'] [`g_wt']"'
local src "(a) if x if y"
capture noisily _parse expand c g : src
display `"[`c_n']"'
local src
_parse expand c g : src
display `"[`c_n']"'
local src "scatter y x"
_parse expand c g : src
_parse canon out : c g
display `"[`out']"'
capture _parse can out : c g
display _rc
capture _parse comb out : c g
display _rc
local src "a b, c(d,e) f"
_parse comma lhs rhs : src
display `"[`lhs'] [`rhs']"'
local src `"a "x,y" b"'
_parse comma lhs rhs : src
display `"[`lhs'] [`rhs']"'
local src "x, p2(a) p1(b) p2() p2(c)"
_parse combine out : src
display `"[`out']"'
local src "x, ti(a) opt title(b)"
_parse combop out : src, option(TItle)
display `"[`out']"'
_parse combop out : src, option(TItle) rightmost
display `"[`out']"'
local src "x, ms(o d = .. )"
_parse factor out : src, option(MSymbol) to(msymbol(X))
display `"[`out']"'
local src "x, ms(o . d)"
_parse factor out : src, option(MSymbol) to(msymbol(X))
display `"[`out']"'
local src "x, pstar(3 color(red))"
_parse factordot out : src, n(5)
display `"[`out']"'
local src "x, pstar(6 x)"
_parse factordot out : src, n(5)
display `"[`out']"'
local src "a b .."
_parse expandarg out : src, option(ms) n(5)
display `"[`out']"'
local src ".."
_parse expandarg out : src, option(ms) n(5)
display `"[`out']"'
capture noisily _parse expandarg out : src, option(ms)
local src "a b c .. d"
capture noisily _parse expandarg out : src, option(ms) n(5)
display _rc
local src `"a "b c" = ="'
_parse expandarg out : src, option(ms) n(3)
display `"[`out']"'
local src "x, ms(o x..)"
_parse factor out : src, option(MSymbol) to(m(X)X)
display `"[`out']"'
local src "x, ms(o .. d)"
capture noisily _parse factor out : src, option(MSymbol)
display _rc
local src "x, p25(ms(a)) ms(b)"
capture noisily _parse factor out : src, option(MSymbol)
display _rc
local src "x, p2(ms(a) c) ms(b)"
_parse factor out : src, option(MSymbol) to(q(X))
display `"[`out']"'
local src `"(a, x(1"'
capture noisily _parse expand c g : src
display "[`c_n']"
local src "(a) [aw=w] [fw=f]"
capture noisily _parse expand c g : src, gweight
local src "a, b"
capture noisily _parse comma l r : src extra
display _rc
capture noisily _parse combop out : src
display _rc
capture noisily _parse canon out : nosuch g
display _rc
capture noisily _parse bogus out : src
display _rc
