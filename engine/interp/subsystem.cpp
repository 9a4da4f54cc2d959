// engine/interp/subsystem.cpp: the installed list of subsystems and the walk of its hooks.
#include "engine/interp/subsystem.h"

#include <vector>

namespace {
std::vector<const subsystem*>& installed()
{
    static std::vector<const subsystem*> list;
    return list;
}
}  // namespace

void install_subsystems(std::span<const subsystem* const> list)
{
    for (const subsystem* s : list) {
        installed().push_back(s);
        if (!s->commands.empty()) add_builtins(s->commands);
        if (!s->settings.empty()) add_settings_block(s->name, s->settings.data(), s->settings.size());
        if (!s->macro_functions.empty()) add_macro_functions(s->macro_functions);
        if (s->install) s->install();
    }
}

std::span<const subsystem* const> installed_subsystems() { return installed(); }
