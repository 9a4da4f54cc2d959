// bench/lumo_optimize_bench.cpp: the peephole optimizer's cost and gain, compiled from source.
//   1. the loop s = 0; for (i = 1e7; i; i--) s = s + i in a function, optimized and not;
//   2. a generated function of 1,000 statements, compiled with the optimizer on and off;
//   3. a function summing the member p.x of a structure scalar 1e6 times.
// Built and run by bench/lumo_optimize.sh; prints "name<TAB>seconds" lines.
#include <chrono>
#include <cstdio>
#include <string>

#include "lumo/compiler/compiler.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Compiles src, its lines split at '\n'; 0 when made.
int compile(const std::string& src)
{
    static std::string first;
    size_t nl = src.find('\n');
    first = src.substr(0, nl);
    m_pendinglines.clear();
    for (size_t at = nl; at != std::string::npos;) {
        size_t next = src.find('\n', at + 1);
        m_pendinglines.push_back(src.substr(at + 1, next == std::string::npos ? next : next - at - 1));
        at = next;
    }
    m_token0(first.data());
    return cc_compile();
}

void drop(const char* name)
{
    if (lumo_function* f = mo_findfcn(name, "")) mo_freefcn(f);
}

// Runs stmt as the interactive statement; its seconds.
double run(const char* stmt)
{
    if (compile(stmt)) return -1;
    char name[33];
    name_istmt(name);
    lumo_function* f = find_istmt(name);
    double t0 = now();
    int rc = m_xeqstmt(f);
    double t = now() - t0;
    mo_freefcn(f);
    return rc ? -1 : t;
}

}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    if (init_reswords() || init_bis()) return 1;
    init_cbilist();
    m_mayreadcons = 1;
    const char* loop = "function loop(n) {\ns = 0\nfor (i = n; i; i--) s = s + i\nreturn(s)\n}";
    for (int opt = 1; opt >= 0; --opt) {
        m_optimise = uint8_t(opt);
        if (compile(loop)) return 1;
        double best = 1e9;
        for (int r = 0; r < 3; ++r) best = std::min(best, run("r = loop(1e7)"));
        std::printf("loop1e7_%s\t%.6f\n", opt ? "on" : "off", best);
        drop("loop");
    }

    std::string big = "function big(x) {\ny = 0\nz = 0\n";
    for (int k = 0; k < 1000; ++k) {
        switch (k % 4) {
        case 0: big += "y = x + " + std::to_string(k % 50) + "\n"; break;
        case 1: big += "z = y * 2 - x\n"; break;
        case 2: big += "if (z > y) x = z; else x = y\n"; break;
        default: big += "x = x / 3\n"; break;
        }
    }
    big += "return(x)\n}";
    for (int opt = 1; opt >= 0; --opt) {
        m_optimise = uint8_t(opt);
        double best = 1e9;
        for (int r = 0; r < 20; ++r) {
            double t0 = now();
            if (compile(big)) return 1;
            best = std::min(best, now() - t0);
            drop("big");
        }
        std::printf("compile1000_%s\t%.6f\n", opt ? "on" : "off", best);
    }

    m_optimise = 1;
    if (compile("struct pt {\nreal scalar x, y\n}")) return 1;
    if (compile("real scalar sumx(real scalar n) {\nstruct pt scalar p\nreal scalar i, s\np.x = 1.5\ns = 0\n"
                "for (i = 1; i <= n; i++) s = s + p.x\nreturn(s)\n}"))
        return 1;
    double best = 1e9;
    for (int r = 0; r < 3; ++r) best = std::min(best, run("r = sumx(1e6)"));
    std::printf("member1e6\t%.6f\n", best);
    return 0;
}
