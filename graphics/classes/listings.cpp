// graphics/classes/listings.cpp: the class system describing itself: facts about one object in r(),
// the layout of a class, the top-level names, the debug listing of every node, short value texts.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/commands.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

char* data_to_str(char* buf, int width, int type, const void* data)
{
    size_t cap = width > 0 ? static_cast<size_t>(width) : 1;
    std::string s;
    char tmp[80];
    switch (type) {
    case cls_t_double: {
        double v;
        std::memcpy(&v, data, sizeof v);
        // The field holds width - 1 characters: a format as wide as the buffer would lose the last digit.
        char fmt[16];
        std::snprintf(fmt, sizeof fmt, "%%%d.0g", width > 1 ? width - 1 : 1);
        safereforms(tmp, fmt, v);
        s = tmp;
        break;
    }
    case cls_t_string:
    case cls_t_tmpstring: s = static_cast<const char*>(data); break;
    case cls_t_class: {
        const auto* r = static_cast<const instance_record*>(data);
        char nm[33];
        s = cls_classnm(r->classtype, nm);
        break;
    }
    case cls_t_key: {
        cls_key k;
        std::memcpy(&k, data, sizeof k);
        s = key_to_str(k);
        break;
    }
    case cls_t_array: s = "maxdex=" + std::to_string(static_cast<const array_header*>(data)->maxdex); break;
    case cls_t_blob: {
        uint32_t w;
        std::memcpy(&w, data, sizeof w);
        std::snprintf(tmp, sizeof tmp, "(blob) %x...", w);
        s = tmp;
        break;
    }
    default: break;
    }
    std::snprintf(buf, cap, "%s", s.c_str());
    return buf;
}

