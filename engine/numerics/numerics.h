// engine/numerics/numerics.h: Numerical function library: distributions, special functions, random variates, LAPACK.
#pragma once
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/numerics/numerics_state.h"

// ---- storage-type conversion and rounding ------------------------------------------------------
// Narrowing truncates toward zero and maps missing values by letter; out-of-range values,
// infinities and NaNs become `.` of the target type. None of these ever fails.
short nxfloat(float* out, double x);        // 1 when a missing value was stored, else 0
double nxdouble_of_nxfloatp(const float* p);
double nxdouble_of_nxlong(int32_t v);
double nxdouble_of_nxint(int16_t v);
double nxdouble_of_nxbyte(int8_t v);
int32_t nxlong_of_nxdouble(double x);
int16_t nxint_of_nxdouble(double x);
int8_t nxbyte_of_nxdouble(double x);
double nxround(double x, double unit);      // floor(x/u + 0.5)*u; halves go up
int32_t int4ofdouble(double x);             // rounded; missing gives 2147483647
double nxfloor(double x);
double nxint(double x);                     // toward zero
double nxceil(double x);
// The same over n elements (out may be x): the bits the scalar functions give, element for element.
void nxfloor_n(const double* x, double* out, size_t n);
void nxint_n(const double* x, double* out, size_t n);
void nxceil_n(const double* x, double* out, size_t n);
void nxround_n(const double* x, double unit, double* out, size_t n);
double dabs(double x);
double dsign(double a, double b);
double pythag(double a, double b);          // sqrt(a*a + b*b) without overflow
double nxpythag(double a, double b);        // the same, missing for a missing argument
double nxepslon(double x);                  // |x| times the machine precision
double stepslon(double x);                  // the same, under the name Lumo's epsilon() uses
double nxfctrl(double n);                   // n!, missing unless n is an integer in 0..167

// ---- log-gamma, factorials, polynomials ----------------------------------------------
// Every function here returns misval for a missing or out-of-domain argument, a pole or
// an overflow; none reports an error otherwise.

// c[0] x^n + c[1] x^(n-1) + ... + c[n]; n at least 1.
double polevl(double x, const double* c, int n);
// x^n + c[0] x^(n-1) + ... + c[n-1] (leading coefficient 1 implied); n at least 2.
double p1evl(double x, const double* c, int n);
// log |gamma(x)|.
double lgam(double x);
// log |gamma(x)| with exact zeros at 1 and 2 (expression function lngamma()).
double nxlgma(double x);
// gamma(x), with its sign for negative x.
double mygamma(double x);
// log(n!) for an exact integer n >= 0 (matrix language's lnfactorial()).
double nxlfctrl(double n);
// log(n!) for n integer to a relative 1e-5 (expression function lnfactorial()).
double lnfact(double n);
// n over k, n and k integers to a relative 1e-5 (expression function comb()).
double comb(double n, double k);

// ---- distribution functions and their inverses ---------------------------------------
// Arguments in the routine's own order (the expression language's order differs for
// some: chi2(df,x) is chi2cumm2(x,df)). Every result is a probability, a quantile, or
// misval when an argument is missing or out of the domain, or a kernel or search fails.
// Count arguments k (and n of the binomial point probability) are floored.
// The inverses search by bisection: bounded, polling search_event; a Break makes them
// return misval and leaves stopflag set.

// P(a,x) and Q(a,x) of the gamma distribution.
double gammap2(double a, double x);
double gammaptail2(double a, double x);
double chi2cumm2(double x, double df);
double chi2tail2(double x, double df);
// Poisson with mean m: P(X <= k), P(X >= k), P(X = k).
double poisson(double m, double k);
double poissontail(double m, double k);
double poissonp(double m, double k);
// Student t: P(|T| > |t|) and P(T > t).
double ttest2(double t, double df);
double ttail2(double t, double df);
// F: P(F <= f) and P(F > f); fprob is their shared worker (upper selects the tail).
double fcumm2(double f, double df1, double df2);
double ftail2(double f, double df1, double df2);
double fprob(unsigned char upper, double f, double df1, double df2);
// Regularized incomplete beta I_x(a,b) and its complement; betaprob is the worker.
double ibeta2(double a, double b, double x);
double ibetatail2(double a, double b, double x);
double betaprob(unsigned char upper, double a, double b, double x);
// Binomial(n,p): P(X >= k), P(X <= k) (n and k as passed), P(X = k) (floored).
double biprob2(double n, double k, double p);
double biprobcumm2(double n, double k, double p);
double binomialp(double n, double k, double p);
// Negative binomial (k failures before the n-th success): P(X <= k), P(X >= k), P(X = k).
double nbinomial(double n, double k, double p);
double nbinomialtail(double n, double k, double p);
double nbinomialp(double n, double k, double p);

