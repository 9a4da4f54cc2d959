// dialogs/dlgpgm_obj.cpp: PROGRAM statements that read controls: put, option, optionarg,
// varlist, by, ifexp, inrange, weight, require and repfile, with their object references.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/dlgpgm_internal.h"
#include "dialogs/dlgrun_internal.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/data/data_state.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// ---- object references ------------------------------------------------------------------------

int kind_type(int kind)
{
    switch (kind) {
    case 1: case 4: case 11: case 15: case 17: return t_num;
    case 2: case 5: case 14: case 18: return t_other;
    default: return t_str;
    }
}

int makename(std::string& out, const std::string& text)
{
    size_t p = text.find_first_not_of(' ');
    if (p == std::string::npos) p = text.size();
    if (p < text.size() && text[p] == '.') ++p;
    std::string n = text.substr(p);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    if (n.empty()) {
        pgm_debug("name invalid (0 length)\n");
        return 9011;
    }
    if (n.size() > 169) {
        pgm_debug("name |" + text + "| too long\n");
        return 9010;
    }
    out = n;
    return 0;
}

namespace {

double member_num(cls_key key, const char* name) { return cls_get_num(cls_keyofnm_inclass(key, name)); }

}  // namespace

int findobj(pgmdata& pd, pgm_object& o, const std::string& name, bool allow_other, bool quiet)
{
    o = pgm_object{};
    o.name = name.substr(0, 169);
    cls_key key = cls_keyofnm_findbelow(pd.dialog, name.c_str());
    if (!key) {
        if (!quiet) {
            pgm_debug("object " + name + " not found\n");
            pd.missing = name;
        }
        return 9016;
    }
    o.key = key;
    o.kind = getctrltypefromkey(key);
    if (o.kind == 0) {
        if (!quiet) pgm_debug("object " + name + " not of known type\n");
        return 9013;
    }
    o.type = kind_type(o.kind);
    if (o.type == t_other && !allow_other && o.kind != 18) {
        if (!quiet) pgm_debug("object " + name + " unable to be used in this context\n");
        return 9013;
    }
    o.disabled = member_num(key, "disabled") == 1;
    o.hidden = member_num(key, "hidden") == 1 || o.disabled;
    return 0;
}

std::string objsval(const pgm_object& o)
{
    const char* s = cls_get_str(cls_keyofnm_inclass(o.key, "value"));
    return s ? s : "";
}

double objzval(const pgm_object& o) { return cls_get_num(cls_keyofnm_inclass(o.key, "value")); }

std::string objaltsval(const pgm_object& o) { return get_str(o.key, "altvalue"); }

bool isdefault(const pgm_object& o)
{
    cls_key d = cls_keyofnm_inclass(o.key, "defaultval");
    if (!d) return false;
    if (o.type == t_str) {
        const char* t = cls_get_str(d);
        return t && objsval(o) == t;
    }
    if (o.type == t_num) return objzval(o) == cls_get_num(d);
    return false;
}

namespace {

int verobjtype(const pgm_object& o, int type)
{
    if (o.type == type) return 0;
    pgm_debug(o.name + (type == t_str ? " is not a string control\n" : " is not a numeric control\n"));
    return 9003;
}

// or( names ) and radio( prefix names ): the object that qualifies, else the last one read.
int group(pgmdata& pd, pgm_object& o, bool radio)
{
    pd.lt.tok();   // "("
    std::string prefix;
    if (radio) {
        prefix = pd.lt.tok();
        if (prefix.empty() || prefix == ")" || prefix.size() > 169) return 9008;
    }
    bool chosen = false, any = false;
    for (;;) {
        std::string t = pd.lt.tok();
        if (t == ")") break;
        if (t.empty() || t[0] == '"' || std::strchr("|&([]{}", t[0])) return 9008;
        std::string name = t;
        if (radio) {
            if (prefix.size() + t.size() + 1 > 169) return 9008;
            name = prefix + "." + t;
        }
        pgm_object cand;
        std::string made;
        if (int rc = makename(made, name)) return rc;
        int rc = findobj(pd, cand, made, false, false);
        if (rc == 9016 && radio && pd.weight) continue;
        if (rc) return rc;
        if (!cand.hidden) {
            if (int r = verobjtype(cand, radio ? t_num : t_str)) return r;
        }
        if (!chosen) o = cand;
        any = true;
        if (cand.hidden || chosen) continue;
        if (radio ? objzval(cand) == 1 : !objsval(cand).empty() && objsval(cand).find_first_not_of(' ') != std::string::npos)
            chosen = true;
    }
    if (!any) return 9016;
    return 0;
}

}  // namespace

int p_getobject_wrk(pgmdata& pd, pgm_object& o, const std::string& tok)
{
    if (pd.lt.peek() == '(' && (tok == "or" || tok == "radio")) return group(pd, o, tok == "radio");
    std::string name;
    if (int rc = makename(name, tok)) return rc;
    return findobj(pd, o, name, false, false);
}

