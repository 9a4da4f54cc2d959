// graphics/display_list/display_list_state.cpp: definitions of the display list's globals.
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/printpage.h"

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

// ---- graph colour schemes and device preferences (gsch.cpp), at their defaults from the start
#include "graphics/display_list/gprefs.h"
gsch_scheme gsch[6];
gsch_screen_prefs gsch_scr;
gsch_printer_prefs gsch_prn, gsch_ps, gsch_eps;
gsch_picture_prefs gsch_wmf;
namespace {
const bool gsch_defaults = [] {
    gsch_init_schemes();
    gsch_init_screen_prefs(&gsch_scr);
    gsch_init_printer_prefs(&gsch_prn, 0);
    gsch_init_wmf_prefs(&gsch_wmf);
    gsch_init_ps_prefs(&gsch_ps);
    gsch_init_eps_prefs(&gsch_eps);
    return true;
}();
}  // namespace

// ---- the graph translators' bitmap writer, which the EPS preview calls (gps.h)
#include "graphics/display_list/gps.h"
gps_bitmap_hook gps_savetobitmap = nullptr;

// Print work a front end takes over (printpage.h); empty: the engine's.
text_print_hooks text_print_frontend{};
graph_print_hooks graph_print_frontend{};
