// engine/expr/special.cpp: references resolved when the expression is compiled: stored results,
// c() values, coefficients, estimation properties and dates written as text. Each compiles to a
// literal holding the value at that moment, so it is read once per command.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/exprint.h"
#include "engine/expr/plugboard.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {
// The text between the brackets of a call; the call must end in ')'.
std::string inside(const char* b, const char* e)
{
    if (e - b < 2 || *b != '(' || e[-1] != ')') aborterror(198);
    return std::string(b + 1, e - 1);
}
}  // namespace

bool estimates_posted() { return lastest != 0; }
int esample_var() { return sysfindvar("(e)"); }
bool stored_matrix_exists(const char* name) { return dmfind0(name, 5) != nullptr; }

void procretval(int kind, const char* b, const char* e)
{
    std::string name = inside(b, e);
    if (kind == 5 && name == "sample") {
        int v = estimates_posted() ? esample_var() : 0;
        if (v > 0) eqsavop(op_var, v, ty_num);
        else eqlit(0.0);
        return;
    }
    if (kind == 5 && (name == "b" || name == "V")) {
        // Outside matrix expressions the copy may only feed a function that gives a number
        // (el, rowsof, ...): the compiler's end refuses a matrix left as the value, and the
        // absence of the results, which the copy would not report there.
        if (!allowmatops) ct->estmat |= name == "b" ? 1 : 2;
        eqslit(name == "b" ? "_b" : "VCE");
        changestr2mat();
        eqpop(ty_mat, 1);
        eqsavop(op_get, -1, ty_mat);
        setmatwork();
        return;
    }
    switch (gretval_find(kind, name.c_str())) {
    case rk_scalar: eqlit(retval_get_as_double()); return;
    case rk_macro: {
        // At most 243 bytes of the macro, ending on a whole character: the buffer takes the whole
        // of a letter that the limit would divide.
        char s[strmax + 8];
        retval_get_as_string(s, sizeof s);
        s[utf8_cut(s, std::strlen(s), 243)] = '\0';
        eqslit(s);
        return;
    }
    case rk_matrix:
        eqsavop(kind == 5 ? op_ematrix : kind == 3 ? op_rmatrix : op_returnmatrix, eqaddsl(name.c_str()),
                ty_mat);
        return;
    default: break;
    }
    if (int rc = chkname(name.c_str(), 1)) abortout(rc);
    eqlit(misval);
}

void c_cfcn(const char* b, const char* e)
{
    if (!eqstrip(b, e) || *b != '(') abortout(133);
    std::string name(b + 1, e - 1);
    double v;
    char s[strslot];
    int isstr = 0;
    if (cfcn_value(name.c_str(), &v, s, &isstr) != 0) {
        c_outlev = 3;
        std::string msg = "c(" + name + ") undefined";
        spout21(msg.c_str());
        newline();
        abortout(133);
    }
    if (isstr) {
        s[244] = '\0';
        eqslit(s);
    } else {
        eqlit(v);
    }
}

bool eprop_text(char* buf)
{
    if (estval_find("properties") != rk_macro) return false;
    estuseshort("properties", buf, strslot * 4);
    return true;
}

void has_eprop(const char* b, const char* e)
{
    if (e[-1] != ')') aborterror(198);
    std::string arg = inside(b, e);
    if (!arg.empty() && arg[0] == '"') {
        if (arg.size() < 2 || arg.back() != '"') aborterror(198);
        arg = arg.substr(1, arg.size() - 2);
    } else if (arg.size() >= 2 && arg[0] == '`' && arg[1] == '"') {
        if (arg.size() < 4 || arg.compare(arg.size() - 2, 2, "\"'") != 0) aborterror(198);
        arg = arg.substr(2, arg.size() - 4);
    }
    double result = 0.0;
    char props[strslot * 4];
    if (eprop_text(props)) {
        const char* p = props;
        while (*p) {
            while (*p == ' ') ++p;
            const char* q = p;
            while (*q && *q != ' ') ++q;
            if (q > p && arg == std::string(p, q)) {
                if (arg == "b") result = stored_matrix_exists("_b") ? 1.0 : 0.0;
                else if (arg == "V") result = stored_matrix_exists("VCE") ? 1.0 : 0.0;
                else result = 1.0;
                break;
            }
            p = q;
        }
    }
    eqlit(result);
}

