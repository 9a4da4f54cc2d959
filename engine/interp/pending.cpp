// engine/interp/pending.cpp: the least of other interpreter issues that macros and error
// messages need; each entry is replaced by the issue named beside it.
#include <cstring>

#include "engine/interp/interp.h"
#include "engine/output/output.h"

// Replaced by the memory manager (matsize, maxmaxvar, maxlrecl) and the by prefix.
int matsize = 400;
int maxmaxvar = 2048;
int maxlrecl = 24576;
unsigned char byvar = 0;
unsigned char nexum_adobycontext = 0;

// Replaced by the extended macro functions.
int macexfcn(char* buf)
{
    buf[0] = '\0';
    return not_yet_implemented("extended macro function");
}

// Replaced by foreach (blocks and loops).
void foreachrest(char* buf) { buf[0] = '\0'; }

// Replaced by c() values and creturn.
void cfcnstr(const char* /*name*/, char* buf, int /*size*/) { buf[0] = '\0'; }

// Replaced by the matrix layer.
bool matdebug(void* /*block*/, int* /*rows*/, int* /*cols*/) { return false; }
