// lumo/builtins_core/elementwise.cpp: about a hundred built-ins that apply one of the engine's
// scalar functions to every element of real matrices under c-conformability, each one row of
// a table over five wrappers by argument count; and the date-time parsers and clock builders.
//
// Arguments are read in place: each has a row and a column stride (0 along a dimension it
// repeats), so an element costs one multiply-add to find, views excepted.
#include <array>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// One argument conformed to an m x n result.
struct operand {
    const lumo_matrix* x;
    const double* d;
    int64_t rs, cs;
    double at(int64_t i, int64_t j) const
    {
        const int64_t k = i * rs + j * cs;
        return d ? d[k] : v_el1(x, k);
    }
};

operand conform(const lumo_matrix* x, int64_t m, int64_t n)
{
    operand o{x, isview(x) ? nullptr : static_cast<const double*>(x->data), 0, 0};
    const bool fullrows = x->rows == m, fullcols = x->cols == n;
    if (fullrows && fullcols) {
        o.rs = x->cols;
        o.cs = 1;
    } else if (x->rows == 1 && x->cols == 1) {
        // one value for every element
    } else if (fullrows && x->cols == 1) {
        o.rs = 1;   // a column repeated along the rows
    } else {
        o.cs = 1;   // a row repeated down the columns
    }
    return o;
}

// The class, type and shape checks of a K-argument wrapper; the result's shape in *m, *n.
template <int K>
bool checks(int argc, int64_t* m, int64_t* n, bool onearg)
{
    for (int k = 0; k < K; ++k)
        if (notmat(arg(argc, k))) return true;
    for (int k = 0; k < K; ++k)
        if (notrealx(arg(argc, k))) return true;
    int64_t r = 0, c = 0;
    for (int k = 0; k < K; ++k) {
        r = std::max<int64_t>(r, arg(argc, k)->rows);
        c = std::max<int64_t>(c, arg(argc, k)->cols);
    }
    if (!onearg)
        for (int k = 0; k < K; ++k)
            if (!iscconformable(r, c, arg(argc, k))) return fail(3200);
    *m = r;
    *n = c;
    return false;
}

// f(a, b, ...) for every element, row by row, one Break poll per row.
template <int K, class F>
void kargs(int argc, F f)
{
    int64_t m = 0, n = 0;
    if (checks<K>(argc, &m, &n, K == 1)) return;
    tmp_guard r(m_mkmat(m_tname, lumo_real, uint64_t(m), uint64_t(n)));
    if (!r.x) return;
    std::array<operand, K> a;
    for (int k = 0; k < K; ++k) a[size_t(k)] = conform(arg(argc, k), m, n);
    double* out = rdata(r.x);
    for (int64_t i = 0; i < m; ++i) {
        if (breakpoll()) return;
        for (int64_t j = 0; j < n; ++j) {
            std::array<double, K> v;
            for (int k = 0; k < K; ++k) v[size_t(k)] = a[size_t(k)].at(i, j);
            *out++ = f(v);
        }
    }
    finish(argc, r.release());
}

using f1 = double (*)(double);
using f2 = double (*)(double, double);
using f3 = double (*)(double, double, double);
using f4 = double (*)(double, double, double, double);

void onearg(int argc, const char* errid, f1 f)
{
    enter(errid);
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || notrealx(x)) return;
    if (isview(x)) {
        kargs<1>(argc, [f](const std::array<double, 1>& v) { return f(v[0]); });
        return;
    }
    // An array: one straight loop per row.
    const int64_t m = x->rows, n = x->cols;
    tmp_guard r(m_mkmat(m_tname, lumo_real, uint64_t(m), uint64_t(n)));
    if (!r.x) return;
    const double* in = rdata(x);
    double* out = rdata(r.x);
    for (int64_t i = 0; i < m; ++i) {
        if (breakpoll()) return;
        for (int64_t j = 0; j < n; ++j) out[i * n + j] = f(in[i * n + j]);
    }
    finish(argc, r.release());
}
// A rounding function over a whole array: its block form on the contiguous elements, a Break
// poll per chunk; a view goes element by element through the scalar form, which gives the
// same bits.
constexpr int64_t block_chunk = 1 << 16;

