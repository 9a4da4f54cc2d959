// bench/lumo_elementwise_bench.cpp: Lumo's elementwise wrappers on 10 million elements
// (normal, invnormal, ttail, floor, mod) and clock() of a million texts, each the best of three,
// printed as bench rows. Built and run by bench/lumo_elementwise.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {
using clk = std::chrono::steady_clock;
double best(const char* name, std::vector<lumo_matrix*> args)
{
    double b = 1e9;
    for (int r = 0; r < 3; ++r) {
        for (lumo_matrix* a : args) m_push(a);
        auto t0 = clk::now();
        cbilist[size_t(bis[m_findbuiltin(name)].slot)](int(args.size()));
        b = std::min(b, std::chrono::duration<double>(clk::now() - t0).count());
        if (m_xrc) std::printf("%s failed: %d\n", name, m_xrc);
        m_pop();
    }
    return b;
}
lumo_matrix* scalar(double v)
{
    lumo_matrix* x = m_mkmat("s", lumo_real, 1, 1);
    rdata(x)[0] = v;
    return x;
}
}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    lumostakinit();
    if (init_bis()) return 1;
    init_cbilist();
    const int n = 10000000;
    lumo_matrix* x = m_mkmat("x", lumo_real, n, 1);
    lumo_matrix* p = m_mkmat("p", lumo_real, n, 1);
    for (int k = 0; k < n; ++k) {
        rdata(x)[k] = (k % 2001 - 1000) * 0.004;
        rdata(p)[k] = (k % 999 + 1) / 1000.0;
    }
    lumo_matrix* df = scalar(7);
    std::printf("row\tnormal, 1e7\tNexum\t%.4f\n", best("normal", {x}));
    std::printf("row\tinvnormal, 1e7\tNexum\t%.4f\n", best("invnormal", {p}));
    std::printf("row\tttail, 1e7\tNexum\t%.4f\n", best("ttail", {df, x}));
    std::printf("row\tfloor, 1e7\tNexum\t%.4f\n", best("floor", {x}));
    std::printf("row\tmod, 1e7\tNexum\t%.4f\n", best("mod", {x, scalar(0.7)}));
    const int m = 1000000;
    lumo_matrix* s = m_mkmat("t", lumo_string_t, m, 1);
    char text[32];
    for (int k = 0; k < m; ++k) {
        std::snprintf(text, sizeof text, "20%02d-%02d-%02d %02d:%02d:%02d", k % 50, k % 12 + 1, k % 28 + 1, k % 24, k % 60, k % 59);
        selreplace(sdata(s), k, text, int64_t(std::strlen(text)));
    }
    lumo_matrix* mask = m_mkmat("mask", lumo_string_t, 1, 1);
    selreplace(sdata(mask), 0, "YMDhms", 6);
    std::printf("row\tclock(s, \"YMDhms\"), 1e6 texts\tNexum\t%.4f\n", best("clock", {s, mask}));
    return 0;
}
