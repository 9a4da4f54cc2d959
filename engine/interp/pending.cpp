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
// Replaced by the dialog system's count of open dialogs.
int ndialogs_exist = 0;

unsigned char nexum_dpc = 0;

// ---- built-in commands whose implementation has not landed ---------------------------------------
// Each answers "<word>: not yet implemented" (r(199)) until its implementation replaces the line.



// ---- graph jitter seeds: replaced by the graphics jitter generator ----------------------------------
int jseed()
{
    static uint32_t s = 1;
    s = static_cast<uint32_t>((static_cast<uint64_t>(s) * 48271u) % 2147483647u);
    return static_cast<int>(s);
}

// ---- settings, request loop, by prefix: replaced by their owners ----------------------------------
unsigned char nexum_di_g = 0;     // set di_g
