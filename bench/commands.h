// Runs command lines through the dispatcher for the benchmark drivers, timing each one.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"

// A data area for n observations of about bytes_per_obs bytes each; false if it cannot be had.
inline bool bench_data(long n, uint64_t bytes_per_obs)
{
    totalmemory = static_cast<uint64_t>(n) * bytes_per_obs + (1 << 22);
    return news_alloc() == 0 && set_obs_u(static_cast<double>(n)) == 0;
}

// Runs one line, its output shown when `shown` (else suppressed); the seconds it took,
// or a negative number when the command failed.
inline double bench_command(const char* line, bool shown = false)
{
    static char buf[1024];
    std::snprintf(buf, sizeof buf, "%s", line);
    settok(buf);
    setcmd();
    s_outlev = shown ? 0 : 3;
    auto t0 = std::chrono::steady_clock::now();
    int rc = selreq();
    if (shown) spoutflush();
    i_nvar = nvar;
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return rc ? -1 : s;
}
