// graphics/classes/values.cpp: making values, deep copies and clones, dynamic members, and the
// unlinking that frees an object with what it holds when its last holder lets go.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

int unlinkmsg(const char* text, int rc)
{
    outlev_guard lev(3);
    spout21(text);
    newline();
    error(4051);
    return rc;
}

}  // namespace

int cls_newnumber(cls_key* out, const char* name, double value)
{
    return cls_store(cls_t_double, name, sizeof value, &value, out);
}

int cls_newstring(cls_key* out, const char* name, const char* text)
{
    const char* t = text ? text : "";
    return cls_store(cls_t_string, name, std::strlen(t) + 1, t, out);
}

int cls_newblob(cls_key* out, const char* name, const void* bytes, size_t length)
{
    return cls_store(cls_t_blob, name, length, bytes, out);
}

int make_named_keyref(cls_key* out, cls_key value, const char* name)
{
    *out = nullkey;
    if (name && *name) {
        if (int rc = cls_chkname(1, name, 1)) {
            cls_unlink0(value);
            return rc;
        }
    }
    if (!value) return 4312;
    depth_guard d(1);
    if (int rc = cls_store(cls_t_key, name, sizeof(cls_key), value, out)) {
        cls_unlink0(value);
        return rc;
    }
    node_incref(value);
    return 0;
}

int cls_copyclone_array(cls_key* out, cls_key source, int clone, int keepnames)
{
    *out = nullkey;
    if (int rc = cls_newarray(out, nullptr, 10)) return rc;
    array_header* src = as_array(source);
    if (!src) return 0;
    depth_guard d(1);
    for (int64_t i = 0; i <= src->maxdex; ++i) {
        cls_key el = *cls_array_valuekey_fromptr(src, i);
        if (!el) continue;
        cls_key copy;
        int rc = clone ? cls_clonevalueref(&copy, el, keepnames) : cls_newvalue(&copy, el, keepnames);
        if (rc) return rc;
        if (int rc2 = cls_add_to_array(*out, i, copy)) return rc2;
    }
    return 0;
}

int cls_copyclone_instance(cls_key* out, cls_key source, int clone)
{
    *out = nullkey;
    instance_record* s = as_instance(source);
    if (!s) return 4014;
    instance_record r = *s;
    r.inst = r.dyn = nullkey;
    auto undo = [&](int rc) {
        if (r.inst) cls_unlink(r.inst);
        if (r.dyn) cls_unlink(r.dyn);
        return rc;
    };
    if (s->ninst) {
        if (!as_array(s->inst)) return 4306;
        cls_key a;
        int rc = cls_copyclone_array(&a, s->inst, clone, 0);
        if (rc) {
            cls_rem_array(a);
            return rc;
        }
        node_incref(a);
        r.inst = a;
    }
    if (s->ndyn) {
        if (!as_array(s->dyn)) return undo(4306);
        cls_key a;
        int rc = cls_copyclone_array(&a, s->dyn, clone, 1);
        if (rc) {
            cls_rem_array(a);
            return undo(rc);
        }
        node_incref(a);
        r.dyn = a;
    }
    if (int rc = cls_store(cls_t_class, nullptr, sizeof r, &r, out)) return undo(rc);
    node_incref(r.classtype);
    return 0;
}

int cls_newvalue(cls_key* out, cls_key source, int keepnames)
{
    *out = nullkey;
    if (!source) return 4010;
    char nm[33];
    const char* name = keepnames ? node_name(source, nm) : nullptr;
    switch (node_type(source)) {
    case cls_t_double:
    case cls_t_string:
    case cls_t_blob:
        return cls_store(node_type(source), name, static_cast<size_t>(node_len(source)), node_data(source), out);
    case cls_t_class: {
        if (int rc = cls_copyclone_instance(out, source, 0)) return rc;
        cls_key saved = oncopy_src_key;
        oncopy_src_key = source;
        int rc = cls_run_memberpgm_safe("oncopy", *out);
        oncopy_src_key = saved;
        if (rc > 0) {
            cls_unlink0(*out);
            *out = nullkey;
            return rc;
        }
        return 0;
    }
    case cls_t_key: {
        cls_key copy;
        if (int rc = cls_newvalue(&copy, ref_target(source), keepnames)) return rc;
        if (name && *name) return make_named_keyref(out, copy, name);
        *out = copy;
        return 0;
    }
    case cls_t_array:
        return cls_copyclone_array(out, source, 0, keepnames);
    case cls_t_classtype:
        return cls_copyclone_instance(out, as_classtype(source)->prototype, 0);
    case cls_t_code:
        return 0;
    default:
        return 4305;
    }
}

