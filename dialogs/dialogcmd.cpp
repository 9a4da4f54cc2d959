// dialogs/dialogcmd.cpp: creating and running dialogs, the estimation dialogs, the user
// interface's entry and the _dialog command.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/dlg_internal.h"
#include "dialogs/rsrc_internal.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/settings.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

// The text of e(name) when it is a macro, else "".
std::string emacro(const char* name)
{
    if (estval_find(name) != rk_macro) return "";
    const char* t = retval_get_strptr();
    return t ? t : "";
}

bool put_name(char* out, const std::string& name)
{
    std::snprintf(out, 33, "%s", name.c_str());
    return out[0] != '\0';
}

// The per-command parse state saved and reset for the life of the guard.
struct cmd_state_guard {
    command_state saved;
    cmd_state_guard()
    {
        save_cmd_state(&saved);
        cmdinit();
    }
    ~cmd_state_guard() { restore_cmd_state(&saved); }
    cmd_state_guard(const cmd_state_guard&) = delete;
    cmd_state_guard& operator=(const cmd_state_guard&) = delete;
};

// A file-format name of at most 32 characters, or 198 after the invalid-name message.
int read_name(char* out)
{
    std::string t = gettok(prsestd);
    if (t.empty() || t.size() > 32 || chkname(t.c_str(), 0) != 0) return badname(t.c_str());
    std::snprintf(out, 33, "%s", t.c_str());
    return 0;
}

// predict, estat and mfx stand for the dialog of the last estimation.
int estimation_name(char* name)
{
    bool (*find)(char*) = std::strcmp(name, "predict") == 0 ? dbpredict
                          : std::strcmp(name, "estat") == 0 ? dbestat
                          : std::strcmp(name, "mfx") == 0   ? dbmfx
                                                            : nullptr;
    if (!find) return 0;
    char found[33];
    if (!find(found)) return 301;
    std::snprintf(name, 33, "%s", found);
    return 0;
}

// _dialog create and _dialog show.
int create_sub(bool show)
{
    char name[33];
    if (int rc = read_name(name)) return rc;
    if (int rc = estimation_name(name)) return error(rc);
    dlg_resource r;
    std::snprintf(r.fname, sizeof r.fname, "%s", name);
    bool from_base = true;
    if (!show) {
        std::string t = gettok(prsestd);
        if (t == ",") {
            ungettok();
        } else if (!t.empty()) {
            if (t.size() > 32 || chkname(t.c_str(), 0) != 0) return badname(t.c_str());
            std::snprintf(r.iname, sizeof r.iname, "%s", t.c_str());
            from_base = false;
        }
    }
    int rc;
    char iname[33];
    {
        cmd_state_guard state;
        if ((rc = parse_optsonly_afresh())) return rc;
        char base[33];
        findargn("__NAME", 6, base, 33, 1);
        if (from_base) {
            std::snprintf(r.iname, sizeof r.iname, "%s", base[0] ? base : name);
            if ((rc = formdbname(r.iname))) return rc;
        }
        const int debug = findopt("debug", 5, 0) == 1;
        std::string message(5400, '\0');
        findargn("__MESSAGE", 9, message.data(), 5400, 1);
        if ((rc = chkopt())) return rc;
        // The record's names are cleared when it is freed.
        std::memcpy(iname, r.iname, sizeof iname);
        rc = dialog_create(r, debug, 0, 0, message.c_str());
    }
    if (rc || !show) return rc;
    return dialog_run(iname, 0, nullptr, 0);
}