template <class F, class B>
void blockarg(int argc, const char* errid, F f, B b)
{
    enter(errid);
    lumo_matrix* x = arg(argc, 0);
    if (notmat(x) || notrealx(x)) return;
    if (isview(x)) {
        kargs<1>(argc, [f](const std::array<double, 1>& v) { return f(v[0]); });
        return;
    }
    tmp_guard r(m_mkmat(m_tname, lumo_real, uint64_t(x->rows), uint64_t(x->cols)));
    if (!r.x) return;
    const double* in = rdata(x);
    double* out = rdata(r.x);
    const int64_t total = nelem(x);
    for (int64_t k = 0; k < total; k += block_chunk) {
        if (breakpoll()) return;
        b(in + k, out + k, size_t(std::min(block_chunk, total - k)));
    }
    finish(argc, r.release());
}

void twoargs(int argc, const char* errid, f2 f)
{
    enter(errid);
    kargs<2>(argc, [f](const std::array<double, 2>& v) { return f(v[0], v[1]); });
}
void twoargs_r(int argc, const char* errid, f2 f)
{
    enter(errid);
    kargs<2>(argc, [f](const std::array<double, 2>& v) { return f(v[1], v[0]); });
}
void threeargs(int argc, const char* errid, f3 f)
{
    enter(errid);
    kargs<3>(argc, [f](const std::array<double, 3>& v) { return f(v[0], v[1], v[2]); });
}
void fourargs(int argc, const char* errid, f4 f)
{
    enter(errid);
    kargs<4>(argc, [f](const std::array<double, 4>& v) { return f(v[0], v[1], v[2], v[3]); });
}

// ---- adapters ---------------------------------------------------------------------------------

inline bool miss(double x) { return is_missing(x); }
inline double imissing(int v) { return v == -2147483647 ? misval : double(v); }

double mymod(double x, double y)
{
    if (miss(x) || miss(y) || y <= 0) return misval;
    const double r = x - nxfloor(x / y) * y;
    return r < 0 ? y + r : r;
}
double myfloor(double x) { return miss(x) ? x : nxfloor(x); }
double myceil(double x) { return miss(x) ? x : nxceil(x); }
double mytrunc(double x) { return miss(x) ? x : nxint(x); }
double myround1(double x) { return miss(x) ? x : nxround(x, 1); }
double myfloatfcn(double x)
{
    float f;
    nxfloat(&f, x);
    return nxdouble_of_nxfloatp(&f);
}
double mynormald1(double x) { return miss(x) ? misval : normald(x); }
double mylnnormald1(double x) { return miss(x) ? misval : lnnormald(x); }
double mynormald2(double x, double s)
{
    if (miss(x) || miss(s) || s <= 0) return misval;
    return mynormald1(x) / s;
}
double mylnnormald2(double x, double s)
{
    if (miss(x) || miss(s) || s <= 0) return misval;
    return mylnnormald1(x) - nxlog(s);
}
double myttail(double df, double t) { return ttail2(t, df); }
double myinvttail(double df, double p) { return invttail2(p, df); }
double myfcumm(double df1, double df2, double f) { return miss(df1) || miss(df2) || miss(f) ? misval : fcumm2(f, df1, df2); }
double myftail(double df1, double df2, double f) { return miss(df1) || miss(df2) || miss(f) ? misval : ftail2(f, df1, df2); }
double myinvbinomial(double n, double k, double p) { return vernum > 999 ? invbiprobcumm2(n, k, p) : invbiprob2(n, k, p); }
double myyhfcn(double y, double h) { return nxything('h', y, h); }
double myyqfcn(double y, double q) { return nxything('q', y, q); }
double myymfcn(double y, double m) { return nxything('m', y, m); }
double myywfcn(double y, double w) { return nxything('w', y, w); }
double myCofd(double d) { return nx_ofd(d, 'C'); }
double mycofd(double d) { return nx_ofd(d, 'c'); }
double mydofC(double t) { return nxdof_(t, 'C'); }
double mydofc(double t) { return nxdof_(t, 'c'); }
double myssC(double t) { return nxss(t, 'C'); }
double myss(double t) { return nxss(t, 'c'); }
double mymmC(double t) { return nxmm(t, 'C'); }
double mymm(double t) { return nxmm(t, 'c'); }
double myhhC(double t) { return nxhh(t, 'C'); }
double myhh(double t) { return nxhh(t, 'c'); }
double mydofyfcn(double y) { return nxedate(1, 1, y); }
double mymdyfcn(double m, double d, double y) { return miss(m) || miss(d) || miss(y) ? misval : nxedate(m, d, y); }
double mydowfcn(double d) { return imissing(nxdow(d)); }
double myyearfcn(double d) { return imissing(nxmdy(d, 3)); }
double mydayfcn(double d) { return imissing(nxmdy(d, 2)); }
double mymonthfcn(double d) { return imissing(nxmdy(d, 1)); }
double mydofdfcn(double d) { return miss(d) ? misval : d; }

