// carbon/app/rows.cpp: nexum-carbon's own record of the engine's tables, which its main installs
// before the list every program installs.
#include "carbon/app/carbon.h"
#include "engine/interp/subsystem.h"
#include "gui/frontend.h"
#include "gui/recovery.h"

std::span<const subsystem* const> own_subsystems()
{
    static const subsystem carbon{.name = "carbon", .commands = carbon_window_rows(), .settings = carbon_setting_rows()};
    static const subsystem* const list[] = {&carbon, recovery_subsystem(), windows_subsystem()};
    return list;
}
