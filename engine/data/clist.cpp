// engine/data/clist.cpp: the compact listing clist, and the routines that listings and input
// share: the value-label tables of the varlist and the header line of names.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

int deflaba(int wantlabels, std::vector<const value_label_table*>* arr)
{
    arr->clear();
    if (lnvar <= 0) return 0;
    if (lnvar > maxmaxvar) return error(103);
    arr->assign(static_cast<size_t>(lnvar), nullptr);
    if (!wantlabels) return 0;
    for (int k = 0; k < lnvar; ++k) {
        int v = realvarlist(k);
        if (v >= 1 && !isstrtype(typlist[v - 1]) && lbllist[v - 1][0]) (*arr)[k] = vlfind(lbllist[v - 1]);
    }
    return 0;
}

namespace {

bool anyoperated()
{
    for (int k = 0; k < lnvar; ++k)
        if (realrcp(k)) return true;
    return false;
}

// Operator text of element k with its period ("" for a plain element).
std::string optext(int k)
{
    ts_recipe* r = realrcp(k);
    return r ? rcpstr(r, 1) : "";
}

int obscolwidth(int last) { return last < 1000 ? 4 : last < 10000 ? 5 : 6; }

const char* obsnumfmt(int last) { return last < 1000 ? "%3d. " : last <= 9999 ? "%4d. " : "%5d. "; }

double elemvalue(int k, int obs) { return rnexum_data(k, obs); }

void headcell(const char* text, const char* fmt)
{
    char sf[16];
    strfmt(fmt, sf, 1);
    char b[600];
    std::snprintf(b, sizeof b, sf, text);
    spout21(b);
}

}  // namespace

bool dohoriz()
{
    for (int k = 0; k < lnvar; ++k) {
        if (!realrcp(k)) continue;
        int v = realvarlist(k);
        int w = nxfmtwidth(fmtlist[v - 1]);
        if (w < 0) return false;
        std::string op = optext(k);
        int need = static_cast<int>(std::strlen(varlist[v - 1]) + op.size()) - 1;
        if (need > w) return false;
    }
    return true;
}

int pr_hdr2(int withobs)
{
    outlev_guard lev(1);
    newline();
    int indent = withobs ? obscolwidth(nobs2) + 1 : 0;
    bool ops = anyoperated();
    bool horiz = !ops || dohoriz();
    for (int pass = horiz ? 1 : 0; pass < 2; ++pass) {
        c_outlev = 1;
        dupblnk(indent);
        for (int k = 0; k < lnvar; ++k) {
            int v = realvarlist(k);
            const char* fmt = fmtlist[v - 1];
            int w = strfmtwid(fmt);
            std::string h;
            if (pass == 0) h = optext(k);
            else if (ops && horiz && realrcp(k)) h = tsabvar(realopvarname(k), w);
            else h = abvar(varlist[v - 1], w);
            headcell(h.c_str(), fmt);
            if (k + 1 < lnvar) spout21("  ");
            if (stopflag) {
                return 1;
            }
        }
        newline();
    }
    return 0;
}

int clisto(int obs, const std::vector<const value_label_table*>& labs, int withobs)
{
    char b[600];
    if (withobs) {
        std::snprintf(b, sizeof b, obsnumfmt(nobs2), obs);
        c_outlev = 1;
        spout21(b);
    }
    char sv[strslot];
    for (int k = 0; k < lnvar; ++k) {
        int v = realvarlist(k);
        const char* fmt = fmtlist[v - 1];
        c_outlev = 0;
        if (isstrtype(typlist[v - 1])) {
            format_spec sp;
            bool left = chkfmt(fmt, 13, &sp) == 0 && sp.just < 0;
            std::snprintf(b, sizeof b, left ? "%-*s" : "%*s", strfmtwid(fmt), snexum_data(v, obs, sv));
            spout21(b);
        } else {
            reforml(fmt, labs.empty() ? nullptr : labs[k], elemvalue(k, obs));
        }
        if (k + 1 < lnvar)
            if (spout21("  ")) return 1;
    }
    search_event_now();
    newline();
    return stopflag ? 1 : 0;
}

