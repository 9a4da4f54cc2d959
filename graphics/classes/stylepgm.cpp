// graphics/classes/stylepgm.cpp: compiled member programs of the classes style and grid: a style
// object takes its attributes from a named style of the current scheme; a grid shifts its bounds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/programs.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

// Below the active object, else from the top level (a member program names its arguments freely).
cls_key scope_then_global(const char* path)
{
    cls_key k = cls_keyofnm_lscope(path);
    return k ? k : cls_keyofnm(path);
}

std::string classname_of(cls_key k)
{
    char b[33];
    return cls_classnm(k, b);
}

cls_key current_scheme()
{
    if (!nexum_curscm[0]) return nullkey;
    cls_key k = cls_follow(cls_keyofnm(nexum_curscm));
    return node_type(k) == cls_t_class ? k : nullkey;
}

// Missing scheme pieces are notes, never errors: a graph still draws with default attributes.
void note(const std::string& markup)
{
    outlev_guard lev(4);
    spoutvml(markup.c_str());
}

// Runs member program name of obj with args as its line: its code, or -1 when there is none.
int run_line_raw(cls_key obj, const char* name, const std::string& args)
{
    std::string line = args;
    tok_borrow borrowed;
    settok(line.data());
    return cls_run_memberpgm(name, obj);
}

int run_line(cls_key obj, const char* name, const std::string& args)
{
    int rc = run_line_raw(obj, name, args);
    return rc == -1 ? error2part(name, 4023, 0) : rc;
}

int shareto_attrib(cls_key self, const char* attr, cls_key value)
{
    instance_record* r = as_instance(self);
    if (!r) return error(4014);
    int64_t ix;
    if (r->ndyn && r->dyn) {
        cls_key* slot = cls_find_name_in_array(attr, r->dyn, r->ndyn, &ix);
        if (slot && *slot) {
            // Keeps the member's name and place: only its reference moves to the shared value.
            cls_key old = ref_target(*slot);
            node_incref(value);
            set_ref_target(*slot, value);
            if (old) cls_unlink(old);
            return 0;
        }
    }
    classtype_record* c = as_classtype(r->classtype);
    instance_record* p = c ? as_instance(c->prototype) : nullptr;
    if (p && p->inst) {
        cls_key* slot = cls_find_name_in_array(attr, p->inst, p->ninst, &ix);
        if (slot && *slot) return cls_add_to_array(r->inst, ix, value);
    }
    if (c && c->classwide) {
        cls_key* slot = cls_find_name_in_array(attr, c->classwide, c->ncw, &ix);
        if (slot && *slot) return error(4010);
    }
    return cls_add_dynamic_attrib(self, value, attr, 0);
}

void source_note() { note("(note:  in style._restyle source class not specified or found.)\n"); }

int reset_attrib_ic(cls_key self, cls_key source, const std::string& attr)
{
    source = cls_follow(source);
    if (!source) {
        source_note();
        return 0;
    }
    if (attr == "styledex" || attr == "from_scheme") return 0;
    cls_key value = cls_keyofnm_inclass(source, attr.c_str());
    if (!value) return error2part(attr.c_str(), 4012, 0);
    if (int rc = shareto_attrib(self, attr.c_str(), value)) return rc;
    if (attr.size() <= 32) {
        cls_key hasset = cls_keyofnm_inclass(self, (attr + "_hasset").c_str());
        if (cls_type(hasset) == cls_t_double) {
            double v = cls_get_num(hasset);
            if (!is_missing(v) && v != 0) return run_line(self, "_Set_Attrib", attr);
        }
    }
    return 0;
}

cls_key scheme_member(cls_key scheme, const std::string& cn, const char* arr)
{
    cls_key m = scheme ? cls_keyofnm_inclass(scheme, cn.c_str()) : nullkey;
    return m ? cls_keyofnm_inclass(m, arr) : nullkey;
}

int restyle_ic(cls_key self, int64_t n)
{
    std::string cn = classname_of(self);
    cls_key refs = scheme_member(current_scheme(), cn, "_refs");
    cls_key so = refs && n >= 1 ? cls_follow(cls_arr_key(refs, n - 1)) : nullkey;
    if (node_type(so) != cls_t_class) {
        note("{p 0 4}{txt}(note:  _restyle could not find style indexed " + std::to_string(n) +
             " in the current scheme for class\n" + cn + "){p_end}\n");
        return 0;
    }
    cls_key sd = cls_keyofnm_inclass(self, "styledex");
    if (cls_type(sd) == cls_t_double) cls_set_num(sd, static_cast<double>(n));
    else if (int rc = cls_declare_num(self, "styledex", static_cast<double>(n))) return rc;
    cls_key dyn = cls_dynamic_arr(so);
    int64_t top = cls_arr_nels(dyn);
    for (int64_t i = 0; i <= top; ++i) {
        cls_key slot = cls_arr_key(dyn, i);
        if (!slot) continue;
        char nm[33];
        node_name(slot, nm);
        if (int rc = reset_attrib_ic(self, so, nm)) return rc;
    }
    return 0;
}

