// graphics/display_list/translator_state.cpp: definitions of translator_state.h.
#include "graphics/display_list/translator_state.h"

text_translator_settings trveml2txt, trveml2log, trViewer2txt, trResults2txt;
ps_scheme_settings trveml2ps, trViewer2ps, trResults2ps;
ps_translator_settings trlog2ps, trtxt2ps;
wip_settings trveml2prn, trlog2prn, trtxt2prn, trViewer2prn, trResults2prn;
graph_translator_options trgph2ps, trgph2eps;
unsigned char tr_firstuse = 1;
transmap_entry trmap[trmap_slots];
