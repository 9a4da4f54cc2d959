// dialogs/controls/child.cpp: child dialogs: the CHILD form of a dialog's create member, and the
// members of the d_child object through which the parent talks to its child.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/controls/controls_internal.h"
#include "dialogs/dialogs.h"
#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"

using namespace dlgctl;

namespace {

// Written whether or not the debug flag is set.
int always(int rc, const std::string& text)
{
    outlev_guard lev(outlev_error);
    spout21((text + "\n").c_str());
    return rc;
}

struct state_guard {
    command_state saved;
    state_guard()
    {
        save_cmd_state(&saved);
        cmdinit();
    }
    ~state_guard() { restore_cmd_state(&saved); }
    state_guard(const state_guard&) = delete;
    state_guard& operator=(const state_guard&) = delete;
};

struct child_options {
    bool submit = false, copy = false, nomodal = false;
    std::string message;
};

int read_options(child_options& o)
{
    state_guard guard;
    if (int rc = readoptions(); rc > 0) return rc;
    o.submit = findopt("allowsubmit", 11, 0) == 1;
    o.copy = findopt("allowcopy", 9, 0) == 1;
    o.nomodal = findopt("nomodal", 7, 0) == 1;
    char buf[dlg_defaultlen] = "";
    if (findargasis("message", 7, buf, sizeof buf)) o.message = buf;
    return chkopt();
}

// The resource named by a d_child object's _dlg_rsrcname: 0 with its key and name, or 111.
int child_resource(cls_key* rsrc, std::string* name)
{
    cls_key n = mem("_dlg_rsrcname");
    const char* s = cls_get_str(n);
    if (!n || !s) return 111;
    *name = s;
    *rsrc = cls_keyofnm(s);
    return *rsrc ? 0 : 111;
}

int child_create()
{
    std::string type = gettok(prsestd);
    std::string name = gettok(prsestd);
    cls_key rsrc;
    std::string rname;
    static const struct {
        const char* word;
        const char* classname;
        const char* msg;
    } props[] = {
        {"BOOLEAN", "d_boolean", "BOOLEAN"}, {"PBOOLEAN", "d_pboolean", "BOOLEAN"}, {"DOUBLE", "d_double", "DOUBLE"},
        {"PDOUBLE", "d_pdouble", "DOUBLE"},  {"STRING", "d_string", "STRING"},      {"PSTRING", "d_pstring", "STRING"},
    };
    for (const auto& p : props) {
        if (type != p.word) continue;
        if (name.empty()) {
            debug(std::string("child_create missing name for ") + p.msg);
            return 198;
        }
        if (child_resource(&rsrc, &rname)) return 111;
        if (cls_keyofnm_inclass(rsrc, name.c_str())) return 0;
        cls_key k;
        if (int rc = cls_declare_class(rsrc, name.c_str(), p.classname, &k)) return rc;
        return declare_or_set_str(k, "_parent", rname.c_str());
    }
    if (type == "LIST" || type == "ARRAY") {
        if (name.empty()) {
            debug("child_create missing name for LIST or ARRAY");
            return 198;
        }
        if (child_resource(&rsrc, &rname)) return 111;
        if (cls_keyofnm_inclass(rsrc, name.c_str())) return 0;
        return cls_declare_array(rsrc, name.c_str());
    }
    debug("child_create missing or improper name");
    return 198;
}

int child_callthru()
{
    cls_key n = mem("_dlg_rsrcname");
    if (!n) return missing("child dialog callthru", "rsrcname key");
    const char* s = cls_get_str(n);
    if (!s) return 111;
    cls_key rsrc = cls_keyofnm(s);
    if (!rsrc) return missing("child dialog callthru", "resource");
    std::string action = token_text();
    if (action.empty()) {
        debug("child dialog callthru call not specified");
        return 111;
    }
    ctrlinfo ci;
    ci_init(ci);
    ci.rck = rsrc;
    handle_message(&ci, action.c_str());
    return 0;
}

int child_settitle()
{
    std::string title = str_arg();
    cls_key n = mem("_dlg_rsrcname");
    const char* s = cls_get_str(n);
    if (!s) {
        debug("Unable to obtain resource name");
        return 111;
    }
    cls_key rsrc = cls_keyofnm(s);
    void* h = get_blob(rsrc, "_dlg_hwnd");
    if (!h) return missing("child_dlg_settitle", "handle for resource");
    nx_dlg_saveTitle(rsrc, title.c_str());
    dlgwin_settitle(h, title.c_str());
    return 0;
}

int exit_setting(const char* member, const char* m1, const char* m2)
{
    const std::string head = std::string("child dialog ") + member;
    cls_key n = mem("_dlg_rsrcname");
    if (!n) return missing(head.c_str(), "rsrcname key");
    const char* s = cls_get_str(n);
    if (!s) return 111;
    cls_key rsrc = cls_keyofnm(s);
    if (!rsrc) return missing(head.c_str(), "CLSRNAME");
    std::string v = token_text();
    if (v.empty()) return missing(head.c_str(), "value");
    if (int rc = declare_or_set_str(rsrc, m1, v.c_str())) return rc;
    return m2 ? declare_or_set_str(rsrc, m2, v.c_str()) : 0;
}

const action_row child_rows[] = {
    {"callthru", child_callthru},
    {"create", child_create},
    {"destructor", ok},
    {"new", ok},
    {"setExitAction", [] { return exit_setting("setExitAction", "_dlg_cmdOkAction", "_dlg_cmdSubmitAction"); }},
    {"setExitString", [] { return exit_setting("setExitString", "_dlg_cmdExitString", nullptr); }},
    {"setOkAction", [] { return exit_setting("setOkAction", "_dlg_cmdOkAction", nullptr); }},
    {"setSubmitAction", [] { return exit_setting("setSubmitAction", "_dlg_cmdSubmitAction", nullptr); }},
    {"settitle", child_settitle},
};

}  // namespace

