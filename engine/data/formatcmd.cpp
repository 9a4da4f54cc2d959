// engine/data/formatcmd.cpp: the format command: setting display formats and listing them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

}  // namespace

int setformatcmd()
{
    ifable = 3;
    oable = 3;
    vable = 0;
    char fmt[49];
    int kind;
    if (std::strcmp(gettok(prsestd), "%") == 0) {
        kind = getfmt(fmt, 13);
        if (kind < 0) return error(120);
        if (int rc = parse()) return rc;
        if (lnvar == 0) return error(111);
    } else {
        ungettok();
        lvxtra = 1;
        if (int rc = parse()) return rc;
        const char* t = gettok(prsestd);
        if (!t[0]) return required("%fmt");
        if (std::strcmp(t, "%") != 0) return error(120);
        if (lnvar == 0) return error(111);
        kind = getfmt(fmt, 13);
        if (kind < 0) return error(120);
        if (gettok(prsestd)[0]) return error(198);
    }
    bool str = isstrtype(typlist[varlist_vr[0] - 1]);
    for (int k = 1; k < lnvar; ++k)
        if (isstrtype(typlist[varlist_vr[k] - 1]) != str)
            return errline(109, "varlist must contain all numeric or all string variables");
    if (!format_fits_type(fmt, typlist[varlist_vr[0] - 1]))
        return errline(120, str ? "string %fmt required for string variables"
                                : "numeric %fmt required for numeric variables");
    for (int k = 0; k < lnvar; ++k) {
        std::strcpy(fmtlist[varlist_vr[k] - 1], fmt);
        s_updata(varlist_vr[k]);
    }
    newdata = 1;
    return 0;
}

int queryformatcmd()
{
    ifable = 3;
    oable = 3;
    vable = 0;
    std::vector<int> vars;
    int typed = 0;
    if (gettok(prsestd)[0]) {
        ungettok();
        if (int rc = parse()) return rc;
        typed = vrange;
    } else {
        ungettok();
    }
    if (typed) {
        for (int k = 0; k < lnvar; ++k) vars.push_back(varlist_vr[k]);
    } else {
        for (int v = 1; v <= nvar; ++v) {
            if (poll_break()) return stopflag;
            if (std::strlen(fmtlist[v - 1]) > 11) vars.push_back(v);
        }
    }
    if (vars.empty()) return 0;
    int w = 13, f = 14;
    for (int v : vars) {
        w = std::max(w, static_cast<int>(std::strlen(varlist[v - 1])));
        f = std::max(f, static_cast<int>(std::strlen(fmtlist[v - 1])));
    }
    c_outlev = 1;
    newline();
    spout21("  variable name");
    dupblnk(w - 11);
    spout21("display format");
    newline();
    drawline(w + 2 + f);
    int i = 0;
    for (int v : vars) {
        if (stopflag) return stopflag;
        ++i;
        if (i > 1 && i % 5 == 0) drawline(w + 2 + f);
        c_outlev = 1;
        spout21("  ");
        spout21(varlist[v - 1]);
        dupblnk(w + 2 - static_cast<int>(std::strlen(varlist[v - 1])));
        c_outlev = 0;
        spout21(fmtlist[v - 1]);
        newline();
    }
    drawline(w + 2 + f);
    return stopflag;
}

int formatcmd()
{
    tok_position start;
    stattok(&start);
    bool set = false;
    for (const char* t = gettok(" "); t[0]; t = gettok(" "))
        if (t[0] == '%') set = true;
    resettok(&start);
    return set ? setformatcmd() : queryformatcmd();
}