int style_new()
{
    int rc = run_line(active_class_key, "setstyle", "");
    clsrtn_clear();
    return rc;
}

int us_unabbrev()
{
    const char* p = c_ptr ? c_ptr : "";
    while (*p == ' ') ++p;
    return clsrtn_post_s(p, p + std::strlen(p)) ? 950 : 0;
}

int snm()
{
    clsrtn_clear();
    cls_key self = active_class_key;
    cls_key sd = cls_keyofnm_lscope("styledex");
    if (cls_type(sd) != cls_t_double) return 0;
    double dex = cls_get_num(sd);
    cls_key styles = cls_follow(cls_keyofnm("__STYLES"));
    std::string cn = classname_of(self);
    if (node_type(styles) != cls_t_class || cn.empty()) return 0;
    cls_key arr = cls_keyofnm_inclass(styles, cn.c_str());
    if (!as_array(arr)) return 0;
    if (static_cast<double>(cls_arr_nels(arr) + 1) < dex) {
        cls_key scheme = current_scheme();
        if (!scheme) return 0;
        arr = scheme_member(scheme, cn, "_styles");
    }
    if (!(dex >= 1 && dex <= 2147483647.0) || dex != std::floor(dex)) return 0;
    const char* s = cls_get_str(cls_arr_key(arr, static_cast<int64_t>(dex) - 1));
    if (!s) return 0;
    return clsrtn_post_s(s, s + std::strlen(s)) ? 4050 : 0;
}

int us_restyle()
{
    std::string w = gettok(prseclsvar);
    char* end = nullptr;
    long long n = std::strtoll(w.c_str(), &end, 10);
    if (w.empty() || *end) return error(198);
    return restyle_ic(active_class_key, n);
}

int us_reset_attrib()
{
    std::string src = gettok(prseclsvar);
    std::string attr = gettok(prseclsvar);
    if (src.empty()) {
        source_note();
        return 0;
    }
    return reset_attrib_ic(active_class_key, scope_then_global(src.c_str()), attr);
}

int setstyle_remake(cls_key self, const std::string& name, const std::string& cn, cls_key styles, cls_key refs)
{
    int64_t i = -1;
    cls_key named = cls_follow(cls_keyofnm("__STYLES"));
    if (node_type(named) == cls_t_class) i = cls_find_str_in_array(cls_keyofnm_inclass(named, cn.c_str()), name.c_str());
    if (i < 0) i = cls_find_str_in_array(styles, name.c_str());
    if (i < 0) {
        if (cls_isofclass(cls_keyofnm_lscope(name.c_str()), "style")) return run_line(self, "Restyle", name);
        note("{p 0 4}{txt}(note:  named style\n" + name + " not found in class\n" + cn +
             ",  default attributes used\n{p_end}\n");
        return -1;
    }
    if (!cls_follow(cls_arr_key(refs, i))) {
        if (int rc = run_line(self, "_read_style", name + " " + std::to_string(i + 1))) return rc;
    }
    return restyle_ic(self, i + 1);
}

int setstyle_wrk(cls_key self, std::string name)
{
    std::string cn = classname_of(self);
    if (cn.empty()) return 0;
    std::string q = get_str(self, "proxy");
    if (q.empty()) q = cn;
    cls_key scheme = current_scheme();
    cls_key m = scheme ? cls_keyofnm_inclass(scheme, cn.c_str()) : nullkey;
    bool ok = scheme != nullkey;
    if (ok && !m) ok = cls_declare_class(scheme, cn.c_str(), "null", &m) == 0;
    m = cls_follow(m);
    ok = ok && node_type(m) == cls_t_class;
    for (const char* arr : {"_styles", "_refs"})
        if (ok && !cls_keyofnm_inclass(m, arr)) ok = cls_declare_array(m, arr) == 0;
    if (!ok) {
        note("{p 0 4}{txt}(note:  could not create style for class\n" + cn + " in the current scheme){p_end}\n");
        return 0;
    }
    if (cls_arr_nels(cls_keyofnm_inclass(m, "_styles")) == -1) {
        if (int rc = run_line(self, "_populate_stylenames", "")) return rc;
    }
    std::string first = name.substr(0, name.find(' '));
    if (first == "scheme") {
        retval_clear();
        clsrtn_clear();
        int rc = run_line_raw(scheme, "style", q + " " + name);
        if (rc == -1) rc = 0;
        std::string got;
        bool has = nexum_clsrtn.rtn_kind == 2 && clsrtn_str();
        if (has) got = clsrtn_str();
        clsrtn_clear();
        if (rc || got.empty()) {
            if (name == "scheme") return rc;
            return setstyle_wrk(self, "scheme");
        }
        name = got;
    }
    return setstyle_remake(self, name, cn, cls_keyofnm_inclass(m, "_styles"), cls_keyofnm_inclass(m, "_refs"));
}

