// engine/interp/pending.cpp: stand-ins for interpreter pieces that have not landed yet.
#include "engine/interp/interp.h"

// Replaced by the settings of the set command (set dp, set di_g).
unsigned char nexum_dpc = 0;
unsigned char nexum_di_g = 0;

// Replaced by the request loop.
unsigned char nexum_busy = 0;

// Replaced by the by prefix.
unsigned char byvar = 0;

// Replaced by macro storage: sets the macro (a leading "_" names a local); empty removes it.
int macresave(const char* /*name*/, const char* /*value*/) { return 0; }
