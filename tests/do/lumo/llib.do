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
* compiled code loads back: optional arguments, loops, jumps, subscripts, structures, calls
lumo
struct pair {
real scalar a, b
}
real scalar opt(real scalar a, | real scalar b, real scalar c) {
real scalar i
for (i=1; i<=3; i++) {
if (i==2) continue
a = a + i
}
if (args()>1) a = a + b
if (args()>2) a = a + c
return(a)
}
real scalar fact(real scalar n) return(n<=1 ? 1 : n*fact(n-1))
real matrix grid(real scalar n) {
real matrix y
y = J(n,n,1)
y[1,2] = 5
y[2,.] = (7,8)
while (n > 0) n--
return(y \ (n, n))
}
real scalar sumpair() {
struct pair scalar p
p.a = 3
p.b = 4
return(p.a + p.b)
}
end
lumo_llib create lround
lumo_llib add lround pair() opt() fact() grid() sumpair()
lumo_llib index
lumo_clear
lumo: opt(1)
lumo_which opt
lumo: opt(1, 2)
lumo: opt(1, 2, 3)
lumo: fact(5)
lumo: grid(2)
lumo: sumpair()
lumo_describe using lround
