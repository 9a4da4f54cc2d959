// graphics/display_list/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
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
