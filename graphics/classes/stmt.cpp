// graphics/classes/stmt.cpp: the class language's statements: `.`-lines (references, member
// program calls, assignments, declarations), the _cls command and the class subcommands, and
// the logging of statements into an object's __LOG array.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "engine/base/codes.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

int parse_compound_with(const std::function<int()>& each, std::string& options);

namespace {

char peek()
{
    const char* p = c_ptr ? c_ptr : "";
    while (*p == ' ' || *p == '\t') ++p;
    return *p;
}

// One `.`-statement whose text starts at the tokenizer's position.
int statement()
{
    while (*c_ptr == '.' || *c_ptr == ' ') ++c_ptr;
    if (!*c_ptr) return 0;
    tok_position pos;
    stattok(&pos);
    std::string tok = gettok(prseclsvar);
    int type;
    if (cls_parsetype(&type, tok.c_str(), 0) == 0) return cmd_new_value(tok.c_str());
    char c = peek();
    resettok(&pos);
    if (c != '=' && c != ':') {
        cls_key key = nullkey;
        if (int rc = cls_runcmd(c_ptr, nullptr, nullptr, &key, nullptr, nullptr)) return rc;
        if (key) cls_unlink0(key);
        return 0;
    }
    int rc = cls_modify();
    if (rc != -1) return rc;
    resettok(&pos);
    tok = gettok(prseclsvar);
    return cmd_new_value(tok.c_str());
}

// "WORD is not a class subcommand of "set"", 198.
int not_set_word(const std::string& word)
{
    return errline(198, {word.c_str(), " is not a class subcommand of ", "\"set\""});
}

bool abbrev(const std::string& w, const char* full, size_t min)
{
    return w.size() >= min && w.size() <= std::strlen(full) && std::strncmp(w.c_str(), full, w.size()) == 0;
}

int set_logging()
{
    std::string w = gettok(prsestd);
    if (!abbrev(w, "logging", 3)) return not_set_word(w);
    std::string v = gettok(prsestd);
    if (v.empty()) return 0;
    if (abbrev(v, "on", 2)) stlog_level = 1;
    else if (abbrev(v, "off", 3)) stlog_level = 0;
    else if (abbrev(v, "allon", 3)) stlog_level = 2;
    else return not_set_word(v);
    return 0;
}

int free_names()
{
    std::string first = gettok(prseclsvar);
    if (first == "context" || first == "_all") {
        cls_discard();
        return 0;
    }
    for (std::string name = first; !name.empty(); name = gettok(prseclsvar)) {
        // Destructors may run programs over the request line and move the tokenizer.
        std::string line = console;
        tok_position pos;
        stattok(&pos);
        const char* n = name.c_str();
        while (*n == '.') ++n;
        std::string nm = n;
        int rc = cls_unlink_name(nm.c_str(), 1);
        std::snprintf(console, conslen, "%s", line.c_str());
        resettok(&pos);
        if (rc) return rc;
    }
    return 0;
}

// The name of member i (1-based) of an array of named members; "" when there is none.
std::string member_name(cls_key arr, int32_t used, int64_t i)
{
    if (!arr || i < 1 || i > used) return "";
    char nm[33];
    return node_name(cls_arr_key(arr, i - 1), nm);
}

int nameoflocal_tok(const std::string& token)
{
    if (!active_class_key) return error(4010);
    const char* t = token.c_str();
    while (*t == '.') ++t;
    const char* open = std::strchr(t, '[');
    const char* close = open ? std::strchr(open, ']') : nullptr;
    if (!open || !close) return error(4029);
    std::string digits(open + 1, close);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return error(4029);
    int64_t i = std::stoll(digits);
    if (i < 1) return error(4029);
    if (close[1]) return error(198);
    std::string word(t, open);
    classtype_record* c = as_classtype(active_clstype_key);
    instance_record* r = as_instance(active_class_key);
    std::string name;
    if (word == "classmv" && c) {
        name = member_name(c->classwide, c->ncw, i);
    } else if (word == "instancemv" && c) {
        instance_record* p = as_instance(c->prototype);
        if (p) name = member_name(p->inst, p->ninst, i);
    } else if (word == "dynamicmv" && r) {
        name = member_name(r->dyn, r->ndyn, i);
    }
    if (!name.empty()) retval_set_local("name", name.c_str());
    return 0;
}

bool member_word(const std::string& t)
{
    const char* p = t.c_str();
    while (*p == '.') ++p;
    return std::strncmp(p, "classmv", 7) == 0 || std::strncmp(p, "instancemv", 10) == 0 ||
           std::strncmp(p, "dynamicmv", 9) == 0;
}

int nameof(bool local)
{
    retval_clear();
    std::string tok = gettok(prseclsvar);
    if (tok.empty()) return error(4012);
    if (local || member_word(tok)) return nameoflocal_tok(tok);
    const char* p = tok.c_str();
    while (*p == '.') ++p;
    int type = 0;
    cls_key obj = nullkey;
    cls_find(p, &type, &obj);
    if (!obj) return error(4010);
    if (type != cls_t_class && type != cls_t_classtype) return error(4014);
    cls_key saved = active_class_key, saved_type = active_clstype_key;
    cls_set_active(obj);
    std::string next = gettok(prseclsvar);
    int rc = next.empty() ? error(4012) : nameoflocal_tok(next);
    active_class_key = saved;
    active_clstype_key = saved_type;
    return rc;
}

int dmm()
{
    std::string tok = gettok(prseclsvar);
    const char* p = tok.c_str();
    while (*p == '.') ++p;
    int type = 0;
    cls_key obj = nullkey;
    cls_find(p, &type, &obj);
    if (!obj) return error2part(p, 4012, 0);
    retval_clear();
    if (type == cls_t_double) {
        retval_set_scalar("data", cls_get_num(obj));
    } else if (type == cls_t_string) {
        retval_set_local("data", static_cast<const char*>(node_data(obj)));
    } else if (type == cls_t_blob) {
        std::string bytes(static_cast<const char*>(node_data(obj)), static_cast<size_t>(node_len(obj)));
        retval_set_local("data", bytes.c_str());
    }
    retval_set_scalar("length", node_len(obj));
    retval_set_scalar("type", type);
    char nm[33];
    if (node_name(obj, nm)[0]) retval_set_local("name", nm);
    retval_set_local("key", key_to_str(obj));
    return 0;
}

int self_test()
{
    cls_key x, m;
    if (int rc = cls_new_instance(&x, "x", "t", 0)) return rc;
    if (int rc = cls_declare_class(x, "myt2", "t2", &m)) return rc;
    return cls_nullout_attrib(x, "myt2");
}

// The first word of the request line for logging: the whole line of a modify or new.
std::string request_line()
{
    const char* p = console;
    while (*p == ' ') ++p;
    return p;
}

}  // namespace

