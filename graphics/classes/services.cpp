// graphics/classes/services.cpp: what the class system does for the engine (the class_services
// row of engine/interp/services.h) and at the engine's hooks.
#include "graphics/classes/services.h"

#include <cstdio>
#include <cstring>

#include "engine/interp/interp_state.h"
#include "engine/interp/settings.h"
#include "engine/interp/subsystem.h"
#include "engine/output/output.h"
#include "graphics/classes/classes.h"
#include "graphics/classes/classes_state.h"

namespace {

// Charges seconds (and a call when count is set) to __profile.<class>.P<name>, declaring the
// members the first time; the caller ignores the result.
int profile_add(const char* clsname, const char* pgmname, int count, double seconds)
{
    if (!clsname || !*clsname || !pgmname || !*pgmname || std::strcmp(clsname, "profiler") == 0) return 0;
    cls_key prof = cls_keyofnm("__profile");
    if (!prof) return error(4050);
    cls_key byclass = cls_keyofnm_inclass(prof, clsname);
    if (!byclass) {
        if (int rc = cls_declare_class(prof, clsname, "null", &byclass)) return rc;
    }
    char member[40];
    std::snprintf(member, sizeof member, "P%.31s", pgmname);
    cls_key entry = cls_keyofnm_inclass(byclass, member);
    if (!entry) {
        if (int rc = cls_declare_class(byclass, member, "null", &entry)) return rc;
        if (int rc = cls_declare_num(entry, "t", seconds)) return rc;
        return cls_declare_num(entry, "n", count ? 1 : 0);
    }
    cls_key t = cls_keyofnm_inclass(entry, "t"), n = cls_keyofnm_inclass(entry, "n");
    cls_set_num(t, cls_get_num(t) + seconds);
    if (count) cls_set_num(n, cls_get_num(n) + 1);
    return 0;
}

void instance(const char* object, const char* cls)
{
    cls_key key = nullkey;
    cls_get_instance(&key, object, cls, 0);
}

// An array member of object, declared when absent and emptied when present. 0 or a code.
int list_reset(const char* object, const char* member, cls_node** list)
{
    cls_key info = cls_keyofnm(object);
    cls_key arr = cls_keyofnm_inclass(info, member);
    if (!arr) {
        if (int rc = cls_declare_array(info, member)) return rc;
        arr = cls_keyofnm_inclass(info, member);
    }
    while (cls_arr_nels(arr) >= 0) cls_array_pop(arr);
    *list = arr;
    return 0;
}

}  // namespace

const class_services class_services_row = {
    cls_xpand, clsrtn_clear, cls_runcmd_as_double_fcn, cls_runcmd_as_str_fcn, cls_value_text, profile_add,
    instance, list_reset, cls_arr_push_str, cls_arr_setstr, cls_debug,
};

// A level starts with no object under a temporary name of its own; what the caller had made is
// given back at its end.
int classes_level_begin()
{
    int kept = hastmp_class;
    hastmp_class = 0;
    return kept;
}

void classes_level_temporaries(int kept, int mark)
{
    if (hastmp_class) {
        // Destructors may run; an earlier failure of the level stays its result.
        int rc = globalrc;
        hastmp_class = 0;
        rmtmpclass(mark);
        if (globalrc == 0) globalrc = rc;
    }
    if (kept) hastmp_class = 1;
}

// A member program's caller reads the value it left; any other level drops it.
void classes_level_end(bool member)
{
    if (!member) clsrtn_clear();
}

void classes_prefs_load() { prefget(prefH, "set_w", "scheme", "s2color", nexum_grscheme, sizeof nexum_grscheme); }

void classes_prefs_reset()
{
    std::strcpy(nexum_grscheme, "s2color");
    prefsave(prefH, "set_w", "scheme", nexum_grscheme);
}
