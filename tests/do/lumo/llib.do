* Library files: names, creation, members, loading from libraries along the ado path
local d : env NEXUM_TESTDIR
local py /usr/bin/python3 "`d'/llib/llibfix.py"
lumo_llib create mylib
lumo_llib create llumox
lumo_llib OFFICIAL
lumo_llib create llumox
lumo_llib USER
lumo_llib create llumoy
lumo_llib frob
lumo_llib Create ltest
lumo_llib
lumo_llib create ltest
lumo_llib create ltest
lumo_llib create ltest, replace
lumo_llib create lnew1, replace
lumo_llib q
lumo_llib qu extra
lumo: function hello() return(42)
lumo_llib add ltest hello()
lumo_llib add ltest hello()
lumo_llib add ltest hello
lumo_llib add ltest nosuch()
lumo_llib add lnothere hello()
lumo_losave hello
lumo_losave hello
lumo_losave nosuch()
lumo_losave hello(
shell `py' check .
lumo_llib index
lumo_clear
lumo: hello()
lumo_describe, all
lumo_which hello
lumo_which sqrt
lumo_which nosuch
lumo_describe using ltest
lumo_describe using
lumo_describe using ltest more
lumo_describe using lnothere
* two members: plural, sorted by name
lumo: function alpha() return("a")
lumo: real scalar beta(real x) return(x)
lumo: void gamma() {}
lumo_llib add lnew1 gamma() alpha()
lumo_llib add lnew1 beta()
lumo_describe using lnew1
