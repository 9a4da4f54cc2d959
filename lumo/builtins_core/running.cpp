// lumo/builtins_core/running.cpp: running sums of a real or complex vector, plain and
// compensated, returned new or written into a vector the caller gives (an array, a view onto
// the dataset, or the input itself); and the repair of what follows a missing value or an
// overflow.
#include <cmath>

#include "engine/base/codes.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

inline bool allones(double v) { return !std::isfinite(v); }   // exponent field all ones

// Element access of a real or complex vector, array or view.
inline double getre(const lumo_matrix* x, int64_t k)
{
    return isview(x) ? v_el1(x, k) : static_cast<const double*>(x->data)[k];
}
inline void putre(lumo_matrix* y, int64_t k, double v)
{
    if (isview(y)) v_sto_el1(y, k, v);
    else rdata(y)[k] = v;
}

struct plainacc {
    double s = 0;
    void add(double v) { s += v; }
    double out() const { return s; }
};
struct quadacc {
    compsum c;
    void add(double v) { c.add(v); }
    double out() const { return c.value(); }   // s + r rounded once; the pair goes on unchanged
};
inline double sumof(const plainacc& a) { return a.s; }
inline double sumof(const quadacc& a) { return a.c.sum; }

// The worker: y[e] = the running sum of x[0..e]; m set, a missing value ends the sums.
template <class Acc>
void runsum(lumo_matrix* y, const lumo_matrix* x, bool m)
{
    const int64_t n = nelem(x);
    const bool cx = x->eltype == lumo_complex;
    Acc re, im;
    for (int64_t e = 0; e < n; ++e) {
        const double v = getre(x, e);
        if (!(v < misval)) {   // missing, NaN and +infinity alike
            if (m) {
                fillmissing(y, e, n);
                break;
            }
        } else {
            re.add(v);
            if (cx) im.add(static_cast<const double*>(x->data)[n + e]);
        }
        putre(y, e, re.out());
        if (cx) rdata(y)[n + e] = im.out();
    }
    if (allones(sumof(re)) || (cx && allones(sumof(im)))) fixnans(y, n);
}

// The missing flag, when given: matrix 3102, 1 x 1 3204, real 3253; any value but 0 sets it.
bool flagarg(int argc, int k, bool* m)
{
    *m = false;
    if (argc <= k) return false;
    lumo_matrix* f = arg(argc, k);
    if (notmat(f) || not1x1(f) || notrealx(f)) return true;
    *m = first(f) != 0.0;
    return false;
}

bool vectorarg(const lumo_matrix* x)
{
    if (notmat(x)) return true;
    if (x->rows != 1 && x->cols != 1) return fail(3201);
    return notnumeric(x);
}

template <class Acc>
void returning(int argc, const char* errid)
{
    enter(errid);
    bool m = false;
    if (flagarg(argc, 1, &m)) return;
    lumo_matrix* x = arg(argc, 0);
    if (vectorarg(x)) return;
    lumo_matrix* y = m_mkmat(m_tname, x->eltype, uint64_t(x->rows), uint64_t(x->cols));
    if (!y) return;
    runsum<Acc>(y, x, m);
    finish(argc, y);
}

template <class Acc>
void storing(int argc, const char* errid)
{
    enter(errid);
    bool m = false;
    if (flagarg(argc, 2, &m)) return;
    lumo_matrix* y = arg(argc, 0);
    lumo_matrix* x = arg(argc, 1);
    if (vectorarg(x)) return;
    if (notmat(y)) return;
    if (y->eltype != x->eltype) {
        fail(3250);
        return;
    }
    if (y->rows != x->rows || y->cols != x->cols) {
        fail(3200);
        return;
    }
    runsum<Acc>(y, x, m);
    finishvoid(argc);
}

}  // namespace

void fillmissing(lumo_matrix* y, int64_t from, int64_t to)
{
    const bool cx = y->eltype == lumo_complex;
    const int64_t n = nelem(y);
    for (int64_t k = from; k < to; ++k) {
        putre(y, k, misval);
        if (cx) rdata(y)[n + k] = misval;
    }
}

void fixnans(lumo_matrix* y, int64_t n)
{
    const bool cx = y->eltype == lumo_complex;
    for (int64_t k = 0; k < n; ++k)
        if (allones(getre(y, k)) || (cx && allones(rdata(y)[n + k]))) {
            fillmissing(y, k, n);
            return;
        }
}

void birunningsum(int argc) { returning<plainacc>(argc, "runningsum()"); }
void biquadrunningsum(int argc) { returning<quadacc>(argc, "quadrunningsum()"); }
void bi_runningsum(int argc) { storing<plainacc>(argc, "_runningsum()"); }
void bi_quadrunningsum(int argc) { storing<quadacc>(argc, "_quadrunningsum()"); }
