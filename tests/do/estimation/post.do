* ereturn post, ereturn repost and ereturn display
program define mk
  matrix input b = (1 2)
  matrix colnames b = x1 _cons
  matrix input V = (4 0 \ 0 1)
  matrix rownames V = x1 _cons
  matrix colnames V = x1 _cons
end
* posting moves b and V
mk
ereturn post b V
capture noisily matrix list b
display _rc
capture noisily matrix list V
display _rc
ereturn list
ereturn display
ereturn display, level(90)
ereturn display, level(99.5) plus
ereturn display, eform(Odds Ratio)
display _result(3)
* checks that refuse the posting leave the results as they were
mk
ereturn post b V, obs(74) depname(mpg)
mk
matrix input C = (1 2)
capture noisily ereturn post b C
display _rc
mk
matrix input C = (1 2 \ 4 5)
capture noisily ereturn post b V C
display _rc
mk
matrix input C = (1 2 .)
capture noisily ereturn post b V C
display _rc
mk
matrix input b = (1 .)
capture noisily ereturn post b V
display _rc
mk
matrix colnames b = x2 _cons
capture noisily ereturn post b V
display _rc
mk
matrix coleq b = eq1 _
capture noisily ereturn post b
display _rc
mk
matrix coleq V = eq1
capture noisily ereturn post b V
display _rc
mk
matrix input V = (. 0 \ 0 1)
matrix rownames V = x1 _cons
matrix colnames V = x1 _cons
capture noisily ereturn post b V
display _rc
capture noisily ereturn post nosuch
display _rc
capture noisily ereturn post 1b
display _rc
capture noisily ereturn post b V, frob
display _rc
capture noisily ereturn post b V, properties(b 1V)
display _rc
ereturn list
* a slightly asymmetric V posts zeros
mk
matrix input V = (4 0.001 \ 0 1)
matrix rownames V = x1 _cons
matrix colnames V = x1 _cons
ereturn post b V
matrix list e(V)
* correlations just beyond 1 are pulled onto it; well beyond zero V or fail with fatal
mk
matrix input V = (4 2.000000000002 \ 2.000000000002 1)
matrix rownames V = x1 _cons
matrix colnames V = x1 _cons
ereturn post b V
matrix W = e(V)
display el(W, 2, 1) == 2
mk
matrix input V = (4 2.02 \ 2.02 1)
matrix rownames V = x1 _cons
matrix colnames V = x1 _cons
capture noisily ereturn post b V, fatal
display _rc
matrix list V
ereturn post b V
matrix list e(V)
* obs(1000000) and dof(-1) post nothing; dof() makes t statistics
mk
ereturn post b V, obs(1000000) dof(-1)
ereturn list
mk
ereturn post b V, obs(50) dof(10) depname(y) properties(b V foo)
ereturn list
ereturn display
* esample()
set obs 4
generate t = _n
mk
capture noisily ereturn post b V, esample(t)
display _rc
capture noisily ereturn post b V, esample(nosuch)
display _rc
ereturn list
replace t = _n > 1
generate byte keep = _n < 4
sort keep t
mk
ereturn post b V, esample(t)
describe
count if e(sample)
ereturn list
mk
ereturn post b V, esample(keep) noclear
describe, short
count if e(sample)
* without clearing, the earlier scalars, macros and e(sample) stay
mk
ereturn post b V, noclear
ereturn list
count if e(sample)
mk
ereturn post b V
count if e(sample)
* repost
mk
capture noisily ereturn repost b = b
display _rc
program define ep, eclass
  `0'
end
ep ereturn repost b = b
ep ereturn repost V = V
matrix input B = (3 4)
matrix colnames B = y1 y2
ep ereturn repost b = B, rename
ereturn display
matrix input W = (1 0 \ 0 1)
ep ereturn repost V = W
ereturn display
matrix input W = (1 0 0 \ 0 1 0 \ 0 0 1)
capture noisily ep ereturn repost V = W
display _rc
matrix input W = (1 0.001 \ 0 1)
ep ereturn repost V = W
matrix list e(V)
capture noisily ep ereturn repost V W
display _rc
matrix input B = (3 4)
capture noisily ep ereturn repost b = B b = B
display _rc
capture noisily ep ereturn repost x = B
display _rc
ereturn clear
capture noisily ep ereturn repost b = B
display _rc
* equations
mk
matrix coleq b = eq1 eq2
matrix coleq V = eq1 eq2
matrix roweq V = eq1 eq2
ereturn post b V, depname(y)
ereturn display
ereturn display, neq(1)
ereturn display, first plus
* display needs results posted by ereturn post; b alone shows coefficients only
matrix input b = (1 2)
ereturn post b
ereturn display
ereturn post
ereturn display
ereturn clear
capture noisily ereturn display
display _rc
* matrix post and matrix mlout are the same commands
mk
matrix post b V
matrix mlout
* text from users is shown as typed, never read as markup
mk
ereturn post b V, depname({bf:y})
program define setvce, eclass
  ereturn local vcetype "{it:Robust}"
  ereturn local clustvar "{c |}id"
end
setvce
ereturn display, eform({res}OR)
capture noisily ereturn display, level(101)
display _rc
