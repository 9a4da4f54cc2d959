// lumo/compiler/registry.h: the built-in function registry: names bound to slots of the
// built-in dispatch table cbilist, with the result type and argument counts the compiler
// checks a call against. The slots are part of the compiled-code format: they never change.
#pragma once
#include <cstdint>
#include <span>

#include "lumo/runtime/runtime.h"

struct bis_entry {
    char name[33];     // case matters; at most 32 characters
    int32_t slot;      // index of the handler in cbilist
    int8_t eltype;     // declared element type of the result (types.h: et_*)
    int8_t org;        // declared organisation of the result (types.h: org_*)
    int32_t minargs;
    int32_t maxargs;
};

constexpr int bis_nrows = 470;    // rows, not counting the terminator
constexpr int bis_nslots = 470;   // slots 0-469 of cbilist

// The differences of the older registry (the PowerPC build): the rows it lacks, the end of
// its dispatch table and whether its lookup gates Binomial. Kept here, in one place.
struct bis_edition {
    std::span<const char* const> lacks;
    int nslots;
    bool binomial_gate;
};
extern const bis_edition bis_current;
extern const bis_edition bis_older;

// Points bis at the registry (470 rows and an empty-named terminator). 0, or 1 when it
// cannot be had (bis stays null). free_bis sets bis back to null.
int init_bis();
void free_bis();
// Index of the row serving name under vernum, or -1 when name is not a built-in: first match
// in row order; Binomial is no built-in above version 10; date before version 10 is the row
// after the version-10 row (slot 324 in place of 368).
int m_findbuiltin(const char* name);

// A built-in folder's handlers, by slot. Each folder's subsystem record adds its rows when the
// list of subsystems is installed; init_cbilist installs what was added.
struct lumo_builtin_slot {
    int slot;
    lumo_builtin_fn* fn;
};
// Adds rows for the next init_cbilist; rows already added are not added twice.
void add_lumo_builtins(std::span<const lumo_builtin_slot> rows);
// Rows added for as long as it lives (a test's own handlers).
struct lumo_builtin_registrar {
    explicit lumo_builtin_registrar(std::span<const lumo_builtin_slot> rows);
    ~lumo_builtin_registrar();   // its rows are no longer installed by the next init_cbilist
    lumo_builtin_registrar(const lumo_builtin_registrar&) = delete;
    lumo_builtin_registrar& operator=(const lumo_builtin_registrar&) = delete;
    std::span<const lumo_builtin_slot> rows;
};

// Fills cbilist: slot 0 the no-op, 4, 229 and 230 binull, 273 opcount, the registrars'
// handlers, and for every other slot a stand-in that names its built-in and fails with 3996.
void init_cbilist();
// The stand-in of slot: it names the slot's built-in ("rows()") and fails with 3996.
lumo_builtin_fn* bi_standin(int slot);
// "null()": the handler of the slots no name reaches; fails with 3995.
void binull(int argc);
