// lumo/numlib/distributions.cpp: the Poisson, binomial, negative-binomial and hypergeometric
// distribution functions applied elementwise. Every argument has the largest row count or one
// row, and likewise for columns; a one-row or one-column argument repeats along it.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/base/poll.h"
#include "engine/numerics/numerics.h"
#include "lumo/numlib/numlib.h"
#include "lumo/numlib/numlib_internal.h"

using namespace numlib;

namespace {

// The argc arguments checked and conformed into an R x S result; null with m_xrc set.
// message: the line printed when they do not conform.
lumo_matrix* conformed(int argc, const std::string& message, int64_t* R, int64_t* S)
{
    for (int k = 0; k < argc; ++k)
        if (badparam(arg(argc, k))) return nullptr;
    int64_t rows = 0, cols = 0;
    for (int k = 0; k < argc; ++k) rows = std::max<int64_t>(rows, arg(argc, k)->rows);
    for (int k = 0; k < argc; ++k) cols = std::max<int64_t>(cols, arg(argc, k)->cols);
    for (int dim = 0; dim < 2; ++dim)
        for (int k = 0; k < argc; ++k) {
            int64_t n = dim == 0 ? arg(argc, k)->rows : arg(argc, k)->cols;
            if (n != (dim == 0 ? rows : cols) && n != 1) {
                errline(message.c_str());
                m_xrc = 3200;
                return nullptr;
            }
        }
    *R = rows;
    *S = cols;
    return m_mkmat(m_tname, lumo_real, uint64_t(rows), uint64_t(cols));
}

double cell(const lumo_matrix* x, int64_t i, int64_t j)
{
    return el(x, x->rows == 1 ? 0 : i, x->cols == 1 ? 0 : j);
}

// value(i, j) for every element, row by row, with the Break poll every 500 elements.
template <class Value>
void fill_and_return(int argc, lumo_matrix* made, int64_t R, int64_t S, Value value)
{
    result_guard res{made};
    if (!res.x) return;
    double* d = rdata(res.x);
    int64_t e = 0;
    for (int64_t i = 0; i < R; ++i)
        for (int64_t j = 0; j < S; ++j, ++e) {
            d[e] = value(i, j);
            if (stopflag) {
                m_xrc = stopflag;
                return;
            }
            if ((e + 1) % 500 == 0 && breakpoll()) return;
        }
    replace_args(argc, res.release());
}

void dist_2pgen(int argc, double (*fn)(double, double), const char* name)
{
    int64_t R, S;
    lumo_matrix* res = conformed(argc, std::string(name) + " parameter matrices nonconform", &R, &S);
    lumo_matrix* a = arg(argc, 0);
    lumo_matrix* b = arg(argc, 1);
    fill_and_return(argc, res, R, S, [&](int64_t i, int64_t j) { return fn(cell(a, i, j), cell(b, i, j)); });
}

void dist_3pgen(int argc, double (*fn)(double, double, double), const char* name)
{
    int64_t R, S;
    lumo_matrix* res = conformed(argc, std::string(name) + " parameter matrices nonconform", &R, &S);
    lumo_matrix* a = arg(argc, 0);
    lumo_matrix* b = arg(argc, 1);
    lumo_matrix* c = arg(argc, 2);
    fill_and_return(argc, res, R, S,
                    [&](int64_t i, int64_t j) { return fn(cell(a, i, j), cell(b, i, j), cell(c, i, j)); });
}

// hypergeometric(N, K, n, k): the cumulative probability, or with point the probability of k.
void hypergeometric_(int argc, bool point)
{
    int64_t R, S;
    std::string name = point ? "hypergeometricp" : "hypergeometric";
    lumo_matrix* res = conformed(argc, name + "(n,m,k,x) matrices nonconform", &R, &S);
    auto fn = point ? hypergeometricp : hypergeometric;
    fill_and_return(argc, res, R, S, [&](int64_t i, int64_t j) {
        return fn(nxfloor(cell(arg(argc, 0), i, j)), nxfloor(cell(arg(argc, 1), i, j)),
                  nxfloor(cell(arg(argc, 2), i, j)), nxfloor(cell(arg(argc, 3), i, j)));
    });
}

}  // namespace

void bipoisson(int argc)
{
    m_xeqerrid = "poisson()";
    dist_2pgen(argc, poisson, "Poisson");
}

void bipoissonp(int argc)
{
    m_xeqerrid = "poissonp()";
    dist_2pgen(argc, poissonp, "Poisson");
}

void bipoissontail(int argc)
{
    m_xeqerrid = "poissontail()";
    dist_2pgen(argc, poissontail, "Poisson");
}

void biinvpoisson(int argc)
{
    m_xeqerrid = "invpoisson()";
    dist_2pgen(argc, invpoisson, "Poisson");
}

void biinvpoissontail(int argc)
{
    m_xeqerrid = "invpoissontail()";
    dist_2pgen(argc, invpoissontail, "Poisson");
}

void bibinomialp(int argc)
{
    m_xeqerrid = "binomialp()";
    dist_3pgen(argc, binomialp, "binomial");
}

void binbinomial(int argc)
{
    m_xeqerrid = "nbinomial()";
    dist_3pgen(argc, nbinomial, "negative binomial");
}

void binbinomialp(int argc)
{
    m_xeqerrid = "nbinomialp()";
    dist_3pgen(argc, nbinomialp, "negative binomial");
}

void binbinomialtail(int argc)
{
    m_xeqerrid = "nbinomialtail()";
    dist_3pgen(argc, nbinomialtail, "negative binomial");
}

void biinvnbinomial(int argc)
{
    m_xeqerrid = "invnbinomial()";
    dist_3pgen(argc, invnbinomial, "negative binomial");
}

void biinvnbinomialtail(int argc)
{
    m_xeqerrid = "invnbinomialtail()";
    dist_3pgen(argc, invnbinomialtail, "negative binomial");
}

void bihypergeometric(int argc)
{
    m_xeqerrid = "hypergeometric()";
    hypergeometric_(argc, false);
}

void bihypergeometricp(int argc)
{
    m_xeqerrid = "hypergeometricp()";
    hypergeometric_(argc, true);
}
