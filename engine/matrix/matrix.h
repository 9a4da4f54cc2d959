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
// The row (rowcol 0) or column (1) stripe of a matrix named at the tokenizer: kind 1 names,
// 0 equation names, 2 full names; 0 or a return code after its message.
int matrownames(char* dest, int rowcol, int kind);
// True when the scalar block (a named object of type 15) holds a string.
bool scalar_is_string(const void* block);