void check_log(const char* text)
{
    if (stlog_level == 2 || (stlog_level == 1 && !runprog)) add_to_log(text);
}

int add_to_log(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '.') ++p;
    size_t n = std::strcspn(p, ".[= ");
    if (n == 0 || n >= 33) return 0;
    std::string path = std::string(p, n) + ".__LOG";
    cls_key arr = cls_follow(cls_keyofnm(path.c_str()));
    if (!as_array(arr)) return 0;
    cls_key s;
    if (int rc = cls_newstring(&s, nullptr, p + n)) return rc;
    if (int rc = cls_array_push(arr, s)) {
        cls_unlink0(s);
        outlev_guard lev(3);
        spout21("Log error");
        newline();
        return error(rc);
    }
    return 0;
}

int cmd_new_value(const char* first)
{
    cls_key value;
    char name[33];
    int rc = parse_new_or_decl(first, &value, name);
    if (rc < 0) return 0;
    if (rc) return rc;
    int t = 0;
    cls_key there;
    cls_find_type_at_top(name, &t, nullptr, &there);
    if (there) {
        cls_unlink0(value);
        return error2part(name, 4031, 0);
    }
    cls_key ref;
    {
        depth_guard top(-cls_depth);
        rc = cls_store(cls_t_key, name, sizeof(cls_key), value, &ref);
    }
    if (rc) {
        cls_unlink0(value);
        return error(rc);
    }
    node_incref(value);
    return 0;
}

