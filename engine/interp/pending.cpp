// engine/interp/pending.cpp: stand-ins for interpreter pieces that have not landed yet.
#include "engine/interp/interp.h"

// Replaced by the settings of the set command (set dp, set di_g).
unsigned char nexum_dpc = 0;
unsigned char nexum_di_g = 0;
