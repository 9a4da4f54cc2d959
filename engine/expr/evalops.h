// engine/expr/evalops.h: the value of every pure numeric operation, written once for both
// evaluators (one observation at a time in evaluate.cpp, a block of observations in
// blockeval.cpp), so the two cannot drift. Internal to engine/expr.
//
// A row is X(opcode, value). The value is an expression of the operands a1 (the top of the
// number stack), a2 (below it) ... a6; it may use `modern` (vernum >= 800, fixed for one
// evaluation) and nothing else that changes during a pass. Pure means: the value depends on
// the operands alone, so evaluating observations in any order, or twice, gives the same bits.
// Random numbers, running sums, subscripts and anything reading state stay out of these rows.
#pragma once
#include <cmath>
#include <limits>

#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp_state.h"

namespace evalops {
using xarith::mis;   // missing, +inf or NaN
using xarith::fin;
inline double datepart(int v) { return v == -2147483647 ? misval : static_cast<double>(v); }
inline double log10of(double x)
{
    double l = nxlog(x);
    return l >= misval ? misval : l / nxlog(10.0);
}
// Comparison of a and b as the relational operators see them: infinities and NaN are '.',
// and before version 8 every missing value is '.'.
// Written as selects, without branches, so that a block of comparisons vectorises.
inline double cmpval(double a, bool modern)
{
    a = std::fabs(a) <= std::numeric_limits<double>::max() ? a : misval;   // false for NaN too
    return !modern && a >= misval ? misval : a;
}
// Observation of a subscript k within the group [g1, g2]; 0 when outside.
inline int subobs(double k, int g1, int g2)
{
    if (mis(k) || k < -2147483648.0 || k > 2147483647.0) return 0;
    double o = static_cast<double>(g1) + std::trunc(k) - 1.0;
    if (o < g1 || o > g2) return 0;
    return static_cast<int>(o);
}
// group(n) at observation j of the range [r1, r2].
inline double group_of(double n, int j, int r1, int r2)
{
    if (mis(n)) return misval;
    if (r1 == r2) return 1.0;
    if (n > 0 && r2 > r1)
        return std::floor(static_cast<double>(j - r1) * (n - 0.000001) / static_cast<double>(r2 - r1) + 1.0);
    return misval;
}
#define NX_CMP(opr) ([](double a, double b, bool m) { return (evalops::cmpval(a, m) opr evalops::cmpval(b, m)) ? 1.0 : 0.0; })
}  // namespace evalops

