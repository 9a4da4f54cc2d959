// graphics/classes/iface.cpp: what compiled code calls: typed getters and setters that follow
// references, lookups by name, array helpers, dynamic members and instances made by class name.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

// The instance a declaration targets: 0, or 4010 / 4005 reported.
int target_instance(cls_key& key)
{
    key = cls_follow(key);
    if (!key) return error(4010);
    if (node_type(key) != cls_t_class) return error(4005);
    return 0;
}

// A new instance of the class: a copy of its prototype, then its "new" program. 0 or a code.
int new_instance_of(const char* classname, cls_key* out)
{
    *out = nullkey;
    cls_key ctype;
    if (int rc = cls_findclasstype(&ctype, classname)) return rc;
    if (!ctype) return error2part(classname, 4018, 0);
    if (int rc = cls_copyclone_instance(out, as_classtype(ctype)->prototype, 0)) return error(rc);
    int rc = cls_run_memberpgm("new", *out);
    if (rc > 0) {
        clsrtn_clear();
        cls_unlink0(*out);
        *out = nullkey;
        return rc;
    }
    return 0;
}

}  // namespace

int cls_type(cls_key key) { return node_type(cls_follow(key)); }

double cls_get_num(cls_key key)
{
    key = cls_follow(key);
    if (node_type(key) != cls_t_double) return misval;
    double v;
    std::memcpy(&v, node_data(key), sizeof v);
    return v;
}

int cls_set_num(cls_key key, double value)
{
    key = cls_follow(key);
    if (node_type(key) != cls_t_double) return 4005;
    std::memcpy(node_data(key), &value, sizeof value);
    return 0;
}

const char* cls_get_str(cls_key key)
{
    key = cls_follow(key);
    return node_type(key) == cls_t_string ? static_cast<const char*>(node_data(key)) : nullptr;
}

int cls_set_str(cls_key key, const char* text)
{
    cls_key s = cls_follow(key);
    if (node_type(s) != cls_t_string) return 4005;
    const char* t = text ? text : "";
    size_t n = std::strlen(t);
    if (n < static_cast<size_t>(node_len(s))) {
        std::memmove(node_data(s), t, n + 1);
        return 0;
    }
    // Too long for its place: holders of the key read the new string through a reference.
    cls_key fresh;
    if (int rc = cls_newstring(&fresh, nullptr, t)) return rc;
    return cls_rekey(fresh, key);
}

const void* cls_get_blob(cls_key key)
{
    key = cls_follow(key);
    return node_type(key) == cls_t_blob ? node_data(key) : nullptr;
}

char* cls_classnm(cls_key key, char* buf33)
{
    buf33[0] = '\0';
    key = cls_follow(key);
    if (instance_record* r = as_instance(key)) node_name(r->classtype, buf33);
    else if (node_type(key) == cls_t_classtype) node_name(key, buf33);
    return buf33;
}

int cls_isofclass(cls_key key, const char* classname)
{
    key = cls_follow(key);
    cls_key mine = node_type(key) == cls_t_classtype ? key : cls_clstype(key);
    if (!mine) return 0;
    int t = 0;
    cls_key top;
    cls_find_type_at_top(classname, &t, nullptr, &top);
    top = cls_follow(top);
    cls_key other = node_type(top) == cls_t_classtype ? top : cls_clstype(top);
    return other && cls_type_is_of_type(mine, other) ? 1 : 0;
}

cls_key cls_instance_arr(cls_key key)
{
    key = cls_follow(key);
    if (instance_record* r = as_instance(key)) return r->inst;
    if (classtype_record* c = as_classtype(key)) return c->supers;
    return nullkey;
}

cls_key cls_dynamic_arr(cls_key key)
{
    key = cls_follow(key);
    if (instance_record* r = as_instance(key)) return r->dyn;
    if (classtype_record* c = as_classtype(key)) return c->classwide;
    return nullkey;
}

cls_key cls_keyofnm(const char* path)
{
    cls_key k = nullkey;
    int t = 0;
    cls_find_global(path, &t, &k);
    return k;
}

cls_key cls_keyofnm_lscope(const char* path)
{
    cls_key k = nullkey;
    int t = 0;
    cls_find(path, &t, &k);
    return k;
}

cls_key cls_keyofnm_findbelow(cls_key key, const char* path)
{
    key = cls_follow(key);   // a named object is found below the instance it stands for
    if (!key || !path || !*path) return nullkey;
    cls_key k = key;
    int t = 0;
    const char* rest = "";
    void* d = find_below(path, &t, nullptr, &k, node_data(key), &rest);
    return d && *rest == '\0' && k != key ? k : nullkey;
}

cls_key cls_keyofnm_inclass(cls_key object, const char* member)
{
    object = cls_follow(object);
    cls_key* slot = node_type(object) == cls_t_class       ? cls_find_name_in_class(member, object)
                    : node_type(object) == cls_t_classtype ? cls_find_name_in_classtype(member, object)
                                                           : nullptr;
    // A member reference stands for its value.
    return slot ? cls_follow(*slot) : nullkey;
}

const char* get_str(cls_key object, const char* member)
{
    const char* s = cls_get_str(cls_keyofnm_inclass(object, member));
    return s ? s : "";
}

int64_t cls_arr_nels(cls_key array)
{
    array_header* a = as_array(array);
    return a ? a->maxdex : -1;
}

cls_key cls_arr_key(cls_key array, int64_t i) { return *cls_array_valuekey(cls_follow(array), i); }

int64_t cls_arrindexof(cls_key array, const char* text) { return cls_find_str_in_array(cls_follow(array), text); }

