// dialogs/dlgbtn.cpp: the six standard buttons (OK, Submit, Cancel, Reset, Help, Copy), sending
// the built command to its target, child dialogs, destroying a window and the closeout of the
// dialog object, and the member table of d_dialog and d_resource.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/dlgpgm_internal.h"
#include "dialogs/dlgrun_internal.h"
#include "dialogs/rsrc_internal.h"
#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"

namespace {

const char* const btn_members[7] = {"", "_dlg_btnok", "_dlg_btncancel", "_dlg_btnsubmit",
                                    "_dlg_btnreset", "_dlg_btnhelp", "_dlg_btncopy"};

std::string str_member(cls_key object, const char* name)
{
    const char* s = cls_get_str(cls_keyofnm_inclass(object, name));
    return s ? s : "";
}

bool has(cls_key object, const char* name) { return cls_keyofnm_inclass(object, name) != nullkey; }

double num_member(cls_key object, const char* name) { return cls_get_num(cls_keyofnm_inclass(object, name)); }

// The button object of a type, or null.
cls_key button_of(cls_key resource, int type)
{
    if (type < 1 || type > 6) return nullkey;
    const char* name = cls_get_str(cls_keyofnm_inclass(resource, btn_members[type]));
    return name && *name ? cls_keyofnm_inclass(resource, name) : nullkey;
}

bool valid_name(const std::string& n) { return !n.empty() && n.size() <= 32 && chkname(n.c_str(), 0) == 0; }

enum target_mode { m_none, m_submit, m_hidden, m_cmdwin, m_clipboard, m_parent };

target_mode read_target(const std::string& target)
{
    std::string copy = target;
    tok_borrow borrowed;
    settok(copy.data());
    std::string w1 = gettok(prsestd), w2 = gettok(prsestd), w3 = gettok(prsestd);
    if (!w3.empty()) return m_none;
    if (w1 == "nexum") return w2.empty() ? m_submit : w2 == "hidden" ? m_hidden : m_none;
    if (!w2.empty()) return m_none;
    if (w1 == "cmdwin") return m_cmdwin;
    if (w1 == "clipboard") return m_clipboard;
    if (w1 == "_parent") return m_parent;
    return m_none;
}

int send_to_parent(cls_key resource, int type, const std::string& cmd)
{
    if (!has(resource, "_dlg_cmdExitString")) return 0;
    std::string exitname = str_member(resource, "_dlg_cmdExitString");
    std::string parent = str_member(resource, "_parent");
    cls_key value = cls_keyofnm((parent + "." + exitname + ".value").c_str());
    if (!value) {
        pgm_always(exitname + " does not exist in parent\n");
        return 0;
    }
    cls_set_str(value, cmd.c_str());
    const char* action = type == btn_ok ? "_dlg_cmdOkAction" : type == btn_submit ? "_dlg_cmdSubmitAction" : nullptr;
    if (!action || !has(resource, action)) return 0;
    cls_key pkey = cls_keyofnm(parent.c_str());
    if (!pkey) {
        pgm_debug("process_btn cannot get parent key\n");
        return 111;
    }
    ctrlinfo ci;
    ci_init(ci);
    ci.rck = pkey;
    handle_message(&ci, str_member(resource, action).substr(0, 169).c_str());
    return 0;
}

}  // namespace

void dlg_free_name(const char* name)
{
    if (name && *name && cls_keyofnm(name)) cls_unlink_name(name, 0);
}

int dlg_recreate(const char* file, const char* name, bool child, bool keep_submit, bool keep_copy)
{
    dlg_resource r;
    std::snprintf(r.fname, sizeof r.fname, "%s", file);
    std::snprintf(r.iname, sizeof r.iname, "%s", name);
    r.child_submit = keep_submit;
    r.child_copy = keep_copy;
    return dialog_create(r, 0, 1, child, nullptr);
}

