// engine/parse/fvdescribe.cpp: fvdescribe, the report of what an estimation command would see
// of a factor-variable varlist over its sample: terms, levels, shares and means, also left in
// r().
#include <cstdio>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/fv.h"
#include "engine/parse/parse.h"

namespace {

// The sample's work variables go with the command: no later command may read them.
struct sample_scope {
    ~sample_scope()
    {
        fastaccess0 = fastaccess1 = fastaccess2 = 0;
        use_fv = 0;
    }
};

std::string fmt(const char* f, int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, f, n);
    return buf;
}

void label(const std::string& name)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "  %-23s = ", name.c_str());
    c_outlev = 1;
    spout21(buf);
}

void textline(const std::string& name, const std::string& text)
{
    label(name);
    c_outlev = 0;
    spout21(text.c_str());
    newline();
}

void numline(const std::string& name, const char* format, double x)
{
    label(name);
    c_outlev = 0;
    reforms(format, x);
    newline();
}

void headline(const char* text, const char* format, double x)
{
    c_outlev = 1;
    spout21(text);
    c_outlev = 0;
    reforms(format, x);
    newline();
}

const char* kindword(int kind) { return kind == fv_kfactor ? "factor" : kind == fv_kinter ? "interaction" : "variable"; }

std::string combination(const fv_interinfo* ii, int i)
{
    std::string s;
    for (int f = 0; f < ii->nfactors; ++f) {
        if (f) s += ' ';
        s += std::to_string(ii->levels[static_cast<size_t>(i) * fv_maxinter + f]);
    }
    return s;
}

int fv_report(const fv_toc* toc)
{
    headline("No. of observations       = ", "%11.0f", toc->N);
    headline("Sum of weights            = ", "%11.0g", toc->sum_w);
    headline("No. of terms              = ", "%11.0f", toc->nterms);
    headline("No. of variables          = ", "%11.0f", toc->nvars);
    headline("No. of factor variables   = ", "%11.0f", toc->nfactors);
    headline("No. of interaction terms  = ", "%11.0f", toc->ninteractions);
    for (int k = 0; k < toc->nterms; ++k) {
        const fv_term* t = toc->termlist[k];
        c_outlev = 1;
        spout21(fmt("Term %d:", k + 1).c_str());
        newline();
        textline("type", kindword(t->kind));
        if (t->kind == fv_kfactor) {
            auto* fi = static_cast<const fv_factorinfo*>(t->info);
            textline("varname", varlist[t->varnum - 1]);
            numline("nlevels", "%11.0f", fi->nlevels);
            for (int i = 0; i < fi->nlevels; ++i) {
                numline(fmt("level[%d]", i), "%11.0g", fi->levels[i]);
                numline(fmt("mean[%d]", i), "%11.0g", fi->means[i]);
            }
        } else if (t->kind == fv_kinter) {
            auto* ii = static_cast<const fv_interinfo*>(t->info);
            numline("nlevels", "%11.0f", ii->nlevels);
            for (int i = 0; i < ii->nlevels; ++i) {
                textline(fmt("level[%d]", i), combination(ii, i));
                numline(fmt("mean[%d]", i), "%11.0g", ii->means[i]);
            }
        } else {
            textline("varname", fv_term_realopvarname(t));
            numline("mean", "%11.0g", static_cast<const fv_varinfo*>(t->info)->mean);
        }
        textline("omit", t->omit ? "yes" : "no");
        if (poll_break()) return 1;
    }
    if (toc->state == 5) {
        for (int i = 0; i < toc->nivars - toc->ndropped; ++i) {
            const fv_ivar* iv = toc->ivarlocs[i];
            c_outlev = 1;
            spout21(fmt("Implicit variable %d:", i + 1).c_str());
            newline();
            if (iv->kind != fv_kvar) {
                c_outlev = 3;
                spout21(iv->kind == fv_kfactor ? "!!rm: fv_report(): implicit factor vars not implemented"
                                               : "!!rm: fv_report(): implicit interaction vars not implemented");
                newline();
                continue;
            }
            textline("type", "variable");
            textline("varname", fv_ivar_realopvarname(iv));
            numline("mean", "%11.0g", static_cast<const fv_varinfo*>(iv->info)->mean);
        }
    }
    return 0;
}

int fv_results(const fv_toc* toc)
{
    killus();
    int kvar = 0, kfac = 0, kint = 0;
    for (int k = 0; k < toc->nterms; ++k) {
        const int kind = toc->termlist[k]->kind;
        kvar += kind == fv_kvar;
        kfac += kind == fv_kfactor;
        kint += kind == fv_kinter;
    }
    retval_set_scalar("N", toc->N);
    retval_set_scalar("sum_w", toc->sum_w);
    retval_set_scalar("k_terms", toc->nterms);
    retval_set_scalar("k_var", kvar);
    retval_set_scalar("k_fac", kfac);
    retval_set_scalar("k_int", kint);
    for (int k = 0; k < toc->nterms; ++k) {
        const fv_term* t = toc->termlist[k];
        const std::string p = "term" + std::to_string(k + 1) + "_";
        retval_set_local((p + "type").c_str(), kindword(t->kind));
        if (t->kind == fv_kvar) {
            retval_set_local((p + "varname").c_str(), fv_term_realopvarname(t));
            retval_set_scalar((p + "mean").c_str(), static_cast<const fv_varinfo*>(t->info)->mean);
        } else if (t->kind == fv_kfactor) {
            auto* fi = static_cast<const fv_factorinfo*>(t->info);
            retval_set_local((p + "varname").c_str(), varlist[t->varnum - 1]);
            retval_set_scalar((p + "nlevels").c_str(), fi->nlevels);
            for (int i = 0; i < fi->nlevels; ++i) {
                retval_set_scalar((p + "level" + std::to_string(i + 1)).c_str(), fi->levels[i]);
                retval_set_scalar((p + "mean" + std::to_string(i + 1)).c_str(), fi->means[i]);
            }
        } else {
            auto* ii = static_cast<const fv_interinfo*>(t->info);
            retval_set_scalar((p + "nlevels").c_str(), ii->nlevels);
            for (int i = 0; i < ii->nlevels; ++i)
                retval_set_scalar((p + "mean" + std::to_string(i + 1)).c_str(), ii->means[i]);
        }
    }
    return 0;
}

}  // namespace

int fvdescribe()
{
    sample_scope scope;
    parinfo.fvok = 1;
    parinfo.tsok = 0;
    vable = 1;
    byable = 3;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 4 | 8;
    if (int rc = parse()) return rc;
    const bool implicit = findopt("implicit", 2, 0);
    if (int rc = chkopt()) return rc;
    wgtdflt(2);
    if (int rc = fv_parinfo_fixrcp()) return rc;
    anysumok = 0;
    if (int rc = setfa(0, 2, 0, 0, 0)) return ret2000(rc);
    use_fv = 1;
    if (int rc = fv_parinfo_setinfo()) return rc;
    if (implicit)
        if (int rc = fv_parinfo_ivars()) return rc;
    const fv_toc* toc = parinfo.fvtoc;
    if (!toc) return 0;
    if (int rc = fv_report(toc)) return rc;
    return fv_results(toc);
}
