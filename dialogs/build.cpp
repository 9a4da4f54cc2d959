// dialogs/build.cpp: the class-system object tree of a dialog, built from its resource record.
// Tabs, controls and buttons are declared-or-got, so a remembered dialog keeps its values.
#include <cstdint>
#include <cstring>
#include <string>

#include "dialogs/dialogs_state.h"
#include "dialogs/dlg_internal.h"
#include "dialogs/rsrc_internal.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"

namespace {

// Declares the members of one object in order; the first failure is kept and ends the rest.
struct members {
    cls_key obj;
    int rc = 0;
    members& s(const char* name, const std::string& text)
    {
        if (!rc) rc = cls_declare_str(obj, name, text.c_str());
        return *this;
    }
    members& n(const char* name, double v)
    {
        if (!rc) rc = cls_declare_num(obj, name, v);
        return *this;
    }
};

const char* class_of(int kind)
{
    switch (kind) {
    case k_checkbox: return "d_checkbox";
    case k_button: return "d_button";
    case k_text: return "d_text";
    case k_radio: return "d_radio";
    case k_groupbox: return "d_groupbox";
    case k_edit: return "d_edit";
    case k_listbox: return "d_listbox";
    case k_combobox: return "d_combobox";
    case k_color: return "d_color";
    case k_varlist: return "d_varlist";
    case k_spinner: return "d_spinner";
    case k_browse: return "d_browse";
    case k_exp: return "d_exp";
    case k_frame: return "d_frame";
    case k_textbox: return "d_textbox";
    default: return nullptr;
    }
}

// The list sources of a list control, then the texts they leave.
int list_members(members& m, cls_key rsrc, const dlg_control& c)
{
    m.s("contents_spec", c.contents).s("values_spec", c.values);
    if (m.rc) return m.rc;
    std::string contents = c.contents, values = c.values;
    if (int rc = cr_lists(rsrc, contents, values)) return m.rc = rc;
    m.s("contents", contents).s("values", values);
    return m.rc;
}

void value_members(members& m, const dlg_control& c)
{
    m.s("default", c.dflt).n("nomemory", c.nomemory).s("altvalue", c.altvalue).s("tooltip", c.tooltip);
}

void selchange(members& m, const dlg_control& c)
{
    if (!c.onselchange.empty()) m.s("onselchange", c.onselchange);
    else m.s("onselchangelist", c.onselchangelist);
}

// One control: its object under its name in the tab, then its members in the order of its class.
int cr_control(const dlg_control& c, cls_key dlg, cls_key rsrc, cls_key* out)
{
    *out = nullkey;
    const char* cls = class_of(c.kind);
    if (!cls) return 9999;
    cls_key ck;
    if (int rc = declare_or_get_class(dlg, c.name.c_str(), cls, &ck)) return rc;
    members m{ck};
    if (!m.rc) m.rc = cls_declare_blob(ck, "pos", c.pos, sizeof c.pos);
    m.s("_dlg_rsrcname", get_str(dlg, "_dlg_rsrcname"));
    switch (c.kind) {
    case k_checkbox:
        m.s("label", c.label).s("error", c.error).n("groupbox", c.groupbox);
        value_members(m, c);
        m.s("onclickon", c.onclickon).s("onclickoff", c.onclickoff).n("msgcount", 0);
        break;
    case k_button: m.s("label", c.label).s("error", c.error).s("tooltip", c.tooltip).s("onpush", c.onpush); break;
    case k_text: m.s("label", c.label).s("error", c.error).n("align", c.align); break;
    case k_radio:
        m.s("label", c.label).s("error", c.error);
        value_members(m, c);
        m.n("loc", c.loc).s("onclickon", c.onclickon).s("onclickoff", c.onclickoff).n("msgcount", 0);
        break;
    case k_groupbox:
    case k_frame: m.s("label", c.label).s("error", c.error); break;
    case k_edit:
        m.s("label", c.label).s("error", c.error);
        value_members(m, c);
        m.s("onclick", c.onclick).s("onchange", c.onchange).s("onreturnkey", c.onreturnkey);
        if (c.maxlen != -1) m.n("max", c.maxlen);
        m.n("numonly", c.numonly).n("password", c.password);
        break;
    case k_listbox:
        m.s("label", c.label).s("error", c.error).s("default", c.dflt).n("nomemory", c.nomemory);
        m.n("multiselect", c.multiselect);
        if (list_members(m, rsrc, c)) break;
        m.s("altvalue", c.altvalue).s("tooltip", c.tooltip).s("ondblclick", c.ondblclick);
        selchange(m, c);
        break;
    case k_combobox:
        m.s("label", c.label).s("error", c.error);
        value_members(m, c);
        if (list_members(m, rsrc, c)) break;
        m.n("dropdown", c.dropdown).n("dropdownlist", c.dropdownlist).n("appendtxt", c.append);
        selchange(m, c);
        break;
    case k_color:
        value_members(m, c);
        m.s("label", c.label).s("error", c.error).s("onchange", c.onchange);
        break;
    case k_varlist:
        m.s("label", c.label).s("error", c.error);
        value_members(m, c);
        m.n("allowcat", c.allowcat).n("allowts", c.allowts).n("varname", c.varname).s("onchange", c.onchange);
        break;
    case k_spinner:
        m.s("label", c.label).s("error", c.error);
        value_members(m, c);
        m.s("onchange", c.onchange).n("max", c.spinmax).n("min", c.spinmin);
        break;
    case k_browse:
        m.s("label", c.label).s("error", c.error);
        value_members(m, c);
        m.s("onchange", c.onchange).n("buttonwidth", c.buttonwidth).s("dialogtitle", c.dialogtitle);
        m.n("save", c.save).s("filter", c.filter).s("defext", c.defext).n("multiselect", c.multiselect);
        break;
    case k_exp:
        m.s("label", c.label).s("error", c.error);
        value_members(m, c);
        m.s("onchange", c.onchange).n("buttonwidth", c.buttonwidth).s("dialogtitle", c.dialogtitle);
        break;
    case k_textbox: m.s("label", c.label).n("align", c.align); break;
    default: break;
    }
    if (!m.rc) *out = ck;
    return m.rc;
}

int cr_dlg_cls(const dlg_dialog& d, cls_key rsrc)
{
    cls_key dk;
    if (int rc = declare_or_get_class(rsrc, d.name.c_str(), "d_dialog", &dk)) return rc;
    members m{dk};
    if (!m.rc) m.rc = cls_declare_blob(dk, "_dlg_resource", &rsrc, sizeof rsrc);
    m.s("_dlg_rsrcname", get_str(rsrc, "_dlg_rsrcname")).s("label", d.title).s("tabtitle", d.tabtitle);
    m.n("_dlg_numcontrols", static_cast<double>(d.controls.size()));
    if (m.rc) return m.rc;
    for (const auto& c : d.controls) {
        cls_key ck;
        if (int rc = cr_control(*c, dk, rsrc, &ck)) return rc;
        // What a control kind makes after its members exist; its result is not looked at.
        cls_run_memberpgm("postnew", ck);
    }
    return 0;
}

int cr_rsrcbtn_cls(const dlg_button& b, cls_key rsrc)
{
    cls_key bk;
    if (int rc = declare_or_get_class(rsrc, b.name.c_str(), "d_rsrcbtn", &bk)) return rc;
    members m{bk};
    m.s("label", b.label).s("uaction", b.action).s("target", b.target);
    return m.rc;
}

// A SCRIPT, LIST or PROGRAM block as a string array named by the block.
int cr_block_cls(const dlg_block& b, cls_key rsrc)
{
    if (cls_keyofnm_inclass(rsrc, b.name.c_str())) return 110;
    if (int rc = cls_declare_array(rsrc, b.name.c_str())) return rc;
    cls_key arr = cls_keyofnm_inclass(rsrc, b.name.c_str());
    for (size_t i = 0; i < b.lines.size(); ++i)
        if (int rc = cls_arr_setstr(arr, static_cast<int64_t>(i), b.lines[i].c_str())) return error(rc);
    return 0;
}

// A dialog built again before its window ever closed still holds the members of its last build;
// it is first reduced, as a closed window's dialog is, to its member objects and their values,
// so that the build declares everything afresh instead of piling up duplicates.
int keep_objects_only(const char* iname, cls_key* rsrc)
{
    cls_key dyn = cls_dynamic_arr(*rsrc);
    bool extra = false;
    for (int64_t i = 0; i <= cls_arr_nels(dyn) && !extra; ++i) {
        cls_key m = cls_arr_key(dyn, i);
        extra = m && cls_type(m) != cls_t_class;
    }
    if (!extra) return 0;
    char tmp[33];
    if (!dlg_copy_resource(*rsrc, tmp)) return 909;
    cls_unlink_name(iname, 0);
    if (int rc = cls_rename_top(iname, tmp)) return rc;
    *rsrc = cls_keyofnm(iname);
    return *rsrc ? 0 : 4012;
}

}  // namespace

