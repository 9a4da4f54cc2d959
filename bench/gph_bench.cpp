// bench/gph_bench.cpp: display-list records written, rewound and replayed per second: a million
// point records through the recorder into a stream, then read back through a counting renderer.
// Built and run by bench/gph.sh against the engine's libraries.
#include <chrono>
#include <cstdio>

#include "graphics/display_list/display_list.h"
#include "engine/interp/subsystem.h"
#include "subsystems/subsystems.h"

namespace {

long drawn = 0;
unsigned char counting(void*, int code)
{
    if (code == 52) ++drawn;
    return code == 15 ? 1 : 0;
}

}  // namespace

int main()
{
    install_subsystems(nexum_subsystems());   // the rows and hooks, as every main hands them over
    const int n = 1000000;
    static ginfo gi{};
    gi_zap_ginfo(&gi);
    gi.instance = 1;
    gi_set_renderer(&gi, counting, nullptr);
    auto t0 = std::chrono::steady_clock::now();
    gdl_set_renderer(counting, nullptr, &gi);
    gdlinit(&gi, 32000, 32000, 0, 0, 0, 4, 3, 0, 1);
    gdlregsetmaybedraw(&gi, 0);   // the writing side alone: no renderer while recording
    for (int i = 0; i < n; ++i) gdlpoint(&gi, i & 32767, (i >> 3) & 32767);
    gdlregsetmaybedraw(&gi, 1);
    gdlclos(&gi);
    int status = gi_replay(&gi);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != 1 || drawn != n) {
        std::fprintf(stderr, "replay ended with %d after %ld points\n", status, drawn);
        return 1;
    }
    std::printf("row\tgph 1M point records written and replayed\tNexum\t%.4f\n", s);
    close_gio(&gi.gio);
    return 0;
}