cls_memberfn child_actions(const char* name) { return find_row(child_rows, name); }

int create_child()
{
    std::string dname = gettok(prsestd);
    if (dname.empty() || dname == ",") {
        debug("dlg_create missing name for CHILD");
        return 198;
    }
    std::string oname = dname;
    std::string t = gettok(prsestd);
    if (t == "AS") {
        oname = gettok(prsestd);
        if (oname.empty() || oname == ",") return always(198, "dlg_create missing name designation for CHILDDLG");
        t = gettok(prsestd);
    }
    child_options opt;
    if (t == ",") {
        ungettok();
        if (int rc = read_options(opt)) return rc;
    } else if (!t.empty()) {
        debug("dlg_create invalid token where AS or , expected");
        return 198;
    }
    if (dname.size() > 32 || oname.size() > 32) return 198;

    // The running dialog and its resource; the base parent is the first dialog of the chain.
    cls_key running = self();
    std::string rname = get_str(running, "_dlg_rsrcname");
    cls_key rsrc = cls_keyofnm(rname.c_str());
    if (!rsrc) return 111;
    std::string base_name = rname;
    cls_key base = rsrc;
    double ischild = get_num(rsrc, "_dlg_isChild");
    if (!is_missing(ischild) && ischild != 0) {
        if (!cls_keyofnm_inclass(rsrc, "_dlg_baseParent"))
            return always(111, "unexpected error, unable to obtain name of baseParent");
        base_name = get_str(rsrc, "_dlg_baseParent");
        base = cls_keyofnm(base_name.c_str());
        if (!base) return always(111, "unexpected error, unable to obtain key for base parent");
    }
    cls_key counter;
    if (declare_or_get_class(base, "_dlg_childCount", "d_child_cnt", &counter)) {
        debug("dlg_create unable to get number of children");
        return 111;
    }
    std::string child_name;
    cls_key childobj = cls_keyofnm_inclass(running, oname.c_str());
    if (childobj) {
        char cn[33];
        if (std::strcmp(cls_classnm(childobj, cn), "d_child") != 0)
            return always(4009, "dialog error: " + oname + " already used by a different object type");
        const char* s = cls_get_str(cls_keyofnm_inclass(childobj, "_dlg_rsrcname"));
        if (!s || !*s) {
            debug("dlg_create unable to get rsrcname");
            return 111;
        }
        child_name = s;
    } else {
        if (int rc = cls_declare_class(running, oname.c_str(), "d_child", &childobj)) return rc;
        cls_key v = cls_keyofnm_inclass(counter, "value");
        double n = cls_get_num(v) + 1;
        cls_set_num(v, n);
        std::string stem = base_name;
        size_t at = stem.find("_dlg");
        if (at != std::string::npos && at + 4 == stem.size()) stem.resize(at);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s_c%d", stem.c_str(), static_cast<int>(n));
        child_name = buf;
        if (child_name.size() > 32) return 198;
    }

    dlg_resource r;
    std::snprintf(r.fname, sizeof r.fname, "%s", dname.c_str());
    std::snprintf(r.iname, sizeof r.iname, "%s", child_name.c_str());
    r.child_submit = opt.submit;
    r.child_copy = opt.copy;
    int rc = dialog_create(r, 0, 1, 1, opt.message.c_str());
    if (rc == 9100) {
        bigalert(0, "The dialog you have requested cannot be used while Nexum is busy.",
                 "Please try again when Nexum has finished processing the current command.");
        return 0;
    }
    if (rc) {
        debug("Failed to load child dialog box");
        return rc;
    }
    declare_or_set_str(childobj, "_dlg_rsrcname", child_name.c_str());
    declare_or_set_str(childobj, "_parent", rname.c_str());
    cls_key ck = cls_keyofnm(child_name.c_str());
    if (!ck) return always(111, "dlg_create unable get key for" + child_name);
    if (declare_or_set_num(ck, "_dlg_isChild", 1)) return always(111, "dlg_create unable to set child status");
    if (declare_or_set_str(ck, "_parent", rname.c_str()))
        return always(111, "dlg_create unable to set child parent name");
    cls_key parent;
    if (declare_or_get_class(ck, "PARENT", "d_parent", &parent) ||
        declare_or_set_str(parent, "_dlg_rsrcname", rname.c_str()))
        return always(111, "dlg_create unable to set child parent name");
    const char* bp = cls_get_str(cls_keyofnm_inclass(base, "_dlg_rsrcname"));
    if (!bp) return always(111, "dlg_create unable to get rsrcfname of base parent");
    if (declare_or_set_str(ck, "_dlg_baseParent", bp)) return always(111, "dlg_create unable to set child base parent name");
    if (!opt.nomodal) declare_or_set_num(ck, "_dlg_modal", 1);
    return dialog_run(child_name.c_str(), 0, nullptr, 0);
}
