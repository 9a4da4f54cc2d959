// engine/estimation/postml.cpp: what the built-in estimators post beside b and V (command,
// dependent variable, weight, likelihood results, score variables, the old numbered results)
// and the equation references of posted results.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

int firsterr(std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c) return c;
    return 0;
}

// The equation names "_bn" (class 49), or null.
const mstripe_element* eqnames(int* n)
{
    *n = 0;
    return static_cast<const mstripe_element*>(dmfind("_bn", mt_colnames, n));
}

}  // namespace

// ---- what estimators post ----------------------------------------------------------------------------

int postcmds(const char* cmd, const char* depvar)
{
    return firsterr({macresave("S_E_cmd", cmd), macresave("S_E_depv", depvar), estval_set_local("cmd", cmd),
                     estval_set_local("depvar", depvar)});
}

int postcmd(const char* cmd, int var)
{
    return postcmds(cmd, var >= 1 && var <= nvar ? varlist[var - 1] : "");
}

int post_weight()
{
    if (!weclause) return 0;
    const char* word = nullptr;
    switch (origwgttype) {
    case 1: word = "aweight"; break;
    case 2: word = "fweight"; break;
    case 4: word = "pweight"; break;
    case 8: word = "iweight"; break;
    default: return 0;
    }
    if (int rc = estval_reset_local("wtype", word)) return rc;
    if (!wepgm.beg || !wepgm.end || wepgm.end < wepgm.beg) return 0;
    std::string exp(wepgm.beg, wepgm.end);
    size_t i = exp.find_first_not_of(' ');
    exp = i == std::string::npos ? "" : exp.substr(i);
    if (exp.size() > static_cast<size_t>(macrolen - 3)) return 0;
    return estval_reset_local("wexp", ("= " + exp).c_str());
}

int ml_post(int wald, double N, double df_m, double df_r, int offset, double ll_0, double ll, double stat)
{
    if (int rc = post_weight()) return rc;
    if (int rc = estval_reset_scalar("N", N)) return rc;
    if (ll_0 < misval)
        if (int rc = estval_reset_scalar("ll_0", ll_0)) return rc;
    if (int rc = firsterr({estval_reset_scalar("ll", ll), estval_reset_scalar("df_m", df_m)})) return rc;
    const bool both = ll < misval && ll_0 < misval;
    if (df_r != -1) {
        if (int rc = estval_reset_scalar("df_r", df_r)) return rc;
        if (stat < misval) {
            if (int rc = estval_reset_scalar("F", stat)) return rc;
        } else if (both) {
            if (int rc = estval_reset_scalar("F", 2 * (ll - ll_0))) return rc;
        }
        if (int rc = estval_reset_local("chi2type", wald ? "Wald" : "LR")) return rc;
    } else if (wald) {
        if (int rc = firsterr({estval_reset_scalar("chi2", stat), estval_reset_local("chi2type", "Wald")})) return rc;
    } else if (both) {
        if (int rc = firsterr({estval_reset_scalar("chi2", 2 * (ll - ll_0)), estval_reset_local("chi2type", "LR")}))
            return rc;
    }
    if (both && ll_0 != 0)
        if (int rc = estval_reset_scalar("r2_p", 1 - ll / ll_0)) return rc;
    if (offset >= 1 && offset <= nvar)
        if (int rc = estval_reset_local("offset", varlist[offset - 1])) return rc;
    return 0;
}

int ml_post_score(int first, int n)
{
    if (first < 1 || first > nvar || n <= 0) return 0;
    std::string names;
    for (int v = first; v < first + n && v <= nvar; ++v) {
        if (!names.empty()) names += ' ';
        names += varlist[v - 1];
    }
    if (names.size() >= static_cast<size_t>(macrolen)) return 0;
    return estval_reset_local("scorevars", names.c_str());
}

int ml_repost_chi2(int wald, double df_m, double chi2)
{
    return firsterr({estval_reset_scalar("df_m", df_m), estval_reset_scalar("chi2", chi2),
                     estval_reset_local("chi2type", wald ? "Wald" : "LR")});
}

void set_old_usresult()
{
    usresult[1] = estval_get_double("N");
    usresult[2] = estval_get_double("ll");
    usresult[3] = estval_get_double("df_m");
    usresult[5] = estval_get_double("df_r");
    const double chi2 = estval_get_double("chi2");
    usresult[6] = chi2 < misval ? chi2 : estval_get_double("F");
    usresult[7] = estval_get_double("r2_p");
}

// ---- equation references ---------------------------------------------------------------------------------

int getereqno(const char* text)
{
    while (*text == ' ') ++text;
    const int cls = leclass();
    int nbn = 0;
    const mstripe_element* bn = eqnames(&nbn);
    if (*text == '#') {
        int n = 0;
        if (cnvstoi(text + 1, &n) != 0 || n <= 0) return -1;
        int neq;
        if (cls == 6 || cls == 7 || cls == 9) {
            neq = bn ? nbn : 1;
        } else {
            dynmattype = mt_saved;
            matrix_handle b;
            matset("_b", &b);
            neq = b.rows;
        }
        return n <= neq ? n - 1 : -1;
    }
    std::string name;
    bool named = false;
    if (*text == '"') {
        const size_t len = std::strlen(text);
        if (len < 3 || len > 34 || text[len - 1] != '"') return -1;
        name.assign(text + 1, len - 2);
        named = true;
    } else if (std::strlen(text) <= 32) {
        name = text;
        named = true;
    }
    if (named && bn)
        for (int i = 0; i < nbn; ++i)
            if (name == bn[i].eqname) return i == nbn - 1 && cls != 7 && cls != 9 ? 2048 : i;
    double x;
    if (cnvstoz(text, &x, 0) != 0) return -1;
    dynmattype = mt_saved;
    matrix_handle bv;
    matset("_bv", &bv);
    for (int j = 0; bv.block && j < bv.cols; ++j)
        if (matel(&bv, 0, j) == x) return j == bv.cols - 1 ? 2048 : j;
    return -1;
}

void veqno(int k, char* dst)
{
    int nbn = 0;
    const mstripe_element* bn = eqnames(&nbn);
    if (bn && k >= 0 && k < nbn && bn[k].eqname[0]) {
        std::snprintf(dst, 34, "%s", bn[k].eqname);
        return;
    }
    dynmattype = mt_saved;
    matrix_handle bv;
    matset("_bv", &bv);
    if (bv.block && k >= 0 && k < bv.cols && matel(&bv, 0, k) < misval) {
        sreforms("%8.0g", matel(&bv, 0, k));
        std::string t = outbuf;
        t.erase(0, t.find_first_not_of(' '));
        t.resize(std::min<size_t>(t.size(), 33));
        std::memcpy(dst, t.c_str(), t.size() + 1);
        return;
    }
    std::snprintf(dst, 34, "#%d", k + 1);
}
