* A string variable among an estimator's variables is r(109) before any work (the previous
* results stay); a string cluster variable stays allowed.
set more off
clear
set obs 20
generate y = mod(_n, 3)
generate yb = mod(_n, 2)
generate x = _n + mod(_n * 7, 5)
generate x2 = mod(_n * 3, 7)
generate s = "a" + string(mod(_n, 4))
generate t = _n
generate d = mod(_n, 2)
generate g = ceil(_n / 4)
generate one = 1
generate freq = 1
generate double ll = .
generate double mu = .
matrix b0 = (1, 1, 1)
matrix B = (1)
local cmds `" "_regress s x" "_regress y x s" "_qreg y s" "_huber s one" "_probit s x" "_probit yb s" "_probit yb x, offset(s)" "_logit yb s" "_ologit y s" "_oprobit s x" "_tobit y s, ll" "_tobit y x, ll offset(s)" "_cnreg y x, censored(s)" "_mlogit y s" "_mlogit s x" "_clogit yb s, group(g)" "_clogit yb x, group(g) offset(s)" "_clogit_lf yb s, group(g) beta(B) lnf(L)" "_exact_msa yb s, f(freq)" "_exact_msa yb x, f(freq) poisson exposure(s)" "_exact_msa yb x, f(freq) group(s)" "anova y s" "manova y x2 = s" "cox t s, dead(d)" "cox s x, dead(d)" "cox t x, dead(s)" "_XTRENORM y s, i(g) w(one) b(b0) regress" "_GEEUC s one, a(A) ty(exchan) l(one) by(g) b(-1) n(2)" "_gllamm_fl ll mu, y(s) xb(x) zu(one) family(binom) link(ident)" "'
foreach c of local cmds {
    quietly _regress y x
    generate double e = y - _b[x] * x - _b[_cons]
    capture `c'
    if _rc != 109 | "`e(cmd)'" != "regress" {
        display as error "`c': r(" _rc "), e(cmd) `e(cmd)'"
        exit 9
    }
    drop e
}
quietly _probit yb x, cluster(s)
assert e(N) == 20
