// dialogs/ctrlinfo.cpp: control records (a control's engine objects and native views, completed
// from whichever is known), the values and labels of list controls, a control's position
// arguments, and setting and inserting the text of edit-like controls.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/dlg_internal.h"
#include "dialogs/rsrc_internal.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"

namespace {

cls_key as_key(void* p) { return static_cast<cls_key>(p); }

void debug_line(const char* text)
{
    if (!nexum_debug) return;
    spout21(text);
    newline();
}

// A list control's array named by its member (values or contents): on the resource first, then
// relative to the running dialog.
cls_key list_array(const ctrlinfo& ci, const char* member)
{
    const char* name = get_str(ci.cck, member);
    if (!cls_keyofnm_inclass(ci.cck, member) || !*name) return nullkey;
    cls_key a = ci.rck ? cls_keyofnm_inclass(ci.rck, name) : nullkey;
    if (!a) a = dlg_searchDlgClsKey(name);
    return cls_type(a) == cls_t_array ? a : nullkey;
}

void copy_text(char* buf, int size, const char* text)
{
    if (size > 0) std::snprintf(buf, static_cast<size_t>(size), "%s", text);
}

// Whether a text may go into a numbers-only field.
bool numeric_text(const char* t)
{
    for (; *t; ++t)
        if (!(std::strchr("0123456789-.", *t))) return false;
    return true;
}

// The running object's value as text, or null when it is missing or not a string.
cls_key value_member() { return active_class_key ? cls_keyofnm_inclass(active_class_key, "value") : nullkey; }

std::string insert_token()
{
    std::string t = gettok(prsestd);
    if (!t.empty() && t[0] == '"') t.erase(0, 1);
    if (!t.empty() && t.back() == '"') t.pop_back();
    return t;
}

}  // namespace

void ci_init(ctrlinfo& ci) { ci = ctrlinfo{nullkey, nullkey, nullkey, nullptr, nullptr, nullptr, 0}; }

int getctrltypefromkey(cls_key key)
{
    static const struct {
        const char* cls;
        int kind;
    } kinds[] = {
        {"d_checkbox", k_checkbox}, {"d_button", k_button},   {"d_text", k_text},       {"d_radio", k_radio},
        {"d_groupbox", k_groupbox}, {"d_edit", k_edit},       {"d_listbox", k_listbox}, {"d_combobox", k_combobox},
        {"d_color", k_color},       {"d_varlist", k_varlist}, {"d_spinner", k_spinner}, {"d_browse", k_browse},
        {"d_exp", k_exp},           {"d_frame", k_frame},     {"d_boolean", k_boolean}, {"d_pboolean", k_boolean},
        {"d_string", k_string},     {"d_pstring", k_string},  {"d_double", k_double},   {"d_pdouble", k_double},
        {"d_textbox", k_textbox},
    };
    char cn[33];
    cls_classnm(key, cn);
    for (const auto& k : kinds)
        if (std::strcmp(cn, k.cls) == 0) return k.kind;
    return 0;
}

bool ci_resolve_wrk(ctrlinfo& ci, int quiet)
{
    if (!ci.cck && ci.hc) ci.cck = as_key(nx_ctl_get_reference(ci.hc));
    else if (ci.cck && !ci.hc) ci.hc = get_blob(ci.cck, "cwnd");
    if (!ci.hp && ci.hc) ci.hp = nx_get_parent_dialog(ci.hc);
    if (!ci.dck && ci.hp) ci.dck = as_key(nx_ctl_get_reference(ci.hp));
    if (!ci.hr && ci.hp) ci.hr = nx_get_parent_window(ci.hp);
    bool have_rck = ci.rck != nullkey;
    if (!have_rck && ci.hr) {
        ci.rck = as_key(nx_ctl_get_reference(ci.hr));
        have_rck = true;
    }
    if (have_rck) {
        if (!ci.hr && ci.rck) ci.hr = get_blob(ci.rck, "_dlg_hwnd");
    }
    if (!ci.rck && ci.dck) {
        cls_key k = cls_keyofnm_inclass(ci.dck, "_dlg_resource");
        if (cls_type(k) == cls_t_blob) std::memcpy(&ci.rck, cls_get_blob(k), sizeof ci.rck);
    }
    if (!ci.hp && ci.dck) ci.hp = get_blob(ci.dck, "_dlg_dwnd");
    if (ci.kind == 0 && ci.cck) ci.kind = getctrltypefromkey(ci.cck);
    const bool complete = ci.cck && ci.dck && ci.rck && ci.hc && ci.hp && ci.hr;
    if (!complete && !quiet) {
        // The keys and handles are addresses: only a developer's debug run shows them.
        char detail[256] = "";
        auto hex = [](const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); };
        if (nexum_debug)
            std::snprintf(detail, sizeof detail, "cck=%lx dck=%lx rck=%lx hc=%lx hp=%lx hr=%lx", hex(ci.cck),
                          hex(ci.dck), hex(ci.rck), hex(ci.hc), hex(ci.hp), hex(ci.hr));
        bigalert(0, "ctrlinfo couldn't fully resolve!", detail);
    }
    return complete;
}

