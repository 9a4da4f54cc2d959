// engine/matrix/matrix.h: Matrices and scalars: matrix storage, name stripes, the matrix command family, scalars.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- built-in command handlers ----------------------------------------------------------
// Called by the dispatcher with the tokenizer after the command word; each reads the rest
// of the line itself and returns a return code. The comment names the words it serves.
int copymatrr();                        // mat_put_rr
int matif2();                           // matrix
int scalar();                           // scalar

// Named-object type under which matrices of a typed name (kind letter m, e, r or R, then the
// name) are kept: 9 user, 27 e(), 22 r().
int mxnmt(const char* typedname);
