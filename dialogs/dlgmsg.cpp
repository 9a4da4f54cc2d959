// dialogs/dlgmsg.cpp: action messages (action, gaction, script, view, program and bare member
// calls), their nesting guards, named PROGRAM runs and the text naming a control in errors.
#include <cstring>
#include <string>

#include "dialogs/dlgrun_internal.h"
#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"

namespace {

void trace(const std::string& text)
{
    if (!nexum_debug) return;
    outlev_guard lev(outlev_proc);
    spout21(text.c_str());
}

// The member of the resource that holds a script or a PROGRAM, or null.
cls_key block_of(cls_key resource, const char* name)
{
    return name[0] ? cls_keyofnm_inclass(resource, name) : nullkey;
}

// Runs each line of the named script; 1 when it ran, 0 when refused.
int prs_script(ctrlinfo* ci)
{
    if (scriptdepth > dlg_maxdepth) return 0;
    std::string name = gettok(prsestd);
    cls_key script = block_of(ci->rck, name.c_str());
    if (!script || gettok(prsestd)[0]) return 0;
    ++scriptdepth;
    for (int64_t i = 0, n = cls_arr_nels(script); i <= n; ++i) {
        const char* line = cls_get_str(cls_arr_key(script, i));
        if (line) handle_message(ci, line);
    }
    --scriptdepth;
    return 1;
}

int prs_program(ctrlinfo* ci)
{
    if (scriptdepth > dlg_maxdepth) return 0;
    std::string name = gettok(prsestd);
    cls_key program = block_of(ci->rck, name.c_str());
    if (!program || gettok(prsestd)[0]) return 0;
    ++scriptdepth;
    std::string out;
    runguipgm(out, dlg_cmdmax, program, ci->rck, true, nullptr, true);
    --scriptdepth;
    return 1;
}

}  // namespace

int exec_cls_routine(const char* text, cls_key key)
{
    unsigned char busy = nexum_busy;
    int rc = cls_pgm_newactive(text, key);
    nexum_busy = busy;
    if (!busy) enablecmdbtns();
    return rc != 0;
}

int handle_message(ctrlinfo* ci, const char* text)
{
    if (!text) return 0;
    while (*text == ' ') ++text;
    std::string msg(text, std::min<size_t>(std::strlen(text), 4095));
    if (msg.empty()) return 0;
    trace("handle_message { : " + msg + "\n");
    int result = 0;
    {
        tok_borrow borrowed;
        settok(msg.data());
        std::string first = gettok(prsestd);
        std::string rest = wheretok();
        if (first == ".") {
            result = 0;
        } else if (first == "action") {
            result = ci->cck && exec_cls_routine(rest.c_str(), ci->cck) == 0;
        } else if (first == "gaction") {
            result = exec_cls_routine(rest.c_str(), ci->rck) == 0;
        } else if (first == "script") {
            result = prs_script(ci);
        } else if (first == "view") {
            result = whelp_gui() == 0;
        } else if (first == "program") {
            result = prs_program(ci);
        } else {
            result = exec_cls_routine(msg.c_str(), ci->rck) == 0;
        }
    }
    trace("} end handle_message\n");
    return result;
}

int handle_message_noendlessloop(ctrlinfo* ci, const char* text, const char* name)
{
    cls_key count = ci->cck ? cls_keyofnm_inclass(ci->cck, "msgcount") : nullkey;
    if (!count) return handle_message(ci, text);
    double n = cls_get_num(count);
    if (n + 1 > 2) {
        if (nexum_debug) {
            outlev_guard lev(outlev_error);
            spout21((std::string("possible endless loop prevented in ") + name + "\n").c_str());
        }
        return 1;
    }
    cls_set_num(count, n + 1);
    int result = handle_message(ci, text);
    double now = cls_get_num(count) - 1;
    cls_set_num(count, now > 0 ? now : 0);
    return result;
}

int run_program(cls_key resource, const char* name, std::string& out, std::string& errname)
{
    errname.clear();
    out.clear();
    if (scriptdepth > dlg_maxdepth) {
        trace("program nested too deeply\n");
        return 9996;
    }
    cls_key program = block_of(resource, name);
    if (!program) {
        if (nexum_debug) {
            outlev_guard lev(outlev_error);
            spout21((std::string("program ") + name + " not found\n").c_str());
        }
        return 9016;
    }
    ++scriptdepth;
    int rc = runguipgm(out, dlg_cmdmax, program, resource, true, &errname, false);
    --scriptdepth;
    return rc;
}

std::string get_errtxt(cls_key resource, const char* name, std::string& tabtitle)
{
    tabtitle.clear();
    cls_key control = cls_keyofnm_findbelow(resource, name);
    if (!control) return "";
    std::string first = std::string(name).substr(0, 169);
    first = first.substr(0, first.find('.'));
    if (cls_key dialog = cls_keyofnm_findbelow(resource, first.c_str()))
        if (cls_keyofnm_inclass(dialog, "tabtitle")) tabtitle = std::string(get_str(dialog, "tabtitle")).substr(0, 169);
    std::string err = get_str(control, "error");
    if (!err.empty()) return err;
    return get_str(control, "label");
}

