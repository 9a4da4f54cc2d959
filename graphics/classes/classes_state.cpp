// graphics/classes/classes_state.cpp: definitions of the class system's globals.
#include "graphics/classes/classes_state.h"

char nexum_grscheme[33] = "s2color";
char nexum_curscm[33] = "";
