// engine/expr/plugboard.cpp: forwarding of the function tables' numerical kernels.
// To connect a routine, replace the body of its wrapper by the call (e.g. return chi2tail2(a, b);).

#include "engine/data/data.h"
#include "engine/expr/plugboard.h"
#include "engine/numerics/numerics.h"

// One variate from a vector generator: the expression language draws one per evaluation.
template <class Gen, class... P>
static double draw1(Gen gen, P... params)
{
    double x = misval;
    gen(1, &x, 1, params...);
    return x;
}

double xk_E1overkBin(double a, double b, double c) { return E1overkBin(a, b, c); }
double xk_E1overkHyp(double a, double b, double c) { return E1overkHyp(a, b, c); }
double xk_betaden(double a, double b, double c) { return betaden(a, b, c); }
double xk_binomialp(double a, double b, double c) { return binomialp(a, b, c); }
double xk_binorm(double a, double b, double c) { return binorm(a, b, c); }
double xk_biprob(double a, double b, double c) { return biprob(a, b, c); }
double xk_biprob2(double a, double b, double c) { return biprob2(a, b, c); }
double xk_biprobcumm2(double a, double b, double c) { return biprobcumm2(a, b, c); }
double xk_chi2cumm(double a, double b) { return chi2cumm(a, b); }
double xk_chi2cumm2(double a, double b) { return chi2cumm2(a, b); }
double xk_chi2tail(double a, double b) { return chi2tail(a, b); }
double xk_chi2tail2(double a, double b) { return chi2tail2(a, b); }
double xk_comb(double a, double b) { return comb(a, b); }
double xk_dibessk(double a, double b) { return dibessk(a, b); }
double xk_digamma(double a) { return digamma(a); }
double xk_fcumm(double a, double b, double c) { return fcumm(a, b, c); }
double xk_fcumm2(double a, double b, double c) { return fcumm2(a, b, c); }
double xk_fden(double a, double b, double c) { return fden(a, b, c); }
double xk_float(double a)
{
    // Through the float storage form, so an extended missing value keeps its letter.
    float f;
    nxfloat(&f, a);
    return nxdouble_of_nxfloatp(&f);
}
double xk_ftail(double a, double b, double c) { return ftail(a, b, c); }
double xk_ftail2(double a, double b, double c) { return ftail2(a, b, c); }
double xk_gammaden(double a, double b, double c, double d) { return gammaden(a, b, c, d); }
double xk_gammap(double a, double b) { return gammap(a, b); }
double xk_gammap2(double a, double b) { return gammap2(a, b); }
double xk_gammap_da(double a, double b) { return gammap_da(a, b); }
double xk_gammap_dada(double a, double b) { return gammap_dada(a, b); }
double xk_gammap_dadx(double a, double b) { return gammap_dadx(a, b); }
double xk_gammap_dx(double a, double b) { return gammap_dx(a, b); }
double xk_gammap_dxdx(double a, double b) { return gammap_dxdx(a, b); }
double xk_gammaptail2(double a, double b) { return gammaptail2(a, b); }
double xk_hyp2f1(double a) { return hyp2f1(a); }
double xk_hypergeometric(double a, double b, double c, double d) { return hypergeometric(a, b, c, d); }
double xk_hypergeometricp(double a, double b, double c, double d) { return hypergeometricp(a, b, c, d); }
double xk_ibeta(double a, double b, double c) { return ibeta(a, b, c); }
double xk_ibeta2(double a, double b, double c) { return ibeta2(a, b, c); }
double xk_ibetatail2(double a, double b, double c) { return ibetatail2(a, b, c); }
double xk_invbiprob(double a, double b, double c) { return invbiprob(a, b, c); }
double xk_invbiprob2(double a, double b, double c) { return invbiprob2(a, b, c); }
double xk_invbiprobcumm2(double a, double b, double c) { return invbiprobcumm2(a, b, c); }
double xk_invbiprobtail2(double a, double b, double c) { return invbiprobtail2(a, b, c); }
double xk_invchi(double a, double b) { return invchi(a, b); }
double xk_invchi2cumm(double a, double b) { return invchi2cumm(a, b); }
double xk_invchi2cumm2(double a, double b) { return invchi2cumm2(a, b); }
double xk_invchi2tail(double a, double b) { return invchi2tail(a, b); }
double xk_invchi2tail2(double a, double b) { return invchi2tail2(a, b); }
double xk_invfcumm(double a, double b, double c) { return invfcumm(a, b, c); }
double xk_invfcumm2(double a, double b, double c) { return invfcumm2(a, b, c); }
double xk_invftail(double a, double b, double c) { return invftail(a, b, c); }
double xk_invftail2(double a, double b, double c) { return invftail2(a, b, c); }
double xk_invgammap(double a, double b) { return invgammap(a, b); }
double xk_invgammap2(double a, double b) { return invgammap2(a, b); }
double xk_invgammaptail2(double a, double b) { return invgammaptail2(a, b); }
double xk_invibeta(double a, double b, double c) { return invibeta(a, b, c); }
double xk_invibeta2(double a, double b, double c) { return invibeta2(a, b, c); }
double xk_invibetatail2(double a, double b, double c) { return invibetatail2(a, b, c); }
double xk_invnbinomial(double a, double b, double c) { return invnbinomial(a, b, c); }
double xk_invnbinomialtail(double a, double b, double c) { return invnbinomialtail(a, b, c); }
double xk_invnchi(double a, double b, double c) { return invnchi(a, b, c); }
double xk_invnchi2(double a, double b, double c) { return invnchi2(a, b, c); }
double xk_invnftail(double a, double b, double c, double d) { return invnftail(a, b, c, d); }
double xk_invnftail2(double a, double b, double c, double d) { return invnftail2(a, b, c, d); }
double xk_invnibeta(double a, double b, double c, double d) { return invnibeta(a, b, c, d); }
double xk_invnibeta2(double a, double b, double c, double d) { return invnibeta2(a, b, c, d); }
double xk_invpoisson(double a, double b) { return invpoisson(a, b); }
double xk_invpoissontail(double a, double b) { return invpoissontail(a, b); }
double xk_invttail(double a, double b) { return invttail(a, b); }
double xk_invttail2(double a, double b) { return invttail2(a, b); }
double xk_invttest2(double a, double b) { return invttest2(a, b); }
double xk_lnbessk(double a, double b) { return lnbessk(a, b); }
double xk_lnfact(double a) { return lnfact(a); }
double xk_nbetaden(double a, double b, double c, double d) { return nbetaden(a, b, c, d); }
double xk_nbinomial(double a, double b, double c) { return nbinomial(a, b, c); }
double xk_nbinomialp(double a, double b, double c) { return nbinomialp(a, b, c); }
double xk_nbinomialtail(double a, double b, double c) { return nbinomialtail(a, b, c); }
double xk_nchi(double a, double b, double c) { return nchi(a, b, c); }
double xk_nfden(double a, double b, double c, double d) { return nfden(a, b, c, d); }
double xk_nftail(double a, double b, double c, double d) { return nftail(a, b, c, d); }
double xk_nibeta(double a, double b, double c, double d) { return nibeta(a, b, c, d); }
double xk_npnchi(double a, double b, double c) { return npnchi(a, b, c); }
double xk_npnchi2(double a, double b, double c) { return npnchi2(a, b, c); }
double xk_nxfloor(double a) { return nxfloor(a); }
double xk_nxint(double a) { return nxint(a); }
double xk_nxlgma(double a) { return nxlgma(a); }
double xk_nxround(double a, double b) { return nxround(a, b); }
double xk_poisson(double a, double b) { return poisson(a, b); }
double xk_poissonp(double a, double b) { return poissonp(a, b); }
double xk_poissontail(double a, double b) { return poissontail(a, b); }
double xk_rbeta(double a, double b) { return draw1(rbeta_, a, b); }
double xk_rbinomial(double a, double b) { return draw1(rbinomial_, a, b); }
double xk_rchi2(double a) { return draw1(rgamma_, a < misval ? a / 2 : misval, 2.0); }
double xk_rgamma(double a, double b) { return draw1(rgamma_, a, b); }
double xk_rhypergeometric(double a, double b, double c) { return draw1(rhypergeometric_, a, b, c); }
double xk_rnbinomial(double a, double b) { return draw1(rnbinomial_, a, b); }
double xk_rnormal(double a, double b) { return draw1(rnormal_, a, b); }
double xk_rpoisson(double a) { return draw1(rpoisson_, a); }
double xk_rt(double a) { return draw1(rt_, a); }
double xk_tden(double a, double b) { return tden(a, b); }
double xk_tribessk(double a, double b) { return tribessk(a, b); }
double xk_trigamma(double a) { return trigamma(a); }
double xk_ttail(double a, double b) { return ttail(a, b); }
double xk_ttail2(double a, double b) { return ttail2(a, b); }
double xk_ttest2(double a, double b) { return ttest2(a, b); }