// The operator line over elements a .. a+n-1 of the block form.
void c_displaylags(int a, int n)
{
    int end = std::min(a + n, lnvar);
    bool any = false;
    for (int k = a; k < end; ++k) any = any || realrcp(k);
    if (!any) return;
    c_outlev = 1;
    char b[64];
    for (int k = a; k < end; ++k) {
        std::string op = optext(k);
        if (op.empty()) std::snprintf(b, sizeof b, "%25s", "");
        else if (op.size() <= 8) std::snprintf(b, sizeof b, "    %8s             ", op.c_str());
        else std::snprintf(b, sizeof b, "    %-21s", op.c_str());
        spout21(b);
    }
    newline();
}

int clistd(int obs, const std::vector<const value_label_table*>& labs, int withheader)
{
    char b[600];
    c_outlev = 1;
    newline();
    if (withheader) {
        std::snprintf(b, sizeof b, "Observation %d", obs);
        spout21(b);
        newline();
        newline();
        search_event_now();
    }
    // The operator line covers the elements of one printed line.
    int fit = nexum_linewidth / 25;
    int perline = fit > 0 ? fit : lnvar;
    c_displaylags(0, perline);
    bool cut = false;
    int inline_ = 0;
    char sv[strslot];
    for (int k = 0; k < lnvar; ++k) {
        int v = realvarlist(k);
        const char* fmt = fmtlist[v - 1];
        c_outlev = 1;
        dupblnk(cut ? 2 : 4);
        std::snprintf(b, sizeof b, "%8s ", abvar(varlist[v - 1], 8));
        spout21(b);
        c_outlev = 0;
        cut = false;
        int t = typlist[v - 1];
        const value_label_table* vl = labs.empty() ? nullptr : labs[k];
        if (isstrtype(t)) {
            snexum_data(v, obs, sv);
            bool longer = std::strlen(sv) > 12;
            sv[std::min<size_t>(std::strlen(sv), 12)] = '\0';
            std::snprintf(b, sizeof b, "%12s", sv);
            spout21(b);
            if (longer) {
                spout21("..");
                cut = true;
            }
        } else if (t == nx_float || t == nx_ofloat) {
            char cf[64];
            suformd("%9.0g", fmt, cf);
            dupblnk(3);
            reformld(cf, vl, 9, elemvalue(k, obs));
        } else {
            char cf[64];
            suformd("%12.0g", fmt, cf);
            reformld(cf, vl, 12, elemvalue(k, obs));
        }
        ++inline_;
        if (fit > 0 && inline_ == fit) {
            if (newline()) return 1;
            search_event_now();
            inline_ = 0;
            cut = false;
            if (k + 1 < lnvar) c_displaylags(k + 1, perline);
        }
    }
    c_outlev = 1;
    if (inline_ > 0) newline();
    search_event_now();
    newline();
    return stopflag ? 1 : 0;
}

int clistcmd()
{
    opable = 0;
    byable = 0;
    parinfo.tsok = 0;
    if (int rc = parse()) return rc;
    if (byvar) resetopt();
    int label = findopt("label", 1, 1);
    int obs = findopt("obs", 1, 1);
    int header = findopt("header", 1, 1);
    int dbl = findopt("doublespace", 2, 0);
    int width = obs ? obscolwidth(nobs2) : 0;
    for (int k = 0; k < lnvar; ++k) width += strfmtwid(fmtlist[realvarlist(k) - 1]) + 2;
    int display = findopt("display", 1, nexum_linewidth < width - 1);
    if (int rc = chkopt()) return rc;
    std::vector<const value_label_table*> labs;
    if (int rc = deflaba(label, &labs)) return rc;
    if (lnvar == 0) return 0;
    if (!display && header)
        if (pr_hdr2(obs)) return 1;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (ifclause && !selobs(j)) continue;
        int rc;
        if (display) rc = clistd(j, labs, header);
        else {
            if (dbl) {
                c_outlev = 1;
                newline();
            }
            rc = clisto(j, labs, obs);
        }
        if (rc) return 1;
    }
    return 0;
}
