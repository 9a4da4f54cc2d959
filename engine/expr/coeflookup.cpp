// engine/expr/coeflookup.cpp: coefficients and standard errors named in expressions, _b[name],
// _se[name], [eq]_b[name] and _b[eq:name], found once when the expression is compiled.
//
// Two lookups: through the column names of e(b) ("colnames"), for every result that has them,
// and through the design of the old anova, manova and mlogit results (coefficient names made
// of variable names, levels and interactions; coefdesign.cpp).
#include <cmath>
#include <cstring>
#include <string>

#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/coeflookup.h"
#include "engine/expr/exprint.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// The bracketed text as typed, for the not-found messages.
std::string bracketed(const char* b, const char* e) { return std::string(b, e); }

int eqnf(int eq)
{
    char name[34];
    veqno(eq, name);
    return veqnonf(name);
}

// Stripe lookup: the text between the brackets is one name eq:op.name of "colnames".
int findusb2(const char* b, const char* e, int kind, int eq, double* value, int* index)
{
    const std::string inner(b + 1, e - 1);
    if (inner.empty() || inner[0] == '[' || inner.find_first_of("[]") != std::string::npos) return error(198);
    mstripe_element el;
    if (int rc = parse_mstripe(inner.c_str(), &el, 0, 0)) return rc;
    if (el.eqname[0]) {
        if (eq != 0) return error(198);
        const int k = getereqno(el.eqname);
        if (k == -1 || k == 2048) return eqnotfound(el.eqname);
        eq = k;
    }
    char eqname[34];
    veqno(eq, eqname);
    std::string text = eqname[0] == '#' ? "" : std::string(eqname) + ":";
    if (el.opname[0]) text += std::string(el.opname) + ".";
    text += el.siname;
    int n = 0;
    auto* cols = static_cast<const mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    int column = -1;
    if (cols && idx_first_mstripe(cols, n, text.c_str(), nexum_varabbrev ? 1 : 0, 1, &column) != 0) column = -1;
    if (column < 0) return gnrnotfound(bracketed(b, e).c_str());
    return ldvalue(kind, leclass(), 0, column, index, value);
}

// "[" at b: the position just after its matching "]", or null.
const char* closing(const char* b, const char* e)
{
    int depth = 0;
    for (const char* p = b; p < e; ++p) {
        if (*p == '[') ++depth;
        else if (*p == ']' && --depth == 0) return p + 1;
    }
    return nullptr;
}

// Emits what the compiler keeps of a coefficient: the marker with its index, then its value
// (0 while a constraint is compiled, whose reader sees each coefficient through its marker).
void emit(int kind, int index, double value)
{
    if (kind == 1) {
        eqsavop(op_coef, index, ty_none);
        eqlit(compile_for_algebra_only ? 0.0 : value);
        return;
    }
    eqlit(value);
}

int need(const char* name)
{
    if (stored_matrix_exists(name)) return 0;
    return error(111);
}

}  // namespace

int ldvalue(int kind, int cls, int eq, int column, int* index, double* value)
{
    if (eq == 2048) {
        *index = 2048;
        *value = 0;
        return 0;
    }
    dynmattype = mt_saved;
    matrix_handle b;
    matset("_b", &b);
    const int row = cls == 6 || cls == 7 ? 0 : eq;
    if (!b.block || row >= b.rows) return eqnf(eq);
    if (column < 0 || column >= b.cols) return error(111);
    *index = column + row * b.cols;
    if (kind == 1) {
        *value = matel(&b, row, column);
        return 0;
    }
    matrix_handle V;
    matset("VCE", &V);
    if (!V.block || *index >= V.rows) {
        *value = misval;
        return 0;
    }
    double v = matel(&V, *index, *index);
    if ((cls == 1 || cls == 2) && v < misval) {
        int len = 0;
        auto* rec = static_cast<unsigned char*>(dmfind("regress", mt_saved, &len));
        if (rec && dm_header(rec)->size >= 6 * sizeof(double)) v *= matrd(rec + 5 * sizeof(double));
    }
    *value = v >= misval || v < 0 ? misval : std::sqrt(v);
    return 0;
}

int findusb(const char* b, const char* e, int kind, int eq, double* value, int* index)
{
    const int cls = leclass();
    if (cls == 0 || cls == 2 || cls == 4 || cls == 9) return findusb1(b, e, kind, eq, value, index);
    return findusb2(b, e, kind, eq, value, index);
}

int constraint_coef(const char* name)
{
    int n = 0;
    auto* cols = static_cast<const mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    int column = -1;
    if (!cols || !stored_matrix_exists("_b") || idx_first_mstripe(cols, n, name, 0, 1, &column) != 0) return -1;
    const std::string b = std::string("[") + name + "]";
    return proccoef(1, b.data(), b.data() + b.size());
}

int proccoef(int form, const char* b, const char* e)
{
    double value = 0;
    int index = 0;
    if (form == 1 || form == 2) {
        if (int rc = need(form == 1 ? "_b" : "VCE")) return rc;
        if (int rc = findusb(b, e, form, 0, &value, &index)) return rc;
        emit(form, index, value);
        return 0;
    }
    // [eq] followed by _b[name], _coef[name], _se[name], [name] or a bare name.
    const char* close = static_cast<const char*>(std::memchr(b, ']', static_cast<size_t>(e - b)));
    if (!close) return error(198);
    const std::string eqtext(b + 1, close);
    const int eq = getereqno(eqtext.c_str());
    if (eq == -1) return veqnonf(eqtext.c_str());
    const char* rest = close + 1;
    const std::string r(rest, e);
    int kind = 1;
    const char* nb = nullptr;
    std::string bare;
    if (r.compare(0, 3, "_b[") == 0) nb = rest + 2;
    else if (r.compare(0, 6, "_coef[") == 0) nb = rest + 5;
    else if (r.compare(0, 4, "_se[") == 0) {
        nb = rest + 3;
        kind = 2;
    } else if (!r.empty() && r[0] == '[') {
        nb = rest;
    } else if (!r.empty()) {
        bare = "[" + r + "]";
    } else {
        return error(198);
    }
    if (int rc = need(kind == 1 ? "_b" : "VCE")) return rc;
    if (nb) {
        if (closing(nb, e) != e) return error(198);
        if (int rc = findusb(nb, e, kind, eq, &value, &index)) return rc;
    } else {
        if (int rc = findusb(bare.c_str(), bare.c_str() + bare.size(), kind, eq, &value, &index)) return rc;
    }
    emit(kind, index, value);
    return 0;
}
