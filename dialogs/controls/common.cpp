// dialogs/controls/common.cpp: what every control kind shares: members of the running control,
// arguments, control records, the geometry table, making and binding native controls, the members
// implemented alike (show, hide, enable, disable, setfocus, setposition, setlabel), creation by
// kind and the entry of native events.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/controls/controls_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"

namespace dlgctl {

void debug(const std::string& text)
{
    if (!nexum_debug) return;
    outlev_guard lev(outlev_error);
    spout21((text + "\n").c_str());
}

int missing(const char* fn, const char* what)
{
    debug(std::string(fn) + " " + what + " not found");
    return 111;
}

int ok() { return 0; }

cls_key self() { return active_class_key; }

cls_key mem(const char* name) { return self() ? cls_keyofnm_inclass(self(), name) : nullkey; }

void* cwnd() { return get_blob(self(), "cwnd"); }

std::string str_of(const char* name)
{
    const char* s = cls_get_str(mem(name));
    return s ? s : "";
}

double num_of(const char* name)
{
    cls_key k = mem(name);
    return cls_type(k) == cls_t_double ? cls_get_num(k) : misval;
}

bool next_is_quoted()
{
    const char* p = peektok_chr();
    return *p == '"' || (p[0] == '`' && p[1] == '"');
}

std::string token_text()
{
    static char buf[dlg_defaultlen];
    std::string t = gettoklong(buf, prsestd, 0);
    if (t.size() >= 2 && t[0] == '`' && t[1] == '"') {
        t.erase(0, 2);
        if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\"'") == 0) t.resize(t.size() - 2);
    } else if (!t.empty() && t[0] == '"') {
        t.erase(0, 1);
        if (!t.empty() && t.back() == '"') t.pop_back();
    }
    return t;
}

std::string str_arg(size_t limit)
{
    std::string text;
    if (next_is_quoted()) {
        text = token_text();
    } else {
        char buf[dlg_defaultlen];
        process_str_default_wrk(buf);
        text = buf;
    }
    if (text.size() > limit) text.resize(limit);
    return text;
}

ctrlinfo ci_of(cls_key control)
{
    ctrlinfo ci;
    ci_init(ci);
    ci.cck = control;
    ci.rck = cls_keyofnm(get_str(control, "_dlg_rsrcname"));
    ci_resolve_wrk(ci, 1);
    return ci;
}

ctrlinfo ci_of_native(void* native)
{
    ctrlinfo ci;
    ci_init(ci);
    ci.hc = native;
    ci_resolve_wrk(ci, 1);
    if (!ci.rck && ci.cck) ci.rck = cls_keyofnm(get_str(ci.cck, "_dlg_rsrcname"));
    return ci;
}

// ---- geometry ------------------------------------------------------------------------------------

namespace {

// Default size, then the create and setposition adjustments (dx, dy, dw, dh), the fixed heights
// (-1 none) and whether a height of 0 stays 0.
const nx_ctl_geometry engine_geometry[nx_geo_count] = {
    /* varlist    */ {210, 22, {0, 0, 0, 0}, {0, 0, 0, 0}, 22, 22, 0, 0},
    /* edit       */ {0, 20, {0, 1, 0, 0}, {0, 1, 0, 0}, -1, -1, 0, 0},
    /* editbutton */ {0, 20, {0, 1, 0, -1}, {0, 0, 0, 0}, -1, -1, 0, 0},
    /* text       */ {0, 20, {0, 4, 0, 0}, {0, 4, 0, 0}, 14, 14, 1, 0},
    /* textbox    */ {0, 30, {0, 4, 0, 0}, {0, 4, 0, 0}, -1, -1, 0, 0},
    /* checkbox   */ {0, 20, {0, 3, 0, 0}, {0, 3, 0, 0}, 14, 14, 0, 0},
    /* checkgroup */ {0, 20, {0, -2, 0, 2}, {0, -2, 0, 2}, -1, -1, 1, 1},
    /* radio      */ {0, 20, {0, 3, 0, 0}, {0, 0, 0, 0}, 14, -1, 0, 0},
    /* listbox    */ {0, 100, {0, 1, 0, -1}, {0, 1, 0, -1}, -1, -1, 0, 0},
    /* combolist  */ {0, 20, {0, 1, 0, 0}, {0, 1, 0, 0}, -1, 20, 0, 0},
    /* combodrop  */ {0, 100, {2, 0, -2, 0}, {2, 0, -2, 0}, 20, 20, 0, 0},
    /* comboplain */ {0, 100, {0, 1, 0, -1}, {0, 1, 0, -1}, -1, -1, 0, 0},
    /* spinner    */ {60, 20, {0, -1, 0, 0}, {0, -1, 0, 0}, -1, -1, 0, 0},
    /* color      */ {0, 20, {0, 1, 0, -1}, {0, 1, 0, -1}, -1, -1, 0, 0},
    /* button     */ {80, 20, {0, 1, 0, -1}, {0, 1, 0, -1}, -1, -1, 0, 0},
    /* groupbox   */ {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, -1, -1, 0, 0},
    /* frame      */ {0, 0, {0, 0, 0, 1}, {0, 0, 0, 1}, -1, -1, 1, 1},
};

}  // namespace

