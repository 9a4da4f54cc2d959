// engine/expr/evaluate.cpp: the evaluator, a stack machine run once per observation.
// One switch over the operation word; the stacks are fixed arrays of the call; nothing is
// allocated. The compiler's type stack guarantees that operands exist and stacks never overflow.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
inline bool mis(double x) { return !(x < misval); }   // missing, +inf or NaN
inline double fin(double x) { return std::isfinite(x) ? x : misval; }
inline double datepart(int v) { return v == -2147483647 ? misval : static_cast<double>(v); }

// Copies at most strslot-1 bytes of src into a slot.
inline void slotcpy(char* dst, const char* src)
{
    size_t n = std::strlen(src);
    if (n > strslot - 1) n = strslot - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// Observation of a subscript k within the group [g1, g2]; 0 when outside.
inline int subobs(double k, int g1, int g2)
{
    if (mis(k) || k < -2147483648.0 || k > 2147483647.0) return 0;
    double o = static_cast<double>(g1) + std::trunc(k) - 1.0;
    if (o < g1 || o > g2) return 0;
    return static_cast<int>(o);
}

double group_of(double n, int j, int r1, int r2)
{
    if (mis(n)) return misval;
    if (r1 == r2) return 1.0;
    if (n > 0 && r2 > r1)
        return std::floor(static_cast<double>(j - r1) * (n - 0.000001) / static_cast<double>(r2 - r1) + 1.0);
    return misval;
}
}  // namespace