int p_getobject(pgmdata& pd, pgm_object& o, bool quiet)
{
    std::string t = pd.lt.tok();
    if (t.empty()) {
        if (!quiet) pgm_debug("nothing found where <ename> expected\n");
        return 9015;
    }
    return p_getobject_wrk(pd, o, t);
}

namespace {

int p_chkfmt(const std::string& tok)
{
    if (chkfmt(tok.c_str(), 3, nullptr) == 0) return 0;
    pgm_debug("bad %fmt\n");
    return 9014;
}

std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

std::string fmtnum(const char* fmt, double x)
{
    char buf[512];
    safereforms(buf, fmt, x);
    return trimmed(buf);
}

bool valid_pgmname(const std::string& n)
{
    return !n.empty() && n.size() <= 32 && chkname(n.c_str(), 0) == 0;
}

std::string quotestr(const std::string& text)
{
    if (text.find('"') != std::string::npos) return "`\"" + text.substr(0, 4995) + "\"'";
    return "\"" + text.substr(0, 4997) + "\"";
}

// The object of a failing statement is the error name.
int fail(pgmdata& pd, const pgm_object& o, int rc)
{
    pd.errname = o.name;
    return rc;
}

}  // namespace

// ---- put ----------------------------------------------------------------------------------------

int c_put(pgmdata& pd)
{
    size_t start = pd.lt.pos;
    bool hidden_ok = false, silent = false;
    for (std::string t = pd.lt.tok(); !t.empty(); t = pd.lt.tok()) {
        if (t[0] == '"') continue;
        if (t[0] == '%') {
            if (int rc = p_chkfmt(t)) return rc;
            continue;
        }
        if (t[0] == '/') {
            if (t == "/hidden") {
                hidden_ok = true;
            } else if (t == "/program") {
                std::string n = pd.lt.tok();
                if (!valid_pgmname(n)) {
                    pgm_debug("/program " + n + " invalid name\n");
                    return 9010;
                }
            } else if (t != "/on") {
                pgm_always(t + ": invalid /cmd\n");
                return 9017;
            }
            continue;
        }
        pgm_object o;
        if (int rc = p_getobject_wrk(pd, o, t)) return fail(pd, o, rc);
        if (o.hidden && !hidden_ok) silent = true;
        hidden_ok = false;
    }
    if (silent) return 0;
    pd.lt.pos = start;
    std::string fmt;
    bool on = false;
    for (std::string t = pd.lt.tok(); !t.empty(); t = pd.lt.tok()) {
        int rc = 0;
        if (t[0] == '"') {
            rc = addtocmd(pd, false, t.substr(1), false);
        } else if (t[0] == '%') {
            fmt = t;
        } else if (t == "/on") {
            on = true;
        } else if (t == "/hidden") {
        } else if (t == "/program") {
            std::string name = pd.lt.tok(), out, errname;
            rc = run_program(pd.dialog, name.c_str(), out, errname);
            if (rc) {
                pd.errname = errname;
                return rc;
            }
            rc = addtocmd(pd, false, out, false);
        } else {
            pgm_object o;
            if ((rc = p_getobject_wrk(pd, o, t))) return fail(pd, o, rc);
            if (on) {
                if ((rc = verobjtype(o, t_num))) return fail(pd, o, rc);
                std::string alt = objaltsval(o);
                if (alt.empty()) {
                    pgm_debug(o.name + " has no option()\n");
                    return fail(pd, o, 9018);
                }
                if (objzval(o) == 1) rc = addtocmd(pd, false, alt, false);
            } else if (o.type == t_str) {
                rc = addtocmd(pd, false, objsval(o), false);
            } else if (o.type == t_num) {
                rc = addtocmd(pd, false, fmtnum(fmt.empty() ? "%10.0g" : fmt.c_str(), objzval(o)), false);
            }
            fmt.clear();
            on = false;
        }
        if (rc) return rc;
    }
    return 0;
}

// ---- option and optionarg -----------------------------------------------------------------------

int c_option(pgmdata& pd, bool hidden_ok)
{
    for (;;) {
        pgm_object o;
        int rc = p_getobject(pd, o, true);
        if (rc == 9015) return 0;
        if (rc) return fail(pd, o, rc);
        if ((rc = verobjtype(o, t_num))) return fail(pd, o, rc);
        if (o.disabled || (o.hidden && !hidden_ok)) continue;
        std::string alt = objaltsval(o);
        if (alt.empty()) {
            pgm_debug(o.name + " has no option()\n");
            return fail(pd, o, 9018);
        }
        if (objzval(o) == 1 && alt != "NONE")
            if ((rc = addtocmd(pd, true, alt, true))) return rc;
    }
}

