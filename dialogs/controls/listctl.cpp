// dialogs/controls/listctl.cpp: LISTBOX and COMBOBOX: filling from the dialog's lists, the value
// from the selection, selecting by value, selection-change actions and the list members.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/controls/controls_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "graphics/classes/classes_state.h"

using namespace dlgctl;

namespace {

constexpr size_t list_textmax = 5399;
constexpr int combo_buf = 2064;

// A list named by a member: among the resource's members first, then relative to the dialog.
cls_key named_list(const ctrlinfo& ci, const char* member)
{
    const char* name = get_str(ci.cck, member);
    if (!*name) return nullkey;
    cls_key a = ci.rck ? cls_keyofnm_inclass(ci.rck, name) : nullkey;
    if (!a) a = dlg_searchDlgClsKey(name);
    return cls_type(a) == cls_t_array ? a : nullkey;
}

std::string element(cls_key array, int64_t i)
{
    const char* s = cls_get_str(cls_arr_key(array, i));
    return s ? s : "";
}

void add_contents(const ctrlinfo& ci, bool combo)
{
    cls_key c = named_list(ci, "contents");
    if (!c) return;
    nx_list_set_populating(ci.hc, 1);
    for (int64_t i = 0, n = cls_arr_nels(c); i <= n; ++i) {
        std::string t = element(c, i);
        nx_list_add(ci.hc, t.c_str());
    }
    nx_list_set_populating(ci.hc, 0);
    (void)combo;
}

// The selection-change action: an element of onselchangelist for row r, else onselchange.
int run_selchange(ctrlinfo* ci, int r)
{
    if (cls_keyofnm_inclass(ci->cck, "onselchangelist")) {
        if (r == -1) return 0;
        const char* name = get_str(ci->cck, "onselchangelist");
        cls_key a = *name && ci->rck ? cls_keyofnm_inclass(ci->rck, name) : nullkey;
        if (cls_type(a) == cls_t_array) {
            int64_t last = cls_arr_nels(a);
            const char* t = cls_get_str(cls_arr_key(a, std::min<int64_t>(r, last)));
            return t ? handle_message(ci, t) : 0;
        }
    }
    cls_key a = cls_keyofnm_inclass(ci->cck, "onselchange");
    return a ? handle_message(ci, cls_get_str(a)) : 0;
}

int listbox_setvalue(ctrlinfo* ci)
{
    cls_key v = cls_keyofnm_inclass(ci->cck, "value");
    if (!v || !ci->hc) return -1;
    int n = nx_list_count(ci->hc);
    std::vector<int> rows(static_cast<size_t>(std::max(n, 1)));
    int k = nx_list_selected_rows(ci->hc, rows.data(), n);
    if (k <= 0) return -1;
    cls_key values = named_list(*ci, "values"), contents = named_list(*ci, "contents");
    std::string text;
    for (int j = 0; j < k; ++j) {
        int i = rows[static_cast<size_t>(j)];
        if (j) text += ' ';
        if (values && i <= cls_arr_nels(values)) text += element(values, i);
        else if (contents && i <= cls_arr_nels(contents)) text += element(contents, i);
        else {
            char buf[list_textmax + 1];
            nx_list_row_text(ci->hc, i, buf, sizeof buf);
            text += buf;
        }
    }
    if (text.size() > list_textmax) text.resize(list_textmax);
    cls_set_str(v, text.c_str());
    return rows[0];
}

int listbox_selectitem(ctrlinfo* ci, int index)
{
    if (index < 0 || index >= nx_list_count(ci->hc)) return 0;
    nx_list_select(ci->hc, index);
    tlistb_msg_onselchange(ci);
    return 1;
}

// The row of one item's text (its value, else its label), or -1.
int row_of(const ctrlinfo& ci, std::string_view text)
{
    char buf[list_textmax + 1];
    std::snprintf(buf, sizeof buf, "%.*s", static_cast<int>(std::min(text.size(), list_textmax)), text.data());
    return nx_value2label(ci, buf, sizeof buf);
}

// The rows a list of several choices sends as text: its items' values joined by blanks, each
// taken as the longest item that begins there (an item's text may hold blanks); empty when some
// part is no item.
std::vector<int> rows_of_choices(const ctrlinfo& ci, std::string_view text)
{
    std::vector<int> rows;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        int found = -1;
        size_t end = at;
        for (size_t e = text.find(' ', at);; e = text.find(' ', e + 1)) {
            const size_t stop = e == std::string_view::npos ? text.size() : e;
            if (int r = row_of(ci, text.substr(at, stop - at)); r >= 0) found = r, end = stop;
            if (e == std::string_view::npos) break;
        }
        if (found < 0) return {};
        rows.push_back(found);
        at = end;
    }
    return rows;
}

