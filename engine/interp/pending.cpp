// engine/interp/pending.cpp: stand-ins for interpreter services that have not landed yet.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/parse/parse.h"
#include "engine/output/output.h"

// ---- settings owned by others: replaced by their owners ----------------------------------------
unsigned char nexum_dpc = 0;

// ---- built-in commands whose implementation has not landed ---------------------------------------
// Each answers "<word>: not yet implemented" (r(199)) until its implementation replaces the line.




// ---- settings, request loop, by prefix: replaced by their owners ----------------------------------
unsigned char nexum_di_g = 0;     // set di_g
