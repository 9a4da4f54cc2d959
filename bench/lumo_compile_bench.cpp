// bench/lumo_compile_bench.cpp: the Lumo compiler over 100,000 separate statements
//   x1 = (1 + y) * z - w / 3
// each compiled into its function object, which is then freed. Built and run by
// bench/lumo_compile.sh; prints the seconds of the best of three runs.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "lumo/compiler/compiler.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/runtime/runtime.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    if (init_reswords() || init_bis()) return 1;
    const char line[] = "x1 = (1 + y) * z - w / 3";
    char buf[sizeof line];
    char name[33];
    name_istmt(name);
    double best = 1e9;
    for (int r = 0; r < 3; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100000; ++i) {
            std::memcpy(buf, line, sizeof line);
            m_token0(buf);
            if (cc_compile() != 0) return 1;
            mo_freefcn(find_istmt(name));
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    std::printf("%.6f\n", best);
    return 0;
}