int discard_sub()
{
    std::string t = gettok(prsestd);
    if (t.empty()) {
        for (int i = 0; i < nexum_maxdb && i < dlg_maxtable; ++i) {
            if (!curdialogs[i][0]) continue;
            char nm[33];
            std::memcpy(nm, curdialogs[i], 33);
            if (!dialog_is_open(nm)) continue;
            rsrc_onwm_destroy(get_blob(cls_keyofnm(nm), "_dlg_hwnd"));
            cls_unlink_name(nm, 0);
        }
        init_dialog_system();
        return 0;
    }
    const char* n = t[0] == '"' ? t.c_str() + 1 : t.c_str();
    for (int i = 0; i < nexum_maxdb && i < dlg_maxtable; ++i) {
        if (!curdialogs[i][0] || std::strncmp(curdialogs[i], n, 32) != 0) continue;
        if (!dialog_is_open(curdialogs[i])) continue;
        rsrc_onwm_destroy(get_blob(cls_keyofnm(curdialogs[i]), "_dlg_hwnd"));
        zap_dialog(i);
        return 0;
    }
    return 111;
}

}  // namespace

bool dbpredict(char* name)
{
    name[0] = '\0';
    const std::string cmd = emacro("cmd");
    if (cmd == "cnsreg" || cmd == "eivreg") return put_name(name, "cnsreg_p");
    if (cmd == "svyintreg") return put_name(name, "svyintreg_p");
    if (cmd == "xtintreg" || cmd == "xttobit") return put_name(name, "xttobit_p");
    if (cmd == "svymlogit") return put_name(name, "svymlogit_p");
    if (cmd == "sqreg") return put_name(name, "sqreg_p");
    std::string p = emacro("predict").substr(0, 32);
    if (emacro("cmd2") == "streg") {
        static const struct {
            const char* from;
            const char* to;
        } map[] = {
            {"gomper_p", "streg1_p"},      {"weibul_p", "streg1_p"},      {"ereg_p", "streg1_p"},
            {"gomphet_ip", "streghet1_p"}, {"weibhet_ip", "streghet1_p"}, {"ereghet_ip", "streghet1_p"},
            {"gomphet_gp", "streghet1_p"}, {"weibhet_gp", "streghet1_p"}, {"ereghet_gp", "streghet1_p"},
            {"lnorma_p", "streg2_p"},      {"llogis_p", "streg2_p"},      {"gamma_p", "streg2_p"},
            {"lnormhet_ip", "streghet2_p"}, {"lloghet_ip", "streghet2_p"}, {"gamhet_ip", "streghet2_p"},
            {"lnormhet_gp", "streghet2_p"}, {"lloghet_gp", "streghet2_p"}, {"gamhet_gp", "streghet2_p"},
        };
        for (const auto& m : map)
            if (p == m.from) return put_name(name, m.to);
    }
    return put_name(name, p);
}

bool dbestat(char* name)
{
    name[0] = '\0';
    if (estval_find("cmd") != rk_macro) return false;
    std::string e = emacro("estat_cmd");
    return put_name(name, estval_find("estat_cmd") == rk_macro ? e : "estat");
}

bool dbmfx(char* name)
{
    name[0] = '\0';
    if (estval_find("cmd") != rk_macro) return false;
    std::string e = emacro("mfx_dlg");
    return put_name(name, estval_find("mfx_dlg") == rk_macro ? e : "mfx");
}

int dialog_create(dlg_resource& r, int debug, int from_ui, int is_child, const char* message)
{
    const unsigned char busy = nexum_busy;
    nexum_busy = 1;
    disablecmdbtns();
    int rc;
    {
        cmd_state_guard state;
        nx_setBusyCursor(1);
        r.synchronous_only = 0;
        r.modal = 0;
        r.is_child = is_child ? 1 : 0;
        r.debug = debug ? 1 : 0;
        char iname[33];
        std::memcpy(iname, r.iname, sizeof iname);
        rc = dialog_wrk(r);
        cmdinit();
        if (rc == 0) {
            if (r.synchronous_only && from_ui && (busy || realbusy)) {
                rc = 9100;
            } else {
                if (debug) dump_resource(r);
                rc = cr_rsrc_cls(r, from_ui, message);
                // No half-built dialog stays.
                if (rc) cls_unlink_name(iname, 0);
                else track_dialog(iname);
            }
            free_resource(r);
        }
    }
    nexum_busy = busy;
    if (!busy) enablecmdbtns();
    nx_setBusyCursor(0);
    return rc;
}