// One operand in, one value out.
#define NX_PURE1(X)                                                                                 \
    X(op_not, a1 == 0.0 ? 1.0 : 0.0)                                                                \
    X(op_neg, mis(a1) ? misval : -a1)                                                               \
    X(op_abs, a1 >= misval ? misval : std::fabs(a1))                                                \
    X(op_float, xk_float(a1))                                                                       \
    X(op_log, mis(a1) ? misval : nxlog(a1))                                                         \
    X(op_exp, mis(a1) ? misval : nxexp(a1))                                                         \
    X(op_sqrt, mis(a1) ? misval : nxsqrt(a1))                                                       \
    X(op_normal, mis(a1) ? misval : nxnormal(a1))                                                   \
    X(op_invnormal, mis(a1) ? misval : inormal(a1))                                                 \
    X(op_atan, mis(a1) ? misval : nxatan(a1))                                                       \
    X(op_sin, mis(a1) ? misval : nxsin(a1))                                                         \
    X(op_cos, mis(a1) ? misval : nxcos(a1))                                                         \
    X(op_tan, mis(a1) ? misval : nxtan(a1))                                                         \
    X(op_asin, mis(a1) ? misval : nxasin(a1))                                                       \
    X(op_acos, mis(a1) ? misval : nxacos(a1))                                                       \
    X(op_sign, mis(a1) ? misval : (a1 > 0 ? 1.0 : a1 < 0 ? -1.0 : 0.0))                             \
    X(op_lngamma, mis(a1) ? misval : xk_nxlgma(a1))                                                 \
    X(op_log10, mis(a1) ? misval : log10of(a1))                                                     \
    X(op_normalden1, mis(a1) ? misval : normald(a1))                                                \
    X(op_digamma, mis(a1) ? misval : xk_digamma(a1))                                                \
    X(op_trigamma, mis(a1) ? misval : xk_trigamma(a1))                                              \
    X(op_trunc, a1 < misval ? xk_nxint(a1) : a1)                                                    \
    X(op_floor, a1 < misval ? xk_nxfloor(a1) : a1)                                                  \
    X(op_ceil, a1 < misval ? -xk_nxfloor(-a1) : a1)                                                 \
    X(op_lnfactorial, xk_lnfact(a1))                                                                \
    X(op_dow, datepart(nxdow(a1)))                                                                  \
    X(op_day, datepart(nxmdy(a1, 2)))                                                               \
    X(op_month, datepart(nxmdy(a1, 1)))                                                             \
    X(op_year, datepart(nxmdy(a1, 3)))                                                              \
    X(op_dofy, nxedate(1.0, 1.0, a1))                                                               \
    X(op_dofh, dofhalfyear(a1))                                                                     \
    X(op_dofq, dofquarter(a1))                                                                      \
    X(op_dofm, dofmonth(a1))                                                                        \
    X(op_dofw, dofweek(a1))                                                                         \
    X(op_dofd, a1 >= misval ? misval : a1)                                                          \
    X(op_hofd, halfyearofd(a1))                                                                     \
    X(op_qofd, quarterofd(a1))                                                                      \
    X(op_mofd, monthofd(a1))                                                                        \
    X(op_wofd, weekofd(a1))                                                                         \
    X(op_halfyear, exhalfyear(a1))                                                                  \
    X(op_quarter, exquarter(a1))                                                                    \
    X(op_week, exweek(a1))                                                                          \
    X(op_doy, exdoy(a1))                                                                            \
    X(op_logit, nxlogit(a1))                                                                        \
    X(op_invlogit, nxinvlogit(a1))                                                                  \
    X(op_cloglog, nxcloglog(a1))                                                                    \
    X(op_invcloglog, nxinvcloglog(a1))                                                              \
    X(op_tanh, nxtanh(a1))                                                                          \
    X(op_atanh, nxatanh(a1))                                                                        \
    X(op_hyp2f1, xk_hyp2f1(a1))                                                                     \
    X(op_lnnormal, nxlnnormal(a1))                                                                  \
    X(op_lnnormalden1, mis(a1) ? misval : fin(lnnormald(a1)))                                       \
    X(op_Cofc, c1ofc0(a1))                                                                          \
    X(op_cofC, c0ofc1(a1))                                                                          \
    X(op_hours, nxhours(a1))                                                                        \
    X(op_minutes, nxminutes(a1))                                                                    \
    X(op_seconds, nxseconds(a1))                                                                    \
    X(op_hh, nxhh(a1, 'c'))                                                                         \
    X(op_mm, nxmm(a1, 'c'))                                                                         \
    X(op_ss, nxss(a1, 'c'))                                                                         \
    X(op_hhC, nxhh(a1, 'C'))                                                                        \
    X(op_mmC, nxmm(a1, 'C'))                                                                        \
    X(op_ssC, nxss(a1, 'C'))                                                                        \
    X(op_dofc, nxdof_(a1, 'c'))                                                                     \
    X(op_dofC, nxdof_(a1, 'C'))                                                                     \
    X(op_cofd, nx_ofd(a1, 'c'))                                                                     \
    X(op_Cofd, nx_ofd(a1, 'C'))                                                                     \
    X(op_msofhours, nxmsofhours(a1))                                                                \
    X(op_msofminutes, nxmsofminutes(a1))                                                            \
    X(op_msofseconds, nxmsofseconds(a1))