int cls_clonevalueref(cls_key* out, cls_key source, int keepnames)
{
    *out = nullkey;
    if (!source) return 4010;
    switch (node_type(source)) {
    case cls_t_double:
    case cls_t_string:
    case cls_t_blob:
        *out = source;
        return 0;
    case cls_t_key: {
        char nm[33];
        node_name(source, nm);
        cls_key c;
        if (int rc = cls_clonevalueref(&c, ref_target(source), keepnames)) return rc;
        if (keepnames && nm[0]) return make_named_keyref(out, c, nm);
        *out = c;
        return 0;
    }
    case cls_t_array:
        return cls_copyclone_array(out, source, 1, keepnames);
    case cls_t_class:
        return cls_copyclone_instance(out, source, 1);
    case cls_t_classtype:
        return cls_copyclone_instance(out, as_classtype(source)->prototype, 1);
    case cls_t_code:
        return 0;
    default:
        return 4305;
    }
}

int cls_add_dynamic_attrib(cls_key instance, cls_key value, const char* name, int setname)
{
    instance_record* r = as_instance(instance);
    if (!r) {
        cls_unlink0(value);
        return 4014;
    }
    char cname[33];
    char nm[33];
    std::snprintf(nm, sizeof nm, "%s", name && *name ? name : cls_classnm(instance, cname));
    cls_key ct = r->classtype;
    classtype_record* c = as_classtype(ct);
    if (c) {
        int64_t ix;
        bool taken = c->classwide && *cls_find_name_in_array(nm, c->classwide, c->ncw, &ix);
        instance_record* p = as_instance(c->prototype);
        if (!taken && p && p->inst) taken = *cls_find_name_in_array(nm, p->inst, p->ninst, &ix);
        if (taken) {
            cls_unlink0(value);
            return error2part(nm, 4017, 1);
        }
    }
    auto set_rname = [&](const std::string& text) {
        if (!setname) return;
        retval_erase("name");
        retval_set_local("name", text.c_str());
    };
    int64_t ix = -1;
    cls_key* slot = r->dyn ? cls_find_name_in_array(nm, r->dyn, r->ndyn, &ix) : nullptr;
    if (!slot || !*slot) {
        if (!r->dyn) {
            cls_key a;
            if (int rc = cls_newarray(&a, nullptr, 10)) return error(rc);
            node_incref(a);
            r->dyn = a;
        }
        cls_key ref;
        if (int rc = make_named_keyref(&ref, value, nm)) return error(rc);
        if (int rc = cls_add_to_array(r->dyn, r->ndyn, ref)) return error(rc);
        ++r->ndyn;
        set_rname(nm);
        return 0;
    }
    cls_key oldref = *slot;
    cls_key target = ref_target(oldref);
    if (!target) {
        set_ref_target(oldref, value);
        node_incref(value);
        set_rname(nm);
        return 0;
    }
    cls_key held = cls_follow(target);
    if (array_header* a = as_array(held)) {
        int64_t k = static_cast<int64_t>(a->maxdex) + 1;
        if (int rc = cls_add_to_array_fromptr(a, k, value)) return error(rc);
        set_rname(std::string(nm) + "[" + std::to_string(k + 1) + "]");
        return 0;
    }
    cls_key arr;
    if (int rc = cls_newarray(&arr, nullptr, 10)) return error(rc);
    cls_key newref;
    if (int rc = make_named_keyref(&newref, arr, nm)) return error(rc);
    if (int rc = cls_add_to_array(arr, 0, target)) return error(rc);
    if (int rc = cls_add_to_array(arr, 1, value)) return error(rc);
    // The new reference takes the old one's slot; storing it releases the old reference.
    if (int rc = cls_add_to_array(r->dyn, ix, newref)) return error(rc);
    set_rname(std::string(nm) + "[2]");
    return 0;
}

int cls_unlink(cls_key key)
{
    if (!key) return 0;
    if (--key->refct <= 0) return cls_unlink0(key);
    return 0;
}