int listbox_selectstring(ctrlinfo* ci, const char* text)
{
    int i = row_of(*ci, text);
    if (i < 0 && get_num(ci->cck, "multiselect") == 1) {
        // What a list of several choices shows is what it sends: every kept choice selected.
        std::vector<int> rows = rows_of_choices(*ci, text);
        if (rows.empty()) return 0;
        nx_list_select(ci->hc, rows.front());
        for (size_t k = 1; k < rows.size(); ++k) nx_list_select_also(ci->hc, rows[k]);
        tlistb_msg_onselchange(ci);
        return 1;
    }
    return listbox_selectitem(ci, i < 0 ? 0 : i);
}

enum combo_form { form_plain, form_dropdown, form_list };
combo_form form_of(cls_key c)
{
    return get_num(c, "dropdownlist") == 1 ? form_list : get_num(c, "dropdown") == 1 ? form_dropdown : form_plain;
}

int combobox_setvalue(ctrlinfo* ci)
{
    cls_key v = cls_keyofnm_inclass(ci->cck, "value");
    if (!v) return missing("combobox_setvalue", "value");
    if (form_of(ci->cck) != form_list) {
        char buf[combo_buf];
        nx_ctl_get_edittext(ci->hc, buf, sizeof buf);
        nx_label2value(*ci, buf, sizeof buf);
        cls_set_str(v, buf);
        combo_msg_onselchange(ci);
        return 0;
    }
    char buf[combo_buf];
    const int index = nx_list_selected_index(ci->hc);
    if (nx_index2value(*ci, index, buf, sizeof buf, 0)) {
        // In the older build an item without a listed value (one that additem put there) stands
        // for its own text, as a list box's row does.
        if (!older_build() || index < 0 || index >= nx_list_count(ci->hc)) {
            debug("combobox_setvalue error 5");
            return 111;
        }
        nx_list_row_text(ci->hc, index, buf, sizeof buf);
    }
    cls_set_str(v, buf);
    return 0;
}

int combo_selectstring(ctrlinfo* ci, const char* text, bool initial)
{
    combo_form f = form_of(ci->cck);
    char buf[combo_buf];
    std::snprintf(buf, sizeof buf, "%s", text);
    int index = -1;
    if (!(f == form_plain || (f == form_dropdown && initial))) {
        index = nx_value2label(*ci, buf, sizeof buf);
        // The older build finds an item that additem put there by its text.
        if (index < 0 && f == form_list && older_build()) {
            char row[combo_buf];
            for (int i = 0, n = nx_list_count(ci->hc); i < n && index < 0; ++i) {
                nx_list_row_text(ci->hc, i, row, sizeof row);
                if (std::strcmp(row, buf) == 0) index = i;
            }
        }
        if (index < 0 && f == form_list) index = 0;
    }
    if (f != form_list) nx_ctl_set_string(ci->hc, buf);
    if (f != form_plain) nx_list_select(ci->hc, index);
    combobox_setvalue(ci);
    return combo_msg_onselchange(ci);
}

int list_member_native(const char* fn, bool required)
{
    if (cwnd()) return 0;
    debug(std::string(fn) + " cwnd not found");
    return required ? 111 : -1;
}

int listbox_additem()
{
    std::string t = token_text();
    if (int rc = list_member_native("listbox_additem", false)) return rc < 0 ? 0 : rc;
    ctrlinfo ci = ci_of(self());
    nx_list_add(ci.hc, t.c_str());
    // The older build selects the row only when it is the list's first and the value is empty.
    const bool select = older_build() ? nx_list_count(ci.hc) <= 1 && str_of("value").empty()
                                      : nx_list_count(ci.hc) > 0 && nx_list_selected_index(ci.hc) < 0;
    if (select && !listbox_selectitem(&ci, 0)) {
        spout21("Error in selecting default list item");
        return 1;
    }
    return 0;
}

int listbox_delitem()
{
    std::string t = token_text();
    if (int rc = list_member_native("listbox_delitem", false)) return rc < 0 ? 0 : rc;
    nx_list_delete(cwnd(), t.c_str());
    return 0;
}

int listbox_clearall()
{
    if (int rc = list_member_native("listbox_clearall", false)) return rc < 0 ? 0 : rc;
    nx_list_select(cwnd(), -1);
    nx_list_remove_all(cwnd());
    return 0;
}