const nx_ctl_geometry& geometry(int variant)
{
    if (const nx_ctl_geometry* g = fe_ctl_geometry(variant)) return *g;
    return engine_geometry[variant];
}

int variant_of(cls_key control, int kind)
{
    switch (kind) {
    case k_varlist: return nx_geo_varlist;
    case k_edit: return nx_geo_edit;
    case k_browse:
    case k_exp: return nx_geo_editbutton;
    case k_text: return nx_geo_text;
    case k_textbox: return nx_geo_textbox;
    case k_checkbox: return get_num(control, "groupbox") == 1 ? nx_geo_checkgroup : nx_geo_checkbox;
    case k_radio: return nx_geo_radio;
    case k_listbox: return nx_geo_listbox;
    case k_combobox:
        return get_num(control, "dropdownlist") == 1 ? nx_geo_combolist
               : get_num(control, "dropdown") == 1   ? nx_geo_combodrop
                                                     : nx_geo_comboplain;
    case k_spinner: return nx_geo_spinner;
    case k_color: return nx_geo_color;
    case k_button: return nx_geo_button;
    case k_groupbox: return nx_geo_groupbox;
    default: return nx_geo_frame;
    }
}

void place(int variant, const int pos[4], bool setpos, int out[4])
{
    const nx_ctl_geometry& g = geometry(variant);
    const int* d = setpos ? g.setpos : g.create;
    const int fixed = setpos ? g.setpos_h : g.create_h;
    const bool zero = setpos ? g.setpos_zero : g.create_zero;
    out[0] = pos[0] + d[0];
    out[1] = pos[1] + d[1];
    out[2] = pos[2] + d[2];
    out[3] = fixed >= 0 ? fixed : pos[3] + d[3];
    if (zero && pos[3] == 0) out[3] = 0;
}

// ---- creation ------------------------------------------------------------------------------------

void apply_states(cls_key control, void* native)
{
    const bool disabled = get_num(control, "disabled") == 1;
    const bool hidden = get_num(control, "hidden") == 1;
    nx_ctl_set_enable(native, disabled ? 0 : 1);
    if (!disabled) declare_or_set_num(control, "disabled", 0);
    nx_ctl_set_visible(native, hidden ? 0 : 1);
    if (!hidden) declare_or_set_num(control, "hidden", 0);
}

void* make_native(void* pane, cls_key control, int id, int variant, int ctor, nx_ctl_args& args)
{
    cls_key pk = cls_keyofnm_inclass(control, "pos");
    int type = 0, len = 0;
    void* bytes = cls_ptr(pk, &type, &len);
    if (!pk || type != cls_t_blob || len < 16) return nullptr;
    int pos[4];
    std::memcpy(pos, bytes, sizeof pos);
    const nx_ctl_geometry& g = geometry(variant);
    if (pos[2] == 40000 && g.default_w) pos[2] = g.default_w;
    if (pos[3] == 40000 && g.default_h) pos[3] = g.default_h;
    std::memcpy(bytes, pos, sizeof pos);
    int r[4];
    place(variant, pos, false, r);
    auto s16 = [](int v) { return static_cast<int>(static_cast<int16_t>(v)); };
    void* h = nx_ctl_create(pane, ctor, getctrltypefromkey(control), id, s16(r[0]), s16(r[1]), s16(r[2]), s16(r[3]),
                            &args, control);
    if (!h) return nullptr;
    if (set_blob(control, "cwnd", &h, sizeof h)) {
        nx_ctl_discard(h);
        return nullptr;
    }
    nx_ctl_set_reference(h, control);
    return h;
}

// ---- members implemented alike ----------------------------------------------------------------------

int m_show()
{
    if (int rc = show_curcontrol()) return rc;
    if (void* h = cwnd()) nx_ctl_set_visible(h, 1);
    return 0;
}

