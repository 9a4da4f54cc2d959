// engine/data/langs.cpp: label languages.
#include "engine/data/data.h"
#include "engine/interp/interp.h"

int lablang() { return not_yet_implemented("label language"); }
