// engine/interp/subsystem.h: what a subsystem above the engine hands to it. The engine calls
// nothing above it by name: each subsystem describes itself in one `subsystem` record of its
// own folder (its rows of the engine's tables and its hooks at the engine's lifecycle points),
// and each program's main hands the ordered list of records to install_subsystems before the
// engine starts (subsystems/subsystems.h holds the one list).
#pragma once
#include <span>

#include "engine/interp/dispatch.h"
#include "engine/interp/settings.h"
#include "engine/interp/sprefs.h"

// A row of the extended macro functions (`: NAME ...`): matched only in full, after the
// interpreter's own rows; fn fills buf and returns the return code.
struct macro_function_row {
    const char* word;
    int (*fn)(char* buf);
};

// Adds rows to the extended macro functions (macexfcn.cpp).
void add_macro_functions(std::span<const macro_function_row> rows);

// Every member but name is optional. Hooks of one lifecycle point run in the order of the
// list, each where the interpreter's own steps of that point always ran them.
struct subsystem {
    const char* name;                                 // also the owner of its settings block
    std::span<const builtin_placement> commands{};    // placed in the command chains
    std::span<const setting_row> settings{};          // one settings block
    std::span<const macro_function_row> macro_functions{};
    std::span<const spref_group> preference_groups{}; // kept from run to run (sprefs.h)
    int (*dot_command)() = nullptr;    // runs a line whose command word starts with "."
    void (*install)() = nullptr;       // when the list is installed: sets the subsystem's hooks
    void (*start)() = nullptr;         // start-up, once the store and the graph state exist
    int (*memory_open)() = nullptr;    // memory allocated: 0, or the code that stops start-up
    void (*memory_close)() = nullptr;  // memory given back (reallocated or at exit)
    void (*discard)() = nullptr;       // `discard`, before the interpreter drops its programs
    void (*discard_late)() = nullptr;  // `discard`, after the interpreter's own steps
    void (*exit_early)() = nullptr;    // shutdown, while the store and the dataset still exist
    void (*exit_late)() = nullptr;     // shutdown, after the other subsystems' exit_early
};

// Hands the list to the engine: the rows join their tables and each install hook runs, in the
// order of the list. Called once, before nexum_main (or a test's first line).
void install_subsystems(std::span<const subsystem* const> list);

// The installed list, in order.
std::span<const subsystem* const> installed_subsystems();

// Runs the given hook of every installed subsystem that has one, in the list's order.
void each_subsystem(void (*subsystem::*hook)());
