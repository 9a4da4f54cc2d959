* held estimation-result blocks: every block that the estimators leave is read into a real and
* a string row vector, put back under a new name and read again (a kind code, or 0 on a
* difference with the three return codes shown); then the refusals. e(b) and e(V) of these
* estimators are their saved "_b" and "VCE", listed among the blocks.
lumo
real scalar heldrt(string scalar nm, real scalar mode)
{
	real rowvector r, r2
	string rowvector s, s2
	real scalar a, b, c
	r = .
	s = J(1, 0, "")
	r2 = .
	s2 = J(1, 0, "")
	if (mode == 0) {
		a = nx_sys_getusb(nm, r, s)
		b = nx_sys_putusb(nm + "_c", r, s)
		c = nx_sys_getusb(nm + "_c", r2, s2)
	}
	else if (mode == 1) {
		a = nx_sys_getusbstripe(nm, r, s)
		b = nx_sys_putusbstripe(nm + "_c", r, s)
		c = nx_sys_getusbstripe(nm + "_c", r2, s2)
	}
	else {
		a = nx_sys_getematrix("e(" + nm + ")", r, s)
		b = nx_sys_putematrix("e(" + nm + "_c)", r, s)
		c = nx_sys_getematrix("e(" + nm + "_c)", r2, s2)
	}
	if (a != 0 | b != 0 | c != 0 | r2 != r | s2 != s) {
		printf("%s: %g %g %g\n", nm, a, b, c)
		return(0)
	}
	return(r[3])
}
void rtall()
{
	string colvector n
	real scalar i, j, dup
	string scalar out
	out = ""
	n = nx_dir("global", "typeusb", "*")
	for (i = 1; i <= rows(n); i++) {
		dup = 0
		for (j = 1; j < i; j++) if (n[j] == n[i]) dup = 1
		if (!dup) out = out + " " + n[i] + ":" + strofreal(heldrt(n[i], 0))
	}
	n = nx_dir("global", "typeusbstripe", "*")
	for (i = 1; i <= rows(n); i++) out = out + " " + n[i] + ":" + strofreal(heldrt(n[i], 1))
	n = nx_dir("e()", "matrix", "*")
	for (i = 1; i <= rows(n); i++) {
		if (n[i] != "b" & n[i] != "V") out = out + " e(" + n[i] + "):" + strofreal(heldrt(n[i], 2))
	}
	printf("%s\n", out)
}
end
clear
input x y g
1 2 1
2 1 1
3 4 2
4 3 2
5 6 3
end
quietly _regress y x
lumo: rtall()
gen yb = y > 3
quietly _probit yb x
lumo: rtall()
quietly _mlogit g x
lumo: rtall()
quietly _oprobit g x
lumo: rtall()
quietly _tobit y x, ll
lumo: rtall()
clear
set obs 8
gen x = _n
gen d = _n > 4
gen y = cond(d, 1, mod(_n, 2))
quietly _probit y x d
lumo: rtall()
clear
set obs 16
generate g = cond(_n <= 8, 1, 2)
generate s = mod(floor((_n - 1) / 2), 4) + 1
generate t = mod(_n - 1, 2) + 1
generate y = mod(_n * 7, 5) + g + t * s / 2
generate y2 = mod(_n * 3, 7) + g
quietly anova y g / s|g t g*t, repeated(t)
lumo: rtall()
quietly manova y y2 = g
lumo: rtall()
clear
set obs 6
gen x1 = _n
gen x2 = cond(_n == 2, 3, cond(_n == 3, 2, _n))
gen x3 = mod(_n * 5, 7)
quietly factor_cmd8 x1 x2 x3, pc
lumo: rtall()
* the "facml" that factor analysis leaves is a record of its own, not the likelihood record: 459
quietly factor_cmd8 x1 x2 x3, ml
lumo: rtall()
matrix b = (1, 2)
matrix V = (1, 0 \ 0, 1)
matrix colnames b = a:x a:y
matrix colnames V = a:x a:y
matrix rownames V = a:x a:y
ereturn post b V, depname(yy) obs(10)
lumo: rtall()
* after an older-generation regression
clear
input x y
1 2
2 1
3 4
4 3
5 6
end
quietly _regress y x
lumo: nx_sys_lastest()
lumo: r=.; s=.; a=nx_sys_getusb("regress",r,s); nx_eclear(); b=nx_sys_putusb("regress",r,s); r2=.; s2=.; c=nx_sys_getusb("regress",r2,s2); a==0 & b==0 & c==0 & cols(r)==31 & r2==r & s2==s
lumo: nx_sys_putusb("regress",r,s)
lumo: s
* not found, versions, layouts and names
lumo: r=.; s=.; nx_sys_getusb("nosuch",r,s); (rows(r), cols(r), rows(s), cols(s)); eltype(r); eltype(s)
lumo: s = J(1, 0, ""); (nx_sys_putusb("i1",(1.9,1,13,4,5),s), nx_sys_putusb("i2",(2,1,13,4,5),s), nx_sys_putusb("i3",(0,1,13,4,5),s), nx_sys_putusb("i4",(1,1,13),s))
lumo: (nx_sys_putusb("k0",(1,1,0,.),s), nx_sys_putusb("k18",(1,1,18,.),s), nx_sys_putusb("k4",(1,1,4,.,102),s), nx_sys_putusb("k7",(1,1,7,.,J(1,100,0),51),s))
lumo: (nx_sys_putusb("k8",(1,1,8,.,J(1,27,0)),"a"), nx_sys_putusb("k8",(1,1,8,.,J(1,28,0)),("a","b")), nx_sys_putusb("k8",(1,1,8,.,J(1,28,0)),"a"))
lumo: (nx_sys_putusb("k13",(1,1,13,4,.),s), nx_sys_putusb("k13",(1,1,13,4,2^31),s), nx_sys_putusb("k1",(1,1,1,.,1,0,2,2,1,2,3),s), nx_sys_putusb("k1",(1,1,1,.,1,0,2,2,1,2,3,4),s))
lumo: (nx_sys_putusb("d12",(1,15,12,120,1..15),s), nx_sys_putusb("d12b",(1,16,12,120,1..16),s)); r=.; nx_sys_getusb("d12",r,s); cols(r), r[4]
lumo: (nx_sys_putusb("nl",(1,1,9,.),33*"a"), nx_sys_getusb("nl",r,s), nx_sys_putusb("nl",(1,1,9,.),32*"a"))
lumo: (nx_sys_putusb("sp",(1,3,1,.,3,2,3,3,0,0,1,2,2,5),s), nx_sys_putusb("sq",(1,3,1,.,3,1,3,3,3,0,9),s))
lumo: nx_sys_getusb("sp",r,s); r
lumo: (nx_sys_putusbstripe("st",(1,2,15,.),("eq:x","L.y")), nx_sys_putusbstripe("st2",(1,1,15,.),"a b c"), nx_sys_getusbstripe("st",r,s)); s
lumo: nx_sys_putematrix("b",r,s), nx_sys_getematrix("b",r,s), nx_sys_getematrix("e()",r,s)
lumo: nx_sys_putematrix("e(m)",(1,1,1,.,1,0,1,2,7,8),s), nx_sys_getematrix("e(m)",r,s), nx_sys_putematrix("e(m)",r,s)
capture noisily lumo: nx_sys_getusb("x",r,r)
capture noisily lumo: nx_sys_putusb("x",(1\1),s)
capture noisily lumo: nx_sys_getusb(33*"a",r,s)
* the last-estimation code by word
lumo: nx_sys_lastest(("regress","x"),1), nx_sys_lastest(("nosuch","t"),1), nx_sys_lastest(("regress","t"),0)
lumo: nx_sys_lastest()
lumo: nx_sys_lastest(("regress","t"),1); nx_sys_lastest()
capture noisily lumo: nx_sys_lastest(("regress","t"))
