// graphics/classes/decl.cpp: declarations and rvalues: type words, default values, quoted texts,
// expressions, array initializers and the type checks that guard every assignment.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/expr/expr.h"
#include "engine/expr/expr_state.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes_state.h"
#include "graphics/classes/cls_internal.h"

namespace {

const char* const type_names[] = {"",      "double",    "string",  "class",   "code",      "key",      "array",
                                  "classtype", "attribute", "context", "arraynode", "encoding", "tmpstring", "blob"};

char peek_nonblank()
{
    const char* p = c_ptr ? c_ptr : "";
    while (*p == ' ' || *p == '\t') ++p;
    return *p;
}

// The literal pools as they were at its making, put back when it goes: an expression evaluated
// at once leaves no literals behind, while those below the mark (of an expression still being
// evaluated around it) stay as they are.
struct literal_mark {
    int nums = nsystak, strs = nssystak;
    ~literal_mark()
    {
        if (nsystak > nums) nsystak = nums;
        if (nssystak > strs) nssystak = strs;
    }
};

// Evaluates `text` as an rvalue of its own, with an assignment sign before it.
int rvalue_of_text(const std::string& text, cls_key* out, int* dtype, cls_key ctype, int decl)
{
    tok_borrow borrowed;
    std::string line = "=" + text;
    settok(line.data());
    gettok(prseclsvar);
    return parse_create_rvalue(out, dtype, ctype, decl);
}

}  // namespace

int cls_parsetype(int* type, const char* word, int report)
{
    static const struct {
        const char* word;
        int type;
    } words[] = {{"double", 1}, {"number", 1}, {"string", 2}, {"class", 3}, {"code", 4}, {"array", 6}};
    for (const auto& w : words)
        if (std::strcmp(w.word, word) == 0) {
            *type = w.type;
            return 0;
        }
    if (report) errline(198, {word, " not a valid attribute type"});
    return 198;
}

const char* cls_typename(int type) { return type >= 0 && type <= 13 ? type_names[type] : ""; }

char* cls_map9_type(char* buf, int type)
{
    std::strcpy(buf, cls_typename(type));
    return buf;
}

const char* fndclose(const char* open)
{
    if (!open || !*open) return nullptr;
    char first = *open;
    int cq = 0, par = 0, brk = 0, brc = 0;
    bool simple = false;
    const char* p = open;
    for (; *p; ++p) {
        if (simple) {
            if (*p == '"') simple = false;
        } else if (p[0] == '`' && p[1] == '"') {
            ++cq;
            ++p;
        } else if (p[0] == '"' && p[1] == '\'' && cq > 0) {
            --cq;
            ++p;
        } else if (cq > 0) {
            // inside compound quotes only nested compound quotes count
        } else if (*p == '"') {
            simple = true;
        } else if (*p == '(') {
            ++par;
        } else if (*p == ')') {
            --par;
        } else if (*p == '[') {
            ++brk;
        } else if (*p == ']') {
            --brk;
        } else if (*p == '{') {
            ++brc;
        } else if (*p == '}') {
            --brc;
        }
        if (!simple && cq == 0 && par == 0 && brk == 0 && brc == 0) break;
    }
    if (!*p) return nullptr;
    char c = *p;
    bool partner = (first == '"' && c == '"') || (first == '(' && c == ')') || (first == '[' && c == ']') ||
                   (first == '{' && c == '}') || (first == '`' && c == '\'');
    if (first == '"' || first == '(' || first == '[' || first == '{' || first == '`') return partner ? p : nullptr;
    return p;
}

int make_default(cls_key* out, int type, cls_key ctype)
{
    *out = nullkey;
    switch (type) {
    case cls_t_double:
        return error(cls_newnumber(out, nullptr, misval));
    case cls_t_string:
        return error(cls_newstring(out, nullptr, ""));
    case cls_t_class: {
        classtype_record* c = as_classtype(ctype);
        if (!c) return error(4018);
        return error(cls_copyclone_instance(out, c->prototype, 0));
    }
    case cls_t_code:
        return errline(198, {"No codes yet"});
    case cls_t_array:
        return error(cls_newarray(out, nullptr, 10));
    default:
        return error(4026);
    }
}

