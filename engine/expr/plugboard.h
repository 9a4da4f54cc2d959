// engine/expr/plugboard.h: the numerical kernels of the function tables, one wrapper per routine.
// The evaluator calls these wrappers; each forwards to its routine of the numerical library
// (engine/numerics). A wrapper whose routine has not landed answers missing. Arguments are in
// the order the routine receives them.
#pragma once

double xk_E1overkBin(double a, double b, double c);
double xk_E1overkHyp(double a, double b, double c);
double xk_betaden(double a, double b, double c);
double xk_binomialp(double a, double b, double c);
double xk_binorm(double a, double b, double c);
double xk_biprob(double a, double b, double c);
double xk_biprob2(double a, double b, double c);
double xk_biprobcumm2(double a, double b, double c);
double xk_chi2cumm(double a, double b);
double xk_chi2cumm2(double a, double b);
double xk_chi2tail(double a, double b);
double xk_chi2tail2(double a, double b);
double xk_comb(double a, double b);
double xk_dibessk(double a, double b);
double xk_digamma(double a);
double xk_fcumm(double a, double b, double c);
double xk_fcumm2(double a, double b, double c);
double xk_fden(double a, double b, double c);
double xk_float(double a);
double xk_ftail(double a, double b, double c);
double xk_ftail2(double a, double b, double c);
double xk_gammaden(double a, double b, double c, double d);
double xk_gammap(double a, double b);
double xk_gammap2(double a, double b);
double xk_gammap_da(double a, double b);
double xk_gammap_dada(double a, double b);
double xk_gammap_dadx(double a, double b);
double xk_gammap_dx(double a, double b);
double xk_gammap_dxdx(double a, double b);
double xk_gammaptail2(double a, double b);
double xk_hyp2f1(double a);
double xk_hypergeometric(double a, double b, double c, double d);
double xk_hypergeometricp(double a, double b, double c, double d);
double xk_ibeta(double a, double b, double c);
double xk_ibeta2(double a, double b, double c);
double xk_ibetatail2(double a, double b, double c);
double xk_invbiprob(double a, double b, double c);
double xk_invbiprob2(double a, double b, double c);
double xk_invbiprobcumm2(double a, double b, double c);
double xk_invbiprobtail2(double a, double b, double c);
double xk_invchi(double a, double b);
double xk_invchi2cumm(double a, double b);
double xk_invchi2cumm2(double a, double b);
double xk_invchi2tail(double a, double b);
double xk_invchi2tail2(double a, double b);
double xk_invfcumm(double a, double b, double c);
double xk_invfcumm2(double a, double b, double c);
double xk_invftail(double a, double b, double c);
double xk_invftail2(double a, double b, double c);
double xk_invgammap(double a, double b);
double xk_invgammap2(double a, double b);
double xk_invgammaptail2(double a, double b);
double xk_invibeta(double a, double b, double c);
double xk_invibeta2(double a, double b, double c);
double xk_invibetatail2(double a, double b, double c);
double xk_invnbinomial(double a, double b, double c);
double xk_invnbinomialtail(double a, double b, double c);
double xk_invnchi(double a, double b, double c);
double xk_invnchi2(double a, double b, double c);
double xk_invnftail(double a, double b, double c, double d);
double xk_invnftail2(double a, double b, double c, double d);
double xk_invnibeta(double a, double b, double c, double d);
double xk_invnibeta2(double a, double b, double c, double d);
double xk_invpoisson(double a, double b);
double xk_invpoissontail(double a, double b);
double xk_invttail(double a, double b);
double xk_invttail2(double a, double b);
double xk_invttest2(double a, double b);
double xk_lnbessk(double a, double b);
double xk_lnfact(double a);
double xk_nbetaden(double a, double b, double c, double d);
double xk_nbinomial(double a, double b, double c);
double xk_nbinomialp(double a, double b, double c);
double xk_nbinomialtail(double a, double b, double c);
double xk_nchi(double a, double b, double c);
double xk_nfden(double a, double b, double c, double d);
double xk_nftail(double a, double b, double c, double d);
double xk_nibeta(double a, double b, double c, double d);
double xk_npnchi(double a, double b, double c);
double xk_npnchi2(double a, double b, double c);
double xk_nxfloor(double a);
double xk_nxint(double a);
double xk_nxlgma(double a);
double xk_nxround(double a, double b);
double xk_poisson(double a, double b);
double xk_poissonp(double a, double b);
double xk_poissontail(double a, double b);
double xk_rbeta(double a, double b);
double xk_rbinomial(double a, double b);
double xk_rchi2(double a);
double xk_rgamma(double a, double b);
double xk_rhypergeometric(double a, double b, double c);
double xk_rnbinomial(double a, double b);
double xk_rnormal(double a, double b);
double xk_rpoisson(double a);
double xk_rt(double a);
double xk_tden(double a, double b);
double xk_tribessk(double a, double b);
double xk_trigamma(double a);
double xk_ttail(double a, double b);
double xk_ttail2(double a, double b);
double xk_ttest2(double a, double b);

// Services of other subsystems used by the evaluator (forwarded in pending.cpp until they land).
double xeq_usresult(double n);                     // _result(n)
double xeq_tsvar(const char* ops, int var, int j); // an operator-prefixed variable at j
double xeq_fmtwidth(const char* fmt);
void xeq_string(char* out, double x, const char* fmt); // fmt null: %9.0g
double xeq_real(const char* s);
void xeq_plural(char* out, double n, const char* s1, const char* s2);  // s2 null: one-word form

