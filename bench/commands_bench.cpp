// commands_bench N BYTES LINE...: makes N observations of about BYTES bytes each, runs each
// LINE through the dispatcher and writes a row "row<TAB>LINE<TAB>Nexum<TAB>seconds" to stderr.
// A LINE starting with '=' sets up (run, not reported); one starting with '!' shows its
// output on stdout (list and the like), so a script can send that output elsewhere.
#include <cstdlib>
#include "bench/commands.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

int main(int argc, char** argv)
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    if (argc < 3) return 2;
    if (!bench_data(std::atol(argv[1]), std::strtoull(argv[2], nullptr, 10))) return 1;
    for (int i = 3; i < argc; ++i) {
        const char* l = argv[i];
        bool setup = l[0] == '=', shown = l[0] == '!';
        if (setup || shown) ++l;
        double s = bench_command(l, shown);
        if (s < 0) std::fprintf(stderr, "%s: failed\n", l);
        else if (!setup) std::fprintf(stderr, "row\t%s\tNexum\t%.4f\n", l, s);
    }
    return 0;
}
