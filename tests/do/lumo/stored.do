* matrices, scalars, macros and c() values of the command language seen from lumo:
lumo: nx_matrix("A",(1,2\2,3)); nx_global("mymac","hello"); nx_numscalar("sc",2.5); nx_strscalar("s3",300*"x")
lumo: S = nx_matrixrowstripe("A"); nx_matrix("A")==(1,2\2,3) & S[2,2]=="r2" & strlen(nx_strscalar("s3"))==244
matrix list A
display "$mymac " sc
* names that cannot be read or written
capture noisily lumo: nx_matrix("e(b)", 1)
capture noisily lumo: nx_matrix("e(sample)")
capture noisily lumo: nx_numscalar("c(x)", 1)
capture noisily lumo: nx_numscalar("s(x)", 1)
capture noisily lumo: nx_matrix("q(x)")
capture noisily lumo: nx_matrix("r()")
capture noisily lumo: nx_matrix(33*"a")
capture noisily lumo: nx_matrix("1a")
lumo: rows(nx_matrix("r(nosuch)")), cols(nx_matrix("r(nosuch)")), rows(nx_matrixrowstripe("r(nosuch)")), cols(nx_matrixrowstripe("r(nosuch)"))
lumo: nx_local(32*"a")
* characteristics: owner[name]
clear
set obs 2
generate x = 1
lumo: rows(nx_matrix("x[note]")), cols(nx_matrix("x[note]"))
capture noisily lumo: nx_matrix("A[note]")
lumo: nx_global(" x [ note1 ] ", "a note"); nx_global("x[note1]")
display "`x[note1]'"
lumo: nx_global("x[note1]", ""); nx_global("x[note1]") == ""
* replacing keeps the stripes; another shape is refused
lumo: nx_matrixrowstripe("A", ("eq1","a"\"","L.b")); nx_replacematrix("A", (5,6\7,8)); nx_matrixrowstripe("A")
matrix list A
capture noisily lumo: nx_replacematrix("A", J(2,3,1))
capture noisily lumo: nx_matrixrowstripe("A", ("","a"\"",""))
capture noisily lumo: nx_matrixrowstripe("A", ("a","b"))
capture noisily lumo: nx_matrixrowstripe("nosuch", ("a","b"))
lumo: nx_matrixcolstripe("A")
lumo: nx_matrix("A", J(0,0,.)); rows(nx_matrix("A"))
* r() and e() matrices, scalars and macros
lumo: nx_matrix("r(M)", (1,2,3)); nx_matrix("r(M)")
return list
lumo: nx_numscalar("r(M)", 4); nx_numscalar("r(M)"), rows(nx_matrix("r(M)"))
lumo: nx_numscalar("r(M)", J(0,0,.)); rows(nx_numscalar("r(M)"))
lumo: nx_global("r(m)", "text"); nx_global("r(m)")
lumo: nx_numscalar("sc", 1); rows(nx_strscalar("sc")); nx_strscalar("t", "txt"); rows(nx_numscalar("t")); nx_strscalar("t")
lumo: nx_numscalar("sc", J(0,0,.)); rows(nx_numscalar("sc"))
capture noisily lumo: nx_strscalar("r(x)", "a")
lumo: nx_global("s(x)", "sval"); nx_global("s(x)"); nx_global("s(x)", ""); nx_global("s(x)") == ""
lumo: nx_local("loc", "local text"); nx_local("loc")
capture noisily lumo: nx_local(32*"a", "x")
lumo: c("N"); c("nosuch") == ""; nx_numscalar("c(N)")
lumo: nx_rclear(); nx_global("r(m)") == ""
* results of an older-generation regression
clear
input x y
1 2
2 1
3 4
4 3
5 6
end
quietly _regress y x
lumo: V = nx_matrix("e(V)"); V[1,1]
lumo: S = nx_matrixcolstripe("e(b)"); S[1,2]=="x" & S[2,2]=="_cons"
lumo: nx_matrixrowstripe("e(b)")
lumo: nx_global("e(cmd)"); nx_global("e(N)") == ""; nx_numscalar("e(N)")
lumo: nx_dir("e()","numscalar","*",1)
lumo: nx_dir("e()","macro","d*")
lumo: nx_eclear(); rows(nx_matrix("e(V)")); nx_numscalar("e(N)")
* running commands
lumo: _nexum("nosuchcmd_xyz", 1)
capture noisily lumo: nexum("nosuchcmd_xyz")
* (char(36) is the dollar sign: the do-file's own line is expanded first)
global x display 5
lumo: dx = char(36) + "x"; _nexum(dx, 0, 1)
lumo: _nexum(dx)
lumo: _nexum(dx, 1)
lumo: _nexum("  "), _nexum("display 1", 1)
lumo: n = nx_nvar(); nexum("generate z = 1"); nx_nvar() - n
lumo: nexum("display 1"); y = 2; y
lumo: nx_macroexpand("a " + dx + " b")
lumo: nx_global("big", 100000*"a"); bad = char(36) + "big " + char(36) + "big"
capture noisily lumo: nx_macroexpand(bad)
lumo: t = "old"; _nx_macroexpand(t, bad), t == ""
lumo: _nx_macroexpand(t, "q " + dx); t
lumo: _nexum("display 1 " + bad)
capture noisily lumo: nexum(1)
capture noisily lumo: nexum("display 1", "a")
* names of objects and temporary names
matrix B = (1)
matrix aB = (2)
lumo: nx_dir("global","matrix","*")
lumo: nx_dir("global","matrix","a*")
lumo: rows(nx_dir("r()","strscalar","*")), cols(nx_dir("r()","strscalar","*"))
capture noisily lumo: nx_dir("Global","matrix","*")
capture noisily lumo: nx_dir("global","matrices","*")
lumo: nx_dir("char","z","*")
lumo: nx_local("lm", "1"); nx_dir("local","macro","lm")
lumo: cols(nx_tempname(0)), rows(nx_tempname(0))
capture noisily lumo: nx_tempname(-1)
lumo: t = nx_tempname(2); t[1] != t[2] & strlen(t[1]) == 8
lumo: cols(nx_tempfilename(3))
