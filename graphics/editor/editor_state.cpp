// graphics/editor/editor_state.cpp: definitions of the graph editor's globals.
#include "graphics/editor/editor_state.h"

int ge_level = 0;
const gedi_hooks* gedi_fe = nullptr;
