* _logit and _probit on small fixtures: the header, the classification table, odds ratios,
* completely determined observations, outcome coding, replay and refusals
input x y w
1 0 1
2 0 2
3 1 1
4 0 3
5 1 1
6 0 2
7 1 1
8 1 2
9 0 1
10 1 1
end
_logit y x
display e(ll) " " e(ll_0) " " e(chi2) " `e(cmd)' " e(N_cdf) " " e(N_cds)
_logit, tabulate nocoef
_logit, or
_probit y x, nolog
display %12.8f e(ll) " `e(cmd)' `e(predict)' `e(estat_cmd)'"
capture noisily _logit
display _rc
_probit y x [pw=w], nolog tabulate
_logit y x [fw=w], nolog tabulate nocoef
capture noisily _logit y x [iw=w], robust
capture noisily _logit y, nocons
capture noisily _logit y x, bogus
capture noisily _logit y x, alttitle grouped nolog
* quasi-separation kept with asis: x = 2 (a failure) and x = 4, 5 (successes) are determined;
* the outcome values 0, 5 and -2 are failure, success, success
clear
input x y
2 0
3 0
3 1
4 5
5 -2
end
_logit y x, asis nolog
display e(N_cdf) " " e(N_cds)
drop in 1
_probit y x, asis nolog nocoef