int cls_modify()
{
    std::string target = gettok(prseclsvar);
    if (target.empty()) return error(198);
    allow_rekey = 1;
    bool byref = false;
    if (target.size() >= 4 && target.compare(target.size() - 4, 4, ".ref") == 0) {
        target.resize(target.size() - 4);
        byref = true;
    }
    const char* p = target.c_str();
    int global = cls_prse_global(&p) ? 1 : 0;
    std::string path = p;
    cls_key holder, key, ctype;
    int64_t index;
    int type = 0;
    cls_findref(path.c_str(), &holder, &index, &key, &type, &ctype, global);
    if (!key) return -1;
    if (type == 0) {
        gettok(prseclsvar);
        cls_key v;
        int dtype = 0;
        if (int rc = parse_create_rvalue(&v, &dtype, nullkey, 0)) return rc;
        if (!v) return 0;
        if (int rc = cls_add_to_array(holder, index, v)) return error(rc);
        return 0;
    }
    std::string sign = gettok(prseclsvar);
    if (sign == ":") byref = true;
    else if (sign != "=") return error(198);
    cls_key v;
    int dtype = type;
    if (int rc = parse_create_rvalue(&v, &dtype, type == cls_t_class ? ctype : nullkey, 0)) return rc;
    // The rvalue may have run programs that removed the target: look again.
    cls_key holder2, key2, ctype2;
    int64_t index2;
    int type2 = 0;
    cls_findref(path.c_str(), &holder2, &index2, &key2, &type2, &ctype2, global);
    if (!key2 || holder2 != holder || index2 != index) {
        if (v != key2) cls_unlink0(v);
        return error(4028);
    }
    key = key2;
    if (byref) {
        if (index < 0 && node_type(holder) == cls_t_key) {
            node_incref(v);
            cls_key old = ref_target(holder);
            set_ref_target(holder, v);
            cls_unlink(old);
            return 0;
        }
        if (index >= 0 && as_array(holder)) {
            if (int rc = cls_add_to_array(holder, index, v)) return error(rc);
            return 0;
        }
        cls_unlink0(v);
        return error(4028);
    }
    if (!allow_rekey) {
        allow_rekey = 1;
        return errline(9999, {"= assigment of a reference is not allowed"});
    }
    if (v == key) return 0;
    if (int rc = cls_rekey(v, key)) {
        cls_unlink0(v);
        return error(rc);
    }
    return 0;
}

int cls_clscmd()
{
    // The statement is read again from its first period.
    if (char* w = lwheretok()) c_ptr = w;
    while (*c_ptr == ' ') ++c_ptr;
    // A statement is a command of its own: its expressions start with empty literal pools.
    initialize_compexp_shared();
    check_log(c_ptr);
    int rc = statement();
    clsrtn_clear();
    return rc;
}

int parse_command()
{
    if (!procflg) return 0;
    while (*c_ptr == ' ') ++c_ptr;
    if (!*c_ptr || *c_ptr == '*') return 0;
    initialize_compexp_shared();
    if (*c_ptr == '.') {
        check_log(c_ptr);
        return statement();
    }
    std::string w = gettok(prsestd);
    if (w == "exit") return cexitcmd();
    if (w == "free") return free_names();
    if (w == "inspect") return cls_inspect_cmd();
    if (w == "toplevel") return cls_toplist();
    if (w == "modify") {
        check_log(request_line().c_str());
        int rc = cls_modify();
        return rc == -1 ? error(4012) : rc;
    }
    if (w == "new") {
        check_log(request_line().c_str());
        std::string first = gettok(prseclsvar);
        return cmd_new_value(first.c_str());
    }
    if (w == "nameof") return nameof(false);
    if (w == "nameoflocal") return nameof(true);
    if (w == "set") return set_logging();
    if (w == "nexum") {
        setcmd();
        return selreq();
    }
    if (w == "try") return self_test();
    if (w == "undo") return 0;
    if (w == "_dmm") return dmm();
    if (w == "pgmdir") return clspgmdir();
    return errline(198, {"not a class definition or subcommand"});
}

int cls_subcommand() { return parse_command(); }

int cls()
{
    tok_position pos;
    stattok(&pos);
    std::string tok = gettok(prseclsvar);
    if (tok != "{") {
        resettok(&pos);
        int rc = parse_command();
        clsrtn_clear();
        return rc;
    }
    std::string options;
    int rc = parse_compound_with(
        [] {
            int r = parse_command();
            clsrtn_clear();
            return r;
        },
        options);
    if (rc) return rc;
    size_t a = options.find_first_not_of(' ');
    if (a != std::string::npos) {
        std::string extra = options.substr(a);
        while (!extra.empty() && extra.back() == ' ') extra.pop_back();
        return notalow(extra.c_str());
    }
    return 0;
}
