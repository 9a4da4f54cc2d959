// engine/parse/stdparse.cpp: the standard command-line parser: varlist, =exp, if, in, using,
// weights and options in any order, under the rule flags the command set.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"

namespace {

// The parse of the first by group, reused by the later groups.
struct saved_parse {
    bool present = false;
    int nblist = 0;
    int32_t blist[8] = {};
    int32_t blist_closed = 0;
    std::vector<int32_t> vr;
    std::vector<varlist_recipe> rcp;
};
saved_parse saved;

int quoted_token_error(const char* t)
{
    char buf[520];
    std::snprintf(buf, sizeof buf, "'%s' ", t);
    return invalid(buf);
}

int obsno_error(const char* t)
{
    outlev_guard lev(3);
    char buf[520];
    std::snprintf(buf, sizeof buf, "'%s' ", t);
    spout21(buf);
    spout21("invalid");
    spout21(" obs no");
    newline();
    return 198;
}

int compile_if(bool textonly)
{
    ifclause = 1;
    int saved_invar = i_nvar;
    if (oable == 2) i_nvar = nvar;
    int rc = compexp(&ifpgm, 0, 0, textonly ? 1 : 0);
    i_nvar = saved_invar;
    return rc;
}

}  // namespace

void resetparse()
{
    vable = 0;
    vexists = 1;
    ifable = 0;
    oable = 0;
    wable = 3;
    uable = 3;
    opable = 3;
    byable = 3;
    wgtable = 3;
    wgtallowt = 3;
    v_or_o_req = 0;
    lvxtra = 0;
    allowskip = 0;
    parinfo.tsok = 3;
    wprogtype = 0;
}

int mkobsno(const char* t)
{
    if ((t[0] == 'f' || t[0] == 'F') && t[1] == '\0') return 1;
    if ((t[0] == 'l' || t[0] == 'L') && t[1] == '\0') return oable == 2 ? 2147483646 : nobs;
    int n;
    if (cnvstoi(t, &n) != 0) {
        obsno_error(t);
        return -1;
    }
    if (n < 0 && oable != 2) n = static_cast<int>(static_cast<int64_t>(nobs) + 1 + n);
    // 0 is a number, only outside the data: prin reports it as a range out of bounds.
    if (n < 0) {
        obsno_error(t);
        return -1;
    }
    return n;
}

int prin()
{
    if (oable == 3) return notalow("in range");
    if (byvar || bydprogram) {
        errline(198, "'in' may not be combined with 'by'");
        return 190;
    }
    if (orange) return error(198);
    orange = 1;
    int a = mkobsno(gettok(prsenum));
    if (a < 0) return 198;
    int b = a;
    if (std::strcmp(gettok(prsestd), "/") == 0) {
        b = mkobsno(gettok(prsenum));
        if (b < 0) return 198;
    } else {
        ungettok();
    }
    if (a < 1 || b < a || (oable != 2 && b > nobs)) return errline(198, "Obs. nos. out of range");
    nobs1 = a;
    nobs2 = b;
    return 0;
}

int prusing()
{
    if (uable == 3) return notalow("using");
    if (gettokfn(filesp) == 0) return 0;
    ungettok();
    filesp[0] = '\0';
    if (uable == 2) {
        const char* t = gettok(prsestd);
        ungettok();
        if (t[0] == '\0' || std::strcmp(t, ",") == 0) {
            std::strcpy(filesp, " ");
            return 0;
        }
    }
    return error(7197);
}

void wgtkeyword(char* buf, int type)
{
    std::strcpy(buf, type == 1 ? "aweight" : type == 2 ? "fweight" : type == 8 ? "iweight" : "pweight");
}

const char* wgtword()
{
    switch (wgttype) {
    case 1: return "analytic";
    case 2: return "frequency";
    case 8: return "importance";
    default: return "sampling";
    }
}

int setweightname(const char* t)
{
    if (cmdcmp(t, "weight", 1)) {
        wgttype = origwgttype = 0;
        return 0;
    }
    int type = 0;
    if (cmdcmp(t, "cellsize", 4)) type = 1;
    else if (cmdcmp(t, "frequency", 4)) type = 2;
    else {
        static const int order[] = {2, 1, 4, 8};
        for (int k : order) {
            char kw[16];
            wgtkeyword(kw, k);
            if (cmdcmp(t, kw, 2)) {
                type = k;
                break;
            }
        }
    }
    if (type == 0) return errline(198, {t, " unknown weight type"});
    if (!(wgtallowt & type)) {
        char kw[16];
        wgtkeyword(kw, type);
        return notalow(kw);
    }
    wgttype = origwgttype = static_cast<unsigned char>(type);
    return 0;
}