// ---- clocks from components and the parsers -----------------------------------------------------

double myhms(double h, double m, double s) { return nxclock_dhms(0, h, m, s); }
double myChms(double h, double m, double s) { return nxclock_Cdhms(0, h, m, s); }
double my_mdyhms(double M, double D, double Y, double h, double m, double s)
{
    return nxclock_dhms(nxedate(M, D, Y), h, m, s);
}
double my_Cmdyhms(double M, double D, double Y, double h, double m, double s)
{
    return nxclock_Cdhms(nxedate(M, D, Y), h, m, s);
}

void sixargs(int argc, const char* errid, double (*f)(double, double, double, double, double, double))
{
    enter(errid);
    kargs<6>(argc, [f](const std::array<double, 6>& v) { return f(v[0], v[1], v[2], v[3], v[4], v[5]); });
}

// The text of string element k of a string array or view; views are copied into buf (256).
const char* textof(const lumo_matrix* x, int64_t k, char* buf)
{
    if (isview(x)) return v_sel1(x, k, buf);
    const lumo_string* s = static_cast<lumo_string* const*>(x->data)[k];
    return s ? lstext(s) : "";
}

double callfcn(char kind, const char* s, const char* mask, double base)
{
    switch (kind) {
    case 'C': return nxclock(s, mask, base, 'C');
    case 'c': return nxclock(s, mask, base, 'c');
    case 'Y': return nxclock(s, mask, base, 'd');
    case 'X': return nxdate(s, mask, base);
    default: return nxyhqmwd(s, mask, base, kind);
    }
}

// s, mask [, base]: the parser of kind applied elementwise.
void parse_args(int argc, const char* errid, char kind)
{
    enter(errid);
    for (int k = 0; k < argc; ++k)
        if (notmat(arg(argc, k))) return;
    if (notstring(arg(argc, 0)) || notstring(arg(argc, 1))) return;
    if (argc > 2 && notrealx(arg(argc, 2))) return;
    int64_t m = 0, n = 0;
    for (int k = 0; k < argc; ++k) {
        m = std::max<int64_t>(m, arg(argc, k)->rows);
        n = std::max<int64_t>(n, arg(argc, k)->cols);
    }
    for (int k = 0; k < argc; ++k)
        if (!iscconformable(m, n, arg(argc, k))) {
            fail(3200);
            return;
        }
    tmp_guard r(m_mkmat(m_tname, lumo_real, uint64_t(m), uint64_t(n)));
    if (!r.x) return;
    const lumo_matrix* s = arg(argc, 0);
    const lumo_matrix* mask = arg(argc, 1);
    operand base = argc > 2 ? conform(arg(argc, 2), m, n) : operand{};
    char b1[256], b2[256];
    double* out = rdata(r.x);
    for (int64_t i = 0; i < m; ++i) {
        if (breakpoll()) return;
        for (int64_t j = 0; j < n; ++j) {
            const char* t = textof(s, cconformidx(m, n, i, j, s), b1);
            const char* k = textof(mask, cconformidx(m, n, i, j, mask), b2);
            *out++ = callfcn(kind, t, k, argc > 2 ? base.at(i, j) : misval);
        }
    }
    finish(argc, r.release());
}

}  // namespace