int c_optionarg(pgmdata& pd, bool hidden_ok)
{
    for (;;) {
        bool hidedefault = false;
        std::string prefix;   // "/asis", "/quoted", "/oquoted" or a %fmt
        std::string t;
        for (t = pd.lt.tok(); !t.empty(); t = pd.lt.tok()) {
            if (t == "/hidedefault") {
                hidedefault = true;
            } else if (t == "/asis" || t == "/quoted" || t == "/oquoted" || t[0] == '%') {
                if (!prefix.empty()) {
                    pgm_debug(t[0] == '%' ? "%fmt following /prefix or %fmt not allowed\n"
                                          : "multiple /prefixes on -optionarg- not allowed\n");
                    return t[0] == '%' ? 9021 : 9019;
                }
                if (t[0] == '%') {
                    if (int rc = p_chkfmt(t)) return rc;
                }
                prefix = t;
            } else if (t[0] == '/') {
                pgm_debug("invalid /prefix " + t + "\n");
                return 9020;
            } else {
                break;
            }
        }
        if (t.empty()) return 0;
        pgm_object o;
        if (int rc = p_getobject_wrk(pd, o, t)) return fail(pd, o, rc);
        if (o.disabled || (o.hidden && !hidden_ok)) continue;
        std::string text;
        if (prefix.empty()) {
            text = o.type == t_num ? fmtnum("%9.0g", objzval(o)) : trimmed(objsval(o));
        } else if (prefix[0] == '%') {
            if (int rc = verobjtype(o, t_num)) return fail(pd, o, rc);
            text = fmtnum(prefix.c_str(), objzval(o));
        } else {
            if (int rc = verobjtype(o, t_str)) return fail(pd, o, rc);
            std::string v = objsval(o);
            bool quote = prefix == "/quoted" ||
                         (prefix == "/oquoted" && v.find_first_of("\" ") != std::string::npos);
            text = quote ? quotestr(v) : trimmed(v);
        }
        if (hidedefault && isdefault(o)) continue;
        if (text.empty()) continue;
        std::string alt = objaltsval(o);
        if (alt.empty()) {
            pgm_debug(o.name + " has no option()\n");
            return fail(pd, o, 9018);
        }
        int rc = addtocmd(pd, true, alt, false);
        if (!rc) rc = addtocmd(pd, false, "(", false);
        if (!rc) rc = addtocmd(pd, false, text, false);
        if (!rc) rc = addtocmd(pd, false, ")", true);
        if (rc) return rc;
    }
}

// ---- varlist ------------------------------------------------------------------------------------

int c_varlist(pgmdata& pd)
{
    int recorded = 0;
    for (std::string t = pd.lt.tok(); !t.empty(); t = pd.lt.tok()) {
        bool optional = t == "[";
        if (optional) t = pd.lt.tok();
        pgm_object o;
        if (int rc = p_getobject_wrk(pd, o, t)) return fail(pd, o, rc);
        if (optional && pd.lt.tok() != "]") {
            pgm_debug("missing ] in varlist\n");
            return 9005;
        }
        if (o.type != t_str) {
            pgm_debug("Non T_STR object in varlist\n");
            pd.errname = o.name;
            recorded = 9006;
            continue;
        }
        if (o.hidden) {
            if (!optional) {
                pgm_debug("hidden object not optional in varlist\n");
                pd.errname = o.name;
                recorded = 100;
            }
            continue;
        }
        std::string v = objsval(o);
        if (trimmed(v).empty()) {
            if (optional) continue;
            pgm_debug("object not optional in varlist\n");
            return fail(pd, o, 101);
        }
        if (pd.allowxi && !pd.xi) {
            pgm_line words;
            words.set(v);
            for (std::string w = words.tok(); !w.empty(); w = words.tok())
                if (w.compare(0, 2, "i.") == 0) pd.xi = true;
        }
        if (int rc = addtocmd(pd, true, v, true)) return rc;
    }
    return recorded;
}

// ---- by, ifexp ------------------------------------------------------------------------------------

namespace {

// The value of the one string object of by, bysort and ifexp; empty when nothing is added.
int prefix_value(pgmdata& pd, std::string& value)
{
    value.clear();
    pgm_object o;
    if (int rc = p_getobject(pd, o, false)) return fail(pd, o, rc);
    if (int rc = p_geteol(pd)) return rc;
    if (int rc = verobjtype(o, t_str)) return fail(pd, o, rc);
    if (!o.hidden) value = trimmed(objsval(o));
    return 0;
}

}  // namespace