// Two operands in (a1 on top: the second argument of a binary operator), one value out.
#define NX_PURE2(X)                                                                                 \
    X(op_or, (a2 != 0.0 || a1 != 0.0) ? 1.0 : 0.0)                                                  \
    X(op_and, (a2 != 0.0 && a1 != 0.0) ? 1.0 : 0.0)                                                 \
    X(op_eq, NX_CMP(==)(a2, a1, modern))                                                            \
    X(op_ne, NX_CMP(!=)(a2, a1, modern))                                                            \
    X(op_ge, NX_CMP(>=)(a2, a1, modern))                                                            \
    X(op_le, NX_CMP(<=)(a2, a1, modern))                                                            \
    X(op_lt, NX_CMP(<)(a2, a1, modern))                                                             \
    X(op_gt, NX_CMP(>)(a2, a1, modern))                                                             \
    X(op_add, xarith::add(a2, a1))                                                                  \
    X(op_sub, xarith::sub(a2, a1))                                                                  \
    X(op_mul, xarith::mul(a2, a1))                                                                  \
    X(op_div, xarith::div(a2, a1))                                                                  \
    X(op_pow, (mis(a2) || mis(a1)) ? misval : nxpow(a2, a1))                                        \
    X(op_chi2tail_old, xk_chi2tail(a2, a1))                                                         \
    X(op_gammap_old, xk_gammap(a1, a2))                                                             \
    X(op_tprob, xk_ttest2(a2, a1))                                                                  \
    X(op_invt, xk_invttest2(a2, a1))                                                                \
    X(op_mod, xeqmod(a1, a2))                                                                       \
    X(op_invgammap_old, xk_invgammap(a1, a2))                                                       \
    X(op_invchi, xk_invchi(a1, a2))                                                                 \
    X(op_comb, xk_comb(a1, a2))                                                                     \
    X(op_reldif, reldif(modern, a1, a2))                                                            \
    X(op_normalden2, (mis(a1) || mis(a2) || a2 <= 0) ? misval : normald(a1) / a2)                   \
    X(op_lnnormalden2, (mis(a1) || mis(a2) || a2 <= 0) ? misval : fin(lnnormald(a1) - nxlog(a2)))   \
    X(op_yw, nxything('w', a1, a2))                                                                 \
    X(op_ym, nxything('m', a1, a2))                                                                 \
    X(op_yq, nxything('q', a1, a2))                                                                 \
    X(op_yh, nxything('h', a1, a2))                                                                 \
    X(op_chi2_old, xk_chi2cumm(a2, a1))                                                             \
    X(op_invchi2_old, xk_invchi2cumm(a1, a2))                                                       \
    X(op_ttail_old, xk_ttail(a2, a1))                                                               \
    X(op_invttail_old, xk_invttail(a2, a1))                                                         \
    X(op_invchi2tail_old, xk_invchi2tail(a1, a2))                                                   \
    X(op_chop, Xchop(a1, a2))                                                                       \
    X(op_lnbk, xk_lnbessk(a1, a2))                                                                  \
    X(op_dibk, xk_dibessk(a1, a2))                                                                  \
    X(op_tribk, xk_tribessk(a1, a2))                                                                \
    X(op_dgammapda, xk_gammap_da(a1, a2))                                                           \
    X(op_dgammapdx, xk_gammap_dx(a1, a2))                                                           \
    X(op_dgammapdada, xk_gammap_dada(a1, a2))                                                       \
    X(op_dgammapdadx, xk_gammap_dadx(a1, a2))                                                       \
    X(op_dgammapdxdx, xk_gammap_dxdx(a1, a2))                                                       \
    X(op_tden, xk_tden(a1, a2))                                                                     \
    X(op_atan2, (mis(a1) || mis(a2)) ? misval : nxatan2(a1, a2))                                    \
    X(op_ttail, xk_ttail2(a2, a1))                                                                  \
    X(op_invttail, xk_invttail2(a2, a1))                                                            \
    X(op_chi2, xk_chi2cumm2(a2, a1))                                                                \
    X(op_chi2tail, xk_chi2tail2(a2, a1))                                                            \
    X(op_invchi2, xk_invchi2cumm2(a1, a2))                                                          \
    X(op_invchi2tail, xk_invchi2tail2(a1, a2))                                                      \
    X(op_gammap, xk_gammap2(a1, a2))                                                                \
    X(op_gammaptail, xk_gammaptail2(a1, a2))                                                        \
    X(op_invgammap, xk_invgammap2(a1, a2))                                                          \
    X(op_invgammaptail, xk_invgammaptail2(a1, a2))                                                  \
    X(op_poisson, xk_poisson(a1, a2))                                                               \
    X(op_poissontail, xk_poissontail(a1, a2))                                                       \
    X(op_poissonp, xk_poissonp(a1, a2))                                                             \
    X(op_invpoisson, xk_invpoisson(a1, a2))                                                         \
    X(op_invpoissontail, xk_invpoissontail(a1, a2))

