// graphics/display_list/display_list_state.h: all global state of the graph display list.
#pragma once

extern unsigned char graphics;                  // set graphics: graphs are drawn
extern int nexum_printcolor, nexum_copycolor;   // set printcolor, copycolor: 0 automatic .. 4 gs3
