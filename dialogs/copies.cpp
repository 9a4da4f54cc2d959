// dialogs/copies.cpp: copies of dialog object trees. A copy keeps the member objects and their
// values and leaves out what belongs to one window: dynamic strings, numbers, blobs and arrays.
#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/dlg_internal.h"

namespace {

// The name of a dynamic member's reference node.
std::string member_name(cls_key ref)
{
    char name[33] = "";
    int type = 0;
    cls_ptr(ref, &type, nullptr, name);
    return name;
}

// The class's own members, index by index: numbers and texts carried, other kinds left as made.
void copy_instance_members(cls_key source, cls_key copy)
{
    cls_key from = cls_instance_arr(source);
    cls_key to = cls_instance_arr(copy);
    for (int64_t i = 0; i <= cls_arr_nels(from); ++i) {
        cls_key s = cls_arr_key(from, i);
        cls_key d = cls_arr_key(to, i);
        if (!d) continue;
        if (cls_type(s) == cls_t_double) cls_set_num(d, cls_get_num(s));
        else if (cls_type(s) == cls_t_string) cls_set_str(d, cls_get_str(s));
    }
}

}  // namespace

int dlg_gettempname(char* name)
{
    for (int i = 0; i <= 100000; ++i) {
        std::snprintf(name, 33, "_dlg__%d", i);
        if (!cls_keyofnm(name)) return 0;
    }
    name[0] = '\0';
    return 1;
}

cls_key dlg_copy_resource(cls_key source, char* name)
{
    if (dlg_gettempname(name)) return nullkey;
    cls_key dest = nullkey;
    return dlg_copy_class(source, &dest, name);
}

namespace {

// Member objects held by reference can make a cycle; a copy deeper than any dialog tree fails
// instead of recursing without end.
constexpr int max_copy_depth = 64;
int copy_depth = 0;

struct depth_step {
    depth_step() { ++copy_depth; }
    ~depth_step() { --copy_depth; }
};

}  // namespace

cls_key dlg_copy_class(cls_key source, cls_key* dest, const char* name)
{
    depth_step step;
    if (copy_depth > max_copy_depth) return nullkey;
    char cn[33];
    if (!cls_classnm(source, cn)[0] || cls_type(source) != cls_t_class) return nullkey;
    const bool top = *dest == nullkey;
    cls_key copy = nullkey;
    if (top) {
        cls_key made;
        if (cls_new_instance(&made, name, cn, 0)) return nullkey;
        copy = cls_keyofnm(name);
        *dest = copy;
    } else if (cls_declare_class(*dest, name, cn, &copy) != 0) {
        return nullkey;
    }
    copy_instance_members(source, copy);
    copy_svector_array_contents(source, copy);
    cls_key dyn = cls_dynamic_arr(source);
    for (int64_t i = 0; i <= cls_arr_nels(dyn); ++i) {
        cls_key ref = cls_arr_key(dyn, i);
        if (!ref || cls_type(ref) != cls_t_class) continue;
        const std::string m = member_name(ref);
        cls_key target = copy;
        if (!dlg_copy_class(cls_keyofnm_inclass(source, m.c_str()), &target, m.c_str())) {
            // A partial top-level copy would linger under its temporary name.
            if (top) {
                cls_unlink_name(name, 0);
                *dest = nullkey;
            }
            return nullkey;
        }
    }
    return copy;
}

void copy_svector_array_contents(cls_key source, cls_key dest)
{
    if (!cls_isofclass(source, "d_svector")) return;
    cls_key from = cls_keyofnm_inclass(source, "values");
    cls_key to = cls_keyofnm_inclass(dest, "values");
    if (!from || !to) return;
    for (int64_t i = 0; i <= cls_arr_nels(from); ++i) {
        cls_key e = cls_arr_key(from, i);
        std::string text;
        if (cls_type(e) == cls_t_string) {
            text = std::string(cls_get_str(e)).substr(0, 5399);
        } else if (cls_type(e) == cls_t_double) {
            char b[64];
            std::snprintf(b, sizeof b, "%g", cls_get_num(e));
            text = b;
        }
        cls_arr_setstr(to, i, text.c_str());
    }
}

void copyClassElementsOfType(cls_key source, cls_key* dest, const char* classname)
{
    cls_key dyn = cls_dynamic_arr(source);
    for (int64_t i = 0; i <= cls_arr_nels(dyn); ++i) {
        cls_key ref = cls_arr_key(dyn, i);
        if (!ref || cls_type(ref) != cls_t_class || !cls_isofclass(ref, classname)) continue;
        const std::string m = member_name(ref);
        cls_key from = cls_keyofnm_inclass(source, m.c_str());
        cls_key to = cls_keyofnm_inclass(*dest, m.c_str());
        if (!to) {
            char cn[33];
            if (cls_declare_class(*dest, m.c_str(), cls_classnm(from, cn), &to) != 0) continue;
        }
        copy_instance_members(from, to);
        copy_svector_array_contents(from, to);
    }
}
