// graphics/display_list/display_list_state.cpp: definitions of the display list's globals.
#include "graphics/display_list/display_list_state.h"

unsigned char graphics = 1;
int nexum_printcolor = 0, nexum_copycolor = 0;
int gen_seed = 1001;

sertoc_entry sertoc[2000];
int32_t toc_curseqno = 0;
serset_header serhdr;
serset_status serstat = {-1, 0, 0, {}, 0, -1, {}};
unsigned char ser_inuse = 0;
unsigned char* sermem = nullptr;
int ser_ioerr = 0;

ginfo gwnds{};
std::vector<ginfo*> graph_list;
ginfo* CurGi = nullptr;
int gi_curgwin = 0;

gdl_copy_buffer* bf = nullptr;
