// engine/numerics/numerics.h: Numerical function library: distributions, special functions, random variates, LAPACK.
#pragma once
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
double dabs(double x);
double dsign(double a, double b);
double pythag(double a, double b);          // sqrt(a*a + b*b) without overflow
double nxpythag(double a, double b);        // the same, missing for a missing argument
double nxepslon(double x);                  // |x| times the machine precision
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
