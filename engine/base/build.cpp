// engine/base/build.cpp: the run-time switch between the current and the older engine build.
#include "engine/base/build.h"

namespace {
bool older = false;
}  // namespace

bool older_build() { return older; }
void set_older_build(bool on) { older = on; }
