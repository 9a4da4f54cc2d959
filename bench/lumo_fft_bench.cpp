// bench/lumo_fft_bench.cpp: the Fourier transform and the GHK simulator, printed as bench rows:
// _fft of 2^20 complex elements; _ghk with derivatives at m = 5, 10 and 20 with 1,000 draws,
// each probability printed beside its time (scipy's cdf of the same problem is printed by
// bench/lumo_fft.sh). Built and run by bench/lumo_fft.sh.
#include <cmath>
#include <cstdio>

#include "bench/lumo_builtin.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {
// The problem of size m that the scipy side builds the same way: V with unit diagonal and
// correlation 0.3 between neighbours, bounds 0.5 + 0.1 i.
void problem(int m, lumo_matrix** x, lumo_matrix** V)
{
    *x = m_mkmat("x", lumo_real, 1, m);
    *V = m_mkmat("V", lumo_real, m, m);
    for (int i = 0; i < m; ++i) {
        rdata(*x)[i] = 0.5 + 0.1 * i;
        for (int j = 0; j < m; ++j) rdata(*V)[i * m + j] = i == j ? 1.0 : (i - j == 1 || j - i == 1) ? 0.3 : 0.0;
    }
}
}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    if (!lumo_bench_start()) return 1;

    const int64_t n = int64_t(1) << 20;
    lumo_matrix* h = m_mkmat("h", lumo_complex, 1, uint64_t(n));
    for (int64_t k = 0; k < n; ++k) {
        rdata(h)[k] = std::sin(double(k % 1000003) * 0.7);
        rdata(h)[n + k] = std::cos(double(k % 999983) * 0.3);
    }
    std::printf("row\tFFT of 2^20 complex elements\tNexum\t%.4f\n", call_builtin("_fft", {h}));
    m_pop();

    for (int m : {5, 10, 20}) {
        lumo_matrix *x, *V;
        problem(m, &x, &V);
        lumo_matrix* opts = m_mkmat("opts", lumo_real, 1, 3);
        rdata(opts)[0] = 1;   // derivatives
        rdata(opts)[1] = 2;   // Hammersley
        rdata(opts)[2] = 1000;
        double t = call_builtin("_ghk", {x, V, opts});
        double p = m_xrc ? NAN : rdata(pdata(m_stak[0])[0])[0];
        m_xrc = 0;
        m_pop();
        std::printf("GHK m = %d, 1,000 draws: probability %.6f\n", m, p);
        std::printf("row\tGHK with derivatives, m = %d, 1,000 draws\tNexum\t%.4f\n", m, t);
    }
    return 0;
}