// setstyle , style(TEXT)
int setstyle()
{
    cls_key self = active_class_key;
    const char* p = c_ptr ? c_ptr : "";
    while (*p == ' ') ++p;
    if (!*p) return 0;
    if (*p != ',') return error(198);
    ++p;
    while (*p == ' ') ++p;
    const char* open = std::strchr(p, '(');
    std::string word(p, open ? open : p + std::strcspn(p, " "));
    while (!word.empty() && word.back() == ' ') word.pop_back();
    if (word.empty() || !open || !cmdcmp(word.c_str(), "style", 1))
        return errline(198, {"option ", word.c_str(), " not allowed"});
    const char* close = std::strrchr(open, ')');
    if (!close) return errline(198, {"style(): missing close parenthesis"});
    for (const char* q = close + 1; *q; ++q)
        if (*q != ' ') return errline(198, {"option ", q, " not allowed"});
    std::string text(open + 1, close);
    if (text.size() > 503) return error(198);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t lead = text.find_first_not_of(' ');
    text = lead == std::string::npos ? "" : text.substr(lead);
    if (text.empty()) return 0;
    for (;;) {
        std::string ref = "_unabbrev " + text;
        std::string got;
        {
            cls_key saved = active_class_key, saved_type = active_clstype_key;
            cls_set_active(self);
            got = cls_xpand(ref.c_str());
            active_class_key = saved;
            active_clstype_key = saved_type;
        }
        size_t b = got.find_first_not_of(' ');
        got = b == std::string::npos ? "" : got.substr(b);
        while (!got.empty() && got.back() == ' ') got.pop_back();
        if (got.empty()) return 0;
        clsrtn_clear();
        int rc = setstyle_wrk(self, got);
        if (rc == -1 && text != "scheme") {
            text = "scheme";
            continue;
        }
        return 0;
    }
}

// _shift_at OBJECT SUFFIX POSITION: a row or column inserted at POSITION moves every bound at or after it.
int us_shift_at()
{
    std::string obj = gettok(prseclsvar);
    std::string suffix = gettok(prseclsvar);
    std::string pos = gettok(prseclsvar);
    if (obj.empty() || suffix.empty() || pos.empty() || obj.size() > 503 || suffix.size() > 32) return error(198);
    double at = misval;
    if (pos != ".") {
        char* end = nullptr;
        at = std::strtod(pos.c_str(), &end);
        if (*end) return error(198);
    }
    cls_key o = cls_follow(scope_then_global(obj.c_str()));
    if (node_type(o) != cls_t_class || suffix.size() > 30) return 0;
    for (const char* side : {"min", "max"}) {
        cls_key k = cls_keyofnm_inclass(o, (side + suffix).c_str());
        if (cls_type(k) != cls_t_double) continue;
        double v = cls_get_num(k);
        if (!is_missing(v) && v >= at) cls_set_num(k, v + 1);
    }
    return 0;
}

}  // namespace

cls_memberfn cls_style(const char* name)
{
    static const struct {
        const char* name;
        cls_memberfn fn;
    } table[] = {
        {"new", style_new},          {"setting", snm},           {"snm", snm},
        {"stylename", snm},          {"setstyle", setstyle},     {"_reset_attrib", us_reset_attrib},
        {"_restyle", us_restyle},    {"_unabbrev", us_unabbrev},
    };
    for (const auto& row : table)
        if (std::strcmp(row.name, name) == 0) return row.fn;
    return nullptr;
}

cls_memberfn cls_grid(const char* name) { return std::strcmp(name, "_shift_at") == 0 ? us_shift_at : nullptr; }
