// dialogs/controls/text.cpp: the text-entry kinds EDIT, VARLIST and the edit-with-button kinds
// BROWSE and EXP: creation, change handlers, the text members and the file panel; the focus
// handlers that make VARLIST and EXP fields the Variables window's target.
#include <cstring>
#include <string>

#include "dialogs/controls/controls_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/codes.h"
#include "graphics/classes/classes_state.h"

using namespace dlgctl;

namespace {

constexpr int edit_buf = 512;
constexpr int editbutton_buf = 499;
constexpr int exp_limit = 2064;

bool numeric_text(const char* t)
{
    for (; *t; ++t)
        if (!std::strchr("0123456789-.", *t)) return false;
    return true;
}

// Copies the field's text into value and runs onchange.
int onchange_of(ctrlinfo* ci, int size)
{
    if (!ci->cck || !ci->hc) return 0;
    std::string buf(static_cast<size_t>(size), '\0');
    nx_ctl_get_edittext(ci->hc, buf.data(), size);
    cls_set_str(cls_keyofnm_inclass(ci->cck, "value"), buf.c_str());
    cls_key a = cls_keyofnm_inclass(ci->cck, "onchange");
    if (!a) return 0;
    return handle_message(ci, cls_get_str(a));
}

int vl_msg_onchange(ctrlinfo* ci) { return onchange_of(ci, edit_buf); }
int editbutton_msg_onchange(ctrlinfo* ci) { return onchange_of(ci, editbutton_buf); }

using insert_fn = int (*)(void**, int);
using change_fn = int (*)(void*);

// A text member: the shared routine, then the change road when the field took the text.
int text_member(const char* fn, insert_fn f, int limit, change_fn change)
{
    void* h = cwnd();
    int rc = f(h ? &h : nullptr, limit);
    if (rc == 111) return missing(fn, "value");
    if (rc) return rc;
    if (h && change) change(h);
    return 0;
}

int edit_setvalue()
{
    void* h = cwnd();
    double max = num_of("max");
    int limit = h && !is_missing(max) ? static_cast<int>(max) : edit_buf;
    int rc = nx_setvalue(h ? &h : nullptr, limit);
    if (rc == 111) return missing("edit_setvalue", "value");
    if (rc) return rc;
    if (h) {
        edit_msg_en_change(h);
        ctrlinfo ci = ci_of_native(h);
        edit_msg_onchange(&ci);
    }
    return 0;
}

int plain_setvalue(const char* fn, int limit)
{
    void* h = cwnd();
    int rc = nx_setvalue(h ? &h : nullptr, limit);
    return rc == 111 ? missing(fn, "value") : rc;
}

int editbutton_setlabel()
{
    void* h = cwnd();
    if (!h) return missing("editbutton_setlabel", "cwnd");
    cls_key l = mem("label");
    if (!l) return missing("editbutton_setlabel", "label");
    std::string t = token_text();
    if (int rc = cls_set_str(l, t.c_str())) return rc;
    nx_editbutton_set_title(h, t.c_str());
    return 0;
}

int create_editbutton(void* pane, cls_key c, int id, int ctor)
{
    std::string label = get_str(c, "label"), value = get_str(c, "value"), tip = get_str(c, "tooltip");
    nx_ctl_args a;
    a.title = label.c_str();
    a.text = value.c_str();
    a.tooltip = tip.c_str();
    void* h = make_native(pane, c, id, nx_geo_editbutton, ctor, a);
    if (!h) return 0;
    apply_states(c, h);
    return 1;
}

#define EDIT_ROWS(prefix, limit, change)                                                                \
    {"append", [] { return text_member(prefix "_append", nx_append, limit, change); }},                \
        {"prepend", [] { return text_member(prefix "_prepend", nx_prepend, limit, change); }},         \
        {"insert", [] { return text_member(prefix "_insert", nx_insert, limit, change); }},            \
        {"smartinsert", [] { return text_member(prefix "_smartinsert", nx_smartinsert, limit, change); }}, \
        {"destructor", ok}, {"new", ok}, {"show", m_show}, {"hide", m_hide}, {"enable", m_enable},    \
        {"disable", m_disable}

const action_row edit_rows[] = {
    EDIT_ROWS("edit", edit_buf, edit_msg_en_change),
    {"setfocus", m_setfocus},
    {"setlabel", [] { return m_setlabel("edit_setlabel", false); }},
    {"setposition", [] { return m_setposition("edit_setposition"); }},
    {"setvalue", edit_setvalue},
};

const action_row vl_rows[] = {
    EDIT_ROWS("vl", edit_buf, vl_msg_en_change),
    {"setfocus", m_setfocus},
    {"setlabel", [] { return m_setlabel("vl_setlabel", false); }},
    {"setposition", [] { return m_setposition("vl_setposition"); }},
    {"setvalue", [] { return plain_setvalue("vl_setvalue", edit_buf); }},
};

const action_row browse_rows[] = {
    EDIT_ROWS("editbutton", editbutton_buf, editbutton_msg_en_change),
    {"setlabel", editbutton_setlabel},
    {"setposition", [] { return m_setposition("editbutton_setposition"); }},
    {"setvalue", [] { return plain_setvalue("editbutton_setvalue", editbutton_buf); }},
};

const action_row exp_rows[] = {
    EDIT_ROWS("editbutton", exp_limit, editbutton_msg_en_change),
    {"setlabel", editbutton_setlabel},
    {"setposition", [] { return m_setposition("editbutton_setposition"); }},
    {"setvalue", [] { return plain_setvalue("editbutton_setvalue", exp_limit); }},
};

}  // namespace