int c_by(pgmdata& pd, bool sort)
{
    std::string v;
    if (int rc = prefix_value(pd, v)) return rc;
    if (v.empty()) return 0;
    int rc = addtocmd(pd, true, "by", true);
    if (!rc) rc = addtocmd(pd, true, v, false);
    if (!rc && !sort) rc = addtocmd(pd, false, ":", true);
    if (!rc && sort) rc = addtocmd(pd, false, ", sort", true);
    if (!rc && sort) rc = addtocmd(pd, true, ":", true);
    return rc;
}

int c_ifexp(pgmdata& pd)
{
    std::string v;
    if (int rc = prefix_value(pd, v)) return rc;
    if (v.empty()) return 0;
    int rc = addtocmd(pd, true, "if", true);
    return rc ? rc : addtocmd(pd, true, v, true);
}

// ---- inrange, weight ------------------------------------------------------------------------------

int c_inrange(pgmdata& pd)
{
    pgm_object o[2];
    double v[2];
    for (int i = 0; i < 2; ++i) {
        if (int rc = p_getobject(pd, o[i], false)) return fail(pd, o[i], rc);
    }
    if (int rc = p_geteol(pd)) return rc;
    for (int i = 0; i < 2; ++i) {
        if (o[i].type != t_num) {
            pgm_debug("inrange control not T_NUM\n");
            return fail(pd, o[i], 9007);
        }
        v[i] = objzval(o[i]);
        if (o[i].hidden) {
            v[i] = misval;
        } else if (!(v[i] >= -2147483648.0 && v[i] <= 2147483647.0)) {
            pgm_debug("invalid value in inrange control\n");
            return fail(pd, o[i], 200);
        }
    }
    double f = v[0], l = v[1];
    if (is_missing(f) && is_missing(l)) return 0;
    if (f == 1 && l == nobs) return 0;
    if (is_missing(f)) {
        f = l;
        l = misval;
    }
    if (f == l) l = misval;
    char buf[64];
    if (is_missing(l))
        std::snprintf(buf, sizeof buf, "in %d", static_cast<int>(f));
    else
        std::snprintf(buf, sizeof buf, "in %d/%d", static_cast<int>(f), static_cast<int>(l));
    return addtocmd(pd, true, buf, true);
}

int c_weight(pgmdata& pd)
{
    pgm_object w, e;
    pd.weight = true;
    int rc = p_getobject(pd, w, false);
    if (!rc) rc = p_getobject(pd, e, false);
    pd.weight = false;
    if (rc) return rc;
    if ((rc = p_geteol(pd))) return rc;
    if (w.hidden || e.hidden) return 0;
    if ((rc = verobjtype(e, t_str))) return fail(pd, e, rc);
    std::string word = objaltsval(w);
    if (word == "NONE" || trimmed(word).empty()) return 0;
    rc = addtocmd(pd, true, "[", false);
    if (!rc) rc = addtocmd(pd, false, word, false);
    if (!rc) rc = addtocmd(pd, false, "=", false);
    if (!rc) rc = addtocmd(pd, false, objsval(e), false);
    if (!rc) rc = addtocmd(pd, false, "]", true);
    return rc;
}

// ---- require, repfile -------------------------------------------------------------------------------

int c_require(pgmdata& pd)
{
    for (int n = 0;; ++n) {
        pgm_object o;
        int rc = p_getobject(pd, o, n > 0);
        if (rc == 9015 && n > 0) return 0;
        if (rc) return fail(pd, o, rc);
        if (o.hidden) continue;
        if (o.type == t_str && trimmed(objsval(o)).empty()) {
            pgm_debug("object is required\n");
            return fail(pd, o, 101);
        }
        if (o.type == t_other) {
            pgm_debug("object " + o.name + " not of known type\n");
            return fail(pd, o, 9013);
        }
    }
}

int c_repfile(pgmdata& pd)
{
    for (int n = 0;; ++n) {
        pgm_object o;
        int rc = p_getobject(pd, o, n > 0);
        if (rc == 9015 && n > 0) return 0;
        if (rc) return fail(pd, o, rc);
        if (o.hidden) continue;
        if (o.type != t_str) {
            pgm_debug("Non T_STR object in repfile\n");
            return fail(pd, o, 9006);
        }
        std::string file = objsval(o).substr(0, 498);
        if (file.empty()) continue;
        if (file.find('.') == std::string::npos) {
            cls_key ext = cls_keyofnm_inclass(o.key, "defext");
            if (!ext)
                pgm_debug("object " + o.name + ".defext not found\n");
            else if (const char* e = cls_get_str(ext))
                file += std::string(*e == '.' ? "" : ".") + e;   // written with its period or without
        }
        int fd = fe_open(file.c_str(), O_RDONLY);
        if (fd < 0) continue;
        ::close(fd);
        std::string msg = file + " already exists.";
        if (bigalert(3, msg.c_str(), "Do you want to replace it?", "", "") != 0) {
            pgm_debug("file already exists\n");
            return fail(pd, o, 9022);
        }
    }
}