int process_btn(cls_key resource, int type)
{
    if (type < 1 || type > 6) return 0;
    cls_key button = button_of(resource, type);
    if (!button || !has(button, "uaction") || !has(button, "target")) return 0;
    std::string uaction = str_member(button, "uaction");
    if (!valid_name(uaction)) return 0;
    target_mode mode = read_target(str_member(button, "target"));
    if (mode == m_none) return 0;
    // A uaction that names no PROGRAM is as good as none.
    cls_key program = cls_keyofnm_inclass(resource, uaction.c_str());
    if (cls_type(program) != cls_t_array) return 0;
    std::string cmd;
    int rc = runguipgm(cmd, dlg_cmdmax, program, resource, true, nullptr, true);
    if (rc) {
        declare_or_set_str(resource, "_dlg_CLSTODO", "");
        return rc;
    }
    if (!nexum_guixeqcmd) {
        write_to_cwindow("global S_GUICMD `\"");
        add_to_cwindow((cmd + "\"'").c_str(), nullptr);
        execute_nexum_command();
        return 0;
    }
    switch (mode) {
    case m_submit:
        write_to_cwindow(cmd.c_str());
        execute_nexum_command();
        break;
    case m_hidden:
        nx_exec_cmd(cmd.c_str(), ge_level == 3 || ge_level == 4);
        break;
    case m_cmdwin:
        write_to_cwindow(cmd.c_str());
        break;
    case m_clipboard:
        texttoclipboard(cmd.c_str());
        break;
    case m_parent:
        return send_to_parent(resource, type, cmd);
    case m_none:
        break;
    }
    return 0;
}

namespace {

// The first open child dialog's resource object, or null.
cls_key open_child(cls_key resource)
{
    for (const dlg_member& m : dlg_members(resource)) {
        char cls[33];
        if (std::strcmp(cls_classnm(m.key, cls), "d_child") != 0 && !cls_isofclass(m.key, "d_child")) continue;
        std::string name = str_member(m.key, "_dlg_rsrcname");
        cls_key k = name.empty() ? nullkey : cls_keyofnm(name.c_str());
        if (k && has(k, "_dlg_hwnd")) return k;
    }
    return nullkey;
}

void dlg_cleanup_children(cls_key resource, int mode)
{
    for (const dlg_member& m : dlg_members(resource)) {
        if (!cls_isofclass(m.key, "d_child")) continue;
        std::string name = str_member(m.key, "_dlg_rsrcname");
        cls_key k = name.empty() ? nullkey : cls_keyofnm(name.c_str());
        if (!k) continue;
        dlg_cleanup_children(k, mode);
        ctrlinfo ci;
        ci_init(ci);
        ci.rck = k;
        ci_resolve_wrk(ci, 1);
        if (mode == 0) {
            declare_or_set_str(k, "_dlg_CLSTODO", "_dlg_btncancel");
            if (process_btn(k, btn_cancel)) return;
        }
        if (ci.hr) rsrc_onwm_destroy(ci.hr);
        if (mode == 1) dlg_free_name(name.c_str());
    }
}

}  // namespace

int handle_ok(void* win, cls_key resource)
{
    if (cls_key child = open_child(resource)) {
        std::string msg = "The \"" + nx_dlg_getTitle(child) + "\" dialog requires your attention.";
        cls_key ok = button_of(child, btn_ok);
        std::string detail = ok && has(ok, "label")
                                 ? "Either press \"" + str_member(ok, "label") + "\" on that dialog or close it before proceeding."
                                 : "You must close that dialog before you can proceed.";
        bigalert(0, msg.c_str(), detail.c_str(), "", "");
        return 0;
    }
    declare_or_set_str(resource, "_dlg_CLSTODO", "_dlg_btnok");
    if (process_btn(resource, btn_ok) == 0 && win) rsrc_onwm_destroy(win);
    return 1;
}

int handle_submit(void*, cls_key resource)
{
    process_btn(resource, btn_submit);
    std::string bck = str_member(resource, "_dlg_CLSBCK");
    if (!bck.empty() && cls_keyofnm(bck.c_str()) && has(resource, "_dlg_CLSRNAME")) {
        dlg_free_name(bck.c_str());
        cls_key none = nullkey;
        dlg_copy_class(resource, &none, bck.c_str());
    }
    return 1;
}

