// bench/lumo_xtdpd_bench.cpp: the dynamic-panel block products on the instrument matrix that
// _xtdpd_mkzi builds for 2,000 panels of 10 periods and two instrument groups (lags 2 on, so
// 72 columns of which each row fills at most 16): Z'X with _xtdpd_inmult3i (tA on, X 4 columns)
// and the symmetric panel moment sum with _xtdpd_inmult4i. Best of five, printed as bench rows;
// built and run by bench/lumo_xtdpd.sh, whose numpy peer builds the same Z.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/codes.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {

constexpr int npan = 2000, T = 10, J = 2, first = 3;   // usable from period 3 on
constexpr int k = T - first + 1;                       // usable rows per panel

// The deterministic data both peers use.
double xval(int row, int j) { return std::sin(0.37 * row + 1.3 * j) * 3.0; }

lumo_matrix* scalar(double v) { return m_mktsmatsto(v); }

// Calls name with args; matrices in args keep their reference (the call releases one).
int call(const char* name, std::vector<lumo_matrix*> args)
{
    int slot = bis[m_findbuiltin(name)].slot;
    for (lumo_matrix* a : args) {
        ++a->cnt;
        m_push(a);
    }
    m_xrc = 0;
    cbilist[size_t(slot)](int(args.size()));
    int rc = m_xrc;
    if (rc)
        for (size_t i = 0; i < args.size(); ++i) m_pop();
    else
        m_pop();
    return rc;
}

template <class F> double best_of(F f)
{
    double best = 1e9;
    for (int r = 0; r < 5; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    lumostakinit();
    if (init_bis()) return 1;
    init_cbilist();
    const int nrow = npan * T, n = npan * k;
    // D: id, time, period, the two group variables.
    lumo_matrix* D = m_mkmat("D", lumo_real, nrow, 3 + J);
    for (int r = 0; r < nrow; ++r) {
        double* d = rdata(D) + r * (3 + J);
        d[0] = r / T + 1;
        d[1] = d[2] = r % T + 1;
        for (int j = 1; j <= J; ++j) d[2 + j] = xval(r, j);
    }
    lumo_matrix* P = m_mkmat("P", lumo_real, npan, 7 + k);
    for (int i = 0; i < npan; ++i) {
        double* p = rdata(P) + i * (7 + k);
        p[0] = i * T + 1, p[1] = (i + 1) * T, p[2] = i * T + first, p[3] = first, p[4] = k;
        p[5] = i * k + 1, p[6] = (i + 1) * k;
        for (int s = 0; s < k; ++s) p[7 + s] = 1 + first + s;
    }
    // Period table: at period t every lag from 2 to t - 1, so t - 2 columns per group.
    lumo_matrix* Tt = m_mkmat("T", lumo_real, k + 1, 1 + 3 * J);
    std::fill(rdata(Tt), rdata(Tt) + (k + 1) * (1 + 3 * J), 0.0);
    int q = 0;
    for (int s = 0; s < k; ++s) {
        double* t = rdata(Tt) + s * (1 + 3 * J);
        int per = first + s, G = per - 2;
        t[0] = per;
        for (int j = 1; j <= J; ++j) t[3 * j - 2] = G, t[3 * j - 1] = 2, t[3 * j] = G + 1;
        for (int j = 1; j <= J; ++j) rdata(Tt)[k * (1 + 3 * J) + 3 * j - 2] += G;
        q += J * G;
    }
    lumo_matrix* Z = m_mkmat("Z", lumo_real, n, q);
    std::fill(rdata(Z), rdata(Z) + int64_t(n) * q, 0.0);
    double tz = best_of([&] { call("_xtdpd_mkzi", {scalar(0), scalar(q), D, P, Tt, scalar(J), Z}); });
    lumo_matrix* X = m_mkmat("X", lumo_real, n, 4);
    lumo_matrix* e = m_mkmat("e", lumo_real, n, 1);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 4; ++c) rdata(X)[r * 4 + c] = std::cos(0.11 * r + c);
        rdata(e)[r] = std::sin(0.05 * r);
    }
    lumo_matrix* C = m_mkmat("C", lumo_real, q, 4);
    double t3 = best_of([&] {
        call("_xtdpd_inmult3i", {Z, scalar(1), scalar(1), scalar(n), scalar(q), X, scalar(1), scalar(1), scalar(n), scalar(4), C,
                                 scalar(1), scalar(1), scalar(q), scalar(4), scalar(0), scalar(1), scalar(0)});
    });
    lumo_matrix* Pc = m_mkmat("Pc", lumo_real, npan, 1);
    std::fill(rdata(Pc), rdata(Pc) + npan, double(k));
    lumo_matrix* W1 = m_mkmat("W1", lumo_real, 1, 1);
    lumo_matrix* W2 = m_mkmat("W2", lumo_real, 1, 1);
    lumo_matrix* S = m_mkmat("S", lumo_real, 1, 1);
    double t4 = best_of([&] { call("_xtdpd_inmult4i", {Pc, scalar(1), scalar(npan), e, e, Z, Z, W1, W2, S}); });
    double sum3 = 0, sum4 = 0;
    for (int64_t i = 0; i < int64_t(q) * 4; ++i) sum3 += rdata(C)[i];
    for (int64_t i = 0; i < int64_t(q) * q; ++i) sum4 += rdata(S)[i];
    std::fprintf(stderr, "Z %d x %d; sum Z'X %.10g; sum S %.10g\n", n, q, sum3, sum4);
    std::printf("row\t_xtdpd_mkzi, 2000 panels x 10, 2 groups\tNexum\t%.5f\n", tz);
    std::printf("row\tZ'X (inmult3i), 16000 x 72 by 4\tNexum\t%.5f\n", t3);
    std::printf("row\tpanel moments (inmult4i), 2000 panels\tNexum\t%.5f\n", t4);
    return 0;
}
