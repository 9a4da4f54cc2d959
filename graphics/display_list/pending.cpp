// graphics/display_list/pending.cpp: stand-ins for what this folder has not built yet; each
// implementation replaces its lines.
#include "graphics/display_list/display_list.h"
#include "engine/interp/interp.h"

// ---- the rest of the graph subsystem: stand-ins behind its interface (gprefs.h) -----------------
#include "graphics/display_list/display_list.h"
#include "graphics/display_list/gprefs.h"

// Replaced by the screen renderer: it draws nothing and ends the picture at the close record.
unsigned char gwin_renderer(void*, int code) { return code == 15 ? 1 : 0; }

// Replaced by the screen renderer's redraw of a shown window; the console shows none.
void gi_onwm_size(ginfo*) {}

// Replaced by the graph translators and the print work of the Results and Viewer windows.
#include "graphics/display_list/textrender_internal.h"
int tr_graph(int, const char* name, int, const char*, bool, const char*) { return not_yet_implemented(name); }
int wip_print_work2(int, wip_settings*, void*, int) { return transerr(4); }
int wip_print_work(void*, wip_settings*, int) { return transerr(4); }

// TEMPORARY, dropped when the stroke-font table lands (strokefont.cpp): a table that knows only
// the blank, ".", "1" and "A"; every other glyph is a blank.
#include "graphics/display_list/strokefont.h"
namespace {
constexpr int stub_font[] = {
    255,                                                                         // blank
    56, 16, 184, 40, 184, 40, 200, 16, 200, 16, 184,                            // .
    255, 64, 72, 160, 0, 160, 200, 255, 255, 64, 200, 224, 200,                 // 1
    255, 0, 200, 128, 0, 255, 200, 255, 255, 32, 152, 224, 152,                 // A
};
}  // namespace
int fntep(int index, int* start, int* count)
{
    int s = 0, n = 1;
    if (index == '.' - 32) s = 1, n = 11;
    else if (index == '1' - 32) s = 12, n = 13;
    else if (index == 'A' - 32) s = 25, n = 13;
    *start = s;
    *count = n;
    return n;
}
int fnt(int position)
{
    return position >= 0 && position < static_cast<int>(sizeof stub_font / sizeof stub_font[0]) ? stub_font[position] : 0;
}
