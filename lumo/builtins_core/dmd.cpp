// lumo/builtins_core/dmd.cpp: two inner helpers of an estimator written in Lumo:
// _DMD_GETvarsb_u() places each observation's regressors in the block of the outcome interval
// its outcome falls in; _DMD_PDmean_u() demeans observations within panels over the rows a
// selection vector marks. Both work in place on real arrays and leave void. Their arguments are
// checked like every other built-in's, so that a bad panel list cannot index past the data.
#include <vector>

#include "engine/base/codes.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

bool realarray(const lumo_matrix* x) { return notmat(x) || aview(x) || notrealx(x); }

}  // namespace

void bi_DMD_GETvarsb_u(int argc)
{
    enter("_DMD_GETvarsb_u()");
    lumo_matrix* X = arg(argc, 0);
    lumo_matrix* y = arg(argc, 1);
    lumo_matrix* cut = arg(argc, 2);
    lumo_matrix* R = arg(argc, 3);
    if (realarray(X) || realarray(y) || realarray(cut) || realarray(R)) return;
    const int64_t N = X->rows, p = X->cols;
    const int64_t n = cut->rows <= 1 ? cut->cols : -1;
    if (n < 0 || nelem(y) < N || R->rows != N || R->cols < (n + 1) * p) {
        fail(3200);
        return;
    }
    if (n > 0) {
        const double* x = rdata(X);
        const double* yv = rdata(y);
        const double* c = rdata(cut);
        double* r = rdata(R);
        const int64_t rc = R->cols;
        for (int64_t i = 0; i < N; ++i) {
            const double yi = yv[i];
            double* out = r + i * rc;
            const double* xi = x + i * p;
            for (int64_t j = 0; j < n; ++j) {
                const double d = (j == 0 ? c[0] >= yi : (c[j] >= yi && yi > c[j - 1])) ? 1.0 : 0.0;
                for (int64_t k = 0; k < p; ++k) out[j * p + k] = xi[k] * d;
            }
            const double e = yi > c[n - 1] ? 1.0 : 0.0;
            for (int64_t k = 0; k < p; ++k) out[n * p + k] = xi[k] * e;
        }
    }
    finishvoid(argc);
}

void bi_DMD_PDmean_u(int argc)
{
    enter("_DMD_PDmean_u()");
    lumo_matrix* P = arg(argc, 0);
    lumo_matrix* X = arg(argc, 1);
    lumo_matrix* w = arg(argc, 2);
    lumo_matrix* m = arg(argc, 3);
    if (realarray(P) || realarray(X) || realarray(w) || realarray(m)) return;
    const int64_t G = P->rows, q = P->cols, N = X->rows, p = X->cols;
    if ((G > 0 && q < 2) || nelem(m) < p) {
        fail(3200);
        return;
    }
    const double* pv = rdata(P);
    const int64_t nw = nelem(w);
    for (int64_t g = 0; g < G; ++g)
        for (int h = 0; h < 2; ++h) {
            const double t = pv[g * q + h];
            if (!(t >= 1 && t < double(N) + 1) || int64_t(t) > nw) {
                fail(3300);
                return;
            }
        }
    double* x = rdata(X);
    const double* wv = rdata(w);
    double* mv = rdata(m);
    for (int64_t g = 0; g < G; ++g) {
        const int64_t a = int64_t(pv[g * q]), b = int64_t(pv[g * q + 1]);
        for (int64_t k = 0; k < p; ++k) mv[k] = 0;
        int64_t count = 0;
        for (int64_t t = a; t <= b; ++t) {
            if (wv[t - 1] == 0.0) continue;
            const double* row = x + (t - 1) * p;
            for (int64_t k = 0; k < p; ++k) mv[k] += row[k];
            ++count;
        }
        for (int64_t k = 0; k < p; ++k) mv[k] /= double(count);
        for (int64_t t = a; t <= b; ++t) {
            if (wv[t - 1] == 0.0) continue;
            double* row = x + (t - 1) * p;
            for (int64_t k = 0; k < p; ++k) row[k] -= mv[k];
        }
    }
    finishvoid(argc);
}