int prbexp()
{
    const char* t = gettok(prsestd);
    if (std::strcmp(t, "]") == 0) return 0;
    if (wgtable == 3) return notalow("weights");
    if (weclause) return errline(198, {"too many ", "weights"});
    if (int rc = setweightname(t)) return rc;
    if (int rc = gtokis('=')) return rc == 1 ? 1 : rc;
    weclause = 1;
    if (int rc = compexp(&wepgm, 0, 1, 0)) return rc;
    if (std::strcmp(gettok(prsestd), "]") != 0) return error(198);
    return 0;
}

void wgtdflt(int type)
{
    if (byvar > 1 || wgttype) return;
    wgttype = origwgttype = static_cast<unsigned char>(type);
    if (weclause && !wgtold && (!runprog || sysflag)) {
        outlev_guard lev(1);
        spout21("(");
        spout21(wgtword());
        spout21(" weights assumed)");
        newline();
    }
}

// Skips a quoted string whose opening token is t; 198 when it does not close.
static int gettok_skipquote(const char* t)
{
    (void)t;
    // The tokenizer hands a double-quoted string back as one token beginning with '"'; an
    // unmatched quote reaches the end of the line as a bare quote.
    if (t[0] == '"' || (t[0] == '`' && t[1] == '"')) return 0;
    return unmatchedquote();
}

int moveto_opt_arg_end()
{
    int depth = 1;
    for (;;) {
        // A quoted argument is passed over whole, whatever its length (a statement or a label
        // of thousands of characters).
        const char* t = gettok_over(prsestd);
        if (t[0] == '\0') return required(")");
        if (std::strcmp(t, "(") == 0) ++depth;
        else if (std::strcmp(t, ")") == 0) {
            if (--depth == 0) return 0;
        } else if (t[0] == '"' || t[0] == '`' || t[0] == '\'') {
            if (t[0] == '\'' ) continue;
            if (t[0] == '`' && t[1] != '"') continue;
            if (int rc = gettok_skipquote(t)) return rc;
        }
    }
}

int proption()
{
    if (opable == 3) return notalow("options");
    for (;;) {
        char* start = c_ptr;
        const char* t = gettok(prseopt);
        if (t[0] == '\0') return 0;
        if (std::strcmp(t, ",") == 0) return 0;
        if (noptn >= maxoptn) return error(1003);
        while (*start == ' ') ++start;
        optlist[noptn] = start;
        optavbl[noptn] = 0;
        ++noptn;
        if (std::strcmp(gettok(prseopt), "(") == 0) {
            if (int rc = moveto_opt_arg_end()) return rc;
        } else {
            ungettok();
        }
    }
}

int savevlist()
{
    rmvlist();
    saved.present = true;
    saved.nblist = nblist;
    std::memcpy(saved.blist, blist, sizeof blist);
    saved.blist_closed = blist_closed;
    saved.vr.assign(varlist_vr, varlist_vr + lnvar);
    saved.rcp.assign(varlist_rcp, varlist_rcp + lnvar);
    return 0;
}

void loadvlist()
{
    if (!saved.present) {
        lnvar = nblist = blist_closed = 0;
        return;
    }
    lnvar = static_cast<int>(saved.vr.size());
    nblist = saved.nblist;
    std::memcpy(blist, saved.blist, sizeof blist);
    blist_closed = saved.blist_closed;
    std::copy(saved.vr.begin(), saved.vr.end(), varlist_vr);
    std::copy(saved.rcp.begin(), saved.rcp.end(), varlist_rcp);
}

void rmvlist()
{
    saved = saved_parse{};
}

