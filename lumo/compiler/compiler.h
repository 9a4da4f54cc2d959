// lumo/compiler/compiler.h: Lumo compiler and command mode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int lumocmd();                          // lumo, m
int lumo_clear();                       // lumo_clear
int lumo_describe();                    // lumo_describe
int lumo_drop();                        // lumo_drop
int lumo_llib();                        // lumo_llib
int lumo_memory();                      // lumo_memory
int lumo_losave();                      // lumo_losave
int lumo_rename();                      // lumo_rename
int lumo_which();                       // lumo_which
// lumo_describe using: the listing of a library's members (the tokenizer after `using`).
int lumo_llib_describe();

// ---- the compiler ---------------------------------------------------------------------------
// Compiles the unit at the tokenizer's line (m_token0 already called) into one function object:
// 0 made, 1 not (message printed). Every path removes the compiler's type-45 blocks and leaves
// lumo_state at -1. Leaving for want of a continuation line or for Break throws lumo_exit.
int cc_compile();

// The word of a compiler element-type code (types.h: et_*): "real", "struct"... "unknown".
const char* fcneltypestr(int eltype);

// ---- command mode (cmdmode.cpp) ----------------------------------------------------------
// The name of the interactive statement function of the current depth (33 bytes), that function
// when it exists, and the next continuation line in the console buffer (null at the end of the
// input; outside a `lumo` command only the queued lines come).
struct lumo_matrix;
void intr_reset();   // clears a pending Break
void name_istmt(char* name);
lumo_matrix* find_istmt(const char* name);
char* m_getline();
extern std::deque<std::string> m_pendinglines;   // lines m_getline gives before any other
// Where the next line comes from: 4 a running program, 3 a do-file, 2 no keyboard, 1 the console.
int nx_input_src();

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem lumo_subsystem;
