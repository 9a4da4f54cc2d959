// engine/estimation/estimation_internal.h: store types of the stored and held results, shared
// by the files of this folder only (doc/stored-results.md has the whole table).
#pragma once

// Live results. A matrix's row and column stripes are the two types after it.
constexpr int rt_r_scalar = 20, rt_r_macro = 21, rt_r_matrix = 22;
constexpr int rt_e_scalar = 25, rt_e_macro = 26, rt_e_matrix = 27;
constexpr int rt_s_macro = 30;
// return() of a program level: these offsets above the level's local-macro type typelmac;
// its row stripes at + 256 and column stripes at + 320.
constexpr int rt_ret_scalar = 64, rt_ret_macro = 128, rt_ret_matrix = 192;
// The saved estimation matrices ("_b", "VCE", records) and their name lists ("colnames").
constexpr int rt_saved = 5, rt_estnames = 49;
// Homes of the old-style "S_E_" globals.
constexpr int rt_global_macro = 2, rt_user_scalar = 15, rt_user_matrix = 9;   // stripes 10, 11
constexpr int rt_internal_matrix = 19;
// A held r() set: a block of this type named by the hold, its slot number in the length.
constexpr int rt_rethold = 38;

// The e() subcommands scalar and matrix of ereturn (the rest of the line at the tokenizer).
int eretscalar();
int eretmatrix();

// Drops variable v from the dataset, leaving the command's parsed varlist as it was.
void est_dropvar(int v);

// Appends one rule to the saved record "rules" of the running reduction: 0, 9522 when matsize
// rules are there already, or 950 when the record cannot be made.
struct ml_rule;
int rule_store(const ml_rule& r);
