// bench/lumo_tokens_bench.cpp: the Lumo tokenizer over 100,000 lines
//   x1 = (1 + y) * z - w / 3
// each tokenized to its end. Built and run by bench/lumo_tokens.sh; prints the seconds.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/tokenizer.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    init_reswords();
    const char line[] = "x1 = (1 + y) * z - w / 3";
    char buf[sizeof line];
    long ntok = 0;
    double best = 1e9;
    for (int r = 0; r < 5; ++r) {
        ntok = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100000; ++i) {
            std::memcpy(buf, line, sizeof line);
            m_token0(buf);
            while (m_gettok() != tk_eol) ++ntok;
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    std::printf("%.6f %ld\n", best, ntok);
    return 0;
}
