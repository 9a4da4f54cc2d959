// graphics/classes/classtype.cpp: class types and their prototypes, members and inheritance,
// finding a class (built in, in memory or from its class file), the active object and removal.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/interp/adopath.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/output/output_state.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

cls_key empty_slot = nullkey;
cls_key* empty() { return &(empty_slot = nullkey); }

// Appends a member reference to a member array (made on first use), sharing it: its count rises.
int append_member(cls_key& array, int32_t& count, cls_key member)
{
    if (!array) {
        cls_key a;
        if (int rc = cls_newarray(&a, nullptr, 10)) return rc;
        cls_incref(a);
        array = a;
    }
    if (int rc = cls_add_to_array(array, count, member)) return rc;
    ++count;
    return 0;
}

// Whether NAME already resolves in the class type (a member or a pseudo-name).
bool declared_in(const char* name, cls_key ctype)
{
    static const char* const pseudo[] = {"classmv", "superclass", "instancemv", "_prototype"};
    for (const char* w : pseudo)
        if (std::strcmp(w, name) == 0) return true;
    return *cls_find_name_in_classtype(name, ctype) != nullkey;
}

}  // namespace

int cls_newclasstype(cls_key* out, const char* name)
{
    *out = nullkey;
    if (int rc = cls_chkname(0, name, 1)) return rc;
    if (chkreserved(name)) return reswordmsg(name);
    classtype_record c{0, 0, nullkey, nullkey, nullkey};
    cls_key ct;
    if (int rc = cls_store(cls_t_classtype, name, sizeof c, &c, &ct)) return rc;
    instance_record p{0, 0, nullkey, nullkey, ct};
    cls_key proto;
    if (int rc = cls_store(cls_t_class, nullptr, sizeof p, &p, &proto)) {
        cls_dynrem(ct);
        return rc;
    }
    as_classtype(ct)->prototype = proto;
    cls_incref(proto);
    *out = ct;
    return 0;
}

int cls_findclasstype(cls_key* out, const char* name)
{
    int t = cls_t_classtype;
    cls_find_type_at_top(name, &t, nullptr, out);
    if (*out) return 0;
    int rc = cls_createinternalclass(name);
    if (rc == 0) {
        rc = cls_autoload(name);
        if (rc == 1) return 1;   // a Break is the command's end, never "class type not found"
        if (rc != 0 && rc != 199) return 0;
    } else if (rc > 0) {
        return 0;
    }
    t = cls_t_classtype;
    cls_find_type_at_top(name, &t, nullptr, out);
    return 0;
}

int cls_autoload(const char* name)
{
    int b = cls_createinternalclass(name);
    if (b > 0) return b;
    if (b < 0) return 0;
    // Only a valid class name is ever looked for as a file; without one there is nothing to say.
    if (cls_chkname(0, name, 0)) return 199;
    char path[504];
    if (!srchado(name, "class", 1, path)) return 199;
    std::string line = console;
    char savedcmd[33];
    std::memcpy(savedcmd, cmd, 33);
    tokenizer_state tok;
    borrow_gettok(&tok);
    int saved_depth = cls_depth;
    cls_depth = 0;
    command_state cs;
    save_cmd_state(&cs);
    int rc;
    {
        // The file runs quietly but for its errors, which say why it failed to load: text at
        // the error level and above shows; level and threshold both come back.
        outlev_guard thr(s_outlev, outlev_error);
        outlev_guard lev(4);
        std::snprintf(cmd, sizeof cmd, "%s", name);
        rc = autoload("class", 0);
    }
    restore_cmd_state(&cs);
    cls_depth = saved_depth;
    std::snprintf(console, conslen, "%s", line.c_str());
    return_gettok(&tok);
    std::memcpy(cmd, savedcmd, 33);
    return rc;
}

cls_key* cls_find_name_in_classtype(const char* name, cls_key ctype)
{
    classtype_record* c = as_classtype(ctype);
    if (!c || !name || !*name) return empty();
    if (std::strcmp(name, "classmv") == 0) return &c->classwide;
    if (std::strcmp(name, "superclass") == 0) return &c->supers;
    int64_t ix;
    if (c->classwide) {
        cls_key* s = cls_find_name_in_array(name, c->classwide, c->ncw, &ix);
        if (*s) return s;
    }
    instance_record* p = as_instance(c->prototype);
    if (!p) return empty();
    if (std::strcmp(name, "instancemv") == 0) return &p->inst;
    if (std::strcmp(name, "_prototype") == 0) return &c->prototype;
    if (p->inst) return cls_find_name_in_array(name, p->inst, p->ninst, &ix);
    return empty();
}

cls_key* cls_find_name_in_class(const char* name, cls_key instance)
{
    instance_record* r = as_instance(instance);
    if (!r || !name || !*name) return empty();
    if (std::strcmp(name, "dynamicmv") == 0) return &r->dyn;
    if (std::strcmp(name, "instancemv") == 0) return &r->inst;
    int64_t ix;
    if (r->ndyn && r->dyn) {
        cls_key* s = cls_find_name_in_array(name, r->dyn, r->ndyn, &ix);
        if (*s) return s;
    }
    classtype_record* c = as_classtype(r->classtype);
    if (!c) return empty();
    if (std::strcmp(name, "classmv") == 0) return &c->classwide;
    if (std::strcmp(name, "superclass") == 0) return &c->supers;
    instance_record* p = as_instance(c->prototype);
    if (p && p->inst) {
        cls_key* s = cls_find_name_in_array(name, p->inst, p->ninst, &ix);
        if (*s) {
            if (instance == c->prototype) return s;
            reference_key = r->inst;
            reference_dex = ix;
            return cls_array_valuekey(r->inst, ix);
        }
    }
    if (c->classwide) return cls_find_name_in_array(name, c->classwide, c->ncw, &ix);
    return empty();
}

