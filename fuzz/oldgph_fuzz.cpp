// fuzz/oldgph_fuzz.cpp: old graph files. The first byte of an input picks a header (versions 1,
// 2, 8 and 33, each in both byte orders); the rest follows it as the file's records. The file is
// read by the header check and replayed by doplot into a cell of an old graph, as graph using
// does, and a version-33 file also as it is, as _asis use does, into a renderer that checks every
// field it reads. Every outcome must be a replay result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/harness.h"
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/oldgraph/gci.h"
#include "graphics/oldgraph/gphfile.h"
#include "graphics/oldgraph/oldgraph.h"

namespace {

unsigned char checking(void* data, int code)
{
    auto* gi = static_cast<ginfo*>(data);
    if (std::memchr(gi->text, 0, sizeof gi->text) == nullptr || std::memchr(gi->reg_font, 0, sizeof gi->reg_font) == nullptr ||
        std::memchr(gi->text_font, 0, sizeof gi->text_font) == nullptr)
        std::abort();
    if (gi->reg_dash_n < 0 || gi->reg_dash_n > 19 || gi->linedash_n < 0 || gi->linedash_n > 19) std::abort();
    if (gi->text_len < 0 || gi->text_len > 503) std::abort();
    if (code == 53) gi->sleep_time = 0;
    return 0;
}

void listen(ginfo* gi)
{
    gi_set_renderer(gi, checking, gi);
    gdl_set_renderer(checking, gi, gi);
}

int replay(const std::string& name, bool asis)
{
    auto gs = std::make_unique<gio_stream>();
    gs->external = 1;
    if (open_gio(gs.get(), name.c_str()) != 0) std::abort();
    replay_context c{};
    int r = gph_header(name.c_str(), gs.get(), asis ? header_asis : header_using, &c.version, &c.order);
    if (r == 0) {
        c.asis = asis;
        c.ttop = 1000, c.tleft = 2000, c.th = 9000, c.tw = 12000;
        r = doplot(&c, gs.get());
        if (r != 0 && r != 1 && r != replay_failed) std::abort();
    }
    close_gio(gs.get());
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fz_init_fuzzer(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 256 * 1024) return 0;
    static const unsigned char versions[4] = {1, 2, 8, 33};
    const unsigned char version = versions[data[0] % 4], order = static_cast<unsigned char>(data[0] / 4 % 2 + 1);
    fz_start();
    fz_begin();
    std::string bytes = {'\x81', '\x84', static_cast<char>(version), static_cast<char>(order)};
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string in = fz_write("in.gph", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    listen(&gwnds);
    int prev;
    gciopen(&prev, 0, 6, 4);
    listen(CurGi);
    replay(in, false);
    gciclose(prev);
    if (version == 33) {
        replay(in, true);
        if (CurGi) gdiend();
    }
    fz_end();
    return 0;
}
