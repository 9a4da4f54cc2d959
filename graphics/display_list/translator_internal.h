// graphics/display_list/translator_internal.h: shared by the translator command's files.
#pragma once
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
    return code == tc_Graph2gif || code == tc_Graph2png || code == tc_Graph2tif || code == tc_Graph2jpg;
}
// The record of a kind with print schemes (veml2ps and the windows, veml2prn and the windows).
inline bool tr_has_schemes(int code)
{
    return code == tc_veml2ps || code == tc_Viewer2ps || code == tc_Results2ps || code == tc_veml2prn ||
           code == tc_Viewer2prn || code == tc_Results2prn;
}
