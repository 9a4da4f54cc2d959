// engine/expr/coeflookup.h: the coefficient lookup shared by the compiler's files.
#pragma once

// The coefficient (kind 1) or standard error (kind 2) named by the bracketed text b..e (b at
// "[", e just past "]") in equation eq (0-based; 2048 the base equation of old multi-equation
// results): its value and its index in e(b). 0, or a code after its message.
int findusb(const char* b, const char* e, int kind, int eq, double* value, int* index);
// The design lookup of the old anova, manova and mlogit results (and of no results).
int findusb1(const char* b, const char* e, int kind, int eq, double* value, int* index);
// The value of column of equation eq of e(b) under estimation class cls.
int ldvalue(int kind, int cls, int eq, int column, int* index, double* value);
// The position of name in names (exact, else a unique abbreviation); a negated code after the
// message ("ambiguous abbreviation" or the regressor not found, 111).
int listfind(const char* name, const char (*names)[33], int n);
// A bare name of a linear constraint that is no variable but a coefficient of the default
// equation of e(b) (the cut points of the ordered models): compiled as _b[name] would be, 0;
// -1 when it is no such coefficient (nothing emitted); else a code after its message.
int constraint_coef(const char* name);
