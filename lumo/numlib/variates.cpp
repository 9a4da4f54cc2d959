// lumo/numlib/variates.cpp: matrices of random variates. Two replicate counts r and q, then
// parameter matrices; the result is r x q blocks of the parameters' conformed shape, and
// element (i + b R, j + k S) is drawn with the parameters of cell (i, j). One generator call
// fills one row stripe of q variates, so the order of the uniforms is fixed by the fill order.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/numerics/numerics.h"
#include "lumo/numlib/numlib.h"
#include "lumo/numlib/numlib_internal.h"

using namespace numlib;

namespace {

using gen1 = void(int64_t, double*, int64_t, double);
using gen2 = void(int64_t, double*, int64_t, double, double);

// A replicate count from argument k; which: 0 rows, 1 columns. Nonzero with m_xrc set.
int random_get_dim(const lumo_matrix* x, int which, int64_t* out)
{
    if (notreal(x) || notscalar(x)) return 1;
    double v = el(x, 0, 0);
    if (v < 0) {
        errline(which == 0 ? "row specification must be a nonnegative integer"
                           : "column specification must be a nonnegative integer");
        m_xrc = 3300;
        return 1;
    }
    if (v >= misval || v > 2147483647.0) {
        m_xrc = 3300;
        return 1;
    }
    *out = static_cast<int64_t>(nxfloor(v));
    return 0;
}

int get_dims(int argc, int64_t* r, int64_t* q)
{
    return random_get_dim(arg(argc, 0), 0, r) || random_get_dim(arg(argc, 1), 1, q);
}

// Two counts conform when equal, or when one is 1 and the other is not 0.
bool conform(int64_t a, int64_t b) { return a == b || (a == 1 && b != 0) || (b == 1 && a != 0); }

// Element (i, j) of a parameter, its row held at 0 when it has one row, its column likewise.
double cell(const lumo_matrix* x, int64_t i, int64_t j)
{
    return el(x, x->rows == 1 ? 0 : i, x->cols == 1 ? 0 : j);
}

// The generator calls of the fill: for every parameter cell, one call per row block. draw(i,
// j, out) makes one call; false stops the fill (m_xrc set).
template <class Draw>
bool fill(lumo_matrix* res, int64_t R, int64_t S, int64_t r, int64_t q, Draw draw)
{
    if (nelem(res) == 0) return true;
    double* d = rdata(res);
    const int64_t cols = S * q;
    int64_t calls = 0;
    for (int64_t i = 0; i < R; ++i)
        for (int64_t j = 0; j < S; ++j)
            for (int64_t b = 0; b < r; ++b) {
                draw(i, j, d + (i + b * R) * cols + j);
                if (stopflag && !m_xrc) m_xrc = stopflag;
                if (m_xrc) return false;
                if (++calls % 500 == 0 && breakpoll()) return false;
            }
    return true;
}

void random_2pgen(int argc, gen2* gen, const char* name)
{
    int64_t r, q;
    if (get_dims(argc, &r, &q)) return;
    lumo_matrix* p1 = arg(argc, 2);
    lumo_matrix* p2 = arg(argc, 3);
    if (badparam(p1) || badparam(p2)) return;
    if (!conform(p1->rows, p2->rows) || !conform(p1->cols, p2->cols)) {
        errline((std::string(name) + " parameter matrices nonconform").c_str());
        m_xrc = 3200;
        return;
    }
    int64_t R = std::max(p1->rows, p2->rows), S = std::max(p1->cols, p2->cols);
    result_guard res{m_mkmat(m_tname, lumo_real, uint64_t(R * r), uint64_t(S * q))};
    if (!res.x) return;
    bool ok = fill(res.x, R, S, r, q, [&](int64_t i, int64_t j, double* out) {
        gen(q, out, S, cell(p1, i, j), cell(p2, i, j));
    });
    if (ok) replace_args(argc, res.release());
}

void random_1pgen(int argc, gen1* gen)
{
    int64_t r, q;
    if (get_dims(argc, &r, &q)) return;
    lumo_matrix* p = arg(argc, 2);
    if (badparam(p)) return;
    int64_t R = p->rows, S = p->cols;
    result_guard res{m_mkmat(m_tname, lumo_real, uint64_t(R * r), uint64_t(S * q))};
    if (!res.x) return;
    bool ok = fill(res.x, R, S, r, q, [&](int64_t i, int64_t j, double* out) { gen(q, out, S, cell(p, i, j)); });
    if (ok) replace_args(argc, res.release());
}

}  // namespace

void birnormal(int argc)
{
    m_xeqerrid = "rnormal()";
    random_2pgen(argc, rnormal_, "mean and standard deviation");
}