double invgammap2(double a, double p);
double invgammaptail2(double a, double q);
double invchi2cumm2(double df, double p);
double invchi2tail2(double df, double q);
double invpoisson(double k, double p);
double invpoissontail(double k, double q);
double invttest2(double p, double df);
double invttail2(double p, double df);
double invfcumm2(double df1, double df2, double p);
double invftail2(double df1, double df2, double p);
double invibeta2(double a, double b, double p);
double invibetatail2(double a, double b, double q);
// Success probability at which k or more successes have probability q.
double invbiprobtail2(double n, double k, double q);
// Success probability at which k or fewer successes have probability P.
double invbiprobcumm2(double n, double k, double P);
// The rule before version 10: as invbiprobtail2 for P <= 0.5, else the k-or-fewer
// probability is 1 - P.
double invbiprob2(double n, double k, double P);
// invbinomial(): invbiprobcumm2 under version 10 and later (version >= 1000, in the units
// of vernum), else invbiprob2.
double invbinomial_by_version(double n, double k, double P, int version);
double invnbinomial(double n, double k, double P);
double invnbinomialtail(double n, double k, double q);

// ---- first generation: incomplete gamma, digamma, trigamma ----------------------------------------
// Older implementations kept for the expression language's _old names and for the functions
// that exist only here (densities, derivatives, digamma, trigamma). The same rules: misval
// for a missing or out-of-domain argument or a failed kernel or search, never an error.
double digamma(double x);
double trigamma(double x);
// Gamma density with shape a, scale b and shift g.
double gammaden(double a, double b, double g, double x);
// Kernels of P(a,x) (series) and Q(a,x) (continued fraction); lg = ln gamma(a). The mode
// selects: 0 dP/dx, 1 d2P/dx2, 2 d2P/da dx, 3 dP/da, 4 d2P/da2, 5 P (series) or Q (fraction).
double gammap_s(int mode, double a, double x, double lg);
double gammap_c(int mode, double a, double x, double lg);
double gammap(double a, double x);
double gammaptail(double a, double x);
double gammap_dx(double a, double x);
double gammap_dxdx(double a, double x);
double gammap_dadx(double a, double x);
double gammap_da(double a, double x);
double gammap_dada(double a, double x);
double chi2cumm(double x, double df);
double chi2tail(double x, double df);
// Bisection inverses: the x with P(a,x) = p, Q(a,x) = p (missing for p = 0, where the root
// is infinite), and their chi-squared forms.
double invgammap(double a, double p);
double invgammaptail(double a, double p);
double invchi2cumm(double df, double p);
double invchi2tail(double df, double p);
// The chi-squared quantile with upper tail p (versions 6 and below): 2 invgammap2(df/2, 1-p).
double invchi(double df, double p);

// ---- first generation: incomplete beta, t, F, binomial ------------------------------------------
double pseries(double a, double b, double x);   // I_x(a,b) by its power series
double incbcf(double a, double b, double x);    // continued fraction 1 (no prefactor)
double incbd(double a, double b, double x);     // continued fraction 2 (no prefactor)
double incbet(double a, double b, double x);    // I_x(a,b)
double incbettail(double a, double b, double x);   // 1 - I_(1-x)(a,b) = I_x(b,a)
double ibeta(double a, double b, double x);
double ibetatail(double a, double b, double x);
double ttail(double t, double df);
double ftail(double f, double df1, double df2);
double fcumm(double f, double df1, double df2);
// Probability of k or more successes in n trials.
double biprob(double n, double k, double p);
double invibeta(double a, double b, double p);
double invttail(double p, double df);
double invftail(double df1, double df2, double p);
double invfcumm(double df1, double df2, double p);
// As invbiprob2 (the rule before version 10), by the first-generation searches.
double invbiprob(double n, double k, double P);
double tden(double df, double t);
double fden(double df1, double df2, double f);
double betaden(double a, double b, double x);