namespace {

const char* hex(cls_key k) { return k ? key_to_str(k) : "0"; }

void set_key(const char* name, cls_key k) { retval_set_local(name, hex(k)); }

void label(const char* text, int width)
{
    outlev_guard lev(1);
    char b[64];
    std::snprintf(b, sizeof b, "%-*s", width, text);
    spout21(b);
}

void value_line(const std::string& v)
{
    outlev_guard lev(0);
    spout21(v.c_str());
    newline();
}

void row(const char* text, int width, const std::string& v)
{
    label(text, width);
    value_line(v);
}

std::string numtext(int n)
{
    char b[16];
    std::snprintf(b, sizeof b, "%-6d", n);
    return b;
}

// One member: its reference, the value reached from it, and the value shown in the row.
void spout_attrib(cls_key member, cls_key value_holder)
{
    char nm[33];
    node_name(member, nm);
    cls_key v = cls_follow(value_holder);
    int t = node_type(v);
    std::string text;
    if (t == cls_t_double) {
        char b[40];
        safereforms(b, "%14.0g", cls_get_num(v));
        text = b;
        size_t s = text.find_first_not_of(' ');
        text = s == std::string::npos ? "" : text.substr(s);
        while (!text.empty() && text.back() == ' ') text.pop_back();
    } else if (t == cls_t_string || t == cls_t_tmpstring) {
        text = static_cast<const char*>(node_data(v));
        if (text.size() >= 15) text = text.substr(0, 11) + "...";
    }
    char ref[24], val[24];
    std::snprintf(ref, sizeof ref, "%s", hex(member));
    std::snprintf(val, sizeof val, "%s", hex(v));
    char b[200];
    std::snprintf(b, sizeof b, "%32s %8s  %8s  %-9s %14s", nm, ref, val, cls_typename(t), text.c_str());
    value_line(b);
}

void section(const char* title, bool instance_specific, int n, const std::function<void(int)>& each)
{
    outlev_guard lev(1);
    newline();
    spout21(title);
    newline();
    if (n <= 0) return;
    spout21(instance_specific ? (std::string(33, ' ') + "prototype" + std::string(3, ' ') + "value").c_str()
                              : (std::string(36, ' ') + "key" + std::string(6, ' ') + "value").c_str());
    newline();
    spout21((std::string(28, ' ') + "name reference reference type" + std::string(15, ' ') + "value").c_str());
    newline();
    spout21(("  " + std::string(30, '-') + " " + std::string(9, '-') + " " + std::string(9, '-') + " " +
             std::string(9, '-') + " " + std::string(14, '-'))
                .c_str());
    newline();
    for (int i = 0; i < n; ++i) each(i);
}

int inspect_class(const std::string& name, cls_key key)
{
    cls_key obj = cls_follow(key);
    int t = node_type(obj);
    cls_key ctype;
    if (t == cls_t_class) {
        ctype = as_instance(obj)->classtype;
        if (!ctype) return error(4018);
        if (!as_classtype(ctype)) return error(4013);
    } else if (t == cls_t_classtype) {
        ctype = obj;
    } else {
        return error2part(name.c_str(), 4014, 0);
    }
    classtype_record* c = as_classtype(ctype);
    if (!c->prototype) return error(4018);
    instance_record* p = as_instance(c->prototype);
    if (!p) return error2part(name.c_str(), 4014, 0);
    char cn[33];
    cls_classnm(ctype, cn);
    row("Inspecting:", 17, name);
    if (t == cls_t_class) {
        instance_record* r = as_instance(obj);
        row("Object type:", 17, "class");
        row("Reference:", 17, hex(obj));
        row("Attributes:", 17, numtext(r->ninst));
        row("Dynamic Attribs:", 17, numtext(r->ndyn));
        row("Classtype:", 17, cn);
        row("Classtype reference:", 32, hex(ctype));
        row("Class attrib array reference:", 32, hex(c->classwide));
        row("Attribute array reference:", 32, hex(r->inst));
        row("Dynamic attrib array reference:", 32, hex(r->dyn));
        row("Prototype reference:", 32, hex(c->prototype));
        row("Prototype array reference:", 32, hex(p->inst));
    } else {
        row("Object type:", 17, "classtype");
        row("Reference:", 17, hex(obj));
        row("Attributes:", 17, numtext(p->ninst));
        row("Classtype:", 17, cn);
        row("Class attrib array reference:", 32, hex(c->classwide));
        row("Prototype reference:", 32, hex(c->prototype));
        row("Prototype array reference:", 32, hex(p->inst));
    }
    section("Class attributes:", false, c->ncw, [&](int i) {
        cls_key m = cls_arr_key(c->classwide, i);
        spout_attrib(m, m);
    });
    if (t == cls_t_class) {
        instance_record* r = as_instance(obj);
        section("Instance attributes:", true, p->ninst, [&](int i) {
            spout_attrib(cls_arr_key(p->inst, i), cls_arr_key(r->inst, i));
        });
        section("Dynamic attributes:", false, r->ndyn, [&](int i) {
            cls_key m = cls_arr_key(r->dyn, i);
            spout_attrib(m, m);
        });
    } else {
        section("Prototype attributes:", true, p->ninst, [&](int i) {
            cls_key m = cls_arr_key(p->inst, i);
            spout_attrib(m, m);
        });
    }
    return 0;
}

}  // namespace