int make_object(cls_key* out, int* dtype, const char* text, size_t len, int numeric, double num)
{
    *out = nullkey;
    auto number = [&] { *dtype = *dtype ? *dtype : 1; return error(cls_newnumber(out, nullptr, num)); };
    auto string = [&] { *dtype = *dtype ? *dtype : 2; return error(cls_newstring(out, nullptr, text ? text : "")); };
    switch (*dtype) {
    case 0:
        if (numeric || num < misval) return number();
        return string();
    case cls_t_string:
        if (!text && num < misval) return error(cls_newnumber(out, nullptr, num));
        return string();
    case cls_t_double:
        if (text) return error(cls_newstring(out, nullptr, text));
        return number();
    case cls_t_blob:
        return error(cls_newblob(out, nullptr, text, len));
    default:
        return error(4026);
    }
}

int chk_type(int dtype, cls_key value)
{
    if (!dtype || node_type(value) == dtype) return 0;
    error(4027);
    return errline(4027, {"     may not assign ", cls_typename(node_type(value)), " to ", cls_typename(dtype)});
}

int parse_dbl_str(int* dtype)
{
    tok_position pos;
    stattok(&pos);
    while (*c_ptr == ' ' || *c_ptr == '.') ++c_ptr;
    const char* w = gettok(prsestdot);
    int t = std::strcmp(w, "double") == 0 ? 1 : std::strcmp(w, "string") == 0 ? 2 : 0;
    if (!t) {
        resettok(&pos);
        return 0;
    }
    if (*dtype == 0) *dtype = t;
    else if (*dtype != t) return error(4019);
    if (*c_ptr == '.') {
        ++c_ptr;
        const char* m = gettok(prsestdot);
        if (std::strcmp(m, "new") != 0 && std::strcmp(m, "copy") != 0) return error(198);
        if (*c_ptr && *c_ptr != ' ') return error(198);
    }
    return 0;
}

int parse_eval_exp(double* num, std::string* text, bool* has_text, cls_key* key, int* numeric)
{
    *num = misval;
    *has_text = false;
    text->clear();
    *key = nullkey;
    *numeric = 0;
    while (*c_ptr == ' ') ++c_ptr;
    const char* p = c_ptr;
    if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
        const char* close = fndclose(p);
        if (close) {
            const char* after = close + 1;
            while (*after == ' ') ++after;
            if (!*after) {
                size_t open = *p == '"' ? 1 : 2;
                size_t shut = *p == '"' ? 0 : 1;
                text->assign(p + open, close - shut);
                *has_text = true;
                c_ptr = const_cast<char*>(after);
                return 0;
            }
        }
    }
    if (*p == '{') return cls_array_initializer(key);
    std::string expr = p;
    c_ptr += expr.size();
    while (!expr.empty() && expr.back() == ' ') expr.pop_back();
    if (expr.empty()) return error(4026);
    int type = 0;
    char sbuf[strslot];
    // Only the value is kept, so a class body of many declarations cannot fill the pools.
    literal_mark mark;
    if (int rc = nx_evalexp(expr.c_str(), &type, num, sbuf)) return rc == 111 ? error(4026) : rc;
    if (type == 0) {
        *numeric = 1;
        return 0;
    }
    cls_key k;
    if (ref_to_key(&k, sbuf) == 0) {
        *key = k;
        return 0;
    }
    text->assign(sbuf);
    *has_text = true;
    return 0;
}

int parse_create_rvalue(cls_key* out, int* dtype, cls_key ctype, int decl)
{
    *out = nullkey;
    const char* sign = lwheretok();
    bool assigned = sign && (*sign == '=' || *sign == ':');
    if (!assigned && peek_nonblank()) return error(198);
    if (peek_nonblank() == '.') {
        if (int rc = parse_dbl_str(dtype)) return rc;
    }
    cls_key obj = nullkey;
    double num = misval;
    std::string text;
    bool has_text = false;
    int numeric = 0;
    const char* p = c_ptr;
    while (*p == ' ' || *p == '\t') ++p;
    if (p[0] == '.' && !(p[1] >= '0' && p[1] <= '9')) {
        while (*p == ' ' || *p == '.') ++p;
        int type = 0, len = 0;
        const char* t = nullptr;
        if (int rc = cls_runcmd(p, &num, &t, &obj, &type, &len)) return rc;
        if (t) {
            text = t;
            has_text = true;
        }
        if (node_type(obj) == cls_t_blob && *dtype == 0) *dtype = cls_t_blob;
        c_ptr += std::strlen(c_ptr);
    } else if (!*p) {
        if (decl) return make_default(out, *dtype, ctype);
        return error(4026);
    } else {
        tok_position pos;
        stattok(&pos);
        if (std::strcmp(gettok(prseclsvar), "NULLKEY") == 0 && !peek_nonblank()) return 0;
        resettok(&pos);
        if (int rc = parse_eval_exp(&num, &text, &has_text, &obj, &numeric)) return rc;
    }
    if (!obj) {
        if (int rc = make_object(&obj, dtype, has_text ? text.c_str() : nullptr, text.size(), numeric, num)) return rc;
    } else if (*dtype == cls_t_class && ctype && !cls_type_is_of_type(cls_clstype(obj), ctype)) {
        cls_unlink0(obj);
        error(4019);
        return errline(4019, {"     may not assign instances of incompatible classes"});
    }
    if (int rc = chk_type(*dtype, obj)) {
        cls_unlink0(obj);
        return rc;
    }
    *out = obj;
    return 0;
}