int handle_cancel(void* win, cls_key resource)
{
    dlg_cleanup_children(resource, 0);
    declare_or_set_str(resource, "_dlg_CLSTODO", "_dlg_btncancel");
    if (process_btn(resource, btn_cancel) == 0 && win) rsrc_onwm_destroy(win);
    return 1;
}

int handle_reset(void* win, cls_key resource)
{
    if (!has(resource, "_dlg_rsrcname") || !has(resource, "_dlg_rsrcfname")) return 1;
    std::string name = str_member(resource, "_dlg_rsrcname"), file = str_member(resource, "_dlg_rsrcfname");
    if (num_member(resource, "_dlg_asynchronous") == 0 && nexum_busy) {
        bigalert(0, "This dialog cannot be (R) reset while Nexum is busy.",
                  "Please try again when Nexum has finished processing the current command.", "", "");
        return 1;
    }
    bool child = num_member(resource, "_dlg_isChild") == 1, modal = num_member(resource, "_dlg_modal") == 1;
    std::string exitstr = str_member(resource, "_dlg_cmdExitString").substr(0, 32);
    std::string submitact = str_member(resource, "_dlg_cmdSubmitAction").substr(0, 178);
    std::string okact = str_member(resource, "_dlg_cmdOkAction").substr(0, 178);
    std::string parent = str_member(resource, "_parent").substr(0, 32);
    std::string base = str_member(resource, "_dlg_baseParent").substr(0, 32);
    bool submit = button_of(resource, btn_submit) != nullkey, copy = button_of(resource, btn_copy) != nullkey;
    std::string title = child ? nx_dlg_getTitle(resource).substr(0, 5399) : "";
    dlg_cleanup_children(resource, 1);
    char temp[40];
    if (dlg_gettempname(temp)) return 0;
    cls_key keep;
    if (cls_new_instance(&keep, temp, "d_resource", 0)) return 0;
    copyClassElementsOfType(resource, &keep, "d_persistent");
    if (win) rsrc_onwm_destroy(win);
    dlg_free_name(name.c_str());
    cls_key fresh = nullkey;
    if (dlg_recreate(file.c_str(), name.c_str(), child, submit, copy) == 0 && (fresh = cls_keyofnm(name.c_str()))) {
        if (modal) declare_or_set_num(fresh, "_dlg_modal", 1);
        const std::pair<const char*, const std::string*> keepers[] = {{"_dlg_cmdExitString", &exitstr},
                                                                      {"_dlg_cmdSubmitAction", &submitact},
                                                                      {"_dlg_cmdOkAction", &okact},
                                                                      {"_parent", &parent},
                                                                      {"_dlg_baseParent", &base}};
        for (const auto& [member, value] : keepers)
            if (!value->empty()) declare_or_set_str(fresh, member, value->c_str());
        if (child) nx_dlg_saveTitle(fresh, title.c_str());
        cls_key k = cls_keyofnm(temp);
        copyClassElementsOfType(k, &fresh, "d_persistent");
        dlg_free_name(temp);
        dialog_run(name.c_str(), 1, nullptr, 0);
    } else {
        dlg_free_name(temp);
    }
    return 1;
}

int handle_help(cls_key button)
{
    if (!button || !has(button, "uaction")) return 1;
    std::string request = str_member(button, "uaction");
    tok_borrow borrowed;
    settok(request.data());
    whelp_gui();
    return 1;
}

int handle_copy(cls_key resource)
{
    process_btn(resource, btn_copy);
    return 1;
}

int dlg_getsubmit_cmdstr(cls_key resource, std::string& out)
{
    out.clear();
    cls_key button = button_of(resource, btn_submit);
    std::string uaction = button ? str_member(button, "uaction") : "";
    if (!valid_name(uaction)) return 0;
    std::string cmd;
    int rc = runguipgm(cmd, dlg_cmdmax, cls_keyofnm_inclass(resource, uaction.c_str()), resource, true, nullptr, false);
    if (!rc) out = cmd;
    return rc;
}

