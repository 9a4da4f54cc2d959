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
        case 21: N[++nt] = systak[*w++ - 1]; break;
        case 35: slotcpy(S[++st], ssystak + *w++); break;
        case 74: N[++nt] = nexum_data(*w++, j); break;
        case 37: snexum_data(*w++, j, S[++st]); break;
        case 75: {
            int v = *w++;
            int o = subobs(N[nt], g1, g2);
            N[nt] = o ? nexum_data(v, o) : misval;
            break;
        }
        case 36: {
            int v = *w++;
            int o = subobs(N[nt--], g1, g2);
            ++st;
            if (o) snexum_data(v, o, S[st]);
            else S[st][0] = '\0';
            break;
        }
        case 109: {
            int off = *w++;
            int v = *w++;
            N[++nt] = xeq_tsvar(ssystak + off, v, j);
            break;
        }
        case 76: N[++nt] = static_cast<double>(j - g1 + 1); break;
        case 77: N[++nt] = static_cast<double>(g2 - g1 + 1); break;
        case 84: N[++nt] = 1.0; break;
        case 85: N[++nt] = static_cast<double>(captrc); break;
        case 22: {
            double* s = &rec->sum[*w++ - 1];
            if (!mis(A1)) *s += A1;
            A1 = *s;
            break;
        }
        case 91: ++w; break;
        case 135: N[nt + 1] = N[nt]; ++nt; break;
        case 209: allpresent = true; break;
        case 210: if (N[nt--] >= misval) allpresent = false; break;
        case 211: if (S[st--][0] == '\0') allpresent = false; break;
        case 212: N[++nt] = allpresent ? 0.0 : 1.0; break;

        // ---- operators
        case 1: { double b = N[nt--]; N[nt] = (N[nt] != 0.0 || b != 0.0) ? 1.0 : 0.0; break; }
        case 2: { double b = N[nt--]; N[nt] = (N[nt] != 0.0 && b != 0.0) ? 1.0 : 0.0; break; }
        case 3: CMP(==); break;
        case 4: CMP(!=); break;
        case 5: CMP(>=); break;
        case 6: CMP(<=); break;
        case 7: CMP(<); break;
        case 8: CMP(>); break;
        case 9: { double b = N[nt--], a = N[nt]; N[nt] = (mis(a) || mis(b)) ? misval : a + b; break; }
        case 10: { double b = N[nt--], a = N[nt]; N[nt] = (mis(a) || mis(b)) ? misval : a - b; break; }
        case 11: { double b = N[nt--], a = N[nt]; N[nt] = (mis(a) || mis(b)) ? misval : a * b; break; }
        case 13: {
            double b = N[nt--], a = N[nt];
            N[nt] = (mis(a) || mis(b) || b == 0.0) ? misval : a / b;
            break;
        }
        case 12: { double b = N[nt--], a = N[nt]; N[nt] = (mis(a) || mis(b)) ? misval : nxpow(a, b); break; }
        case 18: A1 = (A1 == 0.0) ? 1.0 : 0.0; break;
        case 54: BY_EVAL(-x_); break;
        case 23: {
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
        case 38: SCMP(c_ == 0); break;
        case 39: SCMP(c_ >= 0); break;
        case 40: SCMP(c_ <= 0); break;
        case 41: SCMP(c_ < 0); break;
        case 42: SCMP(c_ > 0); break;
        case 43: SCMP(c_ != 0); break;

        // ---- one number to a number
        case 19: if (A1 >= misval) A1 = misval; else A1 = std::fabs(A1); break;
        case 53: F1(xk_float(A1)); break;
        case 55: BY_EVAL(nxlog(x_)); break;
        case 56: BY_EVAL(nxexp(x_)); break;
        case 57: BY_EVAL(nxsqrt(x_)); break;
        case 58: BY_EVAL(nxnormal(x_)); break;
        case 59: BY_EVAL(inormal(x_)); break;
        case 60: BY_EVAL(nxatan(x_)); break;
        case 61: BY_EVAL(nxsin(x_)); break;
        case 62: BY_EVAL(nxcos(x_)); break;
        case 66: BY_EVAL(nxtan(x_)); break;
        case 67: BY_EVAL(nxasin(x_)); break;
        case 68: BY_EVAL(nxacos(x_)); break;
        case 63: BY_EVAL(x_ > 0 ? 1.0 : x_ < 0 ? -1.0 : 0.0); break;
        case 64: BY_EVAL(xk_nxlgma(x_)); break;
        case 65: BY_EVAL(([](double x) { double l = nxlog(x); return l >= misval ? misval : l / nxlog(10.0); })(x_)); break;
        case 69: BY_EVAL(normald(x_)); break;
        case 70: BY_EVAL(xk_digamma(x_)); break;
        case 71: BY_EVAL(xk_trigamma(x_)); break;
        case 72: if (A1 < misval) A1 = xk_nxint(A1); break;
        case 196: if (A1 < misval) A1 = xk_nxfloor(A1); break;
        case 197: if (A1 < misval) A1 = -xk_nxfloor(-A1); break;
        case 73: F1(group_of(A1, j, rec->nobs1, rec->nobs2)); break;
        case 92: if (A1 < misval) A1 = xeq_usresult(A1); break;
        case 106: F1(xk_lnfact(A1)); break;
        case 94: F1(datepart(nxdow(A1))); break;
        case 95: F1(datepart(nxmdy(A1, 2))); break;
        case 96: F1(datepart(nxmdy(A1, 1))); break;
        case 97: F1(datepart(nxmdy(A1, 3))); break;
        case 146: F1(nxedate(1.0, 1.0, A1)); break;
        case 147: F1(dofhalfyear(A1)); break;
        case 148: F1(dofquarter(A1)); break;
        case 149: F1(dofmonth(A1)); break;
        case 150: F1(dofweek(A1)); break;
        case 151: if (A1 >= misval) A1 = misval; break;
        case 152: F1(halfyearofd(A1)); break;
        case 153: F1(quarterofd(A1)); break;
        case 154: F1(monthofd(A1)); break;
        case 155: F1(weekofd(A1)); break;
        case 156: F1(exhalfyear(A1)); break;
        case 157: F1(exquarter(A1)); break;
        case 158: F1(exweek(A1)); break;
        case 159: F1(exdoy(A1)); break;
        case 235: F1(nxlogit(A1)); break;
        case 236: F1(nxinvlogit(A1)); break;
        case 237: F1(nxcloglog(A1)); break;
        case 238: F1(nxinvcloglog(A1)); break;
        case 239: F1(nxtanh(A1)); break;
        case 240: F1(nxatanh(A1)); break;
        case 241: F1(xk_hyp2f1(A1)); break;
        case 253: F1(nxlnnormal(A1)); break;
        case 254: { double x = A1; A1 = mis(x) ? misval : fin(lnnormald(x)); break; }
        case 302: F1(c1ofc0(A1)); break;
        case 303: F1(c0ofc1(A1)); break;
        case 310: F1(nxhours(A1)); break;
        case 311: F1(nxminutes(A1)); break;
        case 312: F1(nxseconds(A1)); break;
        case 313: F1(nxhh(A1, 'c')); break;
        case 314: F1(nxmm(A1, 'c')); break;
        case 315: F1(nxss(A1, 'c')); break;
        case 316: F1(nxhh(A1, 'C')); break;
        case 317: F1(nxmm(A1, 'C')); break;
        case 318: F1(nxss(A1, 'C')); break;
        case 319: F1(nxdof_(A1, 'c')); break;
        case 320: F1(nxdof_(A1, 'C')); break;
        case 321: F1(nx_ofd(A1, 'c')); break;
        case 322: F1(nx_ofd(A1, 'C')); break;
        case 328: F1(nxmsofhours(A1)); break;
        case 329: F1(nxmsofminutes(A1)); break;
        case 330: F1(nxmsofseconds(A1)); break;
        case 334: F1(xk_rnormal(A1, 1.0)); break;
        case 338: F1(xk_rpoisson(A1)); break;
        case 342: F1(xk_rt(A1)); break;
        case 343: F1(xk_rchi2(A1)); break;

        // ---- no arguments
        case 20: N[++nt] = nxrandom(); break;
        case 98: N[++nt] = urnuni(); break;
        case 333: N[++nt] = xk_rnormal(0.0, 1.0); break;
        case 140: N[++nt] = replayfcn(); break;
        case 184: N[++nt] = xeq_by(0); break;
        case 185: N[++nt] = xeq_by(1); break;
        case 186: N[++nt] = xeq_by(2); break;
        case 300: N[++nt] = xeq_by(3); break;
        case 301: N[++nt] = xeq_by(4); break;

        // ---- two numbers (a1 on top)
        case 14: F2(xk_chi2tail(A2, A1)); break;
        case 15: F2(xk_gammap(A1, A2)); break;
        case 16: F2(xk_ttest2(A2, A1)); break;
        case 17: F2(xk_invttest2(A2, A1)); break;
        case 90: F2(xeqmod(A1, A2)); break;
        case 102: F2(xk_invgammap(A1, A2)); break;
        case 104: F2(xk_invchi(A1, A2)); break;
        case 105: F2(xk_comb(A1, A2)); break;
        case 108: F2(reldif(modern, A1, A2)); break;
        case 141: {
            double x = A1, s = A2;
            F2((mis(x) || mis(s) || s <= 0) ? misval : normald(x) / s);
            break;
        }
        case 255: {
            double x = A1, s = A2;
            F2((mis(x) || mis(s) || s <= 0) ? misval : fin(lnnormald(x) - nxlog(s)));
            break;
        }
        case 170: F2(nxything('w', A1, A2)); break;
        case 171: F2(nxything('m', A1, A2)); break;
        case 172: F2(nxything('q', A1, A2)); break;
        case 173: F2(nxything('h', A1, A2)); break;
        case 187: F2(xk_chi2cumm(A2, A1)); break;
        case 188: F2(xk_invchi2cumm(A1, A2)); break;
        case 189: F2(xk_ttail(A2, A1)); break;
        case 190: F2(xk_invttail(A2, A1)); break;
        case 193: F2(xk_invchi2tail(A1, A2)); break;
        case 194: F2(xeq_serset(A1, A2)); break;
        case 199: F2(Xchop(A1, A2)); break;
        case 215: F2(xk_lnbessk(A1, A2)); break;
        case 216: F2(xk_dibessk(A1, A2)); break;
        case 217: F2(xk_tribessk(A1, A2)); break;
        case 230: F2(xk_gammap_da(A1, A2)); break;
        case 231: F2(xk_gammap_dx(A1, A2)); break;
        case 232: F2(xk_gammap_dada(A1, A2)); break;
        case 233: F2(xk_gammap_dadx(A1, A2)); break;
        case 234: F2(xk_gammap_dxdx(A1, A2)); break;
        case 243: F2(xk_tden(A1, A2)); break;
        case 248: F2((mis(A1) || mis(A2)) ? misval : nxatan2(A1, A2)); break;
        case 261: F2(xk_ttail2(A2, A1)); break;
        case 266: F2(xk_invttail2(A2, A1)); break;
        case 292: F2(xk_chi2cumm2(A2, A1)); break;
        case 293: F2(xk_chi2tail2(A2, A1)); break;
        case 294: F2(xk_invchi2cumm2(A1, A2)); break;
        case 295: F2(xk_invchi2tail2(A1, A2)); break;
        case 296: F2(xk_gammap2(A1, A2)); break;
        case 297: F2(xk_gammaptail2(A1, A2)); break;
        case 298: F2(xk_invgammap2(A1, A2)); break;
        case 299: F2(xk_invgammaptail2(A1, A2)); break;
        case 335: F2(xk_rnormal(A1, A2)); break;
        case 336: F2(xk_rbeta(A1, A2)); break;
        case 337: F2(xk_rgamma(A1, A2)); break;
        case 339: F2(xk_rbinomial(A1, A2)); break;
        case 341: F2(xk_rnbinomial(A1, A2)); break;
        case 344: F2(xk_poisson(A1, A2)); break;
        case 345: F2(xk_poissontail(A1, A2)); break;
        case 346: F2(xk_poissonp(A1, A2)); break;
        case 347: F2(xk_invpoisson(A1, A2)); break;
        case 348: F2(xk_invpoissontail(A1, A2)); break;

        // ---- three or more numbers
        case 80: F3((mis(A1) || mis(A2) || mis(A3)) ? misval : xk_ftail(A3, A1, A2)); break;
        case 191: F3((mis(A1) || mis(A2) || mis(A3)) ? misval : xk_fcumm(A3, A1, A2)); break;
        case 258: F3((mis(A1) || mis(A2) || mis(A3)) ? misval : xk_ftail2(A3, A1, A2)); break;
        case 259: F3((mis(A1) || mis(A2) || mis(A3)) ? misval : xk_fcumm2(A3, A1, A2)); break;
        case 81: F3(xk_ibeta(A1, A2, A3)); break;
        case 82: F3(xk_biprob(xk_nxint(A1), xk_nxint(A2), A3)); break;
        case 83: F3(xk_invbiprob(A1, A2, A3)); break;
        case 93: F3(nxedate(A1, A2, A3)); break;
        case 99: F3(xk_nchi(A1, A2, A3)); break;
        case 100: F3(xk_invnchi(A1, A2, A3)); break;
        case 101: F3(xk_invftail(A1, A2, A3)); break;
        case 103: F3(xk_npnchi(A1, A2, A3)); break;
        case 107: F3(xk_binorm(A1, A2, A3)); break;
        case 174: F3(eabsk(A1, A2, A3)); break;
        case 178: F3(oprange(A1, A2, A3)); break;
        case 192: F3(xk_invfcumm(A1, A2, A3)); break;
        case 198: F3(Xclip(A1, A2, A3)); break;
        case 218: F3(normalden(A1, A2, A3)); break;
        case 220: F3(xk_betaden(A1, A2, A3)); break;
        case 221: F3(xk_invibeta(A1, A2, A3)); break;
        case 222: F3(xk_fden(A1, A2, A3)); break;
        case 249: F3(xk_E1overkBin(A1, A2, A3)); break;
        case 250: F3(xk_E1overkHyp(A1, A2, A3)); break;
        case 256: F3(lnnormalden(A1, A2, A3)); break;
        case 257: F3(xk_ibeta2(A1, A2, A3)); break;
        case 267: F3(xk_ibetatail2(A1, A2, A3)); break;
        case 260: F3(xk_biprob2(xk_nxfloor(A1), xk_nxfloor(A2), A3)); break;
        case 269: F3(xk_biprobcumm2(xk_nxfloor(A1), xk_nxfloor(A2), A3)); break;
        case 262: F3(xk_invibeta2(A1, A2, A3)); break;
        case 268: F3(xk_invibetatail2(A1, A2, A3)); break;
        case 263: F3(xk_invftail2(A1, A2, A3)); break;
        case 264: F3(xk_invfcumm2(A1, A2, A3)); break;
        case 265: F3(xk_invbiprobtail2(A1, A2, A3)); break;
        case 270: F3(vernum < 1000 ? xk_invbiprob2(A1, A2, A3) : xk_invbiprobcumm2(A1, A2, A3)); break;
        case 280: F3(xk_invnchi2(A1, A2, A3)); break;
        case 281: F3(xk_npnchi2(A1, A2, A3)); break;
        case 331: F3(nxclock_dhms(0.0, A1, A2, A3)); break;
        case 332: F3(nxclock_Cdhms(0.0, A1, A2, A3)); break;
        case 340: F3(xk_rhypergeometric(A1, A2, A3)); break;
        case 349: F3(xk_binomialp(A1, A2, A3)); break;
        case 350: F3(xk_nbinomial(A1, A2, A3)); break;
        case 351: F3(xk_nbinomialtail(A1, A2, A3)); break;
        case 352: F3(xk_nbinomialp(A1, A2, A3)); break;
        case 353: F3(xk_invnbinomial(A1, A2, A3)); break;
        case 354: F3(xk_invnbinomialtail(A1, A2, A3)); break;
        case 86: F4(xeqacode(A1, A2, A3, A4)); break;
        case 219: F4(xk_gammaden(A1, A2, A3, A4)); break;
        case 223: F4(xk_nbetaden(A1, A2, A3, A4)); break;
        case 224: F4(xk_nibeta(A1, A2, A3, A4)); break;
        case 225: F4(xk_invnibeta(A1, A2, A3, A4)); break;
        case 226: F4(xk_nfden(A1, A2, A3, A4)); break;
        case 227: F4(xk_nftail(A1, A2, A3, A4)); break;
        case 228: F4(xk_invnftail(A1, A2, A3, A4)); break;
        case 271: F4(xk_invnibeta2(A1, A2, A3, A4)); break;
        case 272: F4(xk_invnftail2(A1, A2, A3, A4)); break;
        case 324: F4(nxclock_dhms(A1, A2, A3, A4)); break;
        case 325: F4(nxclock_Cdhms(A1, A2, A3, A4)); break;
        case 355: F4(xk_hypergeometric(A1, A2, A3, A4)); break;
        case 356: F4(xk_hypergeometricp(A1, A2, A3, A4)); break;
        case 326:
        case 327: {
            double d = nxedate(N[nt], N[nt - 1], N[nt - 2]);
            double h = N[nt - 3], m = N[nt - 4], s = N[nt - 5];
            nt -= 5;
            N[nt] = op == 326 ? nxclock_dhms(d, h, m, s) : nxclock_Cdhms(d, h, m, s);
            break;
        }

        // ---- argument count as operand: args[0] is the first argument
        case 78: case 204: case 87: case 88: case 79: case 180: {
            int n = *w++;
            for (int k = 0; k < n; ++k) args[k] = N[nt - k];
            nt -= n - 1;
            double r;
            switch (op) {
            case 78: r = Xrecode(args, n); break;
            case 204: r = irecode(args, n); break;
            case 87: r = xeqmxmn(1, args, n); break;
            case 88: r = xeqmxmn(0, args, n); break;
            case 79: r = Xcond(args, n); break;
            default: r = opinlist(args, n); break;
            }
            N[nt] = r;
            break;
        }
        case 89: {
            int n = *w++;
            if (n == 1) F1(xk_nxround(A1, 1.0));
            else F2(xk_nxround(A1, A2));
            break;
        }
        case 181: {
            int n = *w++;
            for (int k = 0; k < n; ++k) sargs[k] = S[st - k];
            st -= n;
            N[++nt] = opsinlist(sargs, n);
            break;
        }
        case 110: {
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
        case 28: {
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
        case 24: N[++nt] = static_cast<double>(std::strlen(S[st--])); break;
        case 25: N[++nt] = xeq_real(S[st--]); break;
        case 27: N[++nt] = nx_strindex(S[st], S[st - 1]); st -= 2; break;
        case 244: N[++nt] = nx_strindexnot(S[st], S[st - 1]); st -= 2; break;
        case 29: {
            double start = N[nt], len = N[nt - 1];
            nt -= 2;
            substr(S[st], start, len);
            break;
        }
        case 30: nxlower(S[st]); break;
        case 31: nxupper(S[st]); break;
        case 242: nxproper(S[st]); break;
        case 32: ltrim(S[st]); break;
        case 33: rtrim(S[st]); break;
        case 34: ltrim(S[st]); rtrim(S[st]); break;
        case 175: nxreverse(S[st]); break;
        case 251: strsubdp(S[st]); break;
        case 252: itrim(S[st]); break;
        case 176:
        case 177: {
            // a1 on top: S[st] is s1, S[st-1] s2, S[st-2] s3
            double n = N[nt--];
            subinstr(S[st], S[st - 1], S[st - 2], n, op == 177);
            std::memcpy(S[st - 2], S[st], std::strlen(S[st]) + 1);
            st -= 2;
            break;
        }
        case 179: N[++nt] = opsrange(S[st], S[st - 1], S[st - 2]); st -= 3; break;
        case 182: N[++nt] = dmatchfcn(S[st], S[st - 1]); st -= 2; break;
        case 183: abvarfcn(S[st], N[nt--]); break;
        case 202: xeq_plural(S[st], N[nt--], S[st], nullptr); break;
        case 203: {
            xeq_plural(S[st], N[nt--], S[st], S[st - 1]);
            std::memcpy(S[st - 1], S[st], std::strlen(S[st]) + 1);
            --st;
            break;
        }
        case 205: {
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
        case 213: lcl_wordfcn(S[st], N[nt--]); break;
        case 214: N[++nt] = lcl_wordcntfcn(S[st--]); break;
        case 245: N[++nt] = dregexm(S[st], S[st - 1]); st -= 2; break;
        case 246: {
            dregexr(S[st], S[st - 1], S[st - 2]);
            std::memcpy(S[st - 2], S[st], std::strlen(S[st]) + 1);
            st -= 2;
            break;
        }
        case 247: dregexs(S[++st], N[nt--]); break;
        case 323: N[++nt] = xeq_fmtwidth(S[st--]); break;
        case 26: N[++nt] = nxdate(S[st], S[st - 1], misval); st -= 2; break;
        case 142: N[nt] = nxdate(S[st], S[st - 1], N[nt]); st -= 2; break;
        case 308: N[++nt] = nxclock(S[st], S[st - 1], misval, 'd'); st -= 2; break;
        case 309: N[nt] = nxclock(S[st], S[st - 1], N[nt], 'd'); st -= 2; break;
        case 304: N[++nt] = nxclock(S[st], S[st - 1], misval, 'c'); st -= 2; break;
        case 305: N[nt] = nxclock(S[st], S[st - 1], N[nt], 'c'); st -= 2; break;
        case 306: N[++nt] = nxclock(S[st], S[st - 1], misval, 'C'); st -= 2; break;
        case 307: N[nt] = nxclock(S[st], S[st - 1], N[nt], 'C'); st -= 2; break;
        case 160: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'y'); st -= 2; break;
        case 161: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'y'); st -= 2; break;
        case 162: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'h'); st -= 2; break;
        case 163: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'h'); st -= 2; break;
        case 164: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'q'); st -= 2; break;
        case 165: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'q'); st -= 2; break;
        case 166: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'm'); st -= 2; break;
        case 167: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'm'); st -= 2; break;
        case 168: N[++nt] = nxyhqmwd(S[st], S[st - 1], misval, 'w'); st -= 2; break;
        case 169: N[nt] = nxyhqmwd(S[st], S[st - 1], N[nt], 'w'); st -= 2; break;
        case 195: {
            double a1 = N[nt], a2 = N[nt - 1];
            nt -= 2;
            xeq_strserset(S[++st], a1, a2);
            break;
        }
        case 200: N[++nt] = xeq_cls(S[st--]); break;
        case 201: xeq_scls(S[st]); break;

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
    tokenizer_state saved;
    borrow_gettok(&saved);
    settok(line.data());
    compiled_expression rec;
    int rc = compexp(&rec, 3, 0, 0);
    if (rc == 0 && *wheretok() != '\0') rc = error(198);
    return_gettok(&saved);
    if (rc) return rc;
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
