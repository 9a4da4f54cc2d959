// dialogs/controls/control.cpp: the members every control inherits: the default of a new control
// (string, numeric or colour by kind), setdefault, setoption, settooltip and withvalue.
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "dialogs/controls/controls_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"

using namespace dlgctl;

namespace {

std::string evaluate(const std::string& text)
{
    tok_borrow borrowed;
    std::string copy = text;
    settok(copy.data());
    char buf[dlg_defaultlen];
    process_str_default_wrk(buf);
    return buf;
}

// The string step, and the colour step when colour is set.
void process_str_default(bool colour)
{
    cls_key v = mem("value");
    if (!v) return;
    if (num_of("nomemory") == 1) cls_set_str(v, "");
    const std::string dflt = str_of("default");
    if (!mem("default") || dflt.empty()) return;
    std::string t = evaluate(dflt);
    int rgb[3];
    if (colour && (t.empty() || getrgbfromval_wrk(t.c_str(), rgb) != 0)) t = "255 0 0";
    const char* cur = cls_get_str(v);
    if (cur && !*cur) cls_set_str(v, t.c_str());
    declare_or_set_str(self(), "defaultval", t.c_str());
}

void process_num_default()
{
    cls_key v = mem("value");
    if (!v) return;
    if (num_of("nomemory") == 1) cls_set_num(v, misval);
    const std::string dflt = str_of("default");
    if (dflt.empty()) return;
    char out[dlg_defaultlen];
    double x = process_num_default_wrk(dflt.c_str(), out);
    if (!out[0]) return;
    if (is_missing(cls_get_num(v))) cls_set_num(v, x);
    declare_or_set_num(self(), "defaultval", x);
}

int control_setdefault()
{
    cls_key v = mem("value");
    if (!v) return missing("control_setdefault", "value");
    if (cls_type(v) == cls_t_string) {
        std::string t = str_arg();
        return declare_or_set_str(self(), "defaultval", t.c_str());
    }
    if (cls_type(v) == cls_t_double) {
        if (next_is_quoted()) {
            debug("control_setdefault quoted string found where numeric literal expected");
            return 198;
        }
        std::string t = gettok(prsestd);
        double x = 0;
        char* end = nullptr;
        double lead = std::strtod(t.c_str(), &end);
        if (end != t.c_str()) x = lead;
        return declare_or_set_num(self(), "defaultval", x);
    }
    debug("control_setdefault invalid class type");
    return 198;
}

int control_setoption()
{
    cls_key a = mem("altvalue");
    if (!a) return missing("control_setoption", "option");
    return cls_set_str(a, token_text().c_str());
}

int control_settooltip()
{
    cls_key t = mem("tooltip");
    if (!t) return missing("control_settooltip", "tooltip");
    std::string text = token_text();
    if (int rc = cls_set_str(t, text.c_str())) return rc;
    if (void* h = cwnd(); h && !text.empty()) nx_attach_tooltip(h, self(), text.c_str());
    return 0;
}

int control_withvalue()
{
    cls_key v = mem("value");
    if (!v) return missing("control_withvalue", "value");
    std::string value;
    if (const char* s = cls_get_str(v)) {
        value = s;
    } else if (cls_type(v) == cls_t_double && !is_missing(cls_get_num(v))) {
        char b[32];
        std::snprintf(b, sizeof b, "%d", static_cast<int>(cls_get_num(v)));
        value = b;
    }
    std::string action = wheretok();
    size_t at = action.find('@');
    if (at == std::string::npos) {
        debug("control_withvalue subtitution character not found");
        return 111;
    }
    void* h = cwnd();
    if (!h) {
        debug("control_withvalue control handle not found");
        return 0;
    }
    std::string text;
    try {
        text = "gaction" + action.substr(0, at) + value + action.substr(at + 1);
    } catch (const std::bad_alloc&) {
        debug("control_withvalue malloc failed");
        return 909;
    }
    if (nexum_debug) {
        outlev_guard lev(outlev_proc);
        spout21(("control_withvalue calling |" + text + "|\n").c_str());
    }
    ctrlinfo ci = ci_of_native(h);
    return handle_message(&ci, text.c_str()) == 1 ? 0 : 198;
}

const action_row control_rows[] = {
    {"destructor", ok},
    {"new", ok},
    {"postnew", control_postnew},
    {"setdefault", control_setdefault},
    {"setDefault", control_setdefault},
    {"setoption", control_setoption},
    {"setOption", control_setoption},
    {"settooltip", control_settooltip},
    {"setTooltip", control_settooltip},
    {"withvalue", control_withvalue},
};

}  // namespace

int control_postnew()
{
    switch (getctrltypefromkey(self())) {
    case k_checkbox:
    case k_radio:
    case k_spinner: process_num_default(); break;
    case k_color: process_str_default(true); break;
    case k_edit:
    case k_listbox:
    case k_combobox:
    case k_varlist:
    case k_browse:
    case k_exp: process_str_default(false); break;
    default: break;
    }
    return 0;
}

cls_memberfn control_actions(const char* name) { return find_row(control_rows, name); }
