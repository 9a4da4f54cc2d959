// engine/base/build.h: which build of the engine runs. nexum and nexum64 run the current
// build; nexum-carbon runs the older one, which lacks some functions, classes and options.
// The program's main sets the switch before start-up; every difference tests it where its
// owner keeps that difference.
#pragma once

// True in the older build (nexum-carbon).
bool older_build();
// Called once by main before start-up.
void set_older_build(bool on);