// ---- one argument ---------------------------------------------------------------------------------
void bitrigamma(int argc) { onearg(argc, "trigamma()", trigamma); }
void bidigamma(int argc) { onearg(argc, "digamma()", digamma); }
void biceil(int argc) { blockarg(argc, "ceil()", myceil, nxceil_n); }
void bifloor(int argc) { blockarg(argc, "floor()", myfloor, nxfloor_n); }
void bitrunc(int argc) { blockarg(argc, "trunc()", mytrunc, nxint_n); }
void bifloatround(int argc) { onearg(argc, "floatround()", myfloatfcn); }
void binormal_lumo(int argc) { onearg(argc, "normal()", nxnormal); }
void bilnnormal(int argc) { onearg(argc, "lnnormal()", nxlnnormal); }
void biinvnormal(int argc) { onearg(argc, "invnormal()", inormal); }
void biCofd(int argc) { onearg(argc, "Cofd()", myCofd); }
void bicofd(int argc) { onearg(argc, "cofd()", mycofd); }
void bidofC(int argc) { onearg(argc, "dofC()", mydofC); }
void bidofc(int argc) { onearg(argc, "dofc()", mydofc); }
void bissC(int argc) { onearg(argc, "ssC()", myssC); }
void biss(int argc) { onearg(argc, "ss()", myss); }
void bimmC(int argc) { onearg(argc, "mmC()", mymmC); }
void bimm(int argc) { onearg(argc, "mm()", mymm); }
void bihhC(int argc) { onearg(argc, "hhC()", myhhC); }
void bihh(int argc) { onearg(argc, "hh()", myhh); }
void bimsofseconds(int argc) { onearg(argc, "msofseconds()", nxmsofseconds); }
void bimsofminutes(int argc) { onearg(argc, "msofminutes()", nxmsofminutes); }
void bimsofhours(int argc) { onearg(argc, "msofhours()", nxmsofhours); }
void biseconds(int argc) { onearg(argc, "seconds()", nxseconds); }
void biminutes(int argc) { onearg(argc, "minutes()", nxminutes); }
void bihours(int argc) { onearg(argc, "hours()", nxhours); }
void bic1ofc0(int argc) { onearg(argc, "Cofc()", c1ofc0); }
void bic0ofc1(int argc) { onearg(argc, "cofC()", c0ofc1); }
void bidoy(int argc) { onearg(argc, "doy()", exdoy); }
void biweek(int argc) { onearg(argc, "week()", exweek); }
void biquarter(int argc) { onearg(argc, "quarter()", exquarter); }
void bihalfyear(int argc) { onearg(argc, "halfyear()", exhalfyear); }
void biwofd(int argc) { onearg(argc, "wofd()", weekofd); }
void bimofd(int argc) { onearg(argc, "mofd()", monthofd); }
void biqofd(int argc) { onearg(argc, "qofd()", quarterofd); }
void bihofd(int argc) { onearg(argc, "hofd()", halfyearofd); }
void bidofd(int argc) { onearg(argc, "dofd()", mydofdfcn); }
void bidofw(int argc) { onearg(argc, "dofw()", dofweek); }
void bidofm(int argc) { onearg(argc, "dofm()", dofmonth); }
void bidofq(int argc) { onearg(argc, "dofq()", dofquarter); }
void bidofh(int argc) { onearg(argc, "dofh()", dofhalfyear); }
void bidofy(int argc) { onearg(argc, "dofy()", mydofyfcn); }
void bidow(int argc) { onearg(argc, "dow()", mydowfcn); }
void biyear(int argc) { onearg(argc, "year()", myyearfcn); }
void biday(int argc) { onearg(argc, "day()", mydayfcn); }
void bimonth(int argc) { onearg(argc, "month()", mymonthfcn); }

