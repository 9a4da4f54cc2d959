// fuzz/gph_fuzz.cpp: as-is graph files. Each input is replayed as a display list through
// gi_exec_opcode into a renderer that records every call and checks the fields it reads: every
// outcome must be a replay status, and no text or dash pattern may leave its field. Then the
// screen renderer draws it into a 64 x 48 view, it becomes a PNG and a GIF of that view and is
// translated to PDF, and the PostScript renderer writes it as an EPS document (text in the stroke
// font for inputs of odd length).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/harness.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/gdraw.h"
#include "graphics/display_list/gps.h"
#include "engine/files/files.h"

namespace {

long calls = 0;

unsigned char checking(void* data, int code)
{
    auto* gi = static_cast<ginfo*>(data);
    ++calls;
    if (std::memchr(gi->text, 0, sizeof gi->text) == nullptr || std::memchr(gi->reg_font, 0, sizeof gi->reg_font) == nullptr ||
        std::memchr(gi->obj_label, 0, sizeof gi->obj_label) == nullptr || std::memchr(gi->text_font, 0, sizeof gi->text_font) == nullptr)
        std::abort();
    if (gi->reg_dash_n < 0 || gi->reg_dash_n > 19 || gi->linedash_n < 0 || gi->linedash_n > 19) std::abort();
    if (gi->text_len < 0 || gi->text_len > 503) std::abort();
    return code == 15 ? 1 : 0;
}

// The screen renderer without the waits a sleep record asks for.
unsigned char drawing(void* data, int code)
{
    static_cast<ginfo*>(data)->sleep_time = 0;
    return gwin_renderer(data, code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256 * 1024) return 0;
    fz_start();
    fz_begin();
    std::string in = fz_write("in.gph", data, size);
    static ginfo gi{};
    gi_zap_ginfo(&gi);
    gi_set_renderer(&gi, checking, &gi);
    gio_stream gs;
    gs.external = 1;
    if (open_gio(&gs, in.c_str()) != 0) std::abort();
    int status = gdl_replay_stream(&gi, &gs);
    close_gio(&gs);
    // A Break (the harness's CPU limit) may end any replay.
    if (status != 1 && status != 691 && status != gdl_replay_break && (status < 6000 || status > 6003)) std::abort();
    int rc = graphreaderr(status, "in.gph");
    if (rc != (status == 1 ? 0 : status == gdl_replay_break ? 1 : status == 691 ? 692 : 610)) std::abort();
    // The same input drawn by the screen renderer into a small view.
    graphics = 1;
    gi.view_size[0] = 64, gi.view_size[1] = 48;
    gi_set_renderer(&gi, drawing, &gi);
    gio_stream gs2;
    gs2.external = 1;
    if (open_gio(&gs2, in.c_str()) != 0) std::abort();
    gdl_replay_stream(&gi, &gs2);
    close_gio(&gs2);
    // The same list as the instance's own: a bitmap of the window, and the translation to PDF.
    gi.gio.external = 1;
    if (gi.view && open_gio(&gi.gio, in.c_str()) == 0) {
        savetobitmap(&gi, "out.png", 64, 48, 30);
        savetobitmap(&gi, "out.gif", 40, 30, 18);
        close_gio(&gi.gio);
    }
    gi.gio.external = 0;
    gi_set_view(&gi, nullptr);
    fz_run("capture translate in.gph out.pdf, replace");
    // The same input as an EPS document.
    graph_translator_options opt{};
    opt.eps = 1;
    gps_copyscheme(&opt);
    opt.nexumfonts = size & 1;
    opt.outfd = nx_open("out.eps", fl_write | fl_replace | fl_quiet);
    opt.gi = &gi;
    gps_doc doc(&opt);
    gio_stream gs3;
    gs3.external = 1;
    if (opt.outfd < 0 || open_gio(&gs3, in.c_str()) != 0) std::abort();
    gps_replay(&doc, &gs3);
    close_gio(&gs3);
    if (gpsfinish(&doc) > 1) std::abort();
    nx_close(opt.outfd);
    fz_end();
    return 0;
}