void genxeq(compiled_expression* rec, int j, char* buf)
{
    if (j == rec->nobs1)
        for (int k = 0; k <= rec->lastsum; ++k) rec->sum[k] = 0.0;

    double N[maxnstk];
    char S[maxsstk][strslot];
    char M[maxmstk][mnameslot];
    double args[256];
    const char* sargs[256];
    int nt = -1, st = -1, mt = -1;
    bool allpresent = false;
    const bool modern = vernum >= 800;
    const int g1 = rec->nobss1, g2 = rec->nobss2;
    const int16_t* w = rec->pgm;
    const int16_t* wend = rec->pgm + rec->lastw + 1;

#define A1 N[nt]
#define A2 N[nt - 1]
#define A3 N[nt - 2]
#define A4 N[nt - 3]
#define F1(expr) do { N[nt] = (expr); } while (0)
#define F2(expr) do { double r_ = (expr); N[--nt] = r_; } while (0)
#define F3(expr) do { double r_ = (expr); nt -= 2; N[nt] = r_; } while (0)
#define F4(expr) do { double r_ = (expr); nt -= 3; N[nt] = r_; } while (0)
#define BY_EVAL(expr) do { double x_ = N[nt]; N[nt] = mis(x_) ? misval : (expr); } while (0)
#define CMP(opr)                                                             \
    do {                                                                     \
        double b_ = N[nt--], a_ = N[nt];                                     \
        if (!std::isfinite(a_)) a_ = misval;                                 \
        if (!std::isfinite(b_)) b_ = misval;                                 \
        if (!modern) { if (a_ >= misval) a_ = misval; if (b_ >= misval) b_ = misval; } \
        N[nt] = (a_ opr b_) ? 1.0 : 0.0;                                     \
    } while (0)
#define SCMP(test)                                                           \
    do {                                                                     \
        int c_ = std::strcmp(S[st - 1], S[st]);                              \
        st -= 2;                                                             \
        N[++nt] = (test) ? 1.0 : 0.0;                                        \
    } while (0)

    while (w < wend) {
        int op = *w++;
        switch (op) {
        // ---- leaves, data and control
        case op_lit: N[++nt] = systak[*w++ - 1]; break;
        case op_slit: slotcpy(S[++st], ssystak + *w++); break;
        case op_var: N[++nt] = nexum_data(*w++, j); break;
        case op_svar: snexum_data(*w++, j, S[++st]); break;
        case op_varsub: {
            int v = *w++;
            int o = subobs(N[nt], g1, g2);
            N[nt] = o ? nexum_data(v, o) : misval;
            break;
        }
        case op_svarsub: {
            int v = *w++;
            int o = subobs(N[nt--], g1, g2);
            ++st;
            if (o) snexum_data(v, o, S[st]);
            else S[st][0] = '\0';
            break;
        }
        case op_tsvar: {
            int off = *w++;
            int v = *w++;
            N[++nt] = xeq_tsvar(ssystak + off, v, j);
            break;
        }
        case op_n: N[++nt] = static_cast<double>(j - g1 + 1); break;
        case op_N: N[++nt] = static_cast<double>(g2 - g1 + 1); break;
        case op_cons: N[++nt] = 1.0; break;
        case op_rc: N[++nt] = static_cast<double>(captrc); break;
        case op_sum: {
            double* s = &rec->sum[*w++ - 1];
            if (!mis(A1)) *s += A1;
            A1 = *s;
            break;
        }
        case op_coef: ++w; break;
        case op_dup: N[nt + 1] = N[nt]; ++nt; break;
        case op_mstart: allpresent = true; break;
        case op_mnum: if (N[nt--] >= misval) allpresent = false; break;
        case op_mstr: if (S[st--][0] == '\0') allpresent = false; break;
        case op_mend: N[++nt] = allpresent ? 0.0 : 1.0; break;

        // ---- operators
        case op_or: { double b = N[nt--]; N[nt] = (N[nt] != 0.0 || b != 0.0) ? 1.0 : 0.0; break; }
        case op_and: { double b = N[nt--]; N[nt] = (N[nt] != 0.0 && b != 0.0) ? 1.0 : 0.0; break; }
        case op_eq: CMP(==); break;
        case op_ne: CMP(!=); break;
        case op_ge: CMP(>=); break;
        case op_le: CMP(<=); break;
        case op_lt: CMP(<); break;
        case op_gt: CMP(>); break;
        case op_add: { double b = N[nt--], a = N[nt]; N[nt] = (mis(a) || mis(b)) ? misval : a + b; break; }
        case op_sub: { double b = N[nt--], a = N[nt]; N[nt] = (mis(a) || mis(b)) ? misval : a - b; break; }
        case op_mul: { double b = N[nt--], a = N[nt]; N[nt] = (mis(a) || mis(b)) ? misval : a * b; break; }
        case op_div: {
            double b = N[nt--], a = N[nt];
            N[nt] = (mis(a) || mis(b) || b == 0.0) ? misval : a / b;
            break;
        }
        case op_pow: { double b = N[nt--], a = N[nt]; N[nt] = (mis(a) || mis(b)) ? misval : nxpow(a, b); break; }
        case op_not: A1 = (A1 == 0.0) ? 1.0 : 0.0; break;
        case op_neg: BY_EVAL(-x_); break;
        case op_sadd: {
            size_t ln = std::strlen(S[st - 1]);
            if (ln < 244) {
                size_t room = 244 - ln;
                size_t un = std::strlen(S[st]);
                if (un > room) un = room;
                std::memcpy(S[st - 1] + ln, S[st], un);
                S[st - 1][ln + un] = '\0';
            }
            --st;
            break;
        }
        case op_seq: SCMP(c_ == 0); break;
        case op_sge: SCMP(c_ >= 0); break;
        case op_sle: SCMP(c_ <= 0); break;
        case op_slt: SCMP(c_ < 0); break;
        case op_sgt: SCMP(c_ > 0); break;
        case op_sne: SCMP(c_ != 0); break;

        // ---- one number to a number
        case op_abs: if (A1 >= misval) A1 = misval; else A1 = std::fabs(A1); break;
        case op_float: F1(xk_float(A1)); break;
        case op_log: BY_EVAL(nxlog(x_)); break;
        case op_exp: BY_EVAL(nxexp(x_)); break;
        case op_sqrt: BY_EVAL(nxsqrt(x_)); break;
        case op_normal: BY_EVAL(nxnormal(x_)); break;
        case op_invnormal: BY_EVAL(inormal(x_)); break;
        case op_atan: BY_EVAL(nxatan(x_)); break;
        case op_sin: BY_EVAL(nxsin(x_)); break;
        case op_cos: BY_EVAL(nxcos(x_)); break;
        case op_tan: BY_EVAL(nxtan(x_)); break;
        case op_asin: BY_EVAL(nxasin(x_)); break;
        case op_acos: BY_EVAL(nxacos(x_)); break;
        case op_sign: BY_EVAL(x_ > 0 ? 1.0 : x_ < 0 ? -1.0 : 0.0); break;
        case op_lngamma: BY_EVAL(xk_nxlgma(x_)); break;
        case op_log10: BY_EVAL(([](double x) { double l = nxlog(x); return l >= misval ? misval : l / nxlog(10.0); })(x_)); break;
        case op_normalden1: BY_EVAL(normald(x_)); break;
        case op_digamma: BY_EVAL(xk_digamma(x_)); break;
        case op_trigamma: BY_EVAL(xk_trigamma(x_)); break;
        case op_trunc: if (A1 < misval) A1 = xk_nxint(A1); break;
        case op_floor: if (A1 < misval) A1 = xk_nxfloor(A1); break;
        case op_ceil: if (A1 < misval) A1 = -xk_nxfloor(-A1); break;
        case op_group: F1(group_of(A1, j, rec->nobs1, rec->nobs2)); break;
        case op_result: if (A1 < misval) A1 = xeq_usresult(A1); break;
        case op_lnfactorial: F1(xk_lnfact(A1)); break;
        case op_dow: F1(datepart(nxdow(A1))); break;
        case op_day: F1(datepart(nxmdy(A1, 2))); break;
        case op_month: F1(datepart(nxmdy(A1, 1))); break;
        case op_year: F1(datepart(nxmdy(A1, 3))); break;
        case op_dofy: F1(nxedate(1.0, 1.0, A1)); break;
        case op_dofh: F1(dofhalfyear(A1)); break;
        case op_dofq: F1(dofquarter(A1)); break;
        case op_dofm: F1(dofmonth(A1)); break;
        case op_dofw: F1(dofweek(A1)); break;
        case op_dofd: if (A1 >= misval) A1 = misval; break;
        case op_hofd: F1(halfyearofd(A1)); break;
        case op_qofd: F1(quarterofd(A1)); break;
        case op_mofd: F1(monthofd(A1)); break;
        case op_wofd: F1(weekofd(A1)); break;
        case op_halfyear: F1(exhalfyear(A1)); break;
        case op_quarter: F1(exquarter(A1)); break;
        case op_week: F1(exweek(A1)); break;
        case op_doy: F1(exdoy(A1)); break;
        case op_logit: F1(nxlogit(A1)); break;
        case op_invlogit: F1(nxinvlogit(A1)); break;
        case op_cloglog: F1(nxcloglog(A1)); break;
        case op_invcloglog: F1(nxinvcloglog(A1)); break;
        case op_tanh: F1(nxtanh(A1)); break;
        case op_atanh: F1(nxatanh(A1)); break;
        case op_hyp2f1: F1(xk_hyp2f1(A1)); break;
        case op_lnnormal: F1(nxlnnormal(A1)); break;
        case op_lnnormalden1: { double x = A1; A1 = mis(x) ? misval : fin(lnnormald(x)); break; }
        case op_Cofc: F1(c1ofc0(A1)); break;
        case op_cofC: F1(c0ofc1(A1)); break;
        case op_hours: F1(nxhours(A1)); break;
        case op_minutes: F1(nxminutes(A1)); break;
        case op_seconds: F1(nxseconds(A1)); break;
        case op_hh: F1(nxhh(A1, 'c')); break;
        case op_mm: F1(nxmm(A1, 'c')); break;
        case op_ss: F1(nxss(A1, 'c')); break;
        case op_hhC: F1(nxhh(A1, 'C')); break;
        case op_mmC: F1(nxmm(A1, 'C')); break;
        case op_ssC: F1(nxss(A1, 'C')); break;
        case op_dofc: F1(nxdof_(A1, 'c')); break;
        case op_dofC: F1(nxdof_(A1, 'C')); break;
        case op_cofd: F1(nx_ofd(A1, 'c')); break;
        case op_Cofd: F1(nx_ofd(A1, 'C')); break;
        case op_msofhours: F1(nxmsofhours(A1)); break;
        case op_msofminutes: F1(nxmsofminutes(A1)); break;
        case op_msofseconds: F1(nxmsofseconds(A1)); break;
        case op_rnormal1: F1(xk_rnormal(A1, 1.0)); break;
        case op_rpoisson: F1(xk_rpoisson(A1)); break;
        case op_rt: F1(xk_rt(A1)); break;
        case op_rchi2: F1(xk_rchi2(A1)); break;

        // ---- no arguments
        case op_uniform0: N[++nt] = nxrandom(); break;
        case op_uniform: N[++nt] = urnuni(); break;
        case op_rnormal0: N[++nt] = xk_rnormal(0.0, 1.0); break;
        case op_replay: N[++nt] = replayfcn(); break;
        case op_by: N[++nt] = xeq_by(0); break;
        case op_bylastcall: N[++nt] = xeq_by(1); break;
        case op_byindex: N[++nt] = xeq_by(2); break;
        case op_byn1: N[++nt] = xeq_by(3); break;
        case op_byn2: N[++nt] = xeq_by(4); break;

        // ---- two numbers (a1 on top)
        case op_chi2tail_old: F2(xk_chi2tail(A2, A1)); break;
        case op_gammap_old: F2(xk_gammap(A1, A2)); break;
        case op_tprob: F2(xk_ttest2(A2, A1)); break;
        case op_invt: F2(xk_invttest2(A2, A1)); break;
        case op_mod: F2(xeqmod(A1, A2)); break;
        case op_invgammap_old: F2(xk_invgammap(A1, A2)); break;
        case op_invchi: F2(xk_invchi(A1, A2)); break;
        case op_comb: F2(xk_comb(A1, A2)); break;
        case op_reldif: F2(reldif(modern, A1, A2)); break;
        case op_normalden2: {
            double x = A1, s = A2;
            F2((mis(x) || mis(s) || s <= 0) ? misval : normald(x) / s);
            break;
        }
        case op_lnnormalden2: {
            double x = A1, s = A2;
            F2((mis(x) || mis(s) || s <= 0) ? misval : fin(lnnormald(x) - nxlog(s)));
            break;
        }
        case op_yw: F2(nxything('w', A1, A2)); break;
        case op_ym: F2(nxything('m', A1, A2)); break;
        case op_yq: F2(nxything('q', A1, A2)); break;
        case op_yh: F2(nxything('h', A1, A2)); break;
        case op_chi2_old: F2(xk_chi2cumm(A2, A1)); break;
        case op_invchi2_old: F2(xk_invchi2cumm(A1, A2)); break;
        case op_ttail_old: F2(xk_ttail(A2, A1)); break;
        case op_invttail_old: F2(xk_invttail(A2, A1)); break;
        case op_invchi2tail_old: F2(xk_invchi2tail(A1, A2)); break;
        case op_serset: F2(xeq_serset(A1, A2)); break;
        case op_chop: F2(Xchop(A1, A2)); break;
        case op_lnbk: F2(xk_lnbessk(A1, A2)); break;
        case op_dibk: F2(xk_dibessk(A1, A2)); break;
        case op_tribk: F2(xk_tribessk(A1, A2)); break;
        case op_dgammapda: F2(xk_gammap_da(A1, A2)); break;
        case op_dgammapdx: F2(xk_gammap_dx(A1, A2)); break;
        case op_dgammapdada: F2(xk_gammap_dada(A1, A2)); break;
        case op_dgammapdadx: F2(xk_gammap_dadx(A1, A2)); break;
        case op_dgammapdxdx: F2(xk_gammap_dxdx(A1, A2)); break;
        case op_tden: F2(xk_tden(A1, A2)); break;
        case op_atan2: F2((mis(A1) || mis(A2)) ? misval : nxatan2(A1, A2)); break;
        case op_ttail: F2(xk_ttail2(A2, A1)); break;
        case op_invttail: F2(xk_invttail2(A2, A1)); break;
        case op_chi2: F2(xk_chi2cumm2(A2, A1)); break;
        case op_chi2tail: F2(xk_chi2tail2(A2, A1)); break;
        case op_invchi2: F2(xk_invchi2cumm2(A1, A2)); break;
        case op_invchi2tail: F2(xk_invchi2tail2(A1, A2)); break;
        case op_gammap: F2(xk_gammap2(A1, A2)); break;
        case op_gammaptail: F2(xk_gammaptail2(A1, A2)); break;
        case op_invgammap: F2(xk_invgammap2(A1, A2)); break;
        case op_invgammaptail: F2(xk_invgammaptail2(A1, A2)); break;
        case op_rnormal2: F2(xk_rnormal(A1, A2)); break;
        case op_rbeta: F2(xk_rbeta(A1, A2)); break;
        case op_rgamma: F2(xk_rgamma(A1, A2)); break;
        case op_rbinomial: F2(xk_rbinomial(A1, A2)); break;
        case op_rnbinomial: F2(xk_rnbinomial(A1, A2)); break;
        case op_poisson: F2(xk_poisson(A1, A2)); break;
        case op_poissontail: F2(xk_poissontail(A1, A2)); break;
        case op_poissonp: F2(xk_poissonp(A1, A2)); break;
        case op_invpoisson: F2(xk_invpoisson(A1, A2)); break;
        case op_invpoissontail: F2(xk_invpoissontail(A1, A2)); break;

        // ---- three or more numbers
        case op_Ftail_old: F3((mis(A1) || mis(A2) || mis(A3)) ? misval : xk_ftail(A3, A1, A2)); break;
        case op_F_old: F3((mis(A1) || mis(A2) || mis(A3)) ? misval : xk_fcumm(A3, A1, A2)); break;
        case op_Ftail: F3((mis(A1) || mis(A2) || mis(A3)) ? misval : xk_ftail2(A3, A1, A2)); break;
        case op_F: F3((mis(A1) || mis(A2) || mis(A3)) ? misval : xk_fcumm2(A3, A1, A2)); break;
        case op_ibeta_old: F3(xk_ibeta(A1, A2, A3)); break;
        case op_Binomial_old: F3(xk_biprob(xk_nxint(A1), xk_nxint(A2), A3)); break;
        case op_invbinomial_old: F3(xk_invbiprob(A1, A2, A3)); break;
        case op_mdy: F3(nxedate(A1, A2, A3)); break;
        case op_nchi2: F3(xk_nchi(A1, A2, A3)); break;
        case op_invnchi2_old: F3(xk_invnchi(A1, A2, A3)); break;
        case op_invFtail_old: F3(xk_invftail(A1, A2, A3)); break;
        case op_npnchi2_old: F3(xk_npnchi(A1, A2, A3)); break;
        case op_binormal: F3(xk_binorm(A1, A2, A3)); break;
        case op_Eabsk: F3(eabsk(A1, A2, A3)); break;
        case op_inrange: F3(oprange(A1, A2, A3)); break;
        case op_invF_old: F3(xk_invfcumm(A1, A2, A3)); break;
        case op_clip: F3(Xclip(A1, A2, A3)); break;
        case op_normalden3: F3(normalden(A1, A2, A3)); break;
        case op_betaden: F3(xk_betaden(A1, A2, A3)); break;
        case op_invibeta_old: F3(xk_invibeta(A1, A2, A3)); break;
        case op_Fden: F3(xk_fden(A1, A2, A3)); break;
        case op_E1overkBin: F3(xk_E1overkBin(A1, A2, A3)); break;
        case op_E1overkHyp: F3(xk_E1overkHyp(A1, A2, A3)); break;
        case op_lnnormalden3: F3(lnnormalden(A1, A2, A3)); break;
        case op_ibeta: F3(xk_ibeta2(A1, A2, A3)); break;
        case op_ibetatail: F3(xk_ibetatail2(A1, A2, A3)); break;
        case op_binomialtail: F3(xk_biprob2(xk_nxfloor(A1), xk_nxfloor(A2), A3)); break;
        case op_binomial: F3(xk_biprobcumm2(xk_nxfloor(A1), xk_nxfloor(A2), A3)); break;
        case op_invibeta: F3(xk_invibeta2(A1, A2, A3)); break;
        case op_invibetatail: F3(xk_invibetatail2(A1, A2, A3)); break;
        case op_invFtail: F3(xk_invftail2(A1, A2, A3)); break;
        case op_invF: F3(xk_invfcumm2(A1, A2, A3)); break;
        case op_invbinomialtail: F3(xk_invbiprobtail2(A1, A2, A3)); break;
        case op_invbinomial: F3(vernum < 1000 ? xk_invbiprob2(A1, A2, A3) : xk_invbiprobcumm2(A1, A2, A3)); break;
        case op_invnchi2: F3(xk_invnchi2(A1, A2, A3)); break;
        case op_npnchi2: F3(xk_npnchi2(A1, A2, A3)); break;
        case op_hms: F3(nxclock_dhms(0.0, A1, A2, A3)); break;
        case op_Chms: F3(nxclock_Cdhms(0.0, A1, A2, A3)); break;
        case op_rhypergeometric: F3(xk_rhypergeometric(A1, A2, A3)); break;
        case op_binomialp: F3(xk_binomialp(A1, A2, A3)); break;
        case op_nbinomial: F3(xk_nbinomial(A1, A2, A3)); break;
        case op_nbinomialtail: F3(xk_nbinomialtail(A1, A2, A3)); break;
        case op_nbinomialp: F3(xk_nbinomialp(A1, A2, A3)); break;
        case op_invnbinomial: F3(xk_invnbinomial(A1, A2, A3)); break;
        case op_invnbinomialtail: F3(xk_invnbinomialtail(A1, A2, A3)); break;
        case op_autocode: F4(xeqacode(A1, A2, A3, A4)); break;
        case op_gammaden: F4(xk_gammaden(A1, A2, A3, A4)); break;
        case op_nbetaden: F4(xk_nbetaden(A1, A2, A3, A4)); break;
        case op_nibeta: F4(xk_nibeta(A1, A2, A3, A4)); break;
        case op_invnibeta_old: F4(xk_invnibeta(A1, A2, A3, A4)); break;
        case op_nFden: F4(xk_nfden(A1, A2, A3, A4)); break;
        case op_nFtail: F4(xk_nftail(A1, A2, A3, A4)); break;
        case op_invnFtail_old: F4(xk_invnftail(A1, A2, A3, A4)); break;
        case op_invnibeta: F4(xk_invnibeta2(A1, A2, A3, A4)); break;
        case op_invnFtail: F4(xk_invnftail2(A1, A2, A3, A4)); break;
        case op_dhms: F4(nxclock_dhms(A1, A2, A3, A4)); break;
        case op_Cdhms: F4(nxclock_Cdhms(A1, A2, A3, A4)); break;
        case op_hypergeometric: F4(xk_hypergeometric(A1, A2, A3, A4)); break;
        case op_hypergeometricp: F4(xk_hypergeometricp(A1, A2, A3, A4)); break;
        case op_mdyhms:
        case op_Cmdyhms: {
            double d = nxedate(N[nt], N[nt - 1], N[nt - 2]);
            double h = N[nt - 3], m = N[nt - 4], s = N[nt - 5];
            nt -= 5;
            N[nt] = op == op_mdyhms ? nxclock_dhms(d, h, m, s) : nxclock_Cdhms(d, h, m, s);
            break;
        }

        // ---- argument count as operand: args[0] is the first argument
        case op_recode: case op_irecode: case op_max: case op_min: case op_cond: case op_inlist: {
            int n = *w++;
            for (int k = 0; k < n; ++k) args[k] = N[nt - k];
            nt -= n - 1;
            double r;
            switch (op) {
            case op_recode: r = Xrecode(args, n); break;
            case op_irecode: r = irecode(args, n); break;
            case op_max: r = xeqmxmn(1, args, n); break;
            case op_min: r = xeqmxmn(0, args, n); break;
            case op_cond: r = Xcond(args, n); break;
            default: r = opinlist(args, n); break;
            }
            N[nt] = r;
            break;
        }
        case op_round: {
            int n = *w++;
            if (n == 1) F1(xk_nxround(A1, 1.0));
            else F2(xk_nxround(A1, A2));
            break;
        }
        case op_sinlist: {
            int n = *w++;
            for (int k = 0; k < n; ++k) sargs[k] = S[st - k];
            st -= n;
            N[++nt] = opsinlist(sargs, n);
            break;
        }
        case op_scond: {
            int n = *w++;
            double t = N[nt--];
            // S[st] is the second argument, S[st-1] the third, S[st-2] the fourth
            int pick;
            if (n == 3) pick = (t != 0.0) ? 0 : 1;
            else pick = mis(t) ? 2 : (t != 0.0 ? 0 : 1);
            int base = st - (n - 2);
            if (st - pick != base) std::memcpy(S[base], S[st - pick], std::strlen(S[st - pick]) + 1);
            st = base;
            break;
        }
        case op_string: {
            int n = *w++;
            if (n == 1) {
                xeq_string(S[++st], N[nt--], nullptr);
            } else {
                // the format string is on top; the result takes its slot
                char tmp[strslot];
                xeq_string(tmp, N[nt--], S[st]);
                std::memcpy(S[st], tmp, std::strlen(tmp) + 1);
            }
            break;
        }

        // ---- strings
        case op_strlen: N[++nt] = static_cast<double>(std::strlen(S[st--])); break;
        case op_real: N[++nt] = xeq_real(S[st--]); break;
        case op_strpos: N[++nt] = nx_strindex(S[st], S[st - 1]); st -= 2; break;
        case op_indexnot: N[++nt] = nx_strindexnot(S[st], S[st - 1]); st -= 2; break;
        case op_substr: {
            double start = N[nt], len = N[nt - 1];
            nt -= 2;
            substr(S[st], start, len);
            break;
        }
        case op_lower: nxlower(S[st]); break;
        case op_upper: nxupper(S[st]); break;
        case op_proper: nxproper(S[st]); break;
        case op_ltrim: ltrim(S[st]); break;
        case op_rtrim: rtrim(S[st]); break;
        case op_trim: ltrim(S[st]); rtrim(S[st]); break;
        case op_reverse: nxreverse(S[st]); break;
        case op_strsubdp: strsubdp(S[st]); break;
        case op_itrim: itrim(S[st]); break;
        case op_subinstr:
        case op_subinword: {
            // a1 on top: S[st] is s1, S[st-1] s2, S[st-2] s3
            double n = N[nt--];
            subinstr(S[st], S[st - 1], S[st - 2], n, op == op_subinword);
            std::memcpy(S[st - 2], S[st], std::strlen(S[st]) + 1);
            st -= 2;
            break;
        }
        case op_sinrange: N[++nt] = opsrange(S[st], S[st - 1], S[st - 2]); st -= 3; break;
        case op_match: N[++nt] = dmatchfcn(S[st], S[st - 1]); st -= 2; break;
        case op_abbrev: abvarfcn(S[st], N[nt--]); break;
        case op_plural2: xeq_plural(S[st], N[nt--], S[st], nullptr); break;
        case op_plural3: {
            xeq_plural(S[st], N[nt--], S[st], S[st - 1]);
            std::memcpy(S[st - 1], S[st], std::strlen(S[st]) + 1);
            --st;
            break;
        }
        case op_char: {
            double x = N[nt--];
            ++st;
            if (x >= 1 && x < 256) {
                S[st][0] = static_cast<char>(static_cast<int>(x));
                S[st][1] = '\0';
            } else {
                S[st][0] = '\0';
            }
            break;
        }
        case op_word: lcl_wordfcn(S[st], N[nt--]); break;
        case op_wordcount: N[++nt] = lcl_wordcntfcn(S[st--]); break;
        case op_regexm: N[++nt] = dregexm(S[st], S[st - 1]); st -= 2; break;
        case op_regexr: {
            dregexr(S[st], S[st - 1], S[st - 2]);
            std::memcpy(S[st - 2], S[st], std::strlen(S[st]) + 1);
            st -= 2;
            break;
        }
        case op_regexs: dregexs(S[++st], N[nt--]); break;
        case op_fmtwidth: N[++nt] = xeq_fmtwidth(S[st--]); break;
        case op_date_old2: N[++nt] = nxdate(S[st], S[st - 1], misval); st -= 2; break;
        case op_date_old3: N[nt] = nxdate(S[st], S[st - 1], N[nt]); st -= 2; break;
        case op_date2: N[++nt] = nxclock(S[st], S[st - 1], misval, 'd'); st -= 2; break;
        case op_date3: N[nt] = nxclock(S[st], S[st - 1], N[nt], 'd'); st -= 2; break;
        case op_clock2: N[++nt] = nxclock(S[st], S[st - 1], misval, 'c'); st -= 2; break;
        case op_clock3: N[nt] = nxclock(S[st], S[st - 1], N[nt], 'c'); st -= 2; break;
        case op_Clock2: N[++nt] = nxclock(S[st], S[st - 1], misval, 'C'); st -= 2; break;
        case op_Clock3: N[nt] = nxclock(S[st], S[st - 1], N[nt], 'C'); st -= 2; break;
        case op_yearly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'y'); st -= 2; break;
        case op_yearly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'y'); st -= 2; break;
        case op_halfyearly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'h'); st -= 2; break;
        case op_halfyearly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'h'); st -= 2; break;
        case op_quarterly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'q'); st -= 2; break;
        case op_quarterly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'q'); st -= 2; break;
        case op_monthly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'm'); st -= 2; break;
        case op_monthly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'm'); st -= 2; break;
        case op_weekly2: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'w'); st -= 2; break;
        case op_weekly3: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'w'); st -= 2; break;
        case op_strserset: {
            double a1 = N[nt], a2 = N[nt - 1];
            nt -= 2;
            xeq_strserset(S[++st], a1, a2);
            break;
        }
        case op_cls: N[++nt] = xeq_cls(S[st--]); break;
        case op_scls: xeq_scls(S[st]); break;

        default: {
            // the matrix operations (their own routines), and words that do nothing
            xeq_stacks stk{N, nt, S, st, M, mt};
            w += xeqmatop(op, w, &stk);
            nt = stk.nt;
            st = stk.st;
            mt = stk.mt;
            break;
        }
        }
    }