#define NX_PURE3(X)                                                                                 \
    X(op_Ftail_old, (mis(a1) || mis(a2) || mis(a3)) ? misval : xk_ftail(a3, a1, a2))                \
    X(op_F_old, (mis(a1) || mis(a2) || mis(a3)) ? misval : xk_fcumm(a3, a1, a2))                    \
    X(op_Ftail, (mis(a1) || mis(a2) || mis(a3)) ? misval : xk_ftail2(a3, a1, a2))                   \
    X(op_F, (mis(a1) || mis(a2) || mis(a3)) ? misval : xk_fcumm2(a3, a1, a2))                       \
    X(op_ibeta_old, xk_ibeta(a1, a2, a3))                                                           \
    X(op_Binomial_old, xk_biprob(xk_nxint(a1), xk_nxint(a2), a3))                                   \
    X(op_invbinomial_old, xk_invbiprob(a1, a2, a3))                                                 \
    X(op_mdy, nxedate(a1, a2, a3))                                                                  \
    X(op_nchi2, xk_nchi(a1, a2, a3))                                                                \
    X(op_invnchi2_old, xk_invnchi(a1, a2, a3))                                                      \
    X(op_invFtail_old, xk_invftail(a1, a2, a3))                                                     \
    X(op_npnchi2_old, xk_npnchi(a1, a2, a3))                                                        \
    X(op_binormal, xk_binorm(a1, a2, a3))                                                           \
    X(op_Eabsk, eabsk(a1, a2, a3))                                                                  \
    X(op_inrange, oprange(a1, a2, a3))                                                              \
    X(op_invF_old, xk_invfcumm(a1, a2, a3))                                                         \
    X(op_clip, Xclip(a1, a2, a3))                                                                   \
    X(op_normalden3, normalden(a1, a2, a3))                                                         \
    X(op_betaden, xk_betaden(a1, a2, a3))                                                           \
    X(op_invibeta_old, xk_invibeta(a1, a2, a3))                                                     \
    X(op_Fden, xk_fden(a1, a2, a3))                                                                 \
    X(op_E1overkBin, xk_E1overkBin(a1, a2, a3))                                                     \
    X(op_E1overkHyp, xk_E1overkHyp(a1, a2, a3))                                                     \
    X(op_lnnormalden3, lnnormalden(a1, a2, a3))                                                     \
    X(op_ibeta, xk_ibeta2(a1, a2, a3))                                                              \
    X(op_ibetatail, xk_ibetatail2(a1, a2, a3))                                                      \
    X(op_binomialtail, xk_biprob2(xk_nxfloor(a1), xk_nxfloor(a2), a3))                              \
    X(op_binomial, xk_biprobcumm2(xk_nxfloor(a1), xk_nxfloor(a2), a3))                              \
    X(op_invibeta, xk_invibeta2(a1, a2, a3))                                                        \
    X(op_invibetatail, xk_invibetatail2(a1, a2, a3))                                                \
    X(op_invFtail, xk_invftail2(a1, a2, a3))                                                        \
    X(op_invF, xk_invfcumm2(a1, a2, a3))                                                            \
    X(op_invbinomialtail, xk_invbiprobtail2(a1, a2, a3))                                            \
    X(op_invbinomial, vernum < 1000 ? xk_invbiprob2(a1, a2, a3) : xk_invbiprobcumm2(a1, a2, a3))    \
    X(op_invnchi2, xk_invnchi2(a1, a2, a3))                                                         \
    X(op_npnchi2, xk_npnchi2(a1, a2, a3))                                                           \
    X(op_hms, nxclock_dhms(0.0, a1, a2, a3))                                                        \
    X(op_Chms, nxclock_Cdhms(0.0, a1, a2, a3))                                                      \
    X(op_binomialp, xk_binomialp(a1, a2, a3))                                                       \
    X(op_nbinomial, xk_nbinomial(a1, a2, a3))                                                       \
    X(op_nbinomialtail, xk_nbinomialtail(a1, a2, a3))                                               \
    X(op_nbinomialp, xk_nbinomialp(a1, a2, a3))                                                     \
    X(op_invnbinomial, xk_invnbinomial(a1, a2, a3))                                                 \
    X(op_invnbinomialtail, xk_invnbinomialtail(a1, a2, a3))

#define NX_PURE4(X)                                                                                 \
    X(op_autocode, xeqacode(a1, a2, a3, a4))                                                        \
    X(op_gammaden, xk_gammaden(a1, a2, a3, a4))                                                     \
    X(op_nbetaden, xk_nbetaden(a1, a2, a3, a4))                                                     \
    X(op_nibeta, xk_nibeta(a1, a2, a3, a4))                                                         \
    X(op_invnibeta_old, xk_invnibeta(a1, a2, a3, a4))                                               \
    X(op_nFden, xk_nfden(a1, a2, a3, a4))                                                           \
    X(op_nFtail, xk_nftail(a1, a2, a3, a4))                                                         \
    X(op_invnFtail_old, xk_invnftail(a1, a2, a3, a4))                                               \
    X(op_invnibeta, xk_invnibeta2(a1, a2, a3, a4))                                                  \
    X(op_invnFtail, xk_invnftail2(a1, a2, a3, a4))                                                  \
    X(op_dhms, nxclock_dhms(a1, a2, a3, a4))                                                        \
    X(op_Cdhms, nxclock_Cdhms(a1, a2, a3, a4))                                                      \
    X(op_hypergeometric, xk_hypergeometric(a1, a2, a3, a4))                                         \
    X(op_hypergeometricp, xk_hypergeometricp(a1, a2, a3, a4))

#define NX_PURE6(X)                                                                                 \
    X(op_mdyhms, nxclock_dhms(nxedate(a1, a2, a3), a4, a5, a6))                                     \
    X(op_Cmdyhms, nxclock_Cdhms(nxedate(a1, a2, a3), a4, a5, a6))

// Operations whose operand word is the argument count k; args[0] is the first argument.
#define NX_PUREK(X)                                                                                 \
    X(op_recode, Xrecode(args, k))                                                                  \
    X(op_irecode, irecode(args, k))                                                                 \
    X(op_max, xeqmxmn(1, args, k))                                                                  \
    X(op_min, xeqmxmn(0, args, k))                                                                  \
    X(op_cond, Xcond(args, k))                                                                      \
    X(op_inlist, opinlist(args, k))
