// subsystems/subsystems.h: the one list of the subsystems above the engine, in the order the
// engine takes their rows and runs their hooks. The only file that knows every library; each
// program's main (and each test binary's) hands it to install_subsystems before the engine
// starts.
#pragma once
#include <span>

struct subsystem;

std::span<const subsystem* const> nexum_subsystems();
