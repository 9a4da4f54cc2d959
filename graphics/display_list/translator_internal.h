// graphics/display_list/translator_internal.h: shared by the translator command's files.
#pragma once
#include <string>
#include "graphics/display_list/translator.h"

int translator_query();
int translator_set();
int translator_reset();

// Names of print schemes (0-3), graph schemes (0-5), page sizes (0-4); "" outside.
const char* print_scheme_name(int s);
const char* graph_scheme_name(int s);
const char* page_size_name(int code);

// The picture translators, which have no settings.
inline bool tr_is_picture(int code)
{
    return code == tc_Graph2gif || code == tc_Graph2png || code == tc_Graph2tif || code == tc_Graph2jpg ||
           code == tc_Graph2pict;
}
// The record of a kind with print schemes (veml2ps and the windows, veml2prn and the windows).
inline bool tr_has_schemes(int code)
{
    return code == tc_veml2ps || code == tc_Viewer2ps || code == tc_Results2ps || code == tc_veml2prn ||
           code == tc_Viewer2prn || code == tc_Results2prn;
}

// Shared with gprefs. A query row: the name right-aligned in 22 columns, its value, and
// optionally a second pair (a second name of " " stores nothing); each value also goes to r().
void query_out(const char* name, const std::string& value, const char* name2, const std::string& value2);
void query_out1(const char* name, const std::string& value);
void query_out_blank(const char* name, const std::string& value);
// Setting readers: each reads its value and checks the rest of the line before it stores.
int set_text(char* field);   // a quoted text, at most 47 characters kept
int set_inum(int* field, const char* name = nullptr, int lo = 0, int hi = 0);   // range when hi > lo
int set_dnum(double* field, const char* name, double lo, double hi);
int set_scheme_gph(int* field);   // blackbg .. custom3
// One colour component w of the setting or option `name`: an integer 0-255, else 198 after
// "invalid rgb value in name()" or the range message.
int invalidrgb(const std::string& w, const char* name, int* out);
