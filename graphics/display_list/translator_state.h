// graphics/display_list/translator_state.h: the translators' process-wide settings and the
// extension map (types in translator.h).
#pragma once
#include "graphics/display_list/translator.h"

extern text_translator_settings trveml2txt, trveml2log, trViewer2txt, trResults2txt;
extern ps_scheme_settings trveml2ps, trViewer2ps, trResults2ps;
extern ps_translator_settings trlog2ps, trtxt2ps;
extern wip_settings trveml2prn, trlog2prn, trtxt2prn, trViewer2prn, trResults2prn;
extern graph_translator_options trgph2ps, trgph2eps;
extern unsigned char tr_firstuse;   // init_tr has not run yet
extern transmap_entry trmap[trmap_slots];
// The graph preferences the graph translators keep their settings in.
extern gsch_printer_prefs gsch_prn, gsch_ps, gsch_eps;
extern gsch_picture_prefs gsch_wmf;
