* The GEE pass's cross products (update, variance and robust variance passes) over unbalanced
* panels of four families and structures, printed to the bit: the log holds the sums the pass
* gave when it added one observation after another, so the sums over blocks must keep their order.
set obs 997
generate long id = ceil(_n / 7)
replace id = id + 1000 if _n > 500
forvalues j = 1/6 {
  generate double x`j' = mod(_n * (`j' + 0.6180339887498949), 1) - .5
}
generate double y = mod(_n, 5)
generate double one = 1
generate double w = 1 + mod(id, 3)
generate double mui = 0
matrix b1 = J(1, 7, 0.01)
matrix R = J(7, 7, .3) + .7 * I(7)
global S_X_con 1
scalar phi = 0
foreach spec in "log poiss exchan" "logit binom indep" "ident gauss exchan" "recip gamma unstr" {
  tokenize `spec'
  global S_X_link `1'
  global S_X_mvar `2'
  global S_X_corr `3'
  quietly replace mui = cond("`1'" == "logit", .2, cond("`1'" == "recip", .5, 0.1))
  quietly replace y = cond("`1'" == "logit", mod(_n,2), mod(_n, 5) + 1)
  _GEEBT x1-x6, mui(mui) N(one) by(id) wvar(w) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(7)
  matrix list xx, format(%21x)
  matrix list xy, format(%21x)
  _GEEBT x1-x6, mui(mui) N(one) by(id) wvar(w) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(7) phi(phi)
  matrix list xx, format(%21x)
  matrix list xy, format(%21x)
  _GEEBT x1-x6, mui(mui) N(one) by(id) wvar(w) depv(y) xx(xx) xy(xy) b1(b1) R(R) n(7) phi(phi) robust
  matrix list xx, format(%21x)
  matrix list xy, format(%21x)
}