void* dlg_getResourceTabCtrl(cls_key rsrc)
{
    if (!cls_keyofnm_inclass(rsrc, "_dlg_thwnd")) {
        debug_line("dlg_getResourceTabCtrl thwnd key not found");
        return nullptr;
    }
    void* h = get_blob(rsrc, "_dlg_thwnd");
    if (!h) debug_line("dlg_getResourceTabCtrl phwnd not found");
    return h;
}

int dlg_setTabToIndex(int index, const ctrlinfo& ci)
{
    void* tabs = ci.rck ? get_blob(ci.rck, "_dlg_thwnd") : nullptr;
    if (!tabs) return 0;
    int count = 0;
    nx_get_tab_item(tabs, -1, &count);
    if (index >= 0 && index < count) nx_get_tab_item(tabs, index, &count);
    return 0;
}

int ctl_parsePositionArgs(int pos[4], int out[4])
{
    int v[4] = {pos[0], pos[1], pos[2], pos[3]};
    auto one = [&](int i, bool required) {
        std::string t = gettok(prsenum);
        if (t.empty()) return required ? 198 : -1;
        if (t == ".") return 0;
        return cnvstoi(t.c_str(), &v[i]) == 0 ? 0 : 198;
    };
    for (int i = 0; i < 2; ++i)
        if (int rc = one(i, true)) return rc < 0 ? 198 : rc;
    int rc = one(2, false);
    if (rc > 0) return rc;
    const bool sized = rc == 0;
    if (sized) {
        if (int h = one(3, true)) return h < 0 ? 198 : h;
        if (*gettok(prsestd)) return 101;
    }
    for (int i = 0; i < 4; ++i) out[i] = v[i];
    pos[0] = v[0];
    pos[1] = v[1];
    if (sized) {
        pos[2] = v[2];
        pos[3] = v[3];
    }
    return 0;
}

void nx_check_dlg_button(const ctrlinfo& ci, int state)
{
    if (ci.hc) nx_ctl_set_state(ci.hc, state ? 1 : 0);
}

void nx_ctl_setposition(void* hc, int x, int y, int w, int h)
{
    ctrlinfo ci;
    ci_init(ci);
    ci.hc = hc;
    ci_resolve_wrk(ci, 0);
    cls_key hidden = ci.cck ? cls_keyofnm_inclass(ci.cck, "hidden") : nullkey;
    if (!hidden) debug_line("nx_ctl_setposition hidden key not found");
    const bool visible = !hidden || cls_get_num(hidden) == 0;
    // Moved while hidden, so that it is never drawn half-way; its size stays.
    nx_ctl_set_visible(hc, 0);
    nx_ctl_setposition_real(hc, x, y, w, h);
    if (visible) nx_ctl_set_visible(hc, 1);
}

int nx_ctl_set_vw_target(void* view)
{
    if (!view || !nx_ctl_is_textfield(view)) return 0;
    ctrlinfo ci;
    ci_init(ci);
    ci.hc = view;
    ci_resolve_wrk(ci, 0);
    if (ci.kind == k_varlist) vl_onwm_setfocus(view);
    else if (ci.kind == k_exp) exp_onwm_setfocus(view);
    else return 0;
    return 1;
}

int nx_ctl_get_focus(void* hwnd)
{
    void* v = hwnd ? nx_window_first_responder(hwnd) : nullptr;
    return v ? nx_ctl_set_vw_target(v) : 0;
}

int nx_edit_setfocus()
{
    void* h = active_class_key ? get_blob(active_class_key, "cwnd") : nullptr;
    if (h) {
        nx_ctl_set_kbfocus(nullptr, h);
        nx_ctl_get_focus(nx_get_parent_window(h));
    }
    return 0;
}

int nx_index2value(const ctrlinfo& ci, int index, char* out, int size, int contents_only)
{
    if (index < 0) {
        debug_line("index2value failed; index <0");
        return 1;
    }
    if (!cls_keyofnm_inclass(ci.cck, "values") || !cls_keyofnm_inclass(ci.cck, "contents")) return 1;
    cls_key a = contents_only ? nullkey : list_array(ci, "values");
    if (!a) a = list_array(ci, "contents");
    if (!a) return 1;
    const char* t = cls_get_str(cls_arr_key(a, index));
    if (!t) return 1;
    copy_text(out, size, t);
    return 0;
}