void birbeta(int argc)
{
    m_xeqerrid = "rbeta()";
    random_2pgen(argc, rbeta_, "beta shape");
}

void birgamma(int argc)
{
    m_xeqerrid = "rgamma()";
    random_2pgen(argc, rgamma_, "gamma shape and scale");
}

void birbinomial(int argc)
{
    m_xeqerrid = "rbinomial()";
    random_2pgen(argc, rbinomial_, "trials and probability");
}

void birnbinomial(int argc)
{
    m_xeqerrid = "rnbinomial()";
    random_2pgen(argc, rnbinomial_, "negative binomial");
}

void birt(int argc)
{
    m_xeqerrid = "rt()";
    random_1pgen(argc, rt_);
}

void birpoisson(int argc)
{
    m_xeqerrid = "rpoisson()";
    random_1pgen(argc, rpoisson_);
}

// Three parameters, three pairwise tests by rows and then by columns, each failing pair with
// its own line: one bad call can print three.
void birhypergeometric(int argc)
{
    m_xeqerrid = "rhypergeometric()";
    int64_t r, q;
    if (get_dims(argc, &r, &q)) return;
    lumo_matrix* N = arg(argc, 2);
    lumo_matrix* K = arg(argc, 3);
    lumo_matrix* n = arg(argc, 4);
    if (badparam(N) || badparam(K) || badparam(n)) return;
    auto pairs_conform = [](int64_t a, int64_t b, int64_t c) {
        bool ok = true;
        if (!conform(a, b)) {
            errline("N and K parameter matrices nonconform");
            ok = false;
        }
        if (!conform(a, c)) {
            errline("N and n parameter matrices nonconform");
            ok = false;
        }
        if (!conform(b, c)) {
            errline("K and n parameter matrices nonconform");
            ok = false;
        }
        if (!ok) m_xrc = 3200;
        return ok;
    };
    if (!pairs_conform(N->rows, K->rows, n->rows) || !pairs_conform(N->cols, K->cols, n->cols)) return;
    int64_t R = std::max<int64_t>({N->rows, K->rows, n->rows}), S = std::max<int64_t>({N->cols, K->cols, n->cols});
    result_guard res{m_mkmat(m_tname, lumo_real, uint64_t(R * r), uint64_t(S * q))};
    if (!res.x) return;
    bool ok = fill(res.x, R, S, r, q, [&](int64_t i, int64_t j, double* out) {
        rhypergeometric_(q, out, S, nxfloor(cell(N, i, j)), nxfloor(cell(K, i, j)), nxfloor(cell(n, i, j)));
    });
    if (ok) replace_args(argc, res.release());
}

// Categories 1..k drawn by Walker's alias table for the probability vector p.
void birdiscrete(int argc)
{
    m_xeqerrid = "rdiscrete()";
    constexpr int64_t maxk = 10000;
    lumo_matrix* p = arg(argc, 2);
    if (notreal(p)) return;
    if (p->rows != 1 && p->cols != 1) {
        m_xrc = 3201;
        return;
    }
    int64_t r, q;
    if (get_dims(argc, &r, &q)) return;
    bool onerow = p->rows == 1;
    int64_t k = onerow ? p->cols : p->rows;
    if (onerow && p->cols <= 1) {
        errline("invalid distribution");
        m_xrc = 3300;
        return;
    }
    if (k > maxk) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "exceeded maximum table size of %d", int(maxk));
        errline(msg);
        m_xrc = 3300;
        return;
    }
    result_guard res{m_mkmat(m_tname, lumo_real, uint64_t(r), uint64_t(q))};
    if (!res.x) return;
    double* d = rdata(res.x);
    if (r && q && k) {
        std::unique_ptr<alias_entry[]> table(new (std::nothrow) alias_entry[size_t(k)]);
        std::unique_ptr<double[]> probs(new (std::nothrow) double[size_t(k)]);
        if (!table || !probs) {
            m_xrc = 3900;
            return;
        }
        for (int64_t i = 0; i < k; ++i) probs[i] = isview(p) ? v_el1(p, i) : rdata(p)[i];
        if (int rc = alias_table(k, probs.get(), table.get())) {
            m_xrc = rc;
            return;
        }
        for (int64_t e = 0; e < r * q; ++e) {
            d[e] = alias_draw(k, table.get());
            if ((e + 1) % 500 == 0 && breakpoll()) return;
        }
    } else {
        // No categories: nothing is drawn.
        for (int64_t e = 0; e < r * q; ++e) d[e] = misval;
    }
    replace_args(argc, res.release());
}
