// graphics/oldgraph/oldgraph_state.cpp: definitions of old graphics' globals.
#include "graphics/oldgraph/oldgraph_state.h"

int gdlstat = 0;
