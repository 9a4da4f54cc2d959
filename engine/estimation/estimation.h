// engine/estimation/estimation.h: Stored results and estimation framework: r(), e(), s(), posting, tests, robust and survey variance.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- stored results ---------------------------------------------------------------------------
// Clears all r() results (start of an r-class command).
void retval_clear();
// Stores the r() scalar name; 0 or a return code.
int retval_set_scalar(const char* name, double value);
// Removes the r() scalar or macro of that name if present.
void retval_erase(const char* name);
// Stores the r() macro name (an empty text stores nothing); 0 or a return code.
int retval_set_local(const char* name, const char* text);
// Looks name up among the r() results and records what was found.
void retval_find(const char* name);
// The same among the running program's return() results, the e() and the s() results.
void myretval_find(const char* name);
void estval_find(const char* name);
void sretval_find(const char* name);
// The value last found as text (empty when nothing was found), at most size - 1 characters.
void retval_get_as_string(char* dest, int size);
// Kind 3 r(), 4 return(), 5 e(), 6 s(): 0 no such result, 15 a number, 3361 a text, 9 a matrix.
int gretval_find(int kind, const char* name);
// The blank-separated names of the results of one kind (1 scalars, 2 macros, 3 matrices,
// 4 functions) of a class (3 r(), 5 e(), 6 s()) into dest; 0 or a return code.
int retvals_dir(int rclass, int kind, char* dest);

// The estimation sample of the current command (set by setfa): the byte work variable
// marking it (1 in the sample) and the double work variable holding the weights; 0 none.
extern int fastaccess0, fastaccess2;

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int estimate(int variant);              // _estimates (3), estimates (1), ereturn (2)
int test();                             // _test
int mlmatbysum();                       // _mlmatbysum
int usreturn();                         // _return
int robustus();                         // _robust
int rmcoll();                           // _rmcoll
int svy();                              // _svy
int constr();                           // constraint
int mleval();                           // mleval
int mlsum();                            // mlsum
int mlvecsum();                         // mlvecsum
int mlmatsum();                         // mlmatsum
int mlmatbysum2();                      // mlmatbysum
int retcmd();                           // return
int sretcmd();                          // sreturn