int cls_inspect_wrk(const char* name)
{
    std::string nm = name;
    cls_key key = nullkey;
    int t = 0;
    cls_find(nm.c_str(), &t, &key);
    if (!key) return error2part(nm.c_str(), 4012, 0);
    cls_key holder = reference_key;
    char nodename[33];
    int length = 0;
    int type = 0;
    cls_key obj = key;
    void* data = cls_ptr_drill(&obj, &type, &length, nodename);
    switch (type) {
    case cls_t_double: {
        retval_set_local("type", "double");
        double v;
        std::memcpy(&v, data, sizeof v);
        retval_set_scalar("value", v);
        break;
    }
    case cls_t_string:
        retval_set_local("type", "string");
        retval_set_local("value", static_cast<const char*>(data));
        break;
    case cls_t_class: {
        auto* r = static_cast<instance_record*>(data);
        retval_set_local("type", "class");
        set_key("classtype", r->classtype);
        set_key("attrib_array", r->inst);
        set_key("dynamic_array", r->dyn);
        retval_set_scalar("num_attribs", r->ninst);
        retval_set_scalar("num_dynamics", r->ndyn);
        break;
    }
    case cls_t_array: {
        auto* a = static_cast<array_header*>(data);
        retval_set_local("type", "array");
        retval_set_scalar("keys_per_node", a->kpn);
        retval_set_scalar("size", a->capacity);
        retval_set_scalar("nels", a->maxdex);
        set_key("node0", a->root);
        std::string list;
        for (int64_t i = 0; i <= a->maxdex; ++i) {
            if (static_cast<int64_t>(list.size()) > conslen - 20) {
                outlev_guard lev(2);
                spout21("note: too many keys for macro");
                newline();
                break;
            }
            if (!list.empty()) list += ' ';
            list += hex(*cls_array_valuekey_fromptr(a, i));
        }
        retval_set_local("array_keys", list.c_str());
        break;
    }
    case cls_t_classtype: {
        auto* c = static_cast<classtype_record*>(data);
        retval_set_local("type", "classtype");
        set_key("prototype", c->prototype);
        set_key("inherits_array", c->supers);
        set_key("class_attrib_array", c->classwide);
        retval_set_scalar("num_inherits", c->nsupers);
        retval_set_scalar("num_class_attribs", c->ncw);
        break;
    }
    case cls_t_blob: retval_set_local("type", "blob"); break;
    default: return error(4006);
    }
    retval_set_scalar("length", length);
    retval_set_scalar("typecode", type);
    retval_set_local("name", nodename);
    set_key("key", obj);
    set_key("own_key", holder);
    return 0;
}

int cls_inspect(const char* name)
{
    retval_clear();
    return cls_inspect_wrk(name);
}

int cls_inspect_class(const char* name)
{
    cls_key key = nullkey;
    int t = 0;
    cls_find(name, &t, &key);
    if (!key) return error2part(name, 4012, 0);
    return inspect_class(name, key);
}

int inspect_classtype() { return 0; }

// class inspect [class|classtype] NAME
int cls_inspect_cmd()
{
    std::string w = gettok(prseclsvar);
    if (w == "class" || w == "classtype") {
        std::string name = gettok(prseclsvar);
        while (!name.empty() && name[0] == '.') name.erase(0, 1);
        if (name.empty() && w == "class") return error(198);
        if (w == "classtype") return inspect_classtype();
        return cls_inspect_class(name.c_str());
    }
    while (!w.empty() && w[0] == '.') w.erase(0, 1);
    if (w.empty()) return error(198);
    return cls_inspect(w.c_str());
}

// class toplevel [, [no]classtype dots]
int cls_toplist()
{
    retval_clear();
    bool classtype = true, dots = false;
    for (;;) {
        std::string w = gettok(prsestd);
        if (w.empty()) break;
        if (w == ",") continue;
        if (cmdcmp(w.c_str(), "classtype", 6)) classtype = true;
        else if (cmdcmp(w.c_str(), "noclasstype", 8)) classtype = false;
        else if (cmdcmp(w.c_str(), "dots", 3)) dots = true;
        else return errline(198, {"option ", w.c_str(), " not allowed"});
    }
    std::string list;
    bool truncated = false;
    for (int slot = 0; slot < cls_nslots && !truncated; ++slot) {
        for (cls_link* l = hslots[slot]; l; l = l->next) {
            if (poll_break()) return 1;
            auto* n = static_cast<cls_node*>(l);
            if (!(n->packed & cls_bit_top)) continue;
            if (!classtype && node_type(n) == cls_t_classtype) continue;
            char nm[33];
            node_name(n, nm);
            std::string add = (list.empty() ? "" : " ") + std::string(dots ? "." : "") + nm;
            if (list.size() + add.size() >= static_cast<size_t>(macrolen)) {
                outlev_guard lev(1);
                spout21("names exceed macro length, list truncated");
                newline();
                truncated = true;
                break;
            }
            list += add;
        }
    }
    retval_set_local("list", list.c_str());
    return 0;
}