int m_hide()
{
    if (int rc = hide_curcontrol()) return rc;
    if (void* h = cwnd()) nx_ctl_set_visible(h, 0);
    return 0;
}

int m_enable()
{
    if (int rc = enable_curcontrol()) return rc;
    if (void* h = cwnd()) nx_ctl_set_enable(h, 1);
    return 0;
}

int m_disable()
{
    if (int rc = disable_curcontrol()) return rc;
    if (void* h = cwnd()) nx_ctl_set_enable(h, 0);
    return 0;
}

int m_setfocus() { return nx_edit_setfocus(); }

int m_setposition(const char* fn)
{
    cls_key pk = mem("pos");
    if (!pk) return missing(fn, "pos key");
    int type = 0, len = 0;
    void* bytes = cls_ptr(pk, &type, &len);
    if (type != cls_t_blob || len < 16) return missing(fn, "pos");
    int pos[4], out[4];
    std::memcpy(pos, bytes, sizeof pos);
    if (int rc = ctl_parsePositionArgs(pos, out)) return rc;
    std::memcpy(bytes, pos, sizeof pos);
    void* h = cwnd();
    if (!h) return 0;
    int r[4];
    place(variant_of(self(), getctrltypefromkey(self())), pos, true, r);
    nx_ctl_setposition(h, r[0], r[1], r[2], r[3]);
    return 0;
}

int m_setlabel(const char* fn, bool native)
{
    cls_key l = mem("label");
    if (!l) return missing(fn, "label");
    std::string t = token_text();
    if (int rc = cls_set_str(l, t.c_str())) return rc;
    if (void* h = native ? cwnd() : nullptr) nx_ctl_set_label(h, t.c_str());
    return 0;
}

}  // namespace dlgctl

using namespace dlgctl;

int create_kind(void* pane, cls_key control, int kind, int id)
{
    switch (kind) {
    case k_checkbox: return create_checkbox(pane, control, id);
    case k_button: return create_button(pane, control, id);
    case k_text: return create_text(pane, control, id);
    case k_radio: return create_radio(pane, control, id);
    case k_groupbox: return create_groupbox(pane, control, id);
    case k_edit: return create_edit(pane, control, id);
    case k_listbox: return create_listbox(pane, control, id);
    case k_combobox: return create_combobox(pane, control, id);
    case k_color: return create_cpic(pane, control, id);
    case k_varlist: return create_varlist(pane, control, id);
    case k_spinner: return create_spinner(pane, control, id);
    case k_browse: return create_browse(pane, control, id);
    case k_exp: return create_exp(pane, control, id);
    case k_frame: return create_frame(pane, control, id);
    case k_textbox: return create_textbox(pane, control, id);
    default: return 0;
    }
}

int dlg_ctl_event(void* native, int event)
{
    ctrlinfo ci = ci_of_native(native);
    if (!ci.cck) return 0;
    switch (event) {
    case dlg_ev_change:
        switch (ci.kind) {
        case k_edit: return edit_msg_en_change(native);
        case k_varlist: return vl_msg_en_change(native);
        case k_browse:
        case k_exp: return editbutton_msg_en_change(native);
        case k_combobox: return combo_msg_en_change(native);
        case k_spinner: return spinner_msg_en_change(native);
        default: return 0;
        }
    case dlg_ev_clickon: return ci.kind == k_radio ? rad_msg_clickon(&ci) : chk_msg_clickon(&ci);
    case dlg_ev_clickoff: return ci.kind == k_radio ? rad_msg_clickoff(&ci) : chk_msg_clickoff(&ci);
    case dlg_ev_push:
        switch (ci.kind) {
        case k_browse: return browse_for_file(&ci);
        case k_exp: return exp_dialog(native) ? exp_msg_push(&ci) : 0;
        case k_color: return cpic_msg_push(&ci);
        case k_button: return btn_msg_push(&ci);
        default: return 0;
        }
    case dlg_ev_selchange: return ci.kind == k_listbox ? tlistb_msg_onselchange(&ci) : combo_msg_onselchange(&ci);
    case dlg_ev_dblclick: return tlistb_msg_ondblclick(&ci);
    case dlg_ev_onchange: return ci.kind == k_edit ? edit_msg_onchange(&ci) : 0;
    default: return 0;
    }
}

int dlg_browse_done(void* native, const char* path)
{
    ctrlinfo ci = ci_of_native(native);
    return browse_setpath(&ci, path);
}
