// engine/interp/subsystem.h: what a subsystem above the engine hands to it. The engine calls
// nothing above it by name: each subsystem describes itself in one `subsystem` record of its
// own folder (its rows of the engine's tables and its hooks), and each program's main hands
// the ordered list of records to install_subsystems before the engine starts
// (subsystems/subsystems.h holds the one list).
#pragma once
#include <span>

#include "engine/interp/dispatch.h"
#include "engine/interp/settings.h"

// A row of the extended macro functions (`: NAME ...`): matched only in full, after the
// interpreter's own rows; fn fills buf and returns the return code.
struct macro_function_row {
    const char* word;
    int (*fn)(char* buf);
};

// Adds rows to the extended macro functions (macexfcn.cpp).
void add_macro_functions(std::span<const macro_function_row> rows);

// Every member but name is optional.
struct subsystem {
    const char* name;                                 // also the owner of its settings block
    std::span<const builtin_placement> commands{};    // placed in the command chains
    std::span<const setting_row> settings{};          // one settings block
    std::span<const macro_function_row> macro_functions{};
    int (*dot_command)() = nullptr;    // runs a line whose command word starts with "."
    void (*install)() = nullptr;       // when the list is installed: sets the subsystem's hooks
};

// Hands the list to the engine: the rows join their tables and each install hook runs, in the
// order of the list. Called once, before nexum_main (or a test's first line).
void install_subsystems(std::span<const subsystem* const> list);

// The installed list, in order.
std::span<const subsystem* const> installed_subsystems();