// ---- noncentral chi-squared, beta and F ----------------------------------------------------------
// lambda is the noncentrality (at most 1000); nchi wants an integer df of at most 200.
double nchi(double df, double lambda, double x);
double invnchi(double df, double lambda, double p);    // older search in x
double invnchi2(double df, double lambda, double p);   // current search in x
double npnchi(double df, double x, double p);          // older search in lambda
double npnchi2(double df, double x, double p);         // current search in lambda
double nbetaden(double a, double b, double lambda, double x);
double nibeta(double a, double b, double lambda, double x);
double invnibeta(double a, double b, double lambda, double p);
double invnibeta2(double a, double b, double lambda, double p);
double nfden(double df1, double df2, double lambda, double f);
double nftail(double df1, double df2, double lambda, double f);
double invnftail(double df1, double df2, double lambda, double p);
double invnftail2(double df1, double df2, double lambda, double p);

// ---- hypergeometric, Gauss 2F1, expected reciprocals ---------------------------------------------
// X: successes in n drawn without replacement from N holding K successes (arguments floored).
double hypergeometricpx(double N, double K, double n, double k);   // P(X = k) by products
double hypergeometricp(double N, double K, double n, double k);    // P(X = k)
double hypergeometric(double N, double K, double n, double k);     // P(X <= k), N <= 100000
// E(1/X | X > 0) for X hypergeometric, and for X binomial(n, K/N).
double E1overkHyp(double N, double K, double n);
double E1overkBin(double N, double K, double n);
// 2F1(a, b; c; x) by its power series (hys2f1) and with the transformations near 1 and below
// -0.5 (hyt2f1); *loss receives the estimated relative error.
double hys2f1(double* loss, double a, double b, double c, double x);
double hyt2f1(double* loss, double a, double b, double c, double x);
double hypergm2f1(double a, double b, double c, double x);
double hyp2f1(double x);   // 2F1(2/3, 1/3; 5/3; x)

// ---- bivariate normal and Bessel polynomials ------------------------------------------------------
double vhlam(double h, double lambda);   // Nicholson's V(h, lambda) by its series, |lambda| <= 1
double vhk(double h, double k);
double binorm(double h, double k, double rho);   // P(X <= h, Y <= k), correlation rho
double lnbessk(double x, double n);    // log Y_n(x) of the Bessel polynomial recurrence
double dibessk(double x, double n);    // its first derivative in x
double tribessk(double x, double n);   // its second derivative in x

// ---- symmetric eigen solver ----------------------------------------------------------------------
// Matrices of order n are row-major with row stride ld (>= n): element (i,j) at i*ld + j.
// tred2 reduces the symmetric A (only its lower triangle is read) to tridiagonal form:
// d[0..n-1] the diagonal, e[1..n-1] the subdiagonal (e[0] = 0), Z the orthogonal
// transformation; Z may be A itself. Returns 0.
int tred2(int n, int ld, const double* a, double* d, double* e, double* z);
// tql2 takes tred2's d, e and Z and leaves the eigenvalues in d in descending order (ties in
// the order found) and eigenvector k as column k of Z, each with a nonnegative element sum.
// Returns 0, or 1 when an eigenvalue does not converge in 30 iterations (d and Z partial).
int tql2(int n, int ld, double* d, double* e, double* z);

// ---- random variates --------------------------------------------------------------------------
// Vector generators: write n variates to out[0], out[stride], ..., out[(n-1) stride] from the
// engine's uniform stream urnuni. Parameters outside the domain give misval in every slot.
// Set-up quantities are cached per generator for the life of the process.
void rnormal_(int64_t n, double* out, int64_t stride, double m, double s);
void rgamma_(int64_t n, double* out, int64_t stride, double a, double b);
void rt_(int64_t n, double* out, int64_t stride, double df);
void rbeta_(int64_t n, double* out, int64_t stride, double a, double b);
void rpoisson_(int64_t n, double* out, int64_t stride, double m);
void rbinomial_(int64_t n, double* out, int64_t stride, double trials, double p);
void rnbinomial_(int64_t n, double* out, int64_t stride, double succ, double p);
void rhypergeometric_(int64_t n, double* out, int64_t stride, double N, double K, double k);

