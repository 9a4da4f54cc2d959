// bench/format_bench.cpp: numbers formatted per second by the display formats.
// Built and run by bench/format.sh against the engine's libraries.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "engine/output/output.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    const int n = 2000000;
    std::vector<double> data(n), ints(n);
    std::mt19937_64 rng(1);
    std::normal_distribution<double> z(0, 1000);
    for (int i = 0; i < n; ++i) {
        data[i] = z(rng);
        ints[i] = static_cast<double>(static_cast<long>(z(rng)));
    }
    const char* fmts[] = {"%9.0g", "%10.2f", "%9.3g", "%10.2e", "%12.0gc"};
    for (const char* f : fmts) {
        for (auto* v : {&data, &ints}) {
            size_t sink = 0;
            auto t0 = std::chrono::steady_clock::now();
            for (double x : *v) {
                sreforms(f, x);
                sink += static_cast<unsigned char>(outbuf[3]);
            }
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (sink == 1) std::fprintf(stderr, " ");
            std::printf("row\tformat 2M %s %s\tNexum\t%.4f\n", v == &data ? "reals" : "integers", f, s);
        }
    }
    // printf's %25.18e round trip, the cost the shortest-digit path avoids
    auto t0 = std::chrono::steady_clock::now();
    char b[64];
    size_t sink = 0;
    for (double x : data) {
        std::snprintf(b, sizeof b, "%25.18e", x);
        sink += static_cast<unsigned char>(b[3]);
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "snprintf %%25.18e reals     %8.2f M/s  (%zu)\n", n / s / 1e6, sink % 10);
    return 0;
}
