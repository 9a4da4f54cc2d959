// bench/combine_bench.cpp: times append and a one-to-one keyed _merge of dataset files of N
// observations through the engine's commands, beside the use of the same file plus a memory
// copy. Built and run by bench/combine.sh; prints one line per timing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// N observations: an id 1..N (long) when withid, then k doubles.
static void make(int n, bool withid, int k, int seed)
{
    drop_all(1);
    if (withid) addvar("id", nx_long);
    for (int v = 0; v < k; ++v) {
        char name[8];
        std::snprintf(name, sizeof name, "%c%d", seed ? 'u' : 'x', v);
        addvar(name, nx_double);
    }
    if (set_obs_u(n)) {
        std::fprintf(stderr, "no room for %d observations\n", n);
        std::exit(1);
    }
    for (int v = 1; v <= nvar; ++v) {
        var_cursor c = varcursor(v);
        for (int j = 1; j <= n; ++j) nxput(c.type, c.at(j), withid && v == 1 ? j : (j * 7 + v + seed) % 1000);
    }
    if (withid) {
        srtlist[0] = 1;
        srtlist[1] = 0;
    }
}

static int run(int (*handler)(), const char* args)
{
    static char line[1024];
    std::snprintf(line, sizeof line, "%s", args);
    cmdinit();
    settok(line);
    int rc = handler();
    nvar = i_nvar;
    return rc;
}

static void save_as(const std::string& file)
{
    save_options o;
    o.replace = true;
    o.quiet_note = true;
    if (dta_save(file.c_str(), o)) std::exit(1);
}

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    int n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    std::string dir = argc > 2 ? argv[2] : ".";
    s_outlev = 5;
    // Room for both halves of the append at the data area's first partition width (200 bytes
    // and a map entry an observation), as numpy's peer reserves both halves: a smaller area
    // repartitions on the way, every master record moved once. Untouched pages cost nothing.
    fresh_dataset(static_cast<uint64_t>(n) * 2 * 204 + (256 << 20));

    // append: a file of N x 10 doubles onto a master of the same N.
    make(n, false, 10, 0);
    save_as(dir + "/a.dta");
    auto t0 = std::chrono::steady_clock::now();
    dta_load((dir + "/a.dta").c_str(), true);
    double tuse = seconds_since(t0);
    // Into memory not touched before, as append's new observations are.
    std::unique_ptr<char[]> copy(new char[static_cast<size_t>(n) * 80]);
    t0 = std::chrono::steady_clock::now();
    for (int j = 1; j <= n; ++j) getdtaobs(copy.get() + static_cast<size_t>(j - 1) * 80, j, 80);
    double tcopy = seconds_since(t0);
    copy.reset();
    std::printf("row\tuse of the file to append (%d x 10)\tNexum\t%.4f\n", n, tuse);
    std::printf("row\tuse + copy of its records\tNexum\t%.4f\n", tuse + tcopy);
    t0 = std::chrono::steady_clock::now();
    int rc = run(append, ("using " + dir + "/a.dta").c_str());
    double tapp = seconds_since(t0);
    if (rc) std::fprintf(stderr, "append failed\n");
    else std::printf("row\tappend %d x 10 doubles twice\tNexum\t%.4f\n", n, tapp);

    // _merge: two files sorted by id, N observations each, id + 5 doubles.
    make(n, true, 5, 1);
    save_as(dir + "/u.dta");
    make(n, true, 5, 0);
    t0 = std::chrono::steady_clock::now();
    rc = run(merge, ("id using " + dir + "/u.dta").c_str());
    double tmer = seconds_since(t0);
    if (rc) std::fprintf(stderr, "merge failed\n");
    else std::printf("row\tmerge 1:1 by id, %d obs\tNexum\t%.4f\n", n, tmer);
    return 0;
}
