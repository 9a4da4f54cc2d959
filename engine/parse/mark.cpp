// engine/parse/mark.cpp: marker variables, the 0/1 byte variables with which programs choose
// their sample: mark, markout, marksample and markin.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/progargs.h"

namespace {

// The by-index variable and the current group of a program run under by; 0 or a return code.
int getbyinfo(int* var, int* group)
{
    const char* name = pa_local("_byindex");
    if (!name) return errline(111, "local macro `_byindex' not found");
    int v = sysfindvar(name);
    if (v <= 0) return errline(111, "variable `byvar' not found");
    if (typlist[v - 1] != nx_long) return errline(197, "variable `byvar' does not contain a long");
    *var = v;
    *group = bypgm_group();
    return 0;
}

// Appends text to a line that must stay below the macro length.
int safecat(std::string& line, const std::string& text)
{
    if (line.size() + text.size() >= static_cast<size_t>(macrolen)) return error(198);
    line += text;
    return 0;
}

// " if " (or " in ") and the caller's text, the keyword added unless the text has it already.
int append_clause(std::string& line, const char* kw, const char* text)
{
    if (!text || !*text) return 0;
    size_t n = std::strlen(kw);
    bool has = std::strncmp(text, kw, n) == 0 && (text[n] == ' ' || text[n] == '\0');
    return safecat(line, std::string(" ") + (has ? "" : std::string(kw) + " ") + text);
}

// Runs a built-in handler over line with the tokenizer saved and restored around it.
int run_on_line(int (*handler)(), std::string& line)
{
    std::vector<char> copy(line.begin(), line.end());
    copy.push_back('\0');
    tok_borrow borrowed;
    resetparse();
    settok(copy.data());
    return handler();
}

}  // namespace

int markcmd()
{
    std::string name = gettok(prsestd);
    if (int rc = addvar(name.c_str(), nx_byte)) return rc;
    int v = nvar;
    vable = 3;
    wgtable = 0;
    wgtallowt = 15;
    opable = 0;
    if (int rc = parse()) return rc;
    int zero = findopt("zeroweight", 4, 0);
    int by = findopt("by", 2, 1);
    if (int rc = chkopt()) return rc;
    wgtdflt(1);
    int byv = 0, group = 0;
    if (by && (bypgm_mode() == 2 || bypgm_mode() == 3))
        if (int rc = getbyinfo(&byv, &group)) return rc;
    var_cursor m = varcursor(v);
    for (int j = 1; j <= nobs; ++j) {
        unsigned char mark = 0;
        if (j >= nobs1 && j <= nobs2 && (!byv || nexum_data(byv, j) == group)) {
            if (poll_break()) return 1;
            if (selobs(j)) {
                if (!weclause) {
                    mark = 1;
                } else {
                    double w = xeq(&wepgm, j);
                    if (w < misval) {
                        if (wgttype != 8 && w < 0) return error(402);
                        if (wgttype == 2 && w != static_cast<double>(static_cast<long long>(w))) return error(401);
                    }
                    mark = w < misval && (zero || w != 0) ? 1 : 0;
                }
            }
        }
        nxput(m.type, m.at(j), mark);
    }
    s_updata(v);
    i_nvar_eq(nvar);
    return 0;
}

