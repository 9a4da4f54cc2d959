// graphics/display_list/display_list_state.h: all global state of the graph display list.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/display_list/ginfo.h"

extern unsigned char graphics;                  // set graphics: graphs are drawn
extern int nexum_printcolor, nexum_copycolor;   // set printcolor, copycolor: 0 automatic .. 4 gs3

extern ginfo gwnds;                     // the base instance: the only one without graphics; never freed
extern std::vector<ginfo*> graph_list;  // graph windows, most recently focused first
extern ginfo* CurGi;                    // the instance `gdi` draws on; null between pictures
extern int gi_curgwin;

// The copy buffer of old-style graphics' saving file: at most one, while gdlstat names a file.
struct gdl_copy_buffer {
    int32_t fd;
    int32_t count;
    unsigned char data[512];
};
extern gdl_copy_buffer* bf;
