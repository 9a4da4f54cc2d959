// bench/dta_bench.cpp: times save and use of a dataset file of N observations by 10
// double variables (and a mixed-type file) through the engine's own reader and writer.
// Built and run by bench/dta.sh; prints one line per timing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/files/dtaio.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

static double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

static void make(int nobs_, bool mixed)
{
    drop_all(1);
    const unsigned char mix[10] = {nx_double, nx_float, nx_long, nx_int, nx_byte, 12, nx_double, nx_double, nx_float, nx_int};
    for (int v = 0; v < 10; ++v) {
        char name[8];
        std::snprintf(name, sizeof name, "x%d", v);
        addvar(name, mixed ? mix[v] : nx_double);
    }
    if (set_obs_u(nobs_)) {
        std::fprintf(stderr, "no room for %d observations\n", nobs_);
        std::exit(1);
    }
    for (int v = 1; v <= 10; ++v) {
        var_cursor c = varcursor(v);
        for (int j = 1; j <= nobs_; ++j) {
            if (isstrtype(c.type)) continue;
            nxput(c.type, c.at(j), (j * 7 + v) % 1000);
        }
    }
}

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    int n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    const char* dir = argc > 2 ? argv[2] : ".";
    s_outlev = 5;
    fresh_dataset(static_cast<uint64_t>(n) * 100 + (64 << 20));
    for (bool mixed : {false, true}) {
        make(n, mixed);
        std::string file = std::string(dir) + (mixed ? "/mixed.dta" : "/doubles.dta");
        save_options o;
        o.replace = true;
        o.quiet_note = true;
        auto t0 = std::chrono::steady_clock::now();
        int rc = dta_save(file.c_str(), o);
        double ts = seconds_since(t0);
        double mb = static_cast<double>(n) * (mixed ? mapi[9] + 2 : 80) / 1e6;
        (void)mb;
        if (rc) std::fprintf(stderr, "save failed\n");
        else std::printf("row\tsave %d x 10 %s\tNexum\t%.4f\n", n, mixed ? "mixed types" : "doubles", ts);
        t0 = std::chrono::steady_clock::now();
        rc = dta_load(file.c_str(), true);
        double tl = seconds_since(t0);
        if (rc) std::fprintf(stderr, "use failed\n");
        else std::printf("row\tuse %d x 10 %s\tNexum\t%.4f\n", n, mixed ? "mixed types" : "doubles", tl);
    }
    return 0;
}
