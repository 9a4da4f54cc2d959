// stats/anova/manova_internal.h: the multivariate fit and tests of manova and manovatest, and
// their table.
#pragma once
#include <string>
#include <vector>

#include "stats/anova/anova_internal.h"

// A small dense row-major matrix.
struct dmat {
    int r = 0, c = 0;
    std::vector<double> v;
    dmat() = default;
    dmat(int rows, int cols) : r(rows), c(cols), v(static_cast<size_t>(rows) * cols, 0.0) {}
    double& at(int i, int j) { return v[static_cast<size_t>(i) * c + j]; }
    double at(int i, int j) const { return v[static_cast<size_t>(i) * c + j]; }
};

bool mloadmat(const char* name, int type, dmat* m);
// Stores m under name in the type (an old one replaced); 0 or 950.
int mstore(const char* name, int type, const dmat& m, bool sym);
int mnames(const char* name, int type, int side, const std::vector<std::string>& names);
int mstdnames(const char* name, int type);
void mremove(const char* name, int type);
std::vector<std::string> manoyvars();
int matstripeyvars(const char* name, int type, int order);

// A test of the hypothesis rows "mH" (type 5) against the residual SSCP e(E) or, with witherr,
// against the error term whose rows are "mH2"; "ytransform" (type 5) applies when present.
struct mtest_spec {
    bool witherr = false;
    const char* Hname = "H";
    const char* Ename = nullptr;   // stores the error SSCP under this name too
    int type = 22;
    bool wanteig = true;
    bool report = false;            // " Constraint %d dropped" lines
};
struct mtest_result {
    int q = 0, d = 0, s = 0, r = 0;
    std::vector<double> eig;        // the first s eigenvalues of E^-1 H, descending
    dmat H, E;
};
int manotestrows(const mtest_spec& spec, mtest_result* out);
// The four statistics "stat" (4 x 6) and "aux" (3 x 1) from s eigenvalues.
int compmstat(const char* statname, const char* auxname, int type, const std::vector<double>& eig, int s, double q,
              double p, double nu);
int meigstore(const char* name, int type, const std::vector<double>& eig);

int manohermi(manova_struct* d, double* A);
int manoextrabld(manova_struct* d);
int fixvandb(const manova_struct* d);
// The hypothesis rows of the terms of t, stored as target (type 5).
int manosetrows(const manova_struct* d, anova_tdf* t, const char* target);

// ---- the table -----------------------------------------------------------------------------------------
int manotab(const manova_struct* d);
int mprtot(int w);
void mseperat(int w);
void mbseperat(int w);
void mtseperat();
void mline(const char* stat, int type, char stub[4][32], int df, bool full);
