// engine/data/pending.cpp: replaced by the characteristics of the dataset issue.
#include "engine/data/data.h"

void charload(const char* /*owner*/, const char* /*name*/, char* dest) { dest[0] = '\0'; }
