// dialogs/pending.cpp: built-in commands of this folder whose implementation has not landed.
// Each answers "<word>: not yet implemented" (r(199)); its implementation replaces the line.
#include <cstdio>

#include "dialogs/dialogs.h"
#include "engine/base/frontend.h"
#include "dialogs/dlg_internal.h"
#include "engine/interp/interp.h"


// The dialog classes' compiled member programs: none until the dialog language lands.
cls_memberfn btn_actions(const char*) { return nullptr; }
cls_memberfn browse_actions(const char*) { return nullptr; }
cls_memberfn chk_actions(const char*) { return nullptr; }
cls_memberfn cpic_actions(const char*) { return nullptr; }
cls_memberfn combob_actions(const char*) { return nullptr; }
cls_memberfn control_actions(const char*) { return nullptr; }
cls_memberfn edit_actions(const char*) { return nullptr; }
cls_memberfn exp_actions(const char*) { return nullptr; }
cls_memberfn frame_actions(const char*) { return nullptr; }
cls_memberfn grp_actions(const char*) { return nullptr; }
cls_memberfn listb_actions(const char*) { return nullptr; }
cls_memberfn rad_actions(const char*) { return nullptr; }
cls_memberfn spinner_actions(const char*) { return nullptr; }
cls_memberfn txt_actions(const char*) { return nullptr; }
cls_memberfn vl_actions(const char*) { return nullptr; }
cls_memberfn dlg_actions(const char*) { return nullptr; }
cls_memberfn string_actions(const char*) { return nullptr; }
cls_memberfn boolean_actions(const char*) { return nullptr; }
cls_memberfn double_actions(const char*) { return nullptr; }
cls_memberfn child_actions(const char*) { return nullptr; }
cls_memberfn parent_actions(const char*) { return nullptr; }
cls_memberfn textbox_actions(const char*) { return nullptr; }

// Dialog windows: until the window layer lands no window can be made, so a dialog that is
// run is untracked again and nothing is ever open.
void* create_resource(cls_key, void*, int) { return nullptr; }
int rsrc_onwm_destroy(void*) { return 0; }

// The alert of a dialog that failed to open, until the dialog buttons' file brings it.
int dberror(int code, const char* name)
{
    if (code == 1000 || code == 301) return code;
    char msg[512], detail[512];
    std::snprintf(msg, sizeof msg, "Unable to invoke %s dialog", name);
    std::snprintf(detail, sizeof detail, "(error %d)", code);
    bigalert(0, msg, detail, "", "");
    return code;
}

// The focus handlers of the VARLIST and EXP control kinds: nothing to target until they land.
void vl_onwm_setfocus(void*) {}
void exp_onwm_setfocus(void*) {}
