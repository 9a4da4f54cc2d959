// carbon/app/hooks.cpp: the engine hooks where nexum-carbon differs from nexum64's windows, which
// it shows until its own window layer lands.
#include "carbon/app/carbon.h"
#include "engine/base/frontend.h"

int subwin() { return carbon_subwin(); }