// ---- one, two or three by the count --------------------------------------------------------------
void biround(int argc)
{
    if (argc == 1) {
        blockarg(argc, "round()", myround1, [](const double* x, double* out, size_t n) { nxround_n(x, 1, out, n); });
        return;
    }
    // an array by one unit: the block form (the unit's own cases are decided inside it)
    const lumo_matrix* x = arg(argc, 0);
    const lumo_matrix* u = arg(argc, 1);
    if (mo_type(x) == mo_matrix_type && mo_type(u) == mo_matrix_type && x->eltype == lumo_real &&
        u->eltype == lumo_real && !isview(x) && !isview(u) && x->rows > 0 && x->cols > 0 && u->rows == 1 &&
        u->cols == 1) {
        const double unit = static_cast<const double*>(u->data)[0];
        blockarg(argc, "round()", [unit](double v) { return nxround(v, unit); },
                 [unit](const double* from, double* out, size_t n) { nxround_n(from, unit, out, n); });
        return;
    }
    twoargs(argc, "round()", nxround);
}
void binormalden(int argc)
{
    if (argc == 1) onearg(argc, "normalden()", mynormald1);
    else if (argc == 2) twoargs(argc, "normalden()", mynormald2);
    else threeargs(argc, "normalden()", normalden);
}
void bilnnormalden(int argc)
{
    if (argc == 1) onearg(argc, "lnnormalden()", mylnnormald1);
    else if (argc == 2) twoargs(argc, "lnnormalden()", mylnnormald2);
    else threeargs(argc, "lnnormalden()", lnnormalden);
}

// ---- two arguments ---------------------------------------------------------------------------------
void bicomb(int argc) { twoargs(argc, "comb()", comb); }
void bimod(int argc) { twoargs(argc, "mod()", mymod); }
void bittail(int argc) { twoargs(argc, "ttail()", myttail); }
void bitden(int argc) { twoargs(argc, "tden()", tden); }
void biinvttail(int argc) { twoargs(argc, "invttail()", myinvttail); }
void biinvgammaptail(int argc) { twoargs(argc, "invgammaptail()", invgammaptail2); }
void biinvgammap(int argc) { twoargs(argc, "invgammap()", invgammap2); }
void biinvchi2tail(int argc) { twoargs(argc, "invchi2tail()", invchi2tail2); }
void biinvchi2(int argc) { twoargs(argc, "invchi2()", invchi2cumm2); }
void bigammaptail(int argc) { twoargs(argc, "gammaptail()", gammaptail2); }
void bigammap(int argc) { twoargs(argc, "gammap()", gammap2); }
void bidgammapda(int argc) { twoargs(argc, "dgammapda", gammap_da); }
void bidgammapdx(int argc) { twoargs(argc, "dgammapdx", gammap_dx); }
void bidgammapdada(int argc) { twoargs(argc, "dgammapdada", gammap_dada); }
void bidgammapdadx(int argc) { twoargs(argc, "dgammapdadx", gammap_dadx); }
void bidgammapdxdx(int argc) { twoargs(argc, "dgammapdxdx", gammap_dxdx); }
void biyh(int argc) { twoargs(argc, "yh()", myyhfcn); }
void biyq(int argc) { twoargs(argc, "yq()", myyqfcn); }
void biym(int argc) { twoargs(argc, "ym()", myymfcn); }
void biyw(int argc) { twoargs(argc, "yw()", myywfcn); }
void biatan2(int argc) { twoargs_r(argc, "atan2()", nxatan2); }
void bichi2(int argc) { twoargs_r(argc, "chi2()", chi2cumm2); }
void bichi2tail(int argc) { twoargs_r(argc, "chi2tail()", chi2tail2); }

