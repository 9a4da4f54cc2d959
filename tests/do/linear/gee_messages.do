* What the GEE steps say when they stop.
clear
input double(id x y one)
1 .5 1 1
1 .2 2 1
2 .3 1 1
end
gen double mui = 710
matrix b1 = (0, 0)
matrix R = I(2)
global S_X_link log
global S_X_mvar poiss
global S_X_corr exchan
global S_X_con 1
_GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(2)
replace mui = 700
matrix R1 = I(1)
_GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R1) n(1)
_GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(0)
_GEEBT x, mui(mui) N(one) by(id) wvar(one) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(2) bogus
_GEERC, a(R) r(R) n(2)
_GEEUC y one, a(s) ty(exchan) l(one) by(id) b(-1) n(2)
_GEEUC y one, a(s) ty(unstr) t(x) l(one) by(id) b(1) n(2)