int cls_unlink0(cls_key key)
{
    if (!key || key->refct > 0) return 0;
    switch (node_type(key)) {
    case cls_t_double:
    case cls_t_string:
    case cls_t_tmpstring:
    case cls_t_blob:
        cls_dynrem(key);
        return 0;
    case cls_t_class:
        return cls_rem_class(key);
    case cls_t_code:
    case cls_t_attribute:
    case cls_t_encoding:
        return 0;
    case cls_t_key: {
        cls_key target = ref_target(key);
        cls_dynrem(key);
        return cls_unlink(target);
    }
    case cls_t_array:
        return cls_rem_array(key);
    case cls_t_classtype:
        return cls_rem_classtype(key);
    case cls_t_context:
        return unlinkmsg("attempt to cls_unlink() a context", 4051);
    case cls_t_arraynode:
        return unlinkmsg("attempt to cls_unlink() an array node ", 4051);
    default:
        unlinkmsg("attempt to cls_unlink() an object of unknown type", 4051);
        return 0;
    }
}

int cls_rem(cls_key key)
{
    if (!key) return 0;
    key->refct = 0;
    return cls_unlink0(key);
}

int cls_unlink_attribs(cls_key key)
{
    if (!key) return 0;
    instance_record* r = as_instance(key);
    if (!r) return 4014;
    cls_run_memberpgm("destructor", key);
    cls_key inst = r->inst, dyn = r->dyn, ct = r->classtype;
    r->inst = r->dyn = r->classtype = nullkey;
    r->ninst = r->ndyn = 0;
    if (int rc = cls_unlink(inst)) return rc;
    if (int rc = cls_unlink(dyn)) return rc;
    // A prototype holds its class type without a count.
    classtype_record* c = as_classtype(ct);
    if (c && c->prototype == key) return 0;
    return cls_unlink(ct);
}

int cls_rem_class(cls_key key)
{
    if (!key) return 0;
    int rc = cls_unlink_attribs(key);
    cls_dynrem(key);
    return rc;
}

int cls_unlink_name(const char* name, int report)
{
    cls_key holder, key, ctype;
    int64_t index;
    int type;
    cls_findref_unlink(name, &holder, &index, &key, &type, &ctype);
    if (!key) return report ? error2part(name, 4012, 0) : 4012;
    int rc = 0;
    if (type == cls_t_classtype) {
        node_incref(key);
        rc = cls_unlink(key);
    } else if (holder && node_type(holder) == cls_t_key) {
        rc = cls_unlink(holder);
    }
    return rc && report ? error(rc) : rc;
}

void rmtmpclass(int from)
{
    int saved = tmpvctr;
    tmpvctr = from;
    char name[16];
    while (tmpvctr < saved) {
        mktmpvn(name);
        cls_unlink_name(name, 0);
    }
    tmpvctr = saved;
}

void cls_setcontext()
{
    cls_depth = 0;
    active_class_key = active_clstype_key = oncopy_src_key = nullkey;
    stlog_level = 0;
}

int cls_init()
{
    cls_setcontext();
    return cls_dyninit() < 0 ? 950 : 0;
}

void cls_freecontext() { cls_discard(); }

void cls_value(double* num, const void** ptr, const void* data, int type)
{
    if (num) *num = misval;
    if (ptr) *ptr = nullptr;
    if (!data) return;
    switch (type) {
    case cls_t_double:
        if (num) std::memcpy(num, data, sizeof(double));
        break;
    case cls_t_code:
        if (num) *num = *static_cast<const unsigned char*>(data);
        break;
    case cls_t_string:
    case cls_t_key:
    case cls_t_blob:
        if (ptr) *ptr = data;
        break;
    default:
        break;
    }
}

const char* cls_array_str_fromptr(const array_header* a, int64_t i)
{
    static char buf[40];
    if (!a) return "";
    cls_key el = cls_follow(*cls_array_valuekey_fromptr(const_cast<array_header*>(a), i));
    if (node_type(el) == cls_t_string) return static_cast<const char*>(node_data(el));
    if (node_type(el) == cls_t_double) {
        double v;
        std::memcpy(&v, node_data(el), sizeof v);
        sreforml("%18.0g", nullptr, v);
        const char* p = outbuf;
        while (*p == ' ') ++p;
        size_t n = std::min(std::strlen(p), sizeof buf - 1);
        std::memcpy(buf, p, n);
        buf[n] = '\0';
        while (n && buf[n - 1] == ' ') buf[--n] = '\0';
        return buf;
    }
    return "";
}

const char* cls_array_str(cls_key array, int64_t i) { return cls_array_str_fromptr(as_array(cls_follow(array)), i); }

int64_t cls_find_str_in_array(cls_key array, const char* text)
{
    array_header* a = as_array(array);
    if (!a) return -1;
    for (int64_t i = 0; i <= a->maxdex; ++i)
        if (std::strcmp(cls_array_str_fromptr(a, i), text ? text : "") == 0) return i;
    return -1;
}
