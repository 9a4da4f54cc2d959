// engine/matrix/matrix_internal.h: helpers shared by the files of engine/matrix only.
#pragma once

// The estimation class of the current results (1 regression, 2 analysis of variance, 4
// multiple-equation, 0 other), or -1 when there are no estimation results.
int matrix_est_class();

// The subcommands accum (0), glsaccum (1), opaccum (2) and vecaccum (3), after their word.
int matrix_accum_sub(int which);
// matrix score, after its word.
int matscore();
// matrix eigenvalues re im = A (geigen.cpp), with the tokenizer after the subcommand word.
int geigen_v();
// k result names (the name rule, no reserved word) and then "=": 0 or the code after its message.
int mat_targets(char (*names)[34], int k);
// Nothing but blanks is left on the line.
bool mat_at_end();
