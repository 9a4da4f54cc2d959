// engine/estimation/constraint_internal.h: the constraint-row builder shared by _test, the
// constraint command and the Wald test (files of this folder only).
//
// A constraint matrix R|r has one row per linear restriction R_i b = r_i: columns 0..k-1 hold
// the weights of the coefficients in the order of the elements of "_b" (row after row for a
// multinomial logit), column k holds r. It is "Rr" for tests and "Cns" for constraints.
#pragma once
#include <string>
#include <vector>

struct compiled_expression;
struct mstripe_element;

// What drives the row builder: filled by testeq and by the constraint setup.
struct constraint_request {
    std::string matname;                    // "Rr" or "Cns"
    int per_eq = 0;                         // coefficients per equation
    int k = 0;                              // coefficients a row covers
    const mstripe_element* cols = nullptr;  // "colnames" (absent for anova and manova)
    int ncols = 0;
    int eclass = 0;                         // estimation class (leclass)
    int cclass = 7;                         // clause class (constrcl)
    bool accumulate = false;                // append to the stored rows
    bool display = false;                   // list the rows after building them
    bool common = false;                    // option common
    bool constant = false;                  // option constant
    bool blankfirst = false;                // an empty line before the listing
};

// Clause classes: 0 "[" unclosed, 1 an equation, 2 a list, 3 [eq], 4 [eq]: list, 5 [eq1=eq2],
// 6 [eq1=eq2]: list, 7 nothing. Rewrites the second "=" of each "==" into a blank.
int constrcl(char* text);

// The general road of _test for a clause of class cclass (text at the tokenizer).
int testeq(int cclass, int eclass);

// One row from the two compiled sides of an equation, stored through savconst.
int testexp(constraint_request& req, const compiled_expression* left, const compiled_expression* right);
// Adds (side 0) or subtracts (side 1) the linear form of a compiled side to row (k + 1 values).
int pseconst(double* row, const compiled_expression* pgm, const constraint_request& req, int side);
// The rows of a list clause (classes 2-6) from text, or the stored rows (class 7); stores and
// lists them (into r() with to_r).
int testlist(constraint_request& req, const char* text, bool to_r);
// Appends one row (k + 1 values) to the request's matrix and lists all rows when asked.
int savconst(const double* row, constraint_request& req);
// Lists n rows (stride k + 1) on the screen, or into r() as cns1.. and r(k).
int dspconst(const std::vector<double>& rows, int n, const constraint_request& req, bool to_r);
// Loads the request's stored matrix into rows (stride k + 1); its row count into *n (0 when
// absent). 503 when its width is not k + 1.
int loadconst(const constraint_request& req, std::vector<double>* rows, int* n);

// The Wald test of "Rr" (minimum: only the coefficients whose variance is no linear function
// of those not involved; matvlc: the user matrix to receive R V R', "" none).
int useconst(bool minimum, const std::string& matvlc);

// The constraint setup of the builder: class, "colnames", "_b"; 9501, 9502, 9503.
int constraint_setup(constraint_request* req);

// The anova road of _test: term tests, the symbolic report, or a re-test of "Rr".
int refute();