namespace {

int parse1()
{
    wgtold = wgttype = origwgttype = 0;
    if (ifable == 2) ifable = 0;
    if (byvar) {
        if (byable == 3) return error(190);
        orange = 1;
    } else {
        nobs1 = nobss1 = 1;
        nobs2 = nobss2 = nobs;
        orange = 0;
    }
    nsystak = nssystak = 0;
    ifclause = weclause = vrange = 0;
    filesp[0] = '\0';
    noptn = 0;
    if (oable == 2) nobs2 = nobss2 = 2147483646;

    if (int rc = ssvlist()) return rc;

    const char* t;
    for (t = gettok(prsestd); t[0]; t = gettok(prsestd)) {
        int rc = 0;
        if (std::strcmp(t, "if") == 0) {
            if (ifable == 3) return notalow("if");
            if (ifclause) {
                if (lvxtra) break;
                return error(198);
            }
            rc = compile_if(ifable == 4);
        } else if (std::strcmp(t, "in") == 0) {
            rc = prin();
        } else if (std::strcmp(t, "using") == 0) {
            rc = prusing();
        } else if (t[0] == '=') {
            if (wable == 3 && wgtable == 3) {
                int rc = notalow("=exp");
                // Right after an if, the = was meant as the comparison ==.
                if (ifclause) errline(0, {"(to test equality in if, type ==, as in if x == 4)"});
                return rc;
            }
            if (weclause) return error(198);
            int type = wprogtype;
            if (wgtable != 3) {
                wgttype = origwgttype = 0;
                wgtold = 1;
                type = 0;
            }
            weclause = 1;
            rc = compexp(&wepgm, type, 0, 0);
        } else if (t[0] == ',') {
            rc = proption();
        } else if (t[0] == '[') {
            rc = prbexp();
        } else {
            break;
        }
        if (rc) return rc;
    }

    if (oable == 2) oable = 0;
    if (uable == 2) uable = 1;
    if (oable == 1 && !orange) return required("in range");
    if (v_or_o_req == 1 && !orange && !vrange && !ifclause) return required("varlist or in range");
    if (uable == 1 && filesp[0] == '\0') return required("using");
    if (wable == 1 && !weclause) return required("=exp");
    if (t[0] && !lvxtra) return quoted_token_error(t);
    if (t[0]) ungettok();

    if (wgtold) {
        if (vernum > 299) return error(198);
        if (!runprog) {
            c_outlev = 1;
            spout21("(please avoid =exp old-style weight syntax)");
            newline();
        }
    }
    return 0;
}

}  // namespace

int parse()
{
    initialize_xeq();
    if (byvar >= 2) {
        loadvlist();
        if (lastby) rmvlist();
        return 0;
    }
    int rc;
    {
        outlev_guard lev(3);
        rc = parse1();
    }
    if (rc == 0 && byvar) return savevlist();
    return rc;
}

int parse_optsonly()
{
    vable = 3;
    ifable = 3;
    oable = 3;
    opable = 0;
    return parse();
}

int parse_optsonly_afresh(int urule)
{
    resetparse();
    uable = static_cast<unsigned char>(urule);
    return parse_optsonly();
}

int readoptions()
{
    noptn = 0;
    const char* t = gettok(prsestd);
    if (t[0] == '\0') return 0;
    if (std::strcmp(t, ",") != 0) return -1;
    opable = 0;
    return proption();
}

int parse_ifinopts()
{
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    orange = ifclause = weclause = vrange = 0;
    filesp[0] = '\0';
    noptn = 0;
    for (;;) {
        const char* t = gettok(prsestd);
        if (t[0] == '\0') return 0;
        int rc = 0;
        if (std::strcmp(t, "if") == 0) {
            if (ifable == 3) return notalow("if");
            if (ifclause) return error(198);
            ifclause = 1;
            rc = compexp(&ifpgm, 0, 0, 0);
        } else if (std::strcmp(t, "in") == 0) {
            rc = prin();
        } else if (t[0] == ',') {
            rc = proption();
        } else {
            if (lvxtra) {
                ungettok();
                return 0;
            }
            return quoted_token_error(t);
        }
        if (rc) return rc;
    }
}

int pfixeq()
{
    const char* t = gettok(prsestd);
    char c = t[0];
    if (c == '\0' || c == ',' || c == '=') {
        ungettok();
        return c;
    }
    ungettok();
    pushtok("=");
    return '=';
}

int iskeyorb(const char* text) { return iskey(text) || text[0] == '['; }

unsigned char findscal(int type, int minlen)
{
    wgtdflt(type);
    if (wgtold) {
        int on = findopt("scale", minlen, 1);
        wgttype = origwgttype = on ? 1 : 2;
        return static_cast<unsigned char>(on);
    }
    return wgttype == 1;
}