#undef A1
#undef A2
#undef A3
#undef A4
#undef F1
#undef F2
#undef F3
#undef F4
#undef BY_EVAL
#undef CMP
#undef SCMP

    switch (rec->type) {
    case 0: outz = N[0]; break;
    case 1: if (buf) std::memcpy(buf, S[0], std::strlen(S[0]) + 1); break;
    default: if (buf) std::memcpy(buf, M[0], std::strlen(M[0]) + 1); break;
    }
}

double xeq(compiled_expression* rec, int j)
{
    rec->nobs1 = nobs1;
    rec->nobs2 = nobs2;
    rec->nobss1 = nobss1;
    rec->nobss2 = nobss2;
    genxeq(rec, j, nullptr);
    return std::isfinite(outz) ? outz : misval;
}

char* sxeq(compiled_expression* rec, int j, char* buf)
{
    rec->nobs1 = nobs1;
    rec->nobs2 = nobs2;
    rec->nobss1 = nobss1;
    rec->nobss2 = nobss2;
    genxeq(rec, j, buf);
    return buf;
}

bool selobs(int j)
{
    if (!ifclause) return true;
    return xeq(&ifpgm, j) != 0.0;
}

bool selobs_p(compiled_expression* rec, int j)
{
    if (!rec || rec->lastw == 0) return true;
    return xeq(rec, j) != 0.0;
}

int nx_evalexp(const char* text, int* type, double* num, char* sbuf)
{
    std::string line(text);
    compiled_expression rec;
    {
        tok_borrow borrowed;
        settok(line.data());
        int rc = compexp(&rec, 3, 0, 0);
        if (rc == 0 && *wheretok() != '\0') rc = error(198);
        if (rc) return rc;
    }
    // evaluated once, over the whole dataset as the range
    int32_t r[4] = {nobs1, nobs2, nobss1, nobss2};
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    *type = rec.type;
    if (rec.type == 0) *num = xeq(&rec, 1);
    else sxeq(&rec, 1, sbuf);
    nobs1 = r[0];
    nobs2 = r[1];
    nobss1 = r[2];
    nobss2 = r[3];
    return 0;
}