// ---- three arguments -------------------------------------------------------------------------------
void binpnchi2(int argc) { threeargs(argc, "npnchi2()", npnchi2); }
void binchi2(int argc) { threeargs(argc, "nchi2()", nchi); }
void biinvnchi2(int argc) { threeargs(argc, "invnchi2()", invnchi2); }
void biibeta(int argc) { threeargs(argc, "ibeta()", ibeta2); }
void biibetatail(int argc) { threeargs(argc, "ibetatail()", ibetatail2); }
void biinvibeta(int argc) { threeargs(argc, "invibeta()", invibeta2); }
void biinvibetatail(int argc) { threeargs(argc, "invibetatail()", invibetatail2); }
void bibetaden(int argc) { threeargs(argc, "betaden()", betaden); }
void bif(int argc) { threeargs(argc, "F()", myfcumm); }
void biftail(int argc) { threeargs(argc, "Ftail()", myftail); }
void bifden(int argc) { threeargs(argc, "Fden()", fden); }
void biinvF(int argc) { threeargs(argc, "invF()", invfcumm2); }
void biinvFtail(int argc) { threeargs(argc, "invFtail()", invftail2); }
void bibinormal(int argc) { threeargs(argc, "binormal()", binorm); }
void bibinomialcumm(int argc) { threeargs(argc, "binomial()", biprobcumm2); }
void bibinomialtail(int argc) { threeargs(argc, "binomialtail()", biprob2); }
void bibinomial(int argc) { threeargs(argc, "Binomial()", biprob2); }
void biinvbinomial(int argc) { threeargs(argc, "invbinomial()", myinvbinomial); }
void biinvbinomialtail(int argc) { threeargs(argc, "invbinomialtail()", invbiprobtail2); }
void bimdy(int argc) { threeargs(argc, "mdy()", mymdyfcn); }

// ---- four arguments --------------------------------------------------------------------------------
void binibeta(int argc) { fourargs(argc, "nibeta()", nibeta); }
void binbetaden(int argc) { fourargs(argc, "nbetaden()", nbetaden); }
void biinvnibeta(int argc) { fourargs(argc, "invnibeta()", invnibeta2); }
void binFden(int argc) { fourargs(argc, "nFden()", nfden); }
void binFtail(int argc) { fourargs(argc, "nFtail()", nftail); }
void biinvnFtail(int argc) { fourargs(argc, "invnFtail()", invnftail2); }
void bigammaden(int argc) { fourargs(argc, "gammaden()", gammaden); }

// ---- clocks and the parsers ------------------------------------------------------------------------
void bihms(int argc) { threeargs(argc, "hms()", myhms); }
void biChms(int argc) { threeargs(argc, "Chms()", myChms); }
void bidhms(int argc) { fourargs(argc, "dhms()", nxclock_dhms); }
void biCdhms(int argc) { fourargs(argc, "Cdhms()", nxclock_Cdhms); }
void bimdyhms(int argc) { sixargs(argc, "mdyhms()", my_mdyhms); }
void biCmdyhms(int argc) { sixargs(argc, "Cmdyhms()", my_Cmdyhms); }
void bidate(int argc) { parse_args(argc, "date()", 'Y'); }
void bidate_v9(int argc) { parse_args(argc, "date()", 'X'); }
void bic0lock(int argc) { parse_args(argc, "clock()", 'c'); }
void bic1lock(int argc) { parse_args(argc, "Clock()", 'C'); }
void biweekly(int argc) { parse_args(argc, "weekly()", 'w'); }
void bimonthly(int argc) { parse_args(argc, "monthly()", 'm'); }
void biquarterly(int argc) { parse_args(argc, "quarterly()", 'q'); }
void bihalfyearly(int argc) { parse_args(argc, "halfyearly()", 'h'); }
void biyearly(int argc) { parse_args(argc, "yearly()", 'y'); }