namespace dlgctl {

int edit_msg_onchange(ctrlinfo* ci) { return onchange_of(ci, edit_buf); }

int edit_msg_en_change(void* native)
{
    ctrlinfo ci = ci_of_native(native);
    if (!ci.cck) return 0;
    char buf[edit_buf];
    double max = get_num(ci.cck, "max");
    if (!is_missing(max) && max >= 0) {
        nx_ctl_get_edittext(native, buf, sizeof buf);
        if (std::strlen(buf) > static_cast<size_t>(max)) {
            buf[static_cast<size_t>(max)] = '\0';
            nx_ctl_set_string(native, buf);
        }
    }
    if (get_num(ci.cck, "numonly") == 1) {
        nx_ctl_get_edittext(native, buf, sizeof buf);
        if (!numeric_text(buf)) {
            nx_ctl_set_string(native, get_str(ci.cck, "value"));
            return 0;
        }
    }
    return edit_msg_onchange(&ci);
}

int vl_msg_en_change(void* native)
{
    ctrlinfo ci = ci_of_native(native);
    return vl_msg_onchange(&ci);
}

int exp_msg_push(ctrlinfo* ci) { return editbutton_msg_push(ci); }

int editbutton_msg_en_change(void* native)
{
    ctrlinfo ci = ci_of_native(native);
    return editbutton_msg_onchange(&ci);
}

int editbutton_msg_push(ctrlinfo* ci)
{
    cls_key a = cls_keyofnm_inclass(ci->cck, "onchange");
    return a ? handle_message(ci, cls_get_str(a)) : 0;
}

int browse_for_file(ctrlinfo* ci)
{
    if (!ci->hc) return 0;
    std::string filters = get_str(ci->cck, "filter");
    for (char& c : filters)
        if (c == '|') c = '\0';
    filters.append(2, '\0');
    std::string defext = get_str(ci->cck, "defext");
    // The extension is written with its period or without: "txt" is ".txt" too.
    if (defext.empty()) defext = ".txt";
    else if (defext.front() != '.') defext.insert(0, 1, '.');
    if (get_num(ci->cck, "save") == 1) nx_browse_save_panel(ci->hc, filters.data(), defext.c_str());
    else nx_browse_open_panel(ci->hc, filters.data(), get_num(ci->cck, "multiselect") == 1, defext.c_str());
    return 0;
}

int browse_setpath(ctrlinfo* ci, const char* path)
{
    if (!path) return missing("browse_setpath", "path");
    if (!ci->hc) return missing("browse_setpath", "edit_win");
    nx_ctl_set_string(ci->hc, path);
    cls_key v = cls_keyofnm_inclass(ci->cck, "value");
    if (!v) return missing("browse_setpath", "value");
    return cls_set_str(v, path);
}

}  // namespace dlgctl

