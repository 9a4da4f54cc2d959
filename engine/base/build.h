// engine/base/build.h: which build of the engine runs. nexum and nexum64 run the current
// build; nexum-carbon runs the older one, which lacks some functions, classes and options.
// The program's main sets the switch before start-up; every difference tests it where its
// owner keeps that difference.
#pragma once

// True in the older build (nexum-carbon).
bool older_build();
// Called once by main before start-up.
void set_older_build(bool on);

// The system's version in the binary-coded form 0xMMmp (major in bits 8-15, minor and patch in
// bits 4-7 and 0-3, each at most 9), as every program reports it in c(osdtl).
long apple_sysver();