int dialog_run(const char* iname, int reset, void* parent, int centre)
{
    cls_key rsrc = cls_keyofnm(iname);
    if (!rsrc) return 111;
    if (void* h = get_blob(rsrc, "_dlg_hwnd")) {
        nx_window_to_front(h);
        return 0;
    }
    if (!cls_keyofnm_inclass(rsrc, "pos")) {
        // A dialog closed by OK or Cancel keeps its objects and their values only: it is built
        // again from its file (the build keeps the values) before its window opens.
        const char* file = cls_get_str(cls_keyofnm_inclass(rsrc, "_dlg_rsrcfname"));
        if (file && *file) {
            dlg_resource r;
            std::snprintf(r.fname, sizeof r.fname, "%s", file);
            std::snprintf(r.iname, sizeof r.iname, "%s", iname);
            if (int rc = dialog_create(r, 0, 0, 0, nullptr)) return rc;
            if (!(rsrc = cls_keyofnm(iname))) return 111;
        }
    }
    nx_setBusyCursor(1);
    int rc = declare_or_set_str(rsrc, "_dlg_CLSRNAME", iname);
    if (!rc) rc = declare_or_set_num(rsrc, "_dlg_reset", reset ? 1 : 0);
    if (!rc) {
        if (create_resource(rsrc, parent, centre)) {
            // The backup that Cancel restores.
            char tmp[33];
            if (dlg_copy_resource(rsrc, tmp)) rc = cls_declare_str(rsrc, "_dlg_CLSBCK", tmp);
        } else {
            // A dialog that can have no window goes, and the user is told so.
            const std::string shown = std::string("Unable to invoke ") + iname + " dialog";
            untrack_dialog(iname);
            bigalert(0, shown.c_str(), "Its window could not be made; the dialog was removed.");
        }
    }
    nx_setBusyCursor(0);
    return rc;
}

int dialog_cr_and_run(const char* name, const char* base, int debug, const char* message, void* parent, int centre)
{
    cmd_state_guard state;
    outlev_guard lev(outlev_proc);
    dlg_resource r;
    char fname[33];
    std::snprintf(fname, sizeof fname, "%s", name ? name : "");
    char instance[33];
    if (std::strcmp(fname, "predict") == 0 || std::strcmp(fname, "estat") == 0 || std::strcmp(fname, "mfx") == 0) {
        if (estimation_name(fname)) {
            bigalert(0, "This operation requires that you previously performed an estimation.");
            return 301;
        }
        std::memcpy(instance, fname, sizeof instance);
    } else {
        std::snprintf(instance, sizeof instance, "%s", base && *base ? base : fname);
    }
    if (int rc = formdbname(instance)) return rc;
    std::memcpy(r.fname, fname, sizeof r.fname);
    std::memcpy(r.iname, instance, sizeof r.iname);
    int rc = dialog_create(r, debug, 1, 0, message);
    if (rc == 0) return dialog_run(instance, 0, parent, centre);
    if (rc == 9100) {
        bigalert(0, "The dialog you have requested cannot be used while Nexum is busy.",
                 "Please try again when Nexum has finished processing the current command.");
        return 0;
    }
    return rc;
}

int dialog_cmd()
{
    std::string sub = gettok(prsestd);
    if (sub == "create") return create_sub(false);
    if (sub == "show") return create_sub(true);
    if (sub == "run") {
        char name[33];
        if (int rc = read_name(name)) return rc;
        if (*gettok(prsestd)) return 101;
        return dialog_run(name, 0, nullptr, 0);
    }
    if (sub == "discard") return discard_sub();
    return 198;
}