int markout()
{
    vable = 1;
    vexists = 1;
    parinfo.tsok = 0;
    ifable = 3;
    oable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    int strok = findopt("strok", 1, 0);
    if (int rc = chkopt()) return rc;
    int mv = varlist_vr[0];
    if (typlist[mv - 1] != nx_byte) return errline(198, std::string(varlist[mv - 1]) + " not byte");
    if (varlist_rcp[0].rcp) {
        errline(101, std::string(rcpstr(varlist_rcp[0].rcp, 1)) + varlist[mv - 1]);
        return errline(101, "time-series operators not allowed");
    }
    if (lnvar == 1) return 0;
    if (int rc = rcpfixvarlist()) return rc;
    s_updata(mv);
    // Without strok a string variable reads as missing everywhere, so nothing stays marked.
    std::vector<var_cursor> num, str;
    bool allout = false;
    for (int e = 1; e < lnvar; ++e) {
        int v = varlist_vr[e];
        if (v < 1) continue;
        if (!isstrtype(typlist[v - 1])) num.push_back(varcursor(v));
        else if (strok) str.push_back(varcursor(v));
        else allout = true;
    }
    var_cursor m = varcursor(mv);
    for (int j = 1; j <= nobs; ++j) {
        if (poll_break()) return 1;
        char* mp = m.at(j);
        if (nxget(m.type, mp) == 0) continue;
        bool miss = allout;
        for (size_t k = 0; !miss && k < num.size(); ++k) miss = nxget(num[k].type, num[k].at(j)) >= misval;
        for (size_t k = 0; !miss && k < str.size(); ++k) miss = str[k].at(j)[0] == '\0';
        if (miss) nxput(m.type, mp, 0);
    }
    return 0;
}

int markscmd()
{
    std::string name = gettok(prsestd);
    if (chkname(name.c_str(), 0) || name.size() >= 32) return error(198);
    if (int rc = parse_optsonly()) return rc;
    int zero = findopt("zeroweight", 4, 0);
    int strok = findopt("strok", 1, 0);
    int usevl = findopt("varlist", 1, 1);
    int by = findopt("by", 2, 1);
    if (int rc = chkopt()) return rc;
    char tmp[16];
    mktmpvn(tmp);
    if (int rc = macset(name.c_str(), tmp)) return rc;

    std::string line = tmp;
    const char* wgt = pa_local("weight");
    if (wgt && *wgt) {
        const char* exp = pa_local("exp");
        std::string e = exp ? pa_skipblanks(exp) : "";
        if (int rc = safecat(line, std::string(" [") + wgt + (e.compare(0, 1, "=") == 0 ? "" : "=") + e + "]"))
            return rc;
    }
    if (int rc = append_clause(line, "if", pa_local("if"))) return rc;
    if (int rc = append_clause(line, "in", pa_local("in"))) return rc;
    if (zero || !by) {
        if (int rc = safecat(line, std::string(", ") + (zero ? "zeroweight" : "") + (by ? "" : " noby"))) return rc;
    }
    if (int rc = run_on_line(markcmd, line)) return rc;
    if (!usevl) return 0;

    line = tmp;
    const char* vl = pa_local("varlist");
    if (vl && *vl)
        if (int rc = safecat(line, std::string(" ") + vl)) return rc;
    if (strok)
        if (int rc = safecat(line, ", strok")) return rc;
    return run_on_line(markout, line);
}

int markin()
{
    vable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    char name[40];
    findargn("name", 1, name, 33, 1);
    if (!lastio) std::snprintf(name, sizeof name, "in");
    int by = findopt("by", 2, 1);
    if (int rc = chkopt()) return rc;
    char key[40];
    if (int rc = chklmname(key, name)) return rc;
    int byv = 0, group = 0;
    if (by && (bypgm_mode() == 2 || bypgm_mode() == 3))
        if (int rc = getbyinfo(&byv, &group)) return rc;
    auto selected = [&](int j) { return selobs(j) && (!byv || nexum_data(byv, j) == group); };

    std::vector<unsigned char> mark(static_cast<size_t>(nobs) + 1, 0);
    int e = 0;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        bool s = selected(j);
        if (!e && s) e = j;
        if (e) mark[j] = s ? 1 : 0;
    }
    char result[64];
    if (!e) {
        std::snprintf(result, sizeof result, "in 1/1");
    } else {
        int l = nobs2;
        while (l > e && !mark[l]) --l;
        if (e != nobs1) {
            // An if clause whose value depends on where evaluation starts (a running sum) must
            // see the same start as the caller will give it.
            initialize_xeq();
            for (int j = e; j <= l; ++j)
                if (selected(j) != (mark[j] != 0)) {
                    e = nobs1;
                    break;
                }
        }
        std::snprintf(result, sizeof result, "in %d/%d", e, l);
    }
    return macresave(key, result) ? 950 : 0;
}
