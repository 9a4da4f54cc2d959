// fuzz/asissleep_fuzz.cpp: the sleep records of as-is graph files, replayed by _asis use into a
// graph window drawn by the screen renderer. The first byte of an input picks the sleep at
// which Break is pressed (0: none); the rest are the records after a version-33 header. Every
// wait asked of the front end must lie within 1-100000 milliseconds (none is waited here), and
// after a Break no further wait may be asked and _asis use must end with the Break's code (or,
// when the Break came during the last record, leave it pending).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/poll.h"
#include "fuzz/harness.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"

namespace {

int sleeps = 0, break_at = 0, after_break = 0;
bool broken = false;

void sleeping(ginfo*, int ms)
{
    if (ms < gdl_sleep_min || ms > gdl_sleep_max) std::abort();
    if (broken) ++after_break;
    if (++sleeps == break_at) {
        broken = true;
        stopflag = stopflag_val;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64 * 1024) return 0;
    fz_start();
    fz_begin();
    std::string bytes = {'\x81', '\x84', '\x21', '\x02'};
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    fz_write("in.gph", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    sleeps = after_break = 0;
    break_at = data[0];
    broken = false;
    const unsigned char was = graphics;
    graphics = 1;
    gwin_procs.sleep = sleeping;
    const int rc = fz_run("_asis use in.gph");
    // A Break during the last wait leaves nothing to stop: it is still pending then, for the
    // request loop to report.
    if (broken && ((rc != 1 && !stopflag) || after_break != 0)) std::abort();
    gwin_procs.sleep = nullptr;
    gi_closegraph("_all");
    graphics = was;
    fz_end();
    return 0;
}