int browse_append_ext(char* name, int size, const char* ext)
{
    size_t n = std::strlen(name);
    std::string out;
    if (!std::strchr(name, '.')) out = std::string(name) + ext;
    else if (n && name[n - 1] == '.') out = std::string(name, n - 1) + ext;
    else return 0;
    std::snprintf(name, static_cast<size_t>(size), "%s", out.c_str());
    return 1;
}

namespace dlgctl {

int create_edit(void* pane, cls_key c, int id)
{
    cls_key v = cls_keyofnm_inclass(c, "value");
    std::string value = get_str(c, "value"), tip = get_str(c, "tooltip");
    double max = get_num(c, "max");
    if (!is_missing(max) && max >= 0 && value.size() > static_cast<size_t>(max)) {
        value.resize(static_cast<size_t>(max));
        cls_set_str(v, value.c_str());
    }
    nx_ctl_args a;
    a.text = value.c_str();
    a.tooltip = tip.c_str();
    a.flag = get_num(c, "password") == 1;
    void* h = make_native(pane, c, id, nx_geo_edit, nx_ctor_edit, a);
    if (!h) return 0;
    apply_states(c, h);
    return 1;
}

int create_varlist(void* pane, cls_key c, int id)
{
    std::string value = get_str(c, "value"), tip = get_str(c, "tooltip");
    nx_ctl_args a;
    a.text = value.c_str();
    a.tooltip = tip.c_str();
    a.flag = get_num(c, "varname") == 1;
    void* h = make_native(pane, c, id, nx_geo_varlist, nx_ctor_variables, a);
    if (!h) return 0;
    apply_states(c, h);
    return 1;
}

int create_browse(void* pane, cls_key c, int id) { return create_editbutton(pane, c, id, nx_ctor_browse); }
// EXP is an edit-with-button whose button opens the expression builder.
int create_exp(void* pane, cls_key c, int id) { return create_editbutton(pane, c, id, nx_ctor_editbutton); }

}  // namespace dlgctl

cls_memberfn edit_actions(const char* name) { return find_row(edit_rows, name); }
cls_memberfn vl_actions(const char* name) { return find_row(vl_rows, name); }
cls_memberfn browse_actions(const char* name) { return find_row(browse_rows, name); }
cls_memberfn exp_actions(const char* name) { return find_row(exp_rows, name); }

// ---- the Variables window's target ----------------------------------------------------------------

namespace {

std::string label80(void* field, const char* otherwise)
{
    ctrlinfo ci = ci_of_native(field);
    std::string l = ci.cck ? get_str(ci.cck, "label") : "";
    if (l.empty()) l = otherwise;
    if (l.size() > 80) l.resize(80);
    return l;
}

// A clicked name goes in at the caret with blanks around it (VARLIST), or replaces the text with
// its blanks trimmed (VARNAME); then value and onchange follow.
void vl_addtext(const char* name, void* field)
{
    if (!field) return;
    nx_mac_insert_text(field, name, edit_buf, 0);
    ctrlinfo ci = ci_of_native(field);
    vl_msg_onchange(&ci);
}

void vl_replacetext(const char* name, void* field)
{
    if (!field) return;
    std::string t = name ? name : "";
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    nx_ctl_set_string(field, t.c_str());
    ctrlinfo ci = ci_of_native(field);
    vl_msg_onchange(&ci);
}

void exp_addtext(const char* name, void* field)
{
    if (field) exp_builder_insert(name);
}

}  // namespace

void vl_onwm_setfocus(void* field)
{
    ctrlinfo ci = ci_of_native(field);
    const bool varname = ci.cck && get_num(ci.cck, "varname") == 1;
    fe_set_var_target(label80(field, "").c_str(), varname ? vl_replacetext : vl_addtext, field);
}

void exp_onwm_setfocus(void* field) { fe_set_var_target(label80(field, "Expression Builder").c_str(), exp_addtext, field); }