// Alias table of a discrete distribution: entry i is drawn as itself when the second uniform is
// below its threshold, else as its alias.
struct alias_entry {
    double threshold;
    double alias;
};
// Fills table[0..k-1] for the probabilities p[0..k-1]. Returns 0, or 3300 after printing
// "probabilities must be in [0,1]" or "sum of the probabilities must be 1", 3498 when the
// pairing runs out, or the Break status.
int alias_table(int64_t k, const double* p, alias_entry* table);
// One category number 1..k from two uniforms.
double alias_draw(int64_t k, const alias_entry* table);

// ---- hooks to the floors above ------------------------------------------------------------
// The variates draw from the engine's one uniform stream (set by the expression evaluator)
// and report set-up errors through the output layer's error text (one line each).
extern double (*numerics_uniform)();
extern uint32_t (*numerics_iuniform)();   // the same step, its raw 32-bit value
extern void (*numerics_errline)(const char* text);
extern void (*numerics_errtext)(const char* text);   // the same, without ending the line

// ---- compensated summation -------------------------------------------------------------------
// The caller keeps a running sum and an error accumulator. To add x: prev = sum; sum = prev + x;
// accumerr(&err, sum, prev, x). The rounding error of that one addition joins err: the operand
// whose binary exponent field is larger (prev on a tie) goes first, which makes the error
// exact (zero and subnormals count as exponent -1023). The compensated value is sum + err.
// The rule is fixed to the bit: estimators, survival code and table statistics rely on it.
inline void accumerr(double* err, double sum, double prev, double x)
{
    const uint64_t ep = (std::bit_cast<uint64_t>(prev) >> 52) & 0x7FF;
    const uint64_t ex = (std::bit_cast<uint64_t>(x) >> 52) & 0x7FF;
    *err += ep >= ex ? (prev - sum) + x : (x - sum) + prev;
}

// A running compensated sum: add() is the step above; value() is sum + err.
struct compsum {
    double sum = 0;
    double err = 0;
    void add(double x)
    {
        const double prev = sum;
        sum = prev + x;
        accumerr(&err, sum, prev, x);
    }
    double value() const { return sum + err; }
};

// ---- double-double ----------------------------------------------------------------------------
// A value hi + lo carried to about 32 digits: sums by two-sum, products split exactly with fma.
// For the few places where a double result needs every digit of a cancelling sum (the sandwich
// variances of ill-conditioned designs).
struct ddouble {
    double hi = 0;
    double lo = 0;
    double value() const { return hi + lo; }
    void add(double x)
    {
        const double t = hi + x, bv = t - hi;
        lo += (hi - (t - bv)) + (x - bv);
        hi = t;
        renorm();
    }
    void add(ddouble x)
    {
        add(x.hi);
        lo += x.lo;
        renorm();
    }
    void add_prod(double a, double b)   // += a b, exact
    {
        const double p = a * b;
        add(p);
        lo += std::fma(a, b, -p);
        renorm();
    }
    void renorm()
    {
        const double t = hi + lo;
        lo = lo - (t - hi);
        hi = t;
    }
};
inline ddouble dd_mul(ddouble a, ddouble b)
{
    ddouble r;
    r.hi = a.hi * b.hi;
    r.lo = std::fma(a.hi, b.hi, -r.hi) + (a.hi * b.lo + a.lo * b.hi);
    r.renorm();
    return r;
}
inline ddouble dd_of_diff(double a, double b)   // a - b exactly (two-difference)
{
    ddouble r;
    r.hi = a - b;
    const double bv = r.hi - a;
    r.lo = (a - (r.hi - bv)) - (b + bv);
    return r;
}

// Whether a symmetric positive semi-definite n x n matrix (row stride ld; rows and columns with a
// zero diagonal left out) is ill-conditioned for the products of double: scaled to a unit
// diagonal, its Cholesky factor's diagonal spans more than a factor of 10 (100 in its square: a
// column is within 1% of the span of those before it) or the factor breaks down.
bool ill_conditioned(int n, const double* A, int ld);
// The same from a Cholesky factor of the scaled matrix (lower triangle, row stride ld).
bool ill_conditioned_factor(int n, const double* L, int ld);
// The largest sample (in observations, or the sum of frequency weights) on which the fits take
// their double-double road whatever the design's condition: there it costs nothing to speak of,
// and beyond it only an ill-conditioned design takes it.
constexpr double careful_sample = 10000;