int cls_arr_push_str(cls_key array, const char* text)
{
    array = cls_follow(array);
    if (!array) return 4010;
    if (!as_array(array)) return 4020;
    cls_key s;
    if (int rc = cls_newstring(&s, nullptr, text)) return rc;
    return cls_array_push(array, s);
}

int cls_arr_setstr(cls_key array, int64_t i, const char* text)
{
    cls_key el = cls_follow(*cls_array_valuekey(array, i));
    if (as_array(array) && node_type(el) == cls_t_string) return cls_set_str(el, text);
    cls_key s;
    if (int rc = cls_newstring(&s, nullptr, text)) return rc;
    return cls_add_to_array(array, i, s);
}

int cls_declare_num(cls_key object, const char* name, double value)
{
    if (int rc = target_instance(object)) return rc;
    cls_key v;
    if (int rc = cls_newnumber(&v, nullptr, value)) return error(rc);
    return cls_add_dynamic_attrib(object, v, name, 0);
}

int cls_declare_str(cls_key object, const char* name, const char* text)
{
    if (int rc = target_instance(object)) return rc;
    cls_key v;
    if (int rc = cls_newstring(&v, nullptr, text)) return error(rc);
    return cls_add_dynamic_attrib(object, v, name, 0);
}

int cls_declare_blob(cls_key object, const char* name, const void* bytes, size_t length)
{
    if (int rc = target_instance(object)) return rc;
    cls_key v;
    if (int rc = cls_newblob(&v, nullptr, bytes, length)) return error(rc);
    return cls_add_dynamic_attrib(object, v, name, 0);
}

int cls_set_blob(cls_key member, const void* bytes, size_t length)
{
    int type = 0, len = 0;
    void* data = member ? cls_ptr(member, &type, &len) : nullptr;
    if (!data || type != cls_t_blob) return 4005;
    if (static_cast<size_t>(len) > length) {
        std::memcpy(data, bytes, length);
        return 0;
    }
    cls_key v;
    if (int rc = cls_newblob(&v, nullptr, bytes, length)) return rc;
    return cls_rekey(v, member);
}

int cls_declare_array(cls_key object, const char* name)
{
    if (int rc = target_instance(object)) return rc;
    cls_key v;
    if (int rc = cls_newarray(&v, nullptr, 10)) return error(rc);
    return cls_add_dynamic_attrib(object, v, name, 0);
}

namespace {

int declare_class(cls_key object, const char* name, const char* classname, cls_key* out, bool keep_return)
{
    *out = nullkey;
    char nm[33];
    std::snprintf(nm, sizeof nm, "%s", name ? name : "");
    if (int rc = target_instance(object)) return rc;
    cls_key inst;
    int rc = new_instance_of(classname, &inst);
    if (rc == 0) {
        rc = cls_add_dynamic_attrib(object, inst, nm, 0);
        if (rc == 0) *out = inst;
    }
    if (rc || !keep_return) clsrtn_clear();
    return rc;
}

}  // namespace

int cls_declare_class(cls_key object, const char* name, const char* classname, cls_key* out)
{
    return declare_class(object, name, classname, out, false);
}

int cls_declare_class_int(cls_key object, const char* name, const char* classname, cls_key* out)
{
    return declare_class(object, name, classname, out, true);
}

int cls_nullout_attrib(cls_key object, const char* path)
{
    if (int rc = target_instance(object)) return rc;
    cls_key prev = active_class_key, prevtype = active_clstype_key;
    cls_set_active(object);
    cls_key holder, key, ctype;
    int64_t index;
    int type = 0;
    cls_findref(path, &holder, &index, &key, &type, &ctype, 0);
    active_class_key = prev;
    active_clstype_key = prevtype;
    if (!key) return error2part(path, 4012, 0);
    if (!holder) return error(4028);
    if (index < 0 && node_type(holder) == cls_t_key) {
        cls_key old = ref_target(holder);
        set_ref_target(holder, nullkey);
        return cls_unlink(old);
    }
    if (node_type(holder) == cls_t_array) return cls_add_to_array(holder, index, nullkey);
    return error(4028);
}

int cls_new_instance(cls_key* out, const char* name, const char* classname, int replace)
{
    *out = nullkey;
    int t = 0;
    cls_key existing;
    cls_find_type_at_top(name, &t, nullptr, &existing);
    if (existing && !replace) return error2part(name, 4031, 0);
    cls_key inst;
    if (int rc = new_instance_of(classname, &inst)) return rc;
    clsrtn_clear();
    cls_key ref;
    int rc;
    {
        depth_guard top(-cls_depth);
        rc = cls_store(cls_t_key, name, sizeof(cls_key), inst, &ref);
    }
    if (rc) {
        cls_unlink0(inst);
        return error(rc);
    }
    cls_incref(inst);
    cls_incref(ref);
    *out = ref;
    return 0;
}

int cls_get_instance(cls_key* out, const char* name, const char* classname, int replace)
{
    *out = cls_keyofnm(name);
    if (*out) return 0;
    return cls_new_instance(out, name, classname, replace);
}

int cls_create_noname(const char* classname, cls_key* out)
{
    cls_key ctype;
    *out = nullkey;
    if (int rc = cls_findclasstype(&ctype, classname)) return rc;
    if (!ctype) return error(4010);
    return new_instance_of(classname, out);
}

int cls_rename_top(const char* newname, const char* oldname)
{
    int t = 0;
    cls_key old;
    cls_find_type_at_top(oldname, &t, nullptr, &old);
    if (!old) return error2part(oldname, 4012, 0);
    cls_key obj = cls_follow(old);
    cls_key ref;
    if (int rc = cls_store(cls_t_key, newname, sizeof(cls_key), obj, &ref)) return error(rc);
    cls_incref(obj);
    return cls_rem(old);
}
