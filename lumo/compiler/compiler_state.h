// lumo/compiler/compiler_state.h: all global state of the Lumo compiler and command mode.
#pragma once

extern unsigned char m_lnumflg;     // set lumolnum: code keeps source line numbers
extern unsigned char m_strict;      // set lumostrict: undeclared names are errors
extern unsigned char m_optimise;    // set lumooptimize
extern unsigned char m_speed;       // set lumofavor: 1 speed, 0 space

#include "lumo/compiler/tokenizer.h"
extern lumo_tokenizer m_tok;         // the tokenizer (one current token)
extern reserved_word* rw;            // reserved-word table, from init_reswords
extern unsigned char m_mayreadcons;  // command mode lets the tokenizer read continuation lines
extern unsigned char m_abort_on_end; // a continuation line starting with end leaves command mode
extern int lumo_state;               // 1 reading, 2 compiling, 3 running, -1 after either; 0 at first
extern int lumo_cmdtype;             // form of the active lumo: 1 lumo stmt, 2 lumo, 3 lumo: stmt, 4 lumo:
extern int m_nexum_env_rc;           // the return code of the last mexit

#include "lumo/compiler/types.h"
extern mtyp_table* m_typtab;         // types of the current compilation

#include "lumo/compiler/workarea.h"
// The parts of the current work area (initpgm points them at it).
extern cc_symtab* m_symtab;
extern cc_fixuptab* m_fixup;
extern cc_program* m_pgm;
extern cc_litpool* m_litpool;
extern cc_tagtab* m_tagtab;
extern int32_t m_linenum;            // Lumo lines read; 1 when a compilation starts

#include "lumo/compiler/registry.h"
extern const bis_entry* bis;         // the registry, from init_bis; null before and after
