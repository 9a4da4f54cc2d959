// graphics/display_list/pending.cpp: stand-ins for what this folder has not built yet; each
// implementation replaces its lines.
#include "graphics/display_list/display_list.h"
#include "engine/interp/interp.h"

// Replaced by the graph translators and the print work of the Results and Viewer windows.
#include "graphics/display_list/textrender_internal.h"
int tr_graph(int, const char* name, int, const char*, bool, const char*) { return not_yet_implemented(name); }
int wip_print_work2(int, wip_settings*, void*, int) { return transerr(4); }
int wip_print_work(void*, wip_settings*, int) { return transerr(4); }