int cls_array_initializer(cls_key* out)
{
    *out = nullkey;
    const char* p = c_ptr ? c_ptr : "";
    while (*p == ' ') ++p;
    if (*p != '{') return error(4026);
    cls_key arr;
    if (int rc = cls_newarray(&arr, nullptr, 10)) return error(rc);
    std::string line = p + 1;
    auto fail = [&](int rc) {
        cls_rem_array(arr);
        return rc;
    };
    const char* q = line.c_str();
    int64_t idx = 0;
    for (;;) {
        while (*q == ' ' || *q == '\t') ++q;
        if (!*q) break;
        std::string item;
        const char* sep;
        if (*q == '"' || (q[0] == '`' && q[1] == '"') || *q == '[') {
            const char* close = fndclose(q);
            if (!close) return fail(error(4030));
            if (*q == '[') {
                const char* s = q + 1;
                while (*s == ' ') ++s;
                item.assign(s, close);
            } else {
                item.assign(q, close + 1);
            }
            sep = close + 1 + std::strcspn(close + 1, ",}");
        } else {
            sep = q + std::strcspn(q, ",}");
            item.assign(q, sep);
        }
        if (!*sep) return fail(error(4030));
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
        if (!item.empty()) {
            cls_key el;
            int dtype = 0;
            if (int rc = rvalue_of_text(item, &el, &dtype, nullkey, 0)) return fail(rc);
            if (el) {
                if (int rc = cls_add_to_array(arr, idx, el)) return fail(error(rc));
            }
        }
        ++idx;
        q = sep + 1;
    }
    c_ptr += std::strlen(c_ptr);
    *out = arr;
    return 0;
}

int parse_new_or_decl(const char* first, cls_key* value, char* name33)
{
    *value = nullkey;
    name33[0] = '\0';
    if (!first[0] || first[0] == '*') return -1;
    std::string word = first, name, classword;
    int type = 0;
    if (cls_parsetype(&type, first, 0) == 0) {
        if (type == cls_t_class) {
            classword = gettok(prseclsvar);
            if (classword.empty() || classword == "=" || classword == ":")
                return errline(198, {"attribute declaration requires a name"});
        } else {
            name = gettok(prseclsvar);
            if (name.empty() || name == "=" || name == ":") return errline(198, {"attribute declaration requires a name"});
        }
    } else {
        char c = peek_nonblank();
        if (c != '=' && c != ':') {
            type = cls_t_class;
            classword = word;
        } else {
            name = word;
        }
    }
    cls_key ctype = nullkey;
    if (type == cls_t_class) {
        if (int rc = cls_chkname(0, classword.c_str(), 1)) return rc;
        if (int rc = cls_findclasstype(&ctype, classword.c_str())) return rc;
        if (!ctype) return error2part(classword.c_str(), 4018, 0);
        tok_position pos;
        stattok(&pos);
        name = gettok(prseclsvar);
        if (name.empty() || name == "=" || name == ":") {
            resettok(&pos);
            name = classword;
        }
    }
    const char* np = name.c_str();
    cls_prse_global(&np);
    if (int rc = cls_chkname(1, np, 1)) return rc;
    std::snprintf(name33, 33, "%s", np);
    tok_position pos;
    stattok(&pos);
    const char* sign = gettok(prseclsvar);
    if (*sign != '=' && *sign != ':') {
        resettok(&pos);
        if (type == 0) return error(198);
        // No assignment sign: the rvalue reader sees no sign in front of the rest.
        lc_ptr = nullptr;
    }
    return parse_create_rvalue(value, &type, ctype, 1);
}

int cls_prse_dynamic_declare(cls_key instance, cls_key* value)
{
    std::string first = gettok(prseclsvar);
    char name[33];
    int rc = parse_new_or_decl(first.c_str(), value, name);
    if (rc) return rc < 0 ? 198 : rc;
    return cls_add_dynamic_attrib(instance, *value, name, 1);
}