namespace {
double number_or_missing(const char* text)
{
    double v;
    if (cnvstoz(text, &v, true) != 0) return misval;
    return v;
}

double dtranslate(char unit, const char* text)
{
    switch (unit) {
    case 'd': return vernum >= 1000 ? nxclock(text, "DMY", misval, 'd') : nxdate(text, "dmy", misval);
    case 'h': return nxyhqmwd(text, "yh", misval, 'h');
    case 'q': return nxyhqmwd(text, "yq", misval, 'q');
    case 'm': return nxyhqmwd(text, "ym", misval, 'm');
    case 'w': return nxyhqmwd(text, "yw", misval, 'w');
    case 'y': return nxyhqmwd(text, "y", misval, 'y');
    default: return number_or_missing(text);
    }
}

double dnewtranslate2(char unit, const char* text)
{
    const char* c1 = std::strchr(text, ':');
    if (!c1) return misval;
    if (text[0] == ':') {
        const char* mask = std::strchr(text + 1, ':') ? "ms" : "m";
        return nxclock(text + 1, mask, misval, unit);
    }
    bool two = std::strchr(c1 + 1, ':') != nullptr;
    bool longhead = c1 - text > 2;
    const char* mask = two ? (longhead ? "DMYhms" : "hms") : (longhead ? "DMYhm" : "hm");
    return nxclock(text, mask, misval, unit);
}

double dnewtranslate(char unit, const char* text)
{
    if (unit == 'c' || unit == 'C') return dnewtranslate2(unit, text);
    if (unit == 'd') return nxclock(text, "DMY", misval, 'd');
    return dtranslate(unit, text);
}

std::string datetext(const char* b, const char* e)
{
    std::string t = inside(b, e);
    if (t.size() > 78) t.resize(78);
    return t;
}

void datelit(double v, const char* name, const char* b, const char* e)
{
    if (v >= misval) {
        c_outlev = 3;
        std::string msg = std::string(name) + std::string(b, e) + " invalid";
        spout21(msg.c_str());
        newline();
        abortout(198);
    }
    eqlit(v);
}
}  // namespace

void dopseudodatefcn(char unit, const char* name, const char* b, const char* e)
{
    datelit(dtranslate(unit, datetext(b, e).c_str()), name, b, e);
}

void donewpseudodatefcn(char unit, const char* name, const char* b, const char* e)
{
    std::string t = datetext(b, e);
    double v = (unit == 'c' || unit == 'C') ? dnewtranslate(unit, t.c_str()) : dtranslate(unit, t.c_str());
    datelit(v, name, b, e);
}

void dopseudoinfcn(int within, const char* b, const char* e)
{
    char tvar[33];
    charloadshort("_dta", "_TStvar", tvar, sizeof tvar);
    if (!tvar[0]) {
        error(6101);
        abortout(101);
    }
    const int v = nexum_findvar(tvar, 1, 1);
    if (v < 0) abortout(-v);
    if (isstrtype(typlist[v - 1])) aborterror(109);
    // The unit is the letter after %t of the display format; %d is a date, else a number.
    const char* f = fmtlist[v - 1];
    if (*f == '%') ++f;
    if (*f == '-' || *f == '~') ++f;
    char unit = 0;
    if (*f == 't') unit = f[1];
    else if (*f == 'd') unit = 'd';

    std::string arg = inside(b, e);
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    arg = trim(arg);
    if (arg.empty() || arg == ",") {
        eqlit(1.0);
        return;
    }
    const size_t comma = arg.find(',');
    if (comma == std::string::npos) aborterror(198);
    const std::string lo = trim(arg.substr(0, comma)), hi = trim(arg.substr(comma + 1));
    const int cmp = within ? op_lt : op_le;
    auto bound = [&](const std::string& t) {
        double x = dnewtranslate(unit, t.substr(0, 78).c_str());
        if (x >= misval) aborterror(198);
        return x;
    };
    if (!lo.empty()) {
        eqlit(bound(lo));
        eqsavop(op_var, v, ty_num);
        eqpop(ty_num, 2);
        eqsavop(cmp, -1, ty_num);
    }
    if (!hi.empty()) {
        const double x = bound(hi);
        eqsavop(op_var, v, ty_num);
        eqlit(x);
        eqpop(ty_num, 2);
        eqsavop(cmp, -1, ty_num);
    }
    if (!lo.empty() && !hi.empty()) {
        eqpop(ty_num, 2);
        eqsavop(op_and, -1, ty_num);
    }
}

void compile_tsvar(const char* name)
{
    ts_recipe rcp;
    int v = 0;
    if (int rc = rcpfindvar(&rcp, &v, name)) abortout(rc);
    if (v > i_nvar) {
        // a variable the running command has added is not there yet
        c_outlev = 3;
        std::string msg = std::string(varlist[nvar - 1]) + " not found";
        spout21(msg.c_str());
        newline();
        abortout(111);
    }
    if (!rcp_initialized) {
        if (int rc = rcpxeqinit()) abortout(rc);
        rcp_initialized = 1;
    }
    const char* ops = rcpstr(&rcp, 0);
    if (*ops) {
        eqsavop(op_tsvar, eqaddsl(ops), ty_none);
        eqsavop(v, -1, ty_num);
    } else {
        eqsavop(op_var, v, ty_num);
    }
}
