// dialogs/ctrlinfo_pending.cpp: the control records, member helpers and argument readers the
// running dialog needs, until their own module lands.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/ctrlinfo_pending.h"
#include "dialogs/dlgrun_internal.h"
#include "engine/base/codes.h"
#include "engine/interp/tokenizer.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"

void ci_init(ctrlinfo* ci) { *ci = ctrlinfo{nullkey, nullkey, nullkey, nullptr, nullptr, nullptr, 0}; }

void* get_blob(cls_key object, const char* name)
{
    const void* b = cls_get_blob(cls_keyofnm_inclass(object, name));
    void* h = nullptr;
    if (b) std::memcpy(&h, b, sizeof h);
    return h;
}

void ci_resolve_wrk(ctrlinfo* ci, int quiet)
{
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
        dlg_alert(0, "ctrlinfo couldn't fully resolve!", detail, "", "");
    }
}

cls_key dlg_searchDlgClsKey(const char* name)
{
    if (!name || !*name) return nullkey;
    std::string prefix;
    if (cls_key a = active_class_key) {
        if (cls_isofclass(a, "d_control") || cls_isofclass(a, "d_dialog")) prefix = get_str(a, "_dlg_rsrcname");
        else if (cls_isofclass(a, "d_property") || cls_isofclass(a, "d_child")) prefix = get_str(a, "_parent");
    }
    if (!prefix.empty())
        if (cls_key k = cls_keyofnm((prefix + "." + name).c_str())) return k;
    return cls_keyofnm(name);
}

double process_num_default_realwrk(const char*, char* out)
{
    out[0] = '\0';
    const char* t = gettok(prsenum);
    if (!t[0]) return misval;
    double x;
    if (cnvstoz(t, &x, 1) != 0) return misval;
    std::snprintf(out, 5400, "%s", t);
    return x;
}

int process_str_default_wrk(char* out)
{
    std::snprintf(out, 5400, "%s", gettok(prsestd));
    return 0;
}

int declare_or_set_num(cls_key object, const char* name, double value)
{
    if (cls_key k = cls_keyofnm_inclass(object, name)) return cls_set_num(k, value);
    return cls_declare_num(object, name, value);
}

int declare_or_set_str(cls_key object, const char* name, const char* text)
{
    if (cls_key k = cls_keyofnm_inclass(object, name)) return cls_set_str(k, text);
    return cls_declare_str(object, name, text);
}


int dlg_gettempname(char* buf33)
{
    for (int i = 0; i <= 100000; ++i) {
        std::snprintf(buf33, 33, "_dlg__%d", i);
        if (!cls_keyofnm(buf33)) return 0;
    }
    return 1;
}

cls_key dlg_copy_class(cls_key, cls_key*, const char*) { return nullkey; }
void copyClassElementsOfType(cls_key, cls_key*, const char*) {}
int dialog_run(const char*, int, void*, int) { return 111; }
int dlg_free_name(const char*) { return 0; }
int dlg_recreate(const char*, const char*, bool, bool, bool) { return 111; }
