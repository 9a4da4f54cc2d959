// dialogs/members.cpp: reading and writing members of dialog objects by name, the lookup of a
// name relative to the running dialog, and the show/hide/enable/disable of the running control.
#include <cstring>
#include <string>

#include "dialogs/dlg_internal.h"
#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/output/output.h"
#include "graphics/classes/classes_state.h"

namespace {

void* blob_handle(cls_key member)
{
    if (cls_type(member) != cls_t_blob) return nullptr;
    const void* bytes = cls_get_blob(member);
    if (!bytes) return nullptr;
    void* h;
    std::memcpy(&h, bytes, sizeof h);
    return h;
}

// Sets a number member of the running control: 0, or 111 (with its debug note).
int set_curcontrol(const char* fn, const char* member, double value)
{
    cls_key m = active_class_key ? cls_keyofnm_inclass(active_class_key, member) : nullkey;
    const char* fault = !m ? "not found" : cls_type(m) != cls_t_double ? "set_num failure" : nullptr;
    if (!fault && cls_set_num(m, value) == 0) return 0;
    if (!fault) fault = "set_num failure";
    if (nexum_debug) {
        std::string t = std::string(fn) + " " + (std::strcmp(fault, "not found") == 0 ? member + std::string(" ") : "") +
                        fault + "\n";
        spout21(t.c_str());
    }
    return 111;
}

}  // namespace

void* get_blob(cls_key object, const char* member)
{
    return object ? blob_handle(cls_keyofnm_inclass(object, member)) : nullptr;
}

void* get_blob_lscope(const char* member) { return blob_handle(cls_keyofnm_lscope(member)); }

const char* get_str_lscope(const char* member)
{
    cls_key k = cls_keyofnm_lscope(member);
    if (!k) return "";
    return cls_get_str(k);
}

double get_num_lscope(const char* member)
{
    cls_key k = cls_keyofnm_lscope(member);
    return k ? cls_get_num(k) : misval;
}

double get_num(cls_key object, const char* member)
{
    cls_key k = object ? cls_keyofnm_inclass(object, member) : nullkey;
    return k ? cls_get_num(k) : misval;
}

int declare_or_set_num(cls_key object, const char* member, double value)
{
    if (cls_key k = cls_keyofnm_inclass(object, member)) {
        int rc = cls_set_num(k, value);
        return rc ? error(rc) : 0;
    }
    return cls_declare_num(object, member, value);
}

int declare_or_set_str(cls_key object, const char* member, const char* text)
{
    if (cls_key k = cls_keyofnm_inclass(object, member)) {
        int rc = cls_set_str(k, text);
        return rc ? error(rc) : 0;
    }
    return cls_declare_str(object, member, text);
}

int declare_or_get_class(cls_key object, const char* member, const char* classname, cls_key* out)
{
    *out = nullkey;
    if (cls_key k = cls_keyofnm_inclass(object, member)) {
        char cn[33];
        if (std::strcmp(cls_classnm(k, cn), classname) != 0) return error(4015);
        *out = k;
        return 0;
    }
    return cls_declare_class(object, member, classname, out);
}

cls_key dlg_searchDlgClsKey(const char* name)
{
    if (!name || !*name) return nullkey;
    std::string prefix;
    if (cls_type(active_class_key) == cls_t_class) {
        if (cls_isofclass(active_class_key, "d_control") || cls_isofclass(active_class_key, "d_dialog"))
            prefix = get_str(active_class_key, "_dlg_rsrcname");
        else if (cls_isofclass(active_class_key, "d_property") || cls_isofclass(active_class_key, "d_child"))
            prefix = get_str(active_class_key, "_parent");
    }
    if (!prefix.empty()) {
        std::string path = prefix + "." + name;
        if (cls_key k = cls_keyofnm(path.c_str())) return k;
    }
    return cls_keyofnm(name);
}

int show_curcontrol() { return set_curcontrol("show_curcontrol", "hidden", 0); }
int hide_curcontrol() { return set_curcontrol("hide_curcontrol", "hidden", 1); }
int enable_curcontrol() { return set_curcontrol("enable_curcontrol", "disabled", 0); }
int disable_curcontrol() { return set_curcontrol("disable_curcontrol", "disabled", 1); }
