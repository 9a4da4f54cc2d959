// bench/lumo_strings_bench.cpp: Lumo's string built-ins over 10^6 strings, each the best of
// three calls, printed as bench rows: substr, strupper, strpos, subinstr, regexm,
// strofreal(x, "%9.2f"), and a printf("%9.2f\n", x[i]) loop written to a file. Built and run
// by bench/lumo_strings.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/runtime.h"
#include "lumo/runtime/runtime_state.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {
constexpr int n = 1000000;

lumo_matrix* text(const char* t)
{
    lumo_matrix* x = m_mkmat(m_tname, lumo_string_t, 1, 1);
    selreplace(sdata(x), 0, t, int64_t(std::char_traits<char>::length(t)));
    return x;
}

// Best of three calls of name over args (each kept alive across the calls).
double best_of(const char* name, std::vector<lumo_matrix*> args)
{
    const int slot = bis[m_findbuiltin(name)].slot;
    double best = 1e9;
    for (int r = 0; r < 3; ++r) {
        for (lumo_matrix* a : args) {
            ++a->cnt;   // the call releases its arguments
            m_push(a);
        }
        auto t0 = std::chrono::steady_clock::now();
        cbilist[size_t(slot)](int(args.size()));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        m_pop();
    }
    return best;
}
}  // namespace

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    lumostakinit();
    if (init_bis()) return 1;
    init_cbilist();
    lumo_matrix* s = m_mkmat("s", lumo_string_t, n, 1);
    lumo_matrix* x = m_mkmat("x", lumo_real, n, 1);
    char buf[64];
    for (int k = 0; k < n; ++k) {
        int len = std::snprintf(buf, sizeof buf, "id%07d abc def ghi", k);
        selreplace(sdata(s), k, buf, len);
        rdata(x)[k] = (k % 100000) * 1.25 - 3.5;
    }
    std::printf("row\tsubstr(s, 3, 5), 1e6\tNexum\t%.4f\n", best_of("substr", {s, m_mktsmatsto(3), m_mktsmatsto(5)}));
    std::printf("row\tstrupper, 1e6\tNexum\t%.4f\n", best_of("strupper", {s}));
    std::printf("row\tstrpos(s, \"def\"), 1e6\tNexum\t%.4f\n", best_of("strpos", {s, text("def")}));
    std::printf("row\tsubinstr(s, \"abc\", \"X\"), 1e6\tNexum\t%.4f\n", best_of("subinstr", {s, text("abc"), text("X")}));
    std::printf("row\tregexm(s, \"[0-9]+5 a\"), 1e6\tNexum\t%.4f\n", best_of("regexm", {s, text("[0-9]+5 a")}));
    std::printf("row\tstrofreal(x, \"%%9.2f\"), 1e6\tNexum\t%.4f\n", best_of("strofreal", {x, text("%9.2f")}));
    std::fflush(stdout);
    // the printf loop: one call per line, the console sent to a file
    const char* out = argc > 1 ? argv[1] : "/dev/null";
    const int slot = bis[m_findbuiltin("printf")].slot;
    lumo_matrix* fmt = text("%9.2f\n");
    ++fmt->cnt;
    lumo_matrix* one = m_mktsmat();
    ++one->cnt;
    FILE* keep = std::fopen("/dev/stdout", "w");
    if (!std::freopen(out, "w", stdout)) return 1;
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < n; ++k) {
        rdata(one)[0] = rdata(x)[k];
        ++fmt->cnt;
        ++one->cnt;
        m_push(fmt);
        m_push(one);
        cbilist[size_t(slot)](2);
        m_pop();
    }
    std::fflush(stdout);
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(keep, "row\tprintf(\"%%9.2f\\n\") loop, 1e6 lines to a file\tNexum\t%.4f\n", t);
    return 0;
}
