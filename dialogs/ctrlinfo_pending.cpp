// dialogs/ctrlinfo_pending.cpp: control records completed from what they hold, until the
// control-record module lands.
#include <cstdio>
#include <cstring>

#include "dialogs/dlg_internal.h"
#include "engine/base/frontend.h"

void ci_init(ctrlinfo& ci) { ci = ctrlinfo{nullkey, nullkey, nullkey, nullptr, nullptr, nullptr, 0}; }

bool ci_resolve_wrk(ctrlinfo& r, int quiet)
{
    ctrlinfo* ci = &r;
    if (!ci->cck && ci->hc) ci->cck = static_cast<cls_key>(nx_ctl_get_reference(ci->hc));
    else if (ci->cck && !ci->hc) ci->hc = get_blob(ci->cck, "cwnd");
    if (!ci->hp && ci->hc) ci->hp = nx_get_parent_dialog(ci->hc);
    if (!ci->dck && ci->hp) ci->dck = static_cast<cls_key>(nx_ctl_get_reference(ci->hp));
    if (!ci->hr && ci->hp) ci->hr = nx_get_parent_window(ci->hp);
    if (!ci->rck && ci->hr) ci->rck = static_cast<cls_key>(nx_ctl_get_reference(ci->hr));
    if (!ci->hr && ci->rck) ci->hr = get_blob(ci->rck, "_dlg_hwnd");
    if (!ci->rck && ci->dck) {
        const void* b = cls_get_blob(cls_keyofnm_inclass(ci->dck, "_dlg_resource"));
        if (b) std::memcpy(&ci->rck, b, sizeof ci->rck);
    }
    if (!ci->hp && ci->dck) ci->hp = get_blob(ci->dck, "_dlg_dwnd");
    if (!ci->kind && ci->cck) ci->kind = getctrltypefromkey(ci->cck);
    bool complete = ci->cck && ci->dck && ci->rck && ci->hc && ci->hp && ci->hr;
    if (!complete && !quiet) {
        char detail[200];
        std::snprintf(detail, sizeof detail, "cck=%lx dck=%lx rck=%lx hc=%lx hp=%lx hr=%lx",
                      reinterpret_cast<unsigned long>(ci->cck), reinterpret_cast<unsigned long>(ci->dck),
                      reinterpret_cast<unsigned long>(ci->rck), reinterpret_cast<unsigned long>(ci->hc),
                      reinterpret_cast<unsigned long>(ci->hp), reinterpret_cast<unsigned long>(ci->hr));
        bigalert(0, "ctrlinfo couldn't fully resolve!", detail);
    }
    return complete;
}

