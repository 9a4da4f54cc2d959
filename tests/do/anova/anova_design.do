* What anova and manova say while they read and build a design.
clear
set obs 10
generate y = _n
generate a = mod(_n, 3) * 10
generate b = mod(_n, 2) + 1
generate c = cond(_n < 4, 1, cond(_n < 7, 2, 5))
generate d = cond(_n < 6, 0.1, 0.1000000001)
generate e = _n
generate x = _n / 2
generate w = cond(_n == 1, 2, cond(_n == 2, 4, 0))
* The level report: coded 0 10 20 renumbered, 1 2 5 kept, nearly equal values one level,
* a fifth level on a continuation line; a continuous variable is not listed.
anova y a c d x e, detail continuous(x)
anova y a, nooutput detail
* Analytic weights print their sum.
anova y a [aw=w]
* Each failure with its message.
anova y a*b b|a
anova y a a
anova y a*a
anova y a b, category(a) continuous(a)
anova y a b c, category(a) continuous(b)
anova y a, category(b)
anova y a*b*c*d*e*x*w*y*a
anova y / a
anova y a b, repeated(b b)
anova y a b, repeated(x)
anova y a b, repeated(a b c d e)
anova y a b [aw=w], repeated(a)
anova y a, bse(a)
anova y a, bseunit(b)
anova y a, grouping(b)
anova y a b, repeated(b) bse(c)
anova y a b, repeated(b) bse(a*b)
anova y a b, repeated(b) bse(a|)
anova y a b, repeated(b) bse(a*a*a*a*a*a*a*a*a)
anova y a b, frobnicate
* A replay without anova results.
ereturn clear
anova
* Accepted models are fitted.
anova y x*x, continuous(x)
anova y a b, repeated(b) bse(a)
anova y
* manova
manova = a
manova y x a
manova y x =
manova y = / a
manova y = a, repeated(a)
manova y = x, continuous(x) detail
manova y x = a b, detail
* More cells than the matrix size allows.
set matsize 10
generate f = _n
anova y f a
* A string variable cannot enter the design.
generate str3 s = "a"
anova y s
anova s a
