// engine/data/labels.cpp: variable labels and value-label tables.
#include <cstring>

#include "engine/data/data.h"
#include "engine/interp/interp.h"

void varlab_drop(const char* /*name*/) {}