int cls_debug(int top, int summary, int type)
{
    retval_clear();
    {
        outlev_guard lev(1);
        static const char* const heads[5] = {"hts", "aop", "shk", "nle", "mvd"};
        char b[200];
        for (const char* h : heads) {
            std::snprintf(b, sizeof b, "%28s %c %c %c ", "", h[0], h[1], h[2]);
            spout21(b);
            newline();
        }
        std::snprintf(b, sizeof b, "%28s %1s %1s %1s %4s %3s %9s %8s value", "name", "m", "v", "y", "len", "rct", "type",
                      "key");
        spout21(b);
        newline();
        spout21((std::string(28, '-') + " - - - " + std::string(4, '-') + " " + std::string(3, '-') + " " +
                 std::string(9, '-') + " " + std::string(8, '-') + " " + std::string(16, '-'))
                    .c_str());
        newline();
    }
    long long items = 0, data = 0, overhead = 0, names = 0;
    auto show = [&](cls_node* n, int slot) -> bool {
        if (poll_break()) return false;
        if (type && node_type(n) != type) return true;
        ++items;
        data += node_len(n);
        overhead += 24;
        if (node_named(n)) names += 32;
        if (summary) return true;
        char nm[33], field[64] = "";
        node_name(n, nm);
        if (node_named(n)) {
            if (slot >= 0) std::snprintf(field, sizeof field, "[%4d] %20s", slot, nm);
            else std::snprintf(field, sizeof field, "%s", nm);
        }
        char val[17];
        data_to_str(val, 16, node_type(n), node_data(n));
        char b[300];
        std::snprintf(b, sizeof b, "%28s %1d %1d %1d %4d %3d %9s %8s %s", field, node_named(n) ? 1 : 0,
                      (n->packed & cls_bit_top) ? 1 : 0, (n->packed & cls_bit_checked) ? 1 : 0, node_len(n), n->refct,
                      cls_typename(node_type(n)), key_to_str(n), val);
        outlev_guard lev(0);
        spout21(b);
        newline();
        return true;
    };
    for (int slot = 0; slot < cls_nslots; ++slot)
        for (cls_link* l = hslots[slot]; l; l = l->next)
            if (!show(static_cast<cls_node*>(l), slot)) return 1;
    if (!top)
        for (cls_link* l = qadnode0.next; l; l = l->next)
            if (!show(static_cast<cls_node*>(l), -1)) return 1;
    {
        outlev_guard lev(1);
        newline();
        spout21("cls system summary:");
        newline();
    }
    char b[200];
    outlev_guard lev(0);
    std::snprintf(b, sizeof b, "   Number of items/objects=%-8lld", items);
    spout21(b);
    newline();
    std::snprintf(b, sizeof b, "   Sizes:  total=%-8lld  data=%-8lld  overhead=%-8lld  names=%-8lld",
                  data + overhead + names, data, overhead, names);
    spout21(b);
    newline();
    retval_set_scalar("N", static_cast<double>(items));
    retval_set_scalar("memory", static_cast<double>(data + overhead + names));
    return 0;
}

int cls_value_text(std::string& text)
{
    int type = 0;
    cls_key k = cls_parsename(&type);
    if (!k) return 4012;
    int length = 0;
    int t = 0;
    cls_key obj = k;
    void* data = cls_ptr_drill(&obj, &t, &length, nullptr);
    if (t == cls_t_string || t == cls_t_tmpstring) {
        text = static_cast<const char*>(data);
        return 0;
    }
    char buf[64];
    data_to_str(buf, 64, t, data);
    text = buf;
    return 0;
}
