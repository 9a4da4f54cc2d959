// engine/interp/byprefix.h: the by prefix and sortpreserve.
#pragma once
#include <cstdint>

// Parses "varlist [(varlist)] [, sort rc0] :" and checks (or, with sort, makes) the sort
// order; sets the grouping variables and leaves the tokenizer after the colon.
int parseby(int sortdflt, int* rc0);
// Runs the command in `cmd` once per group: a by-able built-in, a onecall program, a recall program.
int byxeq_bi(int rc0);
int byxeq_ado1(int rc0);
int byxeq_ado2(int code, int rc0);
// 1 when observations a and b (b within the data) are equal on the n variables of list.
int cmp(int a, int b, const int16_t* list, int n);
// The group header of observation j: a rule, then "-> " and name = value of each grouping variable.
void dsplhdr(int j);
// Program prolog: takes the environment the prefix prepared (locals _byvars, _byrc0, _byindex).
void set_by_env();
double by_fcn();
double by_lastcall();
double by_call();
double by_fromto(int first);
// The byable code of a program (0 none, 1 onecall, 2 recall), 9 when there is no such program.
int byability(const char* name);
// sortpreserve: saves the sort order before a program runs (local _sortindex) and restores it
// after (restore 1) or just discards the saved order (restore 0).
int sort_preserve();
int sort_restore(int restore);
int ll_sort_preserve(const char* name, char* idxname);
int ll_sort_restore(const char* name, int restore);
int ll_sort_restore_u(const char* name);

// Built-in command handlers: called by the dispatcher with the tokenizer after the
// command word; each reads the rest of the line itself and returns a return code.
// The comment names the words it serves.
int byprefix(int variant);              // by (0), bysort (1)
