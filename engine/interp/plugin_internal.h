// engine/interp/plugin_internal.h: the callback table handed to plug-ins (pluginhost.cpp).
//
// The layout is an interface to compiled code outside the engine: 53 slots of 8 bytes at fixed
// byte offsets, checked in nexum_plugin.h. Plug-ins get the table's address once, from pginit, and use its
// entries during calls; the engine fills it again before every call into any plug-in.
//
// Integer arguments are 32-bit. Variables and observations count from 1, as the user-level
// commands count them: slots 19, 20 and 35 take the variable's number in the dataset, the
// varlist slots (36, 37, 47, 48, 52) the position in the parsed varlist. doc/plugins.md has the
// table; the table itself, with a check of every slot's offset, is nexum_plugin.h (C).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/interp/nexum_plugin.h"

extern "C" {
// The exports a plug-in provides.
typedef int32_t (*nexum_pginit_fn)(nexum_plugin_table* table);   // major | minor << 16
typedef int (*nexum_entry_fn)(void);                                 // nexum_entry and xeq targets
typedef int (*nexum_call_fn)(int argc, char** argv);                 // nexum_call
}

static_assert(sizeof(nexum_matinfo) == 16, "four int32");

// The host's interface version.
constexpr int nexumpgmaj = 2, nexumpgmin = 0;
// The one table (zeros until the first call into any plug-in).
extern nexum_plugin_table nxp;
// Fills the table from the engine's current state.
void initpluginstruct(nexum_plugin_table* t);
