// stats/multivariate/multivariate.h: Multivariate analysis: clustering, dissimilarities, factor analysis and rotation.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int clusterus();                        // _cluster
int clustermatus();                     // _clustermat
int rotmat();                           // _rotate_mat
int factorcmd();                        // factor_cmd8
int rotatecmd();                        // rotate_cmd8
int scorecmd();                         // score_cmd8

// ==== similarity and dissimilarity measures ===============================================
// Reads the measure option from the collected options (before the caller's chkopt): the
// measure code 1-24, the power of L(#) and Lpower(#) (0 otherwise) and whether the measure
// is a dissimilarity. With `required` clear and no measure the code is 20 (L2); with
// `twovars` set the binary, correlation, angle and Gower measures need two or more
// variables in the parsed varlist. 0, 1 after Break, or 198 after its message.
int prsedist(int* code, double* power, int required, int twovars, unsigned char* dissim);

// ==== matrix dissimilarity ================================================================
// The dissimilarity subcommand of matrix, with the tokenizer after the subcommand word:
// "name = [varlist] [if] [in] [, options]". 0 or a return code after its message; the
// requested name is bound only on success.
int matdissim();
// Makes a value usable as a row or column name, in place within its first 32 characters:
// blank -> "_", period -> ",", colon -> ";". Returns text.
char* fixname(char* text);

// What this subsystem hands to the engine at start-up (rows.cpp).
struct subsystem;
extern const subsystem multivariate_subsystem;
