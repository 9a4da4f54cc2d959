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

// Replaced by sersets: no serset exists yet.
#include "engine/interp/interp.h"
int macserfcn(char* dest)
{
    dest[0] = '\0';
    return not_yet_implemented("serset");
}
// Replaced by the stroke font's width tables: a fixed width per character.
#include <cstring>
double pfont_len(const char* text) { return 100.0 * static_cast<double>(std::strlen(text)); }
// Replaced by the serset reader and writer.
int serset_nxwrite(nxfile_handle*) { return not_yet_implemented("file sersetwrite"); }
int serset_nxread(nxfile_handle*, int) { return not_yet_implemented("file sersetread"); }
