// engine/parse/syntax_match.cpp: matching a program's arguments against its declared syntax
// (the syntax command, and the standard form of the older parse command): the standard parser
// runs over the arguments with its permissions taken from the declaration, and the pieces go
// to local macros of the calling program.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/parse/progargs.h"

namespace {

int opmsg(const char* name, bool paren, const char* what)
{
    return errline(198, std::string("option ") + name + (paren ? "()" : "") + what);
}
int opinvalid(const char* name, bool paren) { return opmsg(name, paren, " invalid"); }
int oprequired(const char* name, bool paren) { return opmsg(name, paren, " required"); }

int typerr(const char* msgname, bool isopt, const char* var, int restr)
{
    std::string m;
    if (msgname && *msgname) m = std::string(msgname) + (isopt ? "()" : "") + ":  ";
    m += std::string(var) + ":  " + (restr == 1 ? "string" : "numeric") + " variable not allowed";
    return errline(109, m);
}

struct exclusions {
    std::string sortindex, byindex;
    bool has(const char* name) const
    {
        return (!sortindex.empty() && sortindex == name) || (!byindex.empty() && byindex == name);
    }
};

exclusions read_exclusions()
{
    exclusions x;
    auto get = [](const char* n) {
        const char* v = pa_local(n);
        std::string s = v ? v : "";
        if (s.size() > 32) s.resize(32);
        return s;
    };
    x.sortindex = get("_sortindex");
    x.byindex = get("_byindex");
    return x;
}

// The parsed varlist as text.
int cpvarlist(std::string& out, int restr, const char* msgname, bool isopt, const exclusions& x)
{
    out.clear();
    for (int e = 0; e < lnvar; ++e) {
        int v = varlist_vr[e];
        if (v < 1) continue;
        const char* name = varlist[v - 1];
        if (x.has(name)) continue;
        bool str = isstrtype(typlist[v - 1]);
        if ((restr == 1 && str) || (restr == 2 && !str)) return typerr(msgname, isopt, name, restr);
        if (!out.empty()) out += ' ';
        if (varlist_rcp[e].rcp) out += rcpstr(varlist_rcp[e].rcp, 1);
        out += name;
        if (out.size() > static_cast<size_t>(macrolen - 5)) return error(103);
    }
    return 0;
}

// Errors of the anything element.
int anything_error(int code)
{
    static const char* const msgs[] = {"",
                                       "quotes do not match",
                                       "too many nested parentheses or brackets",
                                       "( closed by ]",
                                       "[ closed by )",
                                       "unmatched open parenthesis or bracket",
                                       "unmatched close parenthesis or bracket"};
    pa_errtext(std::string("invalid ") + syntax_anything.label + ": ");
    errline(198, msgs[code]);
    return errline(198, "");
}

bool weight_clause_follows()
{
    tok_position here;
    stattok(&here);
    std::string w = gettok(prsestd);
    const char* t = w.c_str();
    bool is = cmdcmp(t, "aweight", 2) || cmdcmp(t, "fweight", 2) || cmdcmp(t, "iweight", 2) ||
              cmdcmp(t, "pweight", 2) || cmdcmp(t, "cellsize", 4) || cmdcmp(t, "frequency", 4) ||
              cmdcmp(t, "weight", 1);
    is = is && std::strcmp(gettok(prsestd), "=") == 0;
    resettok(&here);
    return is;
}

int store_element_text(const char* begin, const char* end)
{
    const anything_record& a = syntax_anything;
    while (end > begin && end[-1] == ' ') --end;
    std::string text(begin, end);
    if (text.empty()) return a.required ? required(a.label) : 0;
    return macset(a.macname, text.c_str());
}

int doanything()
{
    const anything_record& a = syntax_anything;
    macset(a.macname, "");
    const char* begin = pa_skipblanks(c_ptr);
    std::vector<char> stack;
    const char* end;
    for (;;) {
        const char* t = gettok(prsestd);
        const char* at = lwheretok();
        if (!t[0]) {
            if (!stack.empty()) return anything_error(5);
            end = c_ptr;
            break;
        }
        if (t[0] == '"' && at && parse_quoted_string(const_cast<char*>(at), nullptr, nullptr, nullptr))
            return anything_error(1);
        if (t[1] == '\0' && (t[0] == ')' || t[0] == ']')) {
            if (stack.empty()) return anything_error(6);
            if (stack.back() == '(' && t[0] == ']') return anything_error(3);
            if (stack.back() == '[' && t[0] == ')') return anything_error(4);
            stack.pop_back();
            continue;
        }
        if (t[1] == '\0' && (t[0] == '(' || t[0] == '[')) {
            if (t[0] == '[' && stack.empty() && weight_clause_follows()) {
                end = at;
                ungettok();
                break;
            }
            if (stack.size() >= 49) return anything_error(2);
            stack.push_back(t[0]);
            continue;
        }
        if (!stack.empty()) continue;
        bool stop = std::strcmp(t, ",") == 0;
        if (!a.everything && (!std::strcmp(t, "if") || !std::strcmp(t, "in") || !std::strcmp(t, "using")))
            stop = true;
        if (!a.equalok && !std::strcmp(t, "=")) stop = true;
        if (stop) {
            end = at;
            ungettok();
            break;
        }
    }
    return store_element_text(begin, end);
}

int donamelist()
{
    const anything_record& a = syntax_anything;
    macset(a.macname, "");
    const char* begin = pa_skipblanks(c_ptr);
    const char* end = begin;
    int n = 0;
    for (;;) {
        std::string t = gettok(prsestd);
        if (t.empty()) break;
        if (t == "with" || t == "using" || t == "if" || t == "in" || t == "%" || t == "=" || t == ",") {
            ungettok();
            break;
        }
        int rc = a.local ? chklmname(nullptr, t.c_str()) : chkname(t.c_str(), 1);
        if (rc) return rc;
        ++n;
        end = c_ptr;
    }
    if (n == 0) return store_element_text(begin, begin);
    if (n < a.min) return errline(102, std::string(a.label) + ":  too few specified");
    if (n > a.max) return errline(103, std::string(a.label) + ":  too many specified");
    return store_element_text(begin, end);
}

// The raw argument of option k, as typed between its parentheses (none: empty, false).
bool raw_option(int k, std::string& name, std::string& arg)
{
    settok(optlist[k]);
    name = gettok(prseopt);
    const char* p = c_ptr;
    if (*p != '(') return false;
    const char* s = ++p;
    int depth = 1;
    while (*p) {
        if (p[0] == '`' && p[1] == '"') {
            p = pcompoundquotes(const_cast<char*>(p), nullptr);
            continue;
        }
        if (*p == '"') {
            p = psimplequotes(const_cast<char*>(p), nullptr);
            continue;
        }
        if (*p == '(') ++depth;
        else if (*p == ')' && --depth == 0) break;
        ++p;
    }
    arg.assign(s, p);
    return true;
}

int set_varlist_option(const syntax_option& r, const char* arg, const exclusions& x)
{
    std::vector<char> copy(arg, arg + std::strlen(arg) + 1);
    unsigned char sv_vexists = vexists, sv_vable = vable, sv_ts = parinfo.tsok;
    int rc;
    std::string left;
    {
        tok_borrow borrowed;
        settok(copy.data());
        vexists = 1;
        vable = 1;
        parinfo.tsok = r.modifier ? 0 : 3;
        rc = ssvlist();
        left = rc ? "" : gettok(prsestd);
    }
    vexists = sv_vexists;
    vable = sv_vable;
    parinfo.tsok = sv_ts;
    if (rc) return errline(rc, std::string("in option ") + r.name + "()");
    if (!left.empty())
        return errline(198, std::string(r.name) + "() does not contain a valid " +
                              (r.maxcount == 1 ? "varname" : "varlist"));
    if (lnvar < r.value || lnvar > r.maxcount) {
        pa_errtext(std::string(r.name) + "():  ");
        return error(lnvar < r.value ? 102 : 103);
    }
    std::string out;
    if (int rc2 = cpvarlist(out, r.flags, r.name, true, x)) return rc2;
    return macset(r.name, out.c_str());
}

int setuops(const option_table& tab, const exclusions& x)
{
    char* buf = allocmacro();
    if (!buf) return 9710;
    struct release {
        char* b;
        ~release() { freechar(b); }
    } guard{buf};
    bool star = false;
    for (int i = 0; i < tab.n; ++i) {
        const syntax_option& r = tab.rec[i];
        if (r.kind == 5) {
            star = true;
            continue;
        }
        macset(r.name, "");
        int rc = 0;
        switch (r.kind) {
        case 1: {
            int on = findopt(r.name, static_cast<int>(r.minabbrev), r.value);
            if (on != r.value) rc = macset(r.name, on ? r.name : (std::string("no") + r.name).c_str());
            else if (r.required) rc = oprequired(r.name, false);
            break;
        }
        case 2:
            if (r.modifier) findargasis(r.name, static_cast<int>(r.minabbrev), buf, macrolen);
            else findargn(r.name, static_cast<int>(r.minabbrev), buf, macrolen, macrolen);
            if (buf[0]) rc = macset(r.name, buf);
            else if (r.required) rc = oprequired(r.name, true);
            break;
        case 3: {
            int v = findopta(r.name, static_cast<int>(r.minabbrev), r.value);
            bool typed = lastio != 0;
            if (r.required && v == r.value) {
                rc = typed ? opinvalid(r.name, true) : oprequired(r.name, true);
                break;
            }
            std::snprintf(buf, 32, "%d", v);
            rc = macset(r.name, buf);
            break;
        }
        case 4: {
            double z = r.low;
            bool typed = findoptv(r.name, static_cast<int>(r.minabbrev), &z, 1, 0) == 1;
            if (!typed) z = r.low;
            if (r.required && !typed) {
                rc = lastio ? opinvalid(r.name, true) : oprequired(r.name, true);
                break;
            }
            unsigned char dpc = nexum_dpc;
            nexum_dpc = 0;
            char num[64];
            safereforms(num, vernum < 1000 ? "%9.0g" : "%18.0g", z);
            nexum_dpc = dpc;
            rc = macset(r.name, skipblnk(num));
            break;
        }
        case 6:
            findargn(r.name, static_cast<int>(r.minabbrev), buf, macrolen, macrolen);
            if (buf[0]) {
                std::string key = std::string("_") + r.name;
                rc = makemacnumlist(buf, key.c_str(), r.value, r.maxcount, r.flags, r.low, r.high);
                if (rc) {
                    pa_errtext(std::string(r.name) + "() invalid -- ");
                    errornumlist(rc, 0);
                }
            } else if (r.required) {
                rc = oprequired(r.name, true);
            }
            break;
        case 7:
            findargasis(r.name, static_cast<int>(r.minabbrev), buf, macrolen);
            if (buf[0] && *pa_skipblanks(buf)) rc = set_varlist_option(r, buf, x);
            else if (r.required) rc = oprequired(r.name, true);
            break;
        case 8:
            findargasis(r.name, static_cast<int>(r.minabbrev), buf, macrolen);
            if (buf[0]) rc = macset(r.name, (std::string(r.name) + "(" + buf + ")").c_str());
            else if (r.required) rc = oprequired(r.name, true);
            break;
        case 9: {
            findargn(r.name, static_cast<int>(r.minabbrev), buf, macrolen, macrolen);
            if (!buf[0]) {
                if (r.required) rc = oprequired(r.name, true);
                break;
            }
            std::string text = buf;
            int n = 0;
            for (size_t p = 0; p < text.size();) {
                size_t e = text.find(' ', p);
                if (e == std::string::npos) e = text.size();
                std::string w = text.substr(p, e - p);
                p = e + 1;
                if (w.empty()) continue;
                if ((rc = (r.flags & 1) ? chklmname(nullptr, w.c_str()) : chkname(w.c_str(), 1)) != 0) break;
                ++n;
            }
            if (rc) break;
            if (n < r.value)
                rc = errline(102, std::string("option ") + r.name + "():  too few names specified");
            else if (n > r.maxcount)
                rc = errline(103, std::string("option ") + r.name + "():  too many names specified");
            else
                rc = macset(r.name, text.c_str());
            break;
        }
        case 10: {
            if ((rc = findlevellike(r.name, static_cast<int>(r.minabbrev))) != 0) break;
            char lv[40];
            rc = macset(r.name, cistrofz(lv, cilevel));
            break;
        }
        default:
            break;
        }
        if (rc) return rc;
    }
    if (star) {
        std::string text;
        for (int k = 0; k < noptn; ++k) {
            if (optavbl[k] & 1) continue;
            std::string name, arg;
            bool hasarg = raw_option(k, name, arg);
            if (name.size() > (vernum < 600 ? 20u : 31u)) name.resize(vernum < 600 ? 20 : 31);
            text += " " + name;
            if (hasarg) text += "(" + arg + ")";
            if (text.size() >= static_cast<size_t>(macrolen)) return error(1003);
            optavbl[k] = 3;
        }
        if (!text.empty())
            if (int rc = macset("options", text.c_str() + 1)) return rc;
    }
    return chkopt();
}

int fill_new_variables()
{
    for (int v = i_nvar + 1; v <= nvar; ++v) {
        bool str = isstrtype(typlist[v - 1]);
        for (int j = 1; j <= nobs; ++j) {
            if (str) sstore(v, j, "");
            else store(v, j, misval);
        }
        if (poll_break()) return 1;
    }
    i_nvar_eq(nvar);
    return 0;
}

// The standard form over the argument text at the tokenizer.
// Removes the declaration locals that a failure left unread.
int drop_spec_locals(int rc)
{
    for (const char* n : {"varlist", "using", "if", "in", "exp", "weight", "options"}) macset(n, "");
    return rc;
}

int parse_standard()
{
    int startnvar = nvar;
    if (issyntaxcmd && syntax_anything.mode == 1) {
        if (int rc = doanything()) return drop_spec_locals(rc);
    } else if (issyntaxcmd && syntax_anything.mode == 2) {
        if (int rc = donamelist()) return drop_spec_locals(rc);
    }
    tok_position after;
    stattok(&after);

    syntax_element ev, eu, ei, eo, ee, ew;
    int rc = getmac("varlist", &ev);
    if (!rc) rc = getmac("using", &eu);
    if (!rc) rc = getmac("if", &ei);
    if (!rc) rc = getmac("in", &eo);
    if (!rc) rc = getmac("exp", &ee);
    if (!rc) rc = getmac("weight", &ew);
    if (rc) return drop_spec_locals(error(rc));
    exclusions x = read_exclusions();
    if (ee.state == 3 ? ew.state == 1 : ew.state != 3) return drop_spec_locals(error(198));
    static option_table tab;
    if ((rc = prseop(&tab)) != 0) return error(rc);

    vable = ev.state;
    parinfo.tsok = ev.ts ? 0 : 3;
    vexists = ev.existing;
    oable = eo.state;
    uable = eu.state;
    wgtable = ew.state;
    wgtallowt = ew.wgtallowed;
    wable = ee.state;
    ifable = ei.state == 1 ? 0 : ei.state;
    opable = tab.n > 0 ? 0 : 3;
    resettok(&after);
    {
        // A recall program runs once per group with the group as its range: a range of its
        // own would reach every group as the same rows of the whole data.
        const unsigned char outer = bydprogram;
        bydprogram = bypgm_mode() == 2 || bypgm_mode() == 3;
        rc = parse();
        bydprogram = outer;
    }
    if (rc) return rc;

    if (!vrange && (ev.state == 3 || ev.none)) lnvar = 0;
    if (lnvar < ev.min) return error(102);
    if (lnvar > ev.max) return error(103);
    if (ei.state == 1 && !ifclause) return errline(100, "if exp required");

    if (ev.state != 3 && lnvar > 0 && (!ev.none || vrange)) {
        std::string text;
        if ((rc = cpvarlist(text, ev.type, "varlist", false, x)) != 0) return rc;
        if ((rc = macset("varlist", text.c_str())) != 0) return rc;
        if (issyntaxcmd && !ev.existing) {
            std::string types;
            for (int e = 0; e < lnvar; ++e) {
                if (varlist_vr[e] < 1) continue;
                if (!types.empty()) types += ' ';
                types += exvtype(typlist[varlist_vr[e] - 1]);
            }
            if ((rc = macset("typlist", types.c_str())) != 0) return rc;
            if (!ev.generate) nvar = startnvar;
        }
    }
    char buf[600];
    if (orange) {
        std::snprintf(buf, sizeof buf, "%s%d/%d", eo.prefix ? "in " : "", nobs1, nobs2);
        if ((rc = macset("in", buf)) != 0) return rc;
    }
    if (filesp[0]) {
        std::string u;
        if (vernum >= 600) u = eu.prefix ? std::string("using `\"") + filesp + "\"'" : std::string(filesp);
        else u = std::string(eu.prefix ? "using " : "") + filesp;
        if ((rc = macset("using", u.c_str())) != 0) return rc;
    }
    if (ifclause && ifpgm.beg && ifpgm.end) {
        std::string t(pa_skipblanks(ifpgm.beg), static_cast<const char*>(ifpgm.end));
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if ((rc = macset("if", ((ei.prefix ? "if " : "") + t).c_str())) != 0) return rc;
    }
    if (weclause && wepgm.beg && wepgm.end) {
        bool prefix = ee.state != 3 ? ee.prefix : ew.prefix;
        std::string t(pa_skipblanks(wepgm.beg), static_cast<const char*>(wepgm.end));
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if ((rc = macset("exp", ((prefix ? "= " : "") + t).c_str())) != 0) return rc;
        if (ew.state != 3) {
            unsigned char sf = sysflag;
            sysflag = 1;
            wgtdflt(ew.wgtdefault);
            sysflag = sf;
            char kw[16];
            wgtkeyword(kw, wgttype);
            if ((rc = macset("weight", kw)) != 0) return rc;
        }
    }
    if ((rc = setuops(tab, x)) != 0) return rc;
    if (nvar > i_nvar && (!issyntaxcmd || ev.generate)) return fill_new_variables();
    return 0;
}

}  // namespace

int nxparse()
{
    std::string text;
    int rc = pa_quoted_text(text);
    if (rc > 0) return rc;
    if (rc < 0) {
        if (vernum < 600) return error(198);
        const char* z = pa_local("0");
        text = z ? z : "";
    }
    if ((rc = parse_optsonly()) != 0) return rc;
    char chars[80];
    findargn("parse", 1, chars, 79, 1000);
    if ((rc = chkopt()) != 0) return rc;
    char* buf = allocmacro();
    if (!buf) return 9710;
    std::snprintf(buf, macrolen, "%s", text.c_str());
    settok(buf);
    rc = chars[0] ? gotok(chars) : parse_standard();
    freechar(buf);
    return rc;
}

int nxsyntax()
{
    if (vernum < 600) return error(198);
    if (int rc = parsesyntax()) return rc;
    issyntaxcmd = 1;
    int rc = nxparse();
    issyntaxcmd = 0;
    return rc;
}
