// stats/linear/gee_internal.h: what the three GEE steps share (this folder only).
#pragma once
#include <string>

// Working-correlation structures, by the word the ado-file passes; 0 for any other word.
enum gee_corr { gc_none = 0, gc_indep, gc_exchan, gc_statm, gc_arm, gc_nonst, gc_unstr, gc_fixed };
int setcorr(const char* word);

// A name option: a single word shorter than 33 characters; absent, empty or longer gives "".
std::string gee_nameopt(const char* name, int minlen);
// A variable option naming exactly one existing variable. *v receives its number, or 0 when
// the option is absent. 0; 198 when it holds other than one word; the lookup's code.
int gee_varopt(const char* name, int minlen, int* v);

// The last observation of the panel that starts at s: the run of equal values of byvar
// (missing values all equal) in data order.
int gee_panelend(int byvar, int s);