int repop(const char* fn, bool combo)
{
    if (int rc = list_member_native(fn, true)) return rc;
    ctrlinfo ci = ci_of(self());
    const bool editable = combo && form_of(self()) != form_list;
    std::string keep = str_of("value");
    if (int rc = cr_rebuild_list(ci.rck, get_str(self(), "contents_spec"), get_str(self(), "values_spec"),
                                 get_str(self(), "contents"), get_str(self(), "values")))
        return rc;
    nx_list_select(ci.hc, -1);
    nx_list_remove_all(ci.hc);
    if (combo) cls_set_str(mem("value"), "");
    add_contents(ci, combo);
    if (!combo) {
        listbox_selectstring(&ci, keep.c_str());
    } else if (editable) {
        nx_ctl_set_string(ci.hc, keep.c_str());
        cls_set_str(mem("value"), keep.c_str());
    }
    return 0;
}

int listbox_setvalue_external()
{
    if (!mem("value")) return missing("listbox_setvalue_external", "value");
    std::string t = str_arg();
    if (!cwnd()) return 0;
    ctrlinfo ci = ci_of(self());
    if (!listbox_selectstring(&ci, t.c_str()) && get_num(self(), "multiselect") == 1) return 111;
    return 0;
}

int combobox_setvalue_external()
{
    if (!mem("value")) return missing("combobox_setvalue_external", "value");
    std::string t = str_arg(combo_buf - 1);
    if (!cwnd()) return 0;
    ctrlinfo ci = ci_of(self());
    combo_selectstring(&ci, t.c_str(), false);
    return 0;
}

int combobox_additem()
{
    std::string t = token_text();
    if (int rc = list_member_native("combobox_additem", true)) return rc;
    nx_list_add(cwnd(), t.c_str());
    // In the older build the first item of an empty drop-down list becomes the choice at once.
    if (older_build() && form_of(self()) == form_list && nx_list_count(cwnd()) == 1 && str_of("value").empty()) {
        ctrlinfo ci = ci_of(self());
        combo_msg_onselchange(&ci);
    }
    return 0;
}

// The older build's drop-down list: the choice moves down only when an item before it goes, or
// when the chosen last item goes; the change actions run when the chosen or the last item goes.
int popup_delitem(const std::string& t)
{
    void* h = cwnd();
    const int n = nx_list_count(h);
    int k = 0;
    char buf[combo_buf];
    for (int i = 0; i < n && !k; ++i) {
        nx_list_row_text(h, i, buf, sizeof buf);
        if (t == buf) k = i + 1;
    }
    if (!k) return 111;
    const int v = nx_list_selected_index(h) + 1;
    nx_list_delete(h, t.c_str());
    int nv = k < v || (k == n && k == v) ? v - 1 : v;
    if (n > 1 && nv < 1) nv = 1;
    nx_list_select(h, nv - 1);
    if (k == v || k == n) {
        ctrlinfo ci = ci_of(self());
        combobox_setvalue(&ci);
        combo_msg_onselchange(&ci);
    }
    return 0;
}

int combobox_delitem()
{
    std::string t = token_text();
    if (int rc = list_member_native("combobox_delitem", true)) return rc;
    if (older_build() && form_of(self()) == form_list) return popup_delitem(t);
    nx_list_delete(cwnd(), t.c_str());
    return 0;
}

int combobox_clearall()
{
    if (int rc = list_member_native("combobox_clearall", false)) return rc < 0 ? 0 : rc;
    nx_list_remove_all(cwnd());
    // The older build tells the drop-down list's actions that the choice is gone.
    if (older_build() && form_of(self()) == form_list) {
        ctrlinfo ci = ci_of(self());
        combo_msg_onselchange(&ci);
    }
    cls_set_str(mem("value"), "");
    return 0;
}

int combo_insertion(const char* fn, int (*f)(void**, int), int mode)
{
    if (form_of(self()) == form_list) {
        gettok(prsestd);
        return 0;
    }
    void* h = cwnd();
    if (mode == 3 && h) {
        std::string t = token_text();
        nx_mac_insert_text(h, t.c_str(), combo_buf, 3);
    } else {
        int rc = f(h ? &h : nullptr, combo_buf);
        if (rc == 111) return missing(fn, "value");
        if (rc) return rc;
    }
    if (h) combo_msg_en_change(h);
    return 0;
}

int forceselchange(bool combo)
{
    if (!cwnd()) return 0;
    ctrlinfo ci = ci_of(self());
    return combo ? combo_msg_onselchange(&ci) : tlistb_msg_onselchange(&ci);
}

