// engine/interp/macros.h: macros, temporary names, extended macro functions and c() values.
#pragma once
#include <cstddef>

// Keys: a name beginning with "_" is a local of the current level (type typelmac), any
// other name a global (type 2). An empty value is never stored: it removes the macro.
int macsave(const char* key, const char* value);      // 0 or 950
int macsave0(const char* key);                        // stores the empty value
int macresave(const char* key, const char* value);    // replaces; 0 or 950
int macresave_n(const char* key, const char* value, size_t len);   // value of len bytes
int macresave_c(const char* key, const char* value);  // the caller's level; 198 at the top
int macresaveq(const char* key, const char* value);   // stores `"value"'
void macerase(const char* key);
// macerase and then macresave, writing in place when that leaves the store the same. 0 or 950.
int macrenew(const char* key, const char* value);
char* macfind(const char* key, int* length);          // length counts the NUL; 0 if absent
// macfind, macrenew (value of len bytes) and macresave_n through a look-up kept for key.
struct dm_kept;
char* macfind_kept(const char* key, int* length, dm_kept* kept);
int macrenew_kept(const char* key, const char* value, size_t len, dm_kept* kept);
int macresave_kept(const char* key, const char* value, size_t len, dm_kept* kept);
// macresave_kept for a value of at least one byte that lives outside the store (a number's text
// in the caller's buffer), so that nothing is checked or copied aside first.
int macresave_own_kept(const char* key, const char* value, size_t len, dm_kept* kept);
char* macptr(const char* key);
void macload(const char* found, int length, char* dest);
void macuse(const char* key, char* dest);             // empty when undefined
void macuseshort(const char* key, char* dest, int size);
// Adds (op '+') or subtracts (op '-') 1; dest receives the value after (mode 1) or before
// (mode -1) when not null. 0, 111 (undefined, message printed), 109 or 950.
int macincr(const char* key, int op, char* dest, int mode);
// Walks the globals, then the current level's locals; the key goes to namebuf (33 bytes).
void* macnext(void* prev, char* namebuf);
// "%18.0g" text of a number without blanks, the period as decimal point.
size_t macnumtext(double v, char* out, size_t cap);   // returns the text's length
// Expands the macros of the request line in `console` in place and points the tokenizer
// at it; returns 0, or 920 after its message.
int macexp();
// For the data-loading commands: drops the dataset in memory when the rest of the line
// holds the option clear; the tokenizer is left where it was.
void optionallyclear();
// Whether the rest of the line gives the option clear (after a comma, outside parentheses and
// brackets); the tokenizer is left where it was.
bool clear_option_given();
// Evaluates the expression text to a value text for macros: a string result unchanged, a
// number as macnumtext. isstring tells which. Returns 0 or the return code after its message.
int macro_evalexp(const char* text, char* out, size_t cap, int* isstring);

// Scratch text stack: buffers in strict stack order; exhaustion prints
// "unexpectedly out of memory" and gives null (callers return 9710).
int alloc_allocchar(size_t* out_size);
void qfree_allocchar();
char* allocchar(size_t size);
char* allocmacro();
void freechar(char* p);

// Macro commands (handlers) and their workers.
int macgen(int kind);            // 0 macro define, 1 local, 2 global, 7 c_local
int macgen_u(int kind, char* buf);
int macro();
int maclist();
int macdrop();
int macshift();
int macshiftu(int count);
int verifylist();
int prmacro(const char* key, const char* value);
int nxgettok();
int nxgettok_macname(char* key);
int nxargs();
int nxargs_u(char* buf);
int tmpvcmd(int names);          // 1 tempvar/tempname, 0 tempfile
int getmacroname(char* key);
int getqstr(char* dest);
int qedsave(const char* key, char c);

// Temporary names "__" + six base-36 digits of tmpvctr.
char* mktmpvn(char* out);                 // out: 9 bytes or more
int istmpvn(const char* name, int since); // made since the counter value `since`
// Removes the named objects of the type under temporary names made since `since`, each by drop.
void killtemporaries(int since, int type, void (*drop)(void*));
void rmtmpdyn(int since, int rclass);
// Drops the temporary variables made since the counter value `since`; a return code.
int rmtmpvn(int since);

// Extended macro functions (the colon form): writes the value into buf (macrolen bytes)
// reading the function from the tokenizer; returns 0 or a return code after its message.
int macexfcn(char* buf);
// The list functions of macexfcn ("list" already read); 0 or a return code after its message.
int maclistfcn(char* buf);
// The properties text of the program name, or null when no such program is defined.
const char* pgmproperties(const char* name);

// ---- c() values and the : set and : log functions ---------------------------------
// A c() value as text: numbers by %18.0g, trimmed; cut to size-1 characters ending in ".."
// unless size is macrolen.
void cfcnstr(const char* name, char* buf, int size);
// Looks up a c() value: 0 unknown name, 1 a number in *v, 2 a string in *s (valid until the
// next lookup).
int cfcn(const char* name, char** s, double* v);
// The : set and : log extended macro functions, read from the tokenizer after their word;
// the value goes into buf (macrolen bytes); 0 or a return code after its message.
int macsetfcn(char* buf);
int maclogfcn(char* buf);
