// dialogs/controls/spincolor.cpp: SPINNER (a bounded integer field) and COLOR (a swatch whose value
// is "red green blue"): creation, change handlers and members.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs/controls/controls_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"

using namespace dlgctl;

namespace {

// The number of a setvalue or setdefault argument: 0, 109 or 198 (outside the bounds).
int spinner_number(const char* fn, bool quoted_refused, double* out)
{
    cls_key lo = mem("min"), hi = mem("max");
    if (!lo) return missing(fn, "min");
    if (!hi) return missing(fn, "max");
    std::string text;
    if (next_is_quoted()) {
        text = token_text();
        if (quoted_refused) {
            outlev_guard lev(outlev_error);
            spout21("Quoted string not allowed\n");
            return 109;
        }
    } else {
        char marker[dlg_defaultlen];
        const char* p = peektok_chr();
        double x = process_num_default_realwrk(p, marker);
        if (!is_missing(x)) {
            char b[64];
            std::snprintf(b, sizeof b, "%g", x);
            text = b;
        }
    }
    double x;
    if (text.empty() || cnvstoz(text.c_str(), &x, 1) != 0) return 109;
    if (x < cls_get_num(lo) || x > cls_get_num(hi)) return 198;
    *out = x;
    return 0;
}

int spinner_setvalue()
{
    double x;
    if (int rc = spinner_number("spinner_setvalue", false, &x)) return rc;
    cls_key v = mem("value");
    if (!v) return missing("spinner_setvalue", "value");
    cls_set_num(v, x);
    if (void* h = cwnd()) {
        nx_spinner_set_value(h, x);
        spinner_msg_en_change(h);
    }
    return 0;
}

int spinner_setdefault()
{
    double x;
    if (int rc = spinner_number("spinner_setdefault", true, &x)) return rc;
    if (!mem("defaultval")) return missing("spinner_setdefault", "value");
    return declare_or_set_num(self(), "defaultval", x);
}

// One bound of setrange: a period keeps the current one.
double bound_arg(double current)
{
    std::string t = gettok(prsestd);
    if (t.empty() || t == ".") return current;
    if (t[0] == '"') t.erase(0, 1);
    if (!t.empty() && t.back() == '"') t.pop_back();
    char marker[dlg_defaultlen];
    double x = process_num_default_wrk(t.c_str(), marker);
    return is_missing(x) ? current : x;
}

int spinner_setrange()
{
    cls_key lo = mem("min"), hi = mem("max"), v = mem("value");
    if (!lo) return missing("spinner_setrange", "min");
    if (!hi) return missing("spinner_setrange", "max");
    if (!v) return missing("spinner_setrange", "value");
    double a = bound_arg(cls_get_num(lo));
    double b = bound_arg(cls_get_num(hi));
    if (*gettok(prsestd)) return 198;
    cls_set_num(lo, a);
    cls_set_num(hi, a > b ? a : b);
    void* h = cwnd();
    if (!h) return 0;
    nx_spinner_set_range(h, a, a > b ? a : b);
    double x = cls_get_num(v);
    if (!is_missing(x) && x >= cls_get_num(lo) && x <= cls_get_num(hi)) return 0;
    cls_set_num(v, a);
    nx_spinner_set_value(h, a);
    spinner_msg_en_change(h);
    return 0;
}

bool is_int(const std::string& t)
{
    if (t.empty()) return false;
    size_t i = t[0] == '+' || t[0] == '-' ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

void paint(void* h, const char* value)
{
    int rgb[3];
    if (h && getrgbfromval_wrk(value, rgb) == 0) nx_color_set(h, rgb[0], rgb[1], rgb[2]);
    // The older build's button shows no swatch for a colour it cannot draw.
    else if (h && older_build()) nx_color_set(h, -1, -1, -1);
}

int cpic_setrgb()
{
    cls_key v = mem("value");
    if (!v) return missing("cpic_setrgb", "value");
    std::string text;
    if (next_is_quoted()) {
        text = token_text();
    } else {
        std::string t = gettok(prsestd);
        if (!is_int(t)) {
            ungettok();
            char buf[dlg_defaultlen];
            process_str_default_wrk(buf);
            text = buf;
        } else {
            text = t;
            for (int i = 0; i < 2; ++i) {
                std::string n = gettok(prsestd);
                if (!is_int(n)) {
                    if (!n.empty()) ungettok();
                    break;
                }
                text += " " + n;
            }
        }
    }
    // Three blank-separated components; one that is no integer refuses the whole value.
    int c[3];
    static const char* const names[3] = {"red", "green", "blue"};
    size_t p = 0;
    for (int i = 0; i < 3; ++i) {
        while (p < text.size() && text[p] == ' ') ++p;
        size_t e = text.find(' ', p);
        std::string part = text.substr(p, e == std::string::npos ? std::string::npos : e - p);
        p = e == std::string::npos ? text.size() : e;
        if (!is_int(part)) {
            debug(std::string("cpic_setrgb ") + names[i] + " value invalid");
            // The older build stores such a component as 0 rather than refusing the value.
            if (!older_build()) return 198;
            c[i] = 0;
            continue;
        }
        c[i] = std::atoi(part.c_str());
        if (c[i] >= 256) debug(std::string("cpic_setrgb ") + names[i] + " value invalid");
    }
    char out[64];
    std::snprintf(out, sizeof out, "%d %d %d", c[0], c[1], c[2]);
    if (int rc = cls_set_str(v, out)) return rc;
    paint(cwnd(), out);
    return 0;
}

#define COMMON_ROWS                                                                                \
    {"destructor", ok}, {"new", ok}, {"show", m_show}, {"hide", m_hide}, {"enable", m_enable},      \
        {"disable", m_disable}

const action_row spinner_rows[] = {
    COMMON_ROWS,
    {"setdefault", spinner_setdefault},
    {"setposition", [] { return m_setposition("spinner_setposition"); }},
    {"setrange", spinner_setrange},
    {"setvalue", spinner_setvalue},
};

const action_row cpic_rows[] = {
    COMMON_ROWS,
    {"setposition", [] { return m_setposition("cpic_setposition"); }},
    {"setvalue", cpic_setrgb},
};

}  // namespace

namespace dlgctl {

int getrgbfromval_wrk(const char* text, int rgb[3])
{
    std::string t = text ? text : "";
    if (t.size() > 11) return 1;
    size_t p = 0;
    for (int i = 0; i < 3; ++i) {
        size_t b = p;
        if (p < t.size() && t[p] == '+') ++p;
        size_t d = p;
        while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) ++p;
        if (p == d) return 1;
        int n = std::atoi(t.substr(b, p - b).c_str());
        if (n < 0 || n > 255) return 1;
        rgb[i] = n;
        if (i < 2) {
            if (p >= t.size() || t[p] != ' ') return 1;
            ++p;
        }
    }
    return p == t.size() ? 0 : 1;
}

int spinner_msg_en_change(void* native)
{
    ctrlinfo ci = ci_of_native(native);
    if (!ci.cck) return 0;
    cls_key a = cls_keyofnm_inclass(ci.cck, "onchange"), lo = cls_keyofnm_inclass(ci.cck, "min"),
            hi = cls_keyofnm_inclass(ci.cck, "max"), v = cls_keyofnm_inclass(ci.cck, "value");
    if (!a || !lo || !hi || !v) return 0;
    char buf[500];
    nx_ctl_get_edittext(native, buf, sizeof buf);
    bool digits = true;
    for (const char* p = buf; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '-') digits = false;
    double x;
    if (digits) {
        x = std::strtod(buf, nullptr);
    } else {
        x = cls_get_num(v);
        char b[64];
        std::snprintf(b, sizeof b, "%.0f", x);
        nx_ctl_set_string(native, b);
    }
    if (x < cls_get_num(lo)) x = cls_get_num(lo);
    if (x > cls_get_num(hi)) x = cls_get_num(hi);
    cls_set_num(v, x);
    nx_spinner_set_value(native, x);
    return handle_message(&ci, cls_get_str(a));
}

int cpic_msg_push(ctrlinfo* ci)
{
    cls_key a = cls_keyofnm_inclass(ci->cck, "onchange"), v = cls_keyofnm_inclass(ci->cck, "value");
    int rgb[3];
    if (!a || !v || getrgbfromval_wrk(cls_get_str(v), rgb) != 0) return 0;
    nx_color_get(ci->hc, &rgb[0], &rgb[1], &rgb[2]);
    char out[64];
    std::snprintf(out, sizeof out, "%d %d %d", rgb[0], rgb[1], rgb[2]);
    cls_set_str(v, out);
    return handle_message(ci, cls_get_str(a));
}

int create_spinner(void* pane, cls_key c, int id)
{
    std::string tip = get_str(c, "tooltip");
    nx_ctl_args a;
    a.tooltip = tip.c_str();
    a.value = get_num(c, "value");
    a.min = get_num(c, "min");
    a.max = get_num(c, "max");
    void* h = make_native(pane, c, id, nx_geo_spinner, nx_ctor_spinner, a);
    if (!h) return 0;
    apply_states(c, h);
    return 1;
}

int create_cpic(void* pane, cls_key c, int id)
{
    std::string tip = get_str(c, "tooltip");
    nx_ctl_args a;
    a.tooltip = tip.c_str();
    void* h = make_native(pane, c, id, nx_geo_color, nx_ctor_colorpicker, a);
    if (!h) return 0;
    paint(h, get_str(c, "value"));
    apply_states(c, h);
    return 1;
}

}  // namespace dlgctl

cls_memberfn spinner_actions(const char* name) { return find_row(spinner_rows, name); }
cls_memberfn cpic_actions(const char* name) { return find_row(cpic_rows, name); }
