// engine/output/errors.cpp: standard messages by return code.
#include "engine/output/output.h"

int error(int rc) { return rc; }
