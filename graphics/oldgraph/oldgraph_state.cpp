// graphics/oldgraph/oldgraph_state.cpp: definitions of old graphics' globals.
#include "graphics/oldgraph/oldgraph_state.h"

#include "engine/files/files.h"

int gdlstat = 0;
int gdlstat_errno = 0;

unsigned char gstate = 0;
int curpen = 1;
int gci_fontheight = 570, gci_fontwidth = 290;

std::unique_ptr<replace_file> gci_copyfile;
bool gci_copy_deferred = false;

double graph_xsize = 6, graph_ysize = 4;
