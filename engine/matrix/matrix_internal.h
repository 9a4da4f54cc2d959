// engine/matrix/matrix_internal.h: helpers shared by the files of engine/matrix only.
#pragma once

// The estimation class of the current results (1 regression, 2 analysis of variance, 4
// multiple-equation, 0 other), or -1 when there are no estimation results.
int matrix_est_class();

// matrix eigenvalues re im = A (geigen.cpp), with the tokenizer after the subcommand word.
int geigen_v();
