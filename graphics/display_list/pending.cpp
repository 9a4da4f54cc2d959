// graphics/display_list/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include "graphics/display_list/display_list.h"
#include "engine/interp/interp.h"

int natscalecmd() { return not_yet_implemented("_natscale"); }
int tsnatscalecmd() { return not_yet_implemented("_tsnatscale"); }
int gdi() { return not_yet_implemented("gdi"); }
int graphics_cmd() { return not_yet_implemented("gprefs"); }
int sersetcmd() { return not_yet_implemented("serset"); }
int translate_cmd() { return not_yet_implemented("translate"); }
int translator_cmd() { return not_yet_implemented("translator"); }
int transmap_cmd() { return not_yet_implemented("transmap"); }
