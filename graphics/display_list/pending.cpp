// graphics/display_list/pending.cpp: stand-ins for what this folder has not built yet; each
// implementation replaces its lines.
#include "graphics/display_list/display_list.h"
