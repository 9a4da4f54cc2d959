// lumo/builtins_estimation/frame.cpp: the registry slots of this folder's built-ins.
#include "lumo/builtins_estimation/builtins_estimation.h"
#include "lumo/builtins_estimation/estframe.h"
#include "lumo/compiler/registry.h"

namespace {

// Registry slots; they are part of the compiled-code format.
const lumo_builtin_slot estimation_slots[] = {
    {318, bi_svy},
    {319, bi_robust},
};
const lumo_builtin_registrar estimation_registration(estimation_slots);

}  // namespace

// Named by the link (CMakeLists.txt) so that this file, and the registrar above, are taken in.
extern "C" void lumo_builtins_estimation_link() {}
