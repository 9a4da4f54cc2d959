// lumo/builtins_estimation/frame.cpp: the registry slots of this folder's built-ins.
#include "engine/interp/subsystem.h"
#include "lumo/builtins_estimation/builtins_estimation.h"
#include "lumo/builtins_estimation/estframe.h"
#include "lumo/builtins_estimation/xt_internal.h"
#include "lumo/compiler/registry.h"

namespace {

// Registry slots; they are part of the compiled-code format.
const lumo_builtin_slot estimation_slots[] = {
    {318, bi_svy},
    {319, bi_robust},
};

}  // namespace

// The folder's handlers reach the registry when the list of subsystems is installed.
const subsystem lumo_estimation_subsystem = {.name = "lumo_estimation", .install = [] {
    add_lumo_builtins(estimation_slots);
    add_lumo_builtins(xt_builtin_slots());
}};
