// lumo/compiler/compiler.h: Lumo compiler and command mode.
#pragma once
#include <cstddef>
#include <cstdint>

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
