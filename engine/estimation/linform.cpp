// engine/estimation/linform.cpp: linear forms of the compiled sides of a constraint.
//
// A side compiled in algebra-only mode is run symbolically: each stack entry is a linear form
// (k weights and a constant). Anything that is not linear in the coefficients is refused
// (131), so a constraint is exactly one row of R|r.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/estimation/constraint_internal.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/expr/opcodes.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"

namespace {

constexpr int absent_coef = 2048;   // the marker of a coefficient the model does not hold

struct form_stack {
    int w;   // k + 1
    std::vector<std::vector<double>> f;
    std::vector<double>& push()
    {
        f.emplace_back(static_cast<size_t>(w), 0.0);
        return f.back();
    }
    bool scalar2(const std::vector<double>& x) const
    {
        for (int j = 0; j < w - 1; ++j)
            if (x[j] != 0) return false;
        return true;
    }
};

// getidx: the index of the coefficient name in the request's stripe; 111 after the message.
int getidx(const constraint_request& req, const std::string& name, int* index)
{
    if (req.cols && idx_first_mstripe(req.cols, req.ncols, name.c_str(), 2, 1, index) == 0 && *index >= 0 &&
        *index < req.k)
        return 0;
    return regrnotfound(name.c_str());
}

}  // namespace

int pseconst(double* row, const compiled_expression* pgm, const constraint_request& req, int side)
{
    const bool names_ok = req.eclass != 2 && req.eclass != 4 && req.eclass != 9;
    form_stack st{req.k + 1, {}};
    const int16_t* w = pgm->pgm;
    for (int i = 0; i <= pgm->lastw; ++i) {
        const int op = w[i];
        switch (op) {
        case op_add:
        case op_sub: {
            if (st.f.size() < 2) return error(131);
            std::vector<double> top = std::move(st.f.back());
            st.f.pop_back();
            std::vector<double>& s = st.f.back();
            for (int j = 0; j < st.w; ++j) s[j] += op == op_add ? top[j] : -top[j];
            break;
        }
        case op_mul: {
            if (st.f.size() < 2) return error(131);
            std::vector<double> top = std::move(st.f.back());
            st.f.pop_back();
            std::vector<double>& s = st.f.back();
            if (st.scalar2(top)) {
                for (int j = 0; j < st.w; ++j) s[j] *= top[st.w - 1];
            } else if (st.scalar2(s)) {
                const double c = s[st.w - 1];
                for (int j = 0; j < st.w; ++j) s[j] = top[j] * c;
            } else {
                return error(131);
            }
            break;
        }
        case op_div: {
            if (st.f.size() < 2) return error(131);
            std::vector<double> top = std::move(st.f.back());
            st.f.pop_back();
            if (!st.scalar2(top) || top[st.w - 1] == 0) return error(131);
            for (double& x : st.f.back()) x /= top[st.w - 1];
            break;
        }
        case op_lit: {
            const int k = w[++i];
            st.push()[st.w - 1] = k >= 1 && k <= nsystak ? systak[k - 1] : 0;
            break;
        }
        case op_neg:
            if (st.f.empty()) return error(131);
            for (double& x : st.f.back()) x = -x;
            break;
        case op_var: {
            const int v = w[++i];
            if (!names_ok) return error(198);
            int idx = 0;
            if (int rc = getidx(req, v >= 1 && v <= nvar ? varlist[v - 1] : "", &idx)) return rc;
            st.push()[idx] = 1;
            break;
        }
        case op_cons: {
            int idx = 0;
            if (int rc = getidx(req, "_cons", &idx)) return rc;
            st.push()[idx] = 1;
            break;
        }
        case op_coef: {
            const int idx = w[++i];
            std::vector<double>& f = st.push();
            if (idx != absent_coef) {
                if (idx < 0 || idx >= req.k) return error(503);
                f[idx] = 1;
            }
            // The literal the compiler places after the reference (0 here) goes with it.
            if (i + 1 <= pgm->lastw && w[i + 1] == op_lit) i += 2;
            break;
        }
        case op_tsvar: {
            const int off = w[++i];
            const int v = w[++i];
            if (!names_ok) return error(198);
            const char* ops = off >= 0 && off < nssystak ? ssystak + off : "";
            std::string name = std::string(ops) + "." + (v >= 1 && v <= nvar ? varlist[v - 1] : "");
            int idx = 0;
            if (int rc = getidx(req, name, &idx)) return rc;
            st.push()[idx] = 1;
            break;
        }
        default: return error(131);
        }
    }
    if (st.f.empty()) return error(198);
    const std::vector<double>& r = st.f.front();
    for (int j = 0; j < req.k; ++j) row[j] += side == 0 ? r[j] : -r[j];
    row[req.k] += side == 0 ? -r[req.k] : r[req.k];
    return 0;
}