#define LIST_COMMON                                                                                  \
    {"destructor", ok}, {"new", ok}, {"show", m_show}, {"hide", m_hide}, {"enable", m_enable},        \
        {"disable", m_disable}, {"setfocus", m_setfocus}

const action_row listb_rows[] = {
    LIST_COMMON,
    {"additem", listbox_additem},
    {"delitem", listbox_delitem},
    {"clearlist", listbox_clearall},
    {"repopulate", [] { return repop("listbox_repop", false); }},
    {"forceselchange", [] { return forceselchange(false); }},
    {"setlabel", [] { return m_setlabel("listbox_setlabel", true); }},
    {"setposition", [] { return m_setposition("combobox_setposition"); }},
    {"setvalue", listbox_setvalue_external},
};

const action_row combob_rows[] = {
    LIST_COMMON,
    {"additem", combobox_additem},
    {"delitem", combobox_delitem},
    {"clearlist", combobox_clearall},
    {"repopulate", [] { return repop("combobox_repop", true); }},
    {"forceselchange", [] { return forceselchange(true); }},
    {"setlabel", [] { return m_setlabel("edit_setlabel", false); }},
    {"setposition", [] { return m_setposition("combobox_setposition"); }},
    {"setvalue", combobox_setvalue_external},
    {"append", [] { return combo_insertion("combo_append", nx_append, 3); }},
    {"prepend", [] { return combo_insertion("combo_prepend", nx_prepend, 2); }},
    {"insert", [] { return combo_insertion("combo_insert", nx_insert, 1); }},
    {"smartinsert", [] { return combo_insertion("combo_smartinsert", nx_smartinsert, 0); }},
};

}  // namespace

namespace dlgctl {

int tlistb_msg_onselchange(ctrlinfo* ci) { return run_selchange(ci, listbox_setvalue(ci)); }

int tlistb_msg_ondblclick(ctrlinfo* ci)
{
    cls_key a = cls_keyofnm_inclass(ci->cck, "ondblclick");
    return a ? handle_message(ci, cls_get_str(a)) : 0;
}

int combo_msg_onselchange(ctrlinfo* ci)
{
    if (form_of(ci->cck) == form_list) combobox_setvalue(ci);
    int r = nx_list_selected_index(ci->hc);
    if (r < 0) debug("combobox_getselection error");
    return run_selchange(ci, r);
}

int combo_msg_en_change(void* native)
{
    ctrlinfo ci = ci_of_native(native);
    return ci.cck ? combobox_setvalue(&ci) : 0;
}

int create_listbox(void* pane, cls_key c, int id)
{
    std::string tip = get_str(c, "tooltip");
    nx_ctl_args a;
    a.tooltip = tip.c_str();
    a.flag = get_num(c, "multiselect") == 1;
    void* h = make_native(pane, c, id, nx_geo_listbox, nx_ctor_listbox, a);
    if (!h) return 0;
    ctrlinfo ci = ci_of_native(h);
    add_contents(ci, false);
    if (cls_keyofnm_inclass(c, "value")) {
        std::string v = get_str(c, "value");
        listbox_selectstring(&ci, v.c_str());
    }
    apply_states(c, h);
    return 1;
}

int create_combobox(void* pane, cls_key c, int id)
{
    std::string tip = get_str(c, "tooltip"), value = get_str(c, "value");
    nx_ctl_args a;
    a.tooltip = tip.c_str();
    combo_form f = form_of(c);
    int ctor = nx_ctor_combodropdownlist, variant = nx_geo_combolist;
    if (f != form_list) {
        a.text = value.c_str();
        a.flag = get_num(c, "appendtxt") != 1;
        ctor = f == form_dropdown ? nx_ctor_combobox : nx_ctor_combolistbox;
        variant = f == form_dropdown ? nx_geo_combodrop : nx_geo_comboplain;
    }
    void* h = make_native(pane, c, id, variant, ctor, a);
    if (!h) return 0;
    ctrlinfo ci = ci_of_native(h);
    add_contents(ci, true);
    if (cls_keyofnm_inclass(c, "value")) combo_selectstring(&ci, value.c_str(), true);
    apply_states(c, h);
    return 1;
}

}  // namespace dlgctl

int dlg_row_value(void* native, int row, int label, char* out, int size)
{
    ctrlinfo ci = ci_of_native(native);
    if (!ci.cck || size <= 0) return 1;
    return nx_index2value(ci, row, out, size, label);
}

cls_memberfn listb_actions(const char* name) { return find_row(listb_rows, name); }
cls_memberfn combob_actions(const char* name) { return find_row(combob_rows, name); }
