// graphics/classes/pending.cpp: stand-ins for what the class system has not built yet (style
// files, listings, the grid and style member programs) until each lands and replaces its line.
#include <string>

#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "graphics/classes/classes.h"
#include "graphics/classes/cls_internal.h"

// Replaced by the class system's listings.
int cls_value_text(std::string&) { return not_yet_implemented("file classwrite"); }
