// engine/interp/subsystem.h: what a subsystem above the engine hands to it. The engine calls
// nothing above it by name: each subsystem describes itself in one `subsystem` record of its
// own folder (its rows of the engine's tables and its hooks), and each program's main hands
// the ordered list of records to install_subsystems before the engine starts
// (subsystems/subsystems.h holds the one list).
#pragma once
#include <span>

#include "engine/interp/dispatch.h"
#include "engine/interp/services.h"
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

// A row of the macro functions written `$name(arg)` or `` `name(arg)' ``, after the
// interpreter's own: fn writes the value of arg into buf (size bytes).
struct macro_call_row {
    const char* word;
    void (*fn)(const char* arg, char* buf, int size);
};

// The places in the engine's sequence where it runs the subsystems' hooks, each place's hooks
// in the order of the list. Every member is optional.
struct subsystem_hooks {
    // Launch, start-up, the first prompt.
    void (*launch)() = nullptr;              // the preferences read, before start-up
    void (*start)() = nullptr;               // start-up's first stage
    int (*memory_open)() = nullptr;          // the store's first allocation begins; a code stops it
    void (*memory_free)() = nullptr;         // the allocation failed, or the data area is to move
    void (*notes)(int* counter) = nullptr;   // start-up's notes, after the memory's
    void (*notes_end)() = nullptr;           // after the notes
    void (*ready)() = nullptr;               // the store and keys are in place
    void (*first_prompt)() = nullptr;        // an interactive run, before its first prompt
    // discard
    void (*discard_objects)() = nullptr;     // first
    void (*discard_files)() = nullptr;       // after the store's objects and results
    void (*discard_pictures)() = nullptr;    // after Lumo's
    // exit
    void (*exit_objects)() = nullptr;        // first, once the store was opened
    void (*exit_files)() = nullptr;          // after the files and Lumo
    void (*exit_pictures)() = nullptr;       // after the Results window's last output
    // A do-file's or a program's level (not an included file's): begin returns what the
    // subsystem keeps for the level and the ends get it back; close runs before the level's
    // files close, temporaries after its temporary variables went (mark: the first temporary
    // name of the level); end last, member set for a class member program.
    int (*level_begin)() = nullptr;
    void (*level_close)(int kept) = nullptr;
    void (*level_temporaries)(int kept, int mark) = nullptr;
    void (*level_end)(bool member) = nullptr;
    // Preferences: the saved settings read back (set_w), the graph preferences' defaults
    // restored, the front end's shared settings read and written.
    void (*prefs_load)() = nullptr;
    void (*prefs_reset)() = nullptr;
    void (*frontend_load)() = nullptr;
    void (*frontend_save)() = nullptr;
};

// Every member but name is optional.
struct subsystem {
    const char* name;                                 // also the owner of its settings block
    std::span<const builtin_placement> commands{};    // placed in the command chains
    std::span<const setting_row> settings{};          // one settings block
    std::span<const macro_function_row> macro_functions{};
    std::span<const macro_call_row> macro_calls{};
    std::span<const spref_group> pref_groups{};       // global preference groups (sprefs.h)
    int (*dot_command)() = nullptr;    // runs a line whose command word starts with "."
    void (*install)() = nullptr;       // when the list is installed: sets the subsystem's hooks
    subsystem_hooks hooks{};
    // The services the engine calls (services.h); each is handed over by one subsystem.
    const lumo_services* lumo = nullptr;
    const class_services* classes = nullptr;
    const graph_services* graphs = nullptr;
    const net_services* net = nullptr;
    int (*matrix_dissimilarity)() = nullptr;
};

// Hands the list to the engine: the rows join their tables and each install hook runs, in the
// order of the list. Called once, before nexum_main (or a test's first line).
void install_subsystems(std::span<const subsystem* const> list);

// The installed list, in order.
std::span<const subsystem* const> installed_subsystems();

// Runs the hooks of one place, in the list's order.
template <class... A, class... B>
void run_hooks(void (*subsystem_hooks::*place)(A...), B&&... args)
{
    for (const subsystem* s : installed_subsystems())
        if (auto fn = s->hooks.*place) fn(args...);
}
// The same for hooks that answer a return code: the first code that is not 0 stops the walk.
int run_hooks_until_code(int (*subsystem_hooks::*place)());

// What the level hooks keep for a level, one number for each subsystem of the list.
struct level_marks {
    static constexpr int most = 32;   // subsystems in a list at most
    int kept[most] = {};
};
void level_hooks_begin(level_marks& m);
void level_hooks_close(const level_marks& m);
void level_hooks_temporaries(const level_marks& m, int mark);
void level_hooks_end(bool member);

// The macro function `word(arg)` a subsystem handed over, or null.
const macro_call_row* find_macro_call(const char* word);
