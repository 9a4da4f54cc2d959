// lumo/compiler/workarea.h: the work area of one compilation (lumo_compile_area): the code
// buffer and what is emitted into it, the symbol table, branch tags, the fix-up table that
// records which code words hold addresses, tags or literal numbers, and the literal pools.
// Every failure here prints its message and throws cc_error (tokenizer.h); the compilation
// driver then removes the type-45 blocks, the code buffer among them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "lumo/compiler/types.h"

constexpr int cc_maxsyms = 200;
constexpr int cc_maxfixups = 10000;
constexpr int cc_maxtags = 500;
constexpr int cc_tagnamelen = 7;
constexpr int cc_maxdlits = 100;
constexpr int cc_maxslits = 499;     // of the pool's 500 string pointers
constexpr int cc_notag = -16000;     // an undefined tag address; no loop open; no such tag

// Symbol scopes and kinds.
enum : int8_t { sym_local = 0, sym_implicit = 1, sym_argument = 2 };
enum : int8_t { sym_variable = 1, sym_function = 2, sym_external = 3 };

// Fix-up kinds: what the code word at a recorded position holds.
enum : uint8_t { fu_paddr = 1, fu_dlit = 2, fu_slit = 3, fu_tag = 4, fu_litdone = 5 };

struct cc_symbol {
    char name[33];
    int8_t scope;
    int8_t kind;
    int32_t type;             // type-table index
    uint8_t assigned;         // target of an assignment (symiscr)
    uint8_t declared;
    uint8_t set;              // has been given a value
    uint8_t used;
    uint8_t usedbeforeset;    // used while set was still clear
};

struct cc_symtab {
    int32_t n;
    cc_symbol s[cc_maxsyms];   // index = frame slot at run time
};

struct cc_fixuptab {
    int32_t n;
    int32_t pos[cc_maxfixups];   // code index of the word concerned; 0: entry dropped
    uint8_t kind[cc_maxfixups];
};

struct cc_program {
    int32_t nargs;
    int32_t firstopt;     // first optional argument, -1 when none
    int32_t nwords;       // code words emitted: the next free word
    int32_t retpt;        // code index a return jumps to
    char name[33];        // empty for an interactive statement
    uint8_t infcn;        // set while a function's body is compiled
    int32_t* code;        // the code buffer (a nameless type-45 block)
    int32_t rettype;      // type-table index of the result
};

struct cc_litpool {
    double d[cc_maxdlits];
    int32_t nd;
    int32_t ns;
    char* s[cc_maxslits + 1];   // type-45 blocks, NUL-terminated
};

struct cc_tagtab {
    int32_t n;
    int32_t conttag;      // continue target of the innermost loop, cc_notag when none
    int32_t brktag;       // its break target
    int32_t adr[cc_maxtags];
    char name[cc_maxtags][cc_tagnamelen + 1];   // empty for an anonymous tag
};

struct lumo_compile_area {
    cc_symtab sym;
    cc_fixuptab fix;
    cc_program pgm;
    cc_litpool lit;
    cc_tagtab tag;
    mtyp_table typ;
};

// Words the code buffer holds: the longest macro's text in words, and room beside it.
int32_t cc_maxpgmsize();

// ---- set-up ---------------------------------------------------------------------------------
// Allocates the code buffer, makes area current (m_symtab ... m_typtab) and clears it; the
// result type is a transmorphic matrix function. 0, or 1 after "insufficient memory".
// Last, frees the interactive statement function left at this depth (cc_freeistmt).
int initpgm(lumo_compile_area& area);
// The compilation driver's: frees the interactive statement function of the current depth.
void cc_freeistmt();

// ---- emission: each appends at the next free word ------------------------------------------
int mop_add(int32_t word);                        // the index written
void mop_sto(const void* bytes, size_t length);  // ceil(length / 4) words, the last zero-filled
void mop_add_str(const char* text);               // count word, then the NUL-padded words
void mop_add_longstr(const char* text);
void mop_add_saddr(int32_t slot);
void mop_add_paddr(int32_t address);
void mop_fix_paddr(int index, int32_t value);
[[noreturn]] void toolong();

// ---- fix-ups: each records the next word to be emitted, so call it just before -----------------
void fix(int kind);
void fu_refadr();
void fu_refdlit();
void fu_refslit();
void fu_reftag();
// Literal number lit of kind is being written at the next free word: every operand naming it
// gets that position, and its entry becomes fu_litdone.
void fu_reflit(int lit, int kind);

// ---- tags ------------------------------------------------------------------------------------
int fu_crtag(const char* name);           // null: anonymous
int findtag(const char* name);            // first of that name, else cc_notag
int fu_find_or_cr_tag(const char* name);
void fu_settagadr(int tag);               // defines it at the next free word
void fu_fixtags();                        // tag operands become addresses

// ---- symbols ---------------------------------------------------------------------------------
int st_find(const char* name, int kind);
int st_add(const char* name, int kind, int scope);
int st_findoradd(const char* name, int kind, int use);   // use: 0 none, 1 set, 2 used
int symfindu(const char* name, int kind);
void symiscr(int index);

// ---- literals -------------------------------------------------------------------------------
int m_litaddd(double value);
// The string of block, a type-45 block: the number of an equal string in the pool, else the
// pool takes the block over (block is set to null) and its new number.
int m_litadds(char*& block);
// The literal section: the doubles from an even word behind opcode 38, then the strings behind
// opcode 39; every literal operand then holds its literal's code index.
void insert_literals();

// ---- address services of the optimizer ---------------------------------------------------------
int32_t ldadr(int index);
void stoadr(int index, int32_t value);
bool hasgotopt(int from, int to);
bool last(int entry, int position);
int newadr(int position, int start, int end, int target);