int nx_value2label(const ctrlinfo& ci, char* buf, int size)
{
    int64_t k = -1;
    if (cls_key v = list_array(ci, "values")) k = cls_arrindexof(v, buf);
    cls_key c = list_array(ci, "contents");
    if (!c) return -1;
    if (k >= 0 && k <= cls_arr_nels(c)) {
        if (const char* t = cls_get_str(cls_arr_key(c, k))) copy_text(buf, size, t);
        return static_cast<int>(k);
    }
    return static_cast<int>(cls_arrindexof(c, buf));
}

void nx_label2value(const ctrlinfo& ci, char* buf, int size)
{
    cls_key c = list_array(ci, "contents");
    if (!c) return;
    int64_t k = cls_arrindexof(c, buf);
    if (k < 0) return;
    cls_key v = list_array(ci, "values");
    if (!v) return;
    if (const char* t = cls_get_str(cls_arr_key(v, k))) copy_text(buf, size, t);
}

// The field's text limited as its object says: numbers only, at most max characters.
void nx_ctl_set_edittext(void* hc, const char* text)
{
    cls_key o = as_key(nx_ctl_get_reference(hc));
    if (get_num(o, "numonly") == 1 && !numeric_text(text)) return;
    std::string t = text;
    double max = get_num(o, "max");
    if (!is_missing(max) && max >= 0 && t.size() > static_cast<size_t>(max)) t.resize(static_cast<size_t>(max));
    nx_ctl_set_string(hc, t.c_str());
}

int nx_setvalue(void** hc, int maxlen)
{
    std::string t;
    char* p = wheretok();
    while (*p == ' ') ++p;
    if (*p == '"') {
        t = insert_token();
    } else {
        char buf[dlg_defaultlen];
        if (int rc = process_str_default_wrk(buf)) return rc;
        t = buf;
    }
    if (maxlen >= 0 && t.size() > static_cast<size_t>(maxlen)) t.resize(static_cast<size_t>(maxlen));
    cls_key v = value_member();
    if (!v) return 111;
    cls_set_str(v, t.c_str());
    if (hc && *hc) nx_ctl_set_edittext(*hc, t.c_str());
    return 0;
}

void nx_mac_insert_text(void* hc, const char* text, int, int mode)
{
    cls_key o = as_key(nx_ctl_get_reference(hc));
    if (get_num(o, "numonly") == 1 && !numeric_text(text)) return;
    char cur[2064];
    nx_ctl_get_edittext(hc, cur, sizeof cur);
    const size_t e = std::strlen(cur);
    std::string t = text;
    double max = get_num(o, "max");
    if (!is_missing(max)) {
        if (static_cast<double>(e) > max) return;
        if (static_cast<double>(e + t.size()) > max) t.resize(static_cast<size_t>(max) - e);
    }
    nx_ctl_insert_text(hc, t.c_str(), mode == 0, mode);
}

namespace {

// The engine-side update of value for the four insertions (mode 0 smart, 1 insert, 2 prepend,
// 3 append).
int insert_wrk(void** hc, int size, int mode)
{
    const std::string t = insert_token();
    const bool native = hc && *hc;
    cls_key v = value_member();
    if (mode <= 1 || !native) {
        if (!v) return 111;
        if (cls_type(v) != cls_t_string) return mode <= 1 ? 111 : error(4010);
    }
    if (native) nx_mac_insert_text(*hc, t.c_str(), size, mode);
    if (native && mode != 0) return 0;
    std::string cur = cls_get_str(v);
    std::string now;
    switch (mode) {
    case 0: {
        const bool blank = !cur.empty() && cur.back() != ' ' && (t.empty() || t[0] != ' ');
        now = cur + (blank ? " " : "") + t;
        if (now.size() > static_cast<size_t>(size - 1)) now.resize(static_cast<size_t>(size - 1));
        break;
    }
    case 1:
        now = cur + t;
        if (now.size() > static_cast<size_t>(size - 1)) now.resize(static_cast<size_t>(size - 1));
        break;
    case 2: now = (t + cur).substr(0, static_cast<size_t>(size)); break;
    default: now = (cur + t).substr(0, static_cast<size_t>(size)); break;
    }
    return cls_set_str(v, now.c_str());
}

}  // namespace

int nx_smartinsert(void** hc, int size) { return insert_wrk(hc, size, 0); }
int nx_insert(void** hc, int size) { return insert_wrk(hc, size, 1); }
int nx_prepend(void** hc, int size) { return insert_wrk(hc, size, 2); }
int nx_append(void** hc, int size) { return insert_wrk(hc, size, 3); }