int cr_rsrc_cls(dlg_resource& r, int from_ui, const char* message)
{
    if (!find_dialog(r.iname) && ndialogs_up() >= nexum_maxdb) {
        if (from_ui) {
            bigalert(0, "Too many dialogs are already up.", "Close one or more before opening new ones.",
                     "See help maxdb for more information.\n");
        } else {
            outlev_guard lev;
            c_outlev = outlev_error;
            spoutvml("too many dialogs; see help {help maxdb}.\n");
        }
        return 1000;
    }
    cls_key made;
    if (int rc = cls_get_instance(&made, r.iname, "d_resource", 0)) return rc;
    cls_key rsrc = cls_keyofnm(r.iname);
    if (!rsrc) return 4012;
    if (cls_keyofnm_inclass(rsrc, "_dlg_hwnd")) {
        if (nexum_debug) {
            outlev_guard lev;
            c_outlev = outlev_error;
            spout21((std::string("Dialog ") + r.iname + " is already on the screen; no action taken\n").c_str());
        }
        return 0;
    }
    if (int rc = keep_objects_only(r.iname, &rsrc)) return rc;
    if (int rc = declare_or_set_num(rsrc, "_dlg_dialog_cmd_call", from_ui ? 0 : 1)) return rc;
    if (int rc = declare_or_set_num(rsrc, "_dlg_asynchronous", r.synchronous_only ? 0 : 1)) return rc;
    if (int rc = declare_or_set_num(rsrc, "_dlg_modal", r.modal ? 1 : 0)) return rc;
    if (r.is_child) {
        // A child dialog submits to its parent and has Submit and Copy only when asked.
        r.btn[b_ok].target = "_parent";
        r.btn[b_submit].target = "_parent";
        if (!r.child_submit) r.has_btn[b_submit] = 0;
        if (!r.child_copy) r.has_btn[b_copy] = 0;
    }
    if (int rc = declare_or_set_num(rsrc, "_dlg_isChild", r.is_child ? 1 : 0)) return rc;
    members m{rsrc};
    m.s("_dlg_rsrcname", r.iname).s("_dlg_rsrcfname", r.fname).n("_dlg_version", r.version);
    if (m.rc) return m.rc;
    cls_key msg = cls_keyofnm_inclass(rsrc, "__MESSAGE");
    if (!msg)
        if (int rc = cls_declare_class(rsrc, "__MESSAGE", "d_pstring", &msg)) return rc;
    if (int rc = declare_or_set_str(msg, "_parent", r.iname)) return rc;
    if (message)
        if (int rc = declare_or_set_str(msg, "value", message)) return rc;
    static const char* const btn_members[] = {"_dlg_btnok", "_dlg_btncancel", "_dlg_btnsubmit",
                                              "_dlg_btnreset", "_dlg_btnhelp", "_dlg_btncopy"};
    for (int i = 0; i < 6; ++i) {
        if (!r.has_btn[i]) continue;
        if (int rc = cr_rsrcbtn_cls(r.btn[i], rsrc)) return rc;
        if (int rc = cls_declare_str(rsrc, btn_members[i], r.btn[i].name.c_str())) return rc;
    }
    if (int rc = cls_declare_blob(rsrc, "pos", r.pos, sizeof r.pos)) return rc;
    for (int i = 0; i < r.ndialogs; ++i)
        if (int rc = cr_dlg_cls(*r.dialogs[i], rsrc)) return rc;
    for (auto* blocks : {&r.scripts, &r.lists, &r.programs})
        for (const auto& b : *blocks)
            if (int rc = cr_block_cls(*b, rsrc)) return rc;
    return 0;
}
