// engine/data/pending.cpp: built-in commands and dataset services of this folder whose
// implementation has not landed. A command answers "<word>: not yet implemented" (r(199));
// a service keeps the layout its owner uses in the named-object store, so the owner's code
// replaces it without any change to the data.
#include <algorithm>
#include <cstring>

#include "engine/data/data.h"
#include "engine/files/files.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"