int add_classtype_attrib(cls_key ctype, cls_key member, const char* name, int classwide)
{
    classtype_record* c = as_classtype(ctype);
    if (!c) {
        cls_unlink0(member);
        return ctype ? 4013 : 4010;
    }
    if (declared_in(name, ctype)) {
        cls_unlink0(member);
        return error2part(name, 4017, 1);
    }
    if (classwide) return append_member(c->classwide, c->ncw, member);
    instance_record* p = as_instance(c->prototype);
    if (!p) {
        cls_unlink0(member);
        return 4014;
    }
    return append_member(p->inst, p->ninst, member);
}

int cls_addattrib(cls_key* member, cls_key ctype, cls_key value, const char* name, int classwide)
{
    *member = nullkey;
    cls_key ref;
    if (int rc = make_named_keyref(&ref, value, name)) return rc;
    if (int rc = add_classtype_attrib(ctype, ref, name, classwide)) return rc;
    *member = ref;
    return 0;
}

int cls_addsuper(cls_key ctype, cls_key super)
{
    classtype_record* c = as_classtype(ctype);
    classtype_record* s = as_classtype(super);
    if (!c || !s) return 4313;
    // A class never inherits from itself, also not through its supers: the searches along the
    // supers would never end.
    if (cls_type_is_of_type(super, ctype)) return 4313;
    char nm[33];
    for (int32_t i = 0; i < s->ncw; ++i) {
        cls_key m = *cls_array_valuekey(s->classwide, i);
        if (!m || declared_in(node_name(m, nm), ctype)) continue;
        if (int rc = append_member(c->classwide, c->ncw, m)) return rc;
    }
    instance_record* sp = as_instance(s->prototype);
    instance_record* cp = as_instance(c->prototype);
    if (!sp || !cp) return 4313;
    for (int32_t i = 0; i < sp->ninst; ++i) {
        cls_key m = *cls_array_valuekey(sp->inst, i);
        if (!m || declared_in(node_name(m, nm), ctype)) continue;
        if (int rc = append_member(cp->inst, cp->ninst, m)) return rc;
    }
    return append_member(c->supers, c->nsupers, super);
}

int add_supers(const char* text, cls_key ctype, int checkonly)
{
    const char* p = text ? text : "";
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) return 0;
        const char* e = p + std::strcspn(p, " ");
        std::string name(p, e);
        p = e;
        if (int rc = cls_chkname(0, name.c_str(), 1)) return rc;
        cls_key super;
        if (int rc = cls_findclasstype(&super, name.c_str())) return rc;
        if (!super) return error2part(name.c_str(), 4018, 0);
        if (!checkonly) {
            if (int rc = cls_addsuper(ctype, super)) return rc;
        }
    }
}

bool cls_type_is_of_type(cls_key ctype, cls_key other)
{
    if (!ctype) return false;
    if (ctype == other) return true;
    classtype_record* c = as_classtype(ctype);
    if (!c || !c->supers) return false;
    for (int32_t i = 0; i < c->nsupers; ++i)
        if (cls_type_is_of_type(*cls_array_valuekey(c->supers, i), other)) return true;
    return false;
}

cls_key cls_clstype(cls_key key)
{
    instance_record* r = as_instance(key);
    return r ? r->classtype : nullkey;
}

int cls_set_active(cls_key key)
{
    if (key == active_class_key) return 0;
    if (!key) {
        cls_clear_active();
        return 0;
    }
    if (instance_record* r = as_instance(key)) {
        active_class_key = key;
        active_clstype_key = r->classtype;
        return 0;
    }
    if (classtype_record* c = as_classtype(key)) {
        active_class_key = c->prototype;
        active_clstype_key = key;
        return 0;
    }
    return 4013;
}

void cls_set_active_type(cls_key ctype) { active_clstype_key = ctype; }

void cls_clear_active() { active_class_key = active_clstype_key = nullkey; }

int cls_rem_classtype(cls_key ctype)
{
    if (!ctype) return 0;
    if (ctype->refct < 0) return 0;
    classtype_record* c = as_classtype(ctype);
    if (!c) return 4013;
    ++cls_type_changes;
    cls_key proto = c->prototype, cw = c->classwide, sup = c->supers;
    // The prototype's destructor still finds its class while it runs.
    int rc = cls_unlink(proto);
    c->prototype = c->classwide = c->supers = nullkey;
    c->ncw = c->nsupers = 0;
    if (!rc) rc = cls_unlink(cw);
    if (!rc) rc = cls_unlink(sup);
    if (rc) return rc;
    char nm[33];
    pgmkill(node_name(ctype, nm));
    cls_dynrem(ctype);
    return 0;
}