// ---- front-end callbacks --------------------------------------------------------------------------

namespace {

int push_rsrcbtn(void* native, cls_key button, int type)
{
    void* win = native ? nx_get_parent_window(native) : nullptr;
    cls_key resource = win ? static_cast<cls_key>(nx_ctl_get_reference(win)) : nullkey;
    switch (type) {
    case btn_ok: return handle_ok(win, resource);
    case btn_cancel: return handle_cancel(win, resource);
    case btn_submit: return handle_submit(win, resource);
    case btn_reset: return handle_reset(win, resource);
    case btn_help: return handle_help(button);
    case btn_copy: return handle_copy(resource);
    default: return 1;
    }
}

int process_rsrcbtn(void* native, cls_key button)
{
    void* win = nx_get_parent_window(native);
    cls_key resource = win ? static_cast<cls_key>(nx_ctl_get_reference(win)) : nullkey;
    if (!resource) return 0;
    for (int type = 1; type <= 6; ++type)
        if (button_of(resource, type) == button) {
            if (type == btn_ok && str_member(resource, "_dlg_CLSTODO") == "_dlg_btnok") return 0;
            return push_rsrcbtn(native, button, type);
        }
    return 0;
}

}  // namespace

int rsrc_onwm_command(void* native)
{
    cls_key obj = static_cast<cls_key>(nx_ctl_get_reference(native));
    char cls[33];
    if (!obj || std::strcmp(cls_classnm(obj, cls), "d_rsrcbtn") != 0) return 0;
    return process_rsrcbtn(native, obj);
}

int nx_close_window(void* win)
{
    cls_key resource = static_cast<cls_key>(nx_ctl_get_reference(win));
    for (int type : {btn_cancel, btn_ok}) {
        cls_key b = resource ? button_of(resource, type) : nullkey;
        void* h = b ? get_blob(b, "cwnd") : nullptr;
        if (h) return process_rsrcbtn(h, b);
    }
    rsrc_onwm_destroy(win);
    return 1;
}

int rsrc_onwm_destroy(void* win)
{
    cls_key resource = static_cast<cls_key>(nx_ctl_get_reference(win));
    cwindow_setfocus();
    dialog_list_remove(win);
    dlgwin_close(win);
    dlgwin_release(win);
    // The native handles leave with the window, so no object keeps a dead one.
    for (const char* blob : {"_dlg_vwtarget", "_dlg_hwnd", "_dlg_thwnd"})
        if (has(resource, blob)) cls_nullout_attrib(resource, blob);
    for (const dlg_member& m : dlg_members(resource)) {
        char cls[33];
        if (std::strcmp(cls_classnm(m.key, cls), "d_rsrcbtn") == 0 && has(m.key, "cwnd")) cls_nullout_attrib(m.key, "cwnd");
        if (!is_dialog(m.key)) continue;
        for (const char* blob : {"_dlg_vwtarget", "_dlg_dwnd"})
            if (has(m.key, blob)) cls_nullout_attrib(m.key, blob);
        for (const dlg_member& c : dlg_members(m.key))
            if (getctrltypefromkey(c.key) && has(c.key, "cwnd")) cls_nullout_attrib(c.key, "cwnd");
    }
    rsrc_closeout(resource);
    return 0;
}

