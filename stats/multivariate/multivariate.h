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