void rsrc_closeout(cls_key resource)
{
    if (!resource) return;
    bool todo = has(resource, "_dlg_CLSTODO");
    std::string what = str_member(resource, "_dlg_CLSTODO");
    std::string bck = str_member(resource, "_dlg_CLSBCK");
    cls_key backup = bck.empty() ? nullkey : cls_keyofnm(bck.c_str());
    std::string rname = str_member(resource, "_dlg_CLSRNAME");
    // What outlives the window is its objects and their values, and the name of its file, from
    // which the next _dialog run builds the rest again.
    const std::string file = str_member(resource, "_dlg_rsrcfname");
    auto remember_file = [&]() {
        if (cls_key kept = file.empty() ? nullkey : cls_keyofnm(rname.c_str()))
            declare_or_set_str(kept, "_dlg_rsrcfname", file.c_str());
    };
    if (todo && what == "_dlg_btnok") {
        if (!backup) return;
        dlg_free_name(bck.c_str());
        char temp[40];
        if (dlg_gettempname(temp)) return;
        cls_key none = nullkey;
        if (!dlg_copy_class(resource, &none, temp)) return;
        dlg_free_name(rname.c_str());
        cls_rename_top(rname.c_str(), temp);
        remember_file();
    } else if (!todo || what == "_dlg_btncancel") {
        if (!backup) return;
        if (has(resource, "_dlg_CLSRNAME")) {
            copyClassElementsOfType(resource, &backup, "d_persistent");
            copyClassElementsOfType(resource, &backup, "d_child");
        }
        dlg_free_name(rname.c_str());
        if (!rname.empty()) {
            cls_key none = nullkey;
            dlg_copy_class(backup, &none, rname.c_str());
            dlg_free_name(bck.c_str());
            remember_file();
        }
    }
}

void texttoclipboard(const char* text)
{
    if (text && *text) {
        fe_clipboard_set(text, std::strlen(text));
        return;
    }
    if (older_build()) bigalert(0, "The clipboard will not accept", "the data you are trying to copy", "", "");
    else bigalert(0, "The Clipboard will not accept the data you are trying to copy!", "", "", "");
}

int dberror(int code, const char* name)
{
    if (code == 1000 || code == 301) return code;
    if (code == 9 && dlg_newer_alerted) {
        dlg_newer_alerted = false;
        return code;
    }
    char msg[512], detail[512];
    std::snprintf(msg, sizeof msg, "Unable to invoke %s dialog", name);
    std::snprintf(detail, sizeof detail, "(error %d)", code);
    bigalert(0, msg, detail, "", "");
    return code;
}

// ---- member functions of d_dialog and d_resource ---------------------------------------------------

namespace {

// The running dialog's window, or null after the debug message.
void* window_of(const char* msg)
{
    const void* b = cls_get_blob(cls_keyofnm_lscope("_dlg_hwnd"));
    void* h = nullptr;
    if (b) std::memcpy(&h, b, sizeof h);
    if (!h) pgm_debug(std::string(msg) + "\n");
    return h;
}

// The resource object of the running object (itself, or the dialog box a pane belongs to).
cls_key resource_of(void* win) { return static_cast<cls_key>(nx_ctl_get_reference(win)); }

std::string one_token()
{
    std::string t = gettok(prsestd);
    if (!t.empty() && t[0] == '"') t.erase(0, 1);
    return t;
}

int dlg_ok()
{
    void* w = window_of("dlg_ok handle for resource not found");
    if (!w) return 111;
    handle_ok(w, resource_of(w));
    return 0;
}

int dlg_cancel()
{
    void* w = window_of("dlg_cancel handle for resource not found");
    if (!w) return 111;
    handle_cancel(w, resource_of(w));
    return 0;
}

int dlg_submit()
{
    void* w = window_of("dlg_submit handle for resource not found");
    if (!w) return 111;
    process_btn(resource_of(w), btn_submit);
    return 0;
}

int dlg_reset()
{
    void* w = window_of("dlg_reset handle for resource not found");
    if (!w) return 111;
    handle_reset(w, resource_of(w));
    return 0;
}

int dlg_get_submit_cmd()
{
    void* w = window_of("dlg_submit handle for resource not found");
    if (!w) return 111;
    cls_key resource = resource_of(w);
    std::string name = one_token();
    std::string cmd;
    dlg_getsubmit_cmdstr(resource, cmd);
    if (name.empty()) {
        spout21((cmd + "\n").c_str());
        return 0;
    }
    cls_key prop = cls_keyofnm_inclass(resource, name.c_str());
    if (!prop) {
        pgm_debug("STRING property not found\n");
        return 111;
    }
    cls_key v = cls_keyofnm_inclass(prop, "value");
    if (!v) {
        pgm_debug("dlg_submit value key not found\n");
        return 111;
    }
    return cls_set_str(v, cmd.c_str());
}

int dlg_execute()
{
    void* w = window_of("dlg_execute handle for resource not found");
    if (!w) return 111;
    std::string text = one_token();
    ctrlinfo ci;
    ci_init(ci);
    ci.hr = w;
    ci_resolve_wrk(ci, 1);
    handle_message(&ci, text.c_str());
    return 0;
}

// ---- titles and tabs ----------------------------------------------------------------------------------

int dlg_settitle()
{
    std::string title = one_token();
    cls_key label = cls_keyofnm_lscope("label");
    if (!label) {
        pgm_debug("dlg_settitle label not found\n");
        return 111;
    }
    cls_set_str(label, title.c_str());
    void* pane = get_blob(active_class_key, "_dlg_dwnd");
    if (pane) {
        ctrlinfo ci;
        ci_init(ci);
        ci.hp = pane;
        ci_resolve_wrk(ci, 1);
        if (ci.hr) dlgwin_settitle(ci.hr, title.c_str());
    }
    return 0;
}

// The tab view of the dialog box of the running pane, or null.
void* tabview_of_pane(void* pane, const char* nokey, const char* nohandle)
{
    ctrlinfo ci;
    ci_init(ci);
    ci.hp = pane;
    ci_resolve_wrk(ci, 1);
    if (!ci.rck || !has(ci.rck, "_dlg_thwnd")) {
        if (nokey) pgm_debug(std::string(nokey) + "\n");
        return nullptr;
    }
    void* t = get_blob(ci.rck, "_dlg_thwnd");
    if (!t && nohandle) pgm_debug(std::string(nohandle) + "\n");
    return t;
}

int dlg_settabtitle()
{
    cls_key tab = cls_keyofnm_lscope("tabtitle");
    if (!tab) {
        pgm_debug("dlg_settabtitle tabtitle not found\n");
        return 111;
    }
    std::string title = one_token();
    cls_set_str(tab, title.c_str());
    void* pane = get_blob(active_class_key, "_dlg_dwnd");
    if (pane)
        if (void* tv = tabview_of_pane(pane, "dlg_settabtitle thwnd key not found", "dlg_settabtitle thwnd not found"))
            dlgwin_set_tablabel(tv, static_cast<int>(num_member(active_class_key, "tabindex")), title.c_str());
    return 0;
}

int dlg_tab_setactive()
{
    void* pane = get_blob(active_class_key, "_dlg_dwnd");
    if (!pane) {
        pgm_debug("dlg_tab_setactive dwnd key not found\n");
        return 0;
    }
    if (void* tv = tabview_of_pane(pane, nullptr, nullptr)) {
        int count = 0;
        nx_get_tab_item(tv, static_cast<int>(num_member(active_class_key, "tabindex")), &count);
    }
    return 0;
}

int nothing() { return 0; }

const struct {
    const char* name;
    cls_memberfn fn;
} dlg_rows[] = {
    {"Ok", dlg_ok},
    {"Cancel", dlg_cancel},
    {"Submit", dlg_submit},
    {"Reset", dlg_reset},
    {"GetSubmit", dlg_get_submit_cmd},
    {"Execute", dlg_execute},
    {"create", dlg_create},
    {"settitle", dlg_settitle},
    {"settabtitle", dlg_settabtitle},
    {"setactive", dlg_tab_setactive},
    {"new", nothing},
    {"destructor", nothing},
};

}  // namespace

cls_memberfn dlg_actions(const char* name)
{
    for (const auto& r : dlg_rows)
        if (std::strcmp(r.name, name) == 0) return r.fn;
    return nullptr;
}
