// graphics/classes/clsrtn.cpp: the value a class member program leaves with `class exit` (a number,
// a string or an object), and the `class exit` command that posts it.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/expr/expr.h"
#include "engine/expr/expr_state.h"
#include "engine/base/codes.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/classes/classes.h"
#include "graphics/classes/classes_state.h"

namespace {

constexpr int cret_type = 39;
char clsrtn_str_space[64];

const char* number_text(double v) { return macro_number_text(clsrtn_str_space, v); }

}  // namespace

cls_node* clsrtn_ckey() { return nexum_clsrtn.rtn_kind == 3 ? nexum_clsrtn.rtn_key : nullkey; }

double clsrtn_z() { return nexum_clsrtn.rtn_kind == 1 ? nexum_clsrtn.rtn_number : misval; }

const char* clsrtn_str()
{
    switch (nexum_clsrtn.rtn_kind) {
    case 1:
        return number_text(nexum_clsrtn.rtn_number);
    case 2:
        return nexum_clsrtn.rtn_text ? nexum_clsrtn.rtn_text : "";
    case 3: {
        cls_key k = nexum_clsrtn.rtn_key;
        if (cls_type(k) == cls_t_string) return cls_get_str(k);
        if (cls_type(k) == cls_t_double) return number_text(cls_get_num(k));
        break;
    }
    default:
        break;
    }
    clsrtn_str_space[0] = '\0';
    return clsrtn_str_space;
}

void clsrtn_clear()
{
    clsrtn_record r = nexum_clsrtn;
    nexum_clsrtn = {0, 0.0, nullptr, nullkey};
    if (r.rtn_kind == 2) {
        if (void* b = dmfind0("cret", cret_type)) dmrm(b);
    } else if (r.rtn_kind == 3 && r.rtn_key) {
        // After the record is empty: a destructor may post and clear values of its own.
        cls_unlink(r.rtn_key);
    }
}

void clsrtn_post_z(double value)
{
    clsrtn_clear();
    nexum_clsrtn.rtn_number = value;
    nexum_clsrtn.rtn_kind = 1;
}

void clsrtn_post_ckey(cls_node* key)
{
    clsrtn_clear();
    if (!key) return;
    cls_incref(key);
    nexum_clsrtn.rtn_key = key;
    nexum_clsrtn.rtn_kind = 3;
}

int clsrtn_post_s(const char* first, const char* end)
{
    if (!first || !end) return 0;
    size_t n = static_cast<size_t>(end - first);
    char* cur = nexum_clsrtn.rtn_kind == 2 ? nexum_clsrtn.rtn_text : nullptr;
    if (cur) {
        int len = 0;
        dmfind("cret", cret_type, &len);
        if (first >= cur && first < cur + len) {
            if (first != cur || static_cast<int>(n) + 1 != len) return 1;
            cur[n] = '\0';
            return 0;
        }
    }
    std::string text(first, n);   // the text may lie in the block that is about to go
    clsrtn_clear();
    char* b = static_cast<char*>(dmadd("cret", cret_type, static_cast<int>(n) + 1, n + 1));
    if (!b) return 1;
    std::memcpy(b, text.data(), n);
    b[n] = '\0';
    nexum_clsrtn.rtn_text = b;
    nexum_clsrtn.rtn_kind = 2;
    return 0;
}

int cexitcmd()
{
    if (!runprog || !sys_is_cls) {
        outlev_guard lev(3);
        spout21("command -class exit- can only be used in a class program");
        newline();
        return 198;
    }
    clsrtn_clear();
    const char* p = c_ptr ? c_ptr : "";
    while (*p == ' ') ++p;
    if (*p) {
        int rc = p[0] == '.' && !(p[1] >= '0' && p[1] <= '9') ? cexitcmd_cls(p) : cexitcmd_u(p);
        if (rc) return rc;
    }
    exitflg = 1;
    return 0;
}

int cexitcmd_cls(const char* ref)
{
    while (*ref == '.') ++ref;
    std::string text = ref;   // the evaluation may run programs that overwrite the line
    double num = misval;
    const char* str = nullptr;
    cls_key key = nullkey;
    int type = 0, len = 0;
    if (int rc = cls_runcmd(text.c_str(), &num, &str, &key, &type, &len)) return rc;
    if (key) {
        clsrtn_post_ckey(key);
        return 0;
    }
    if (str) {
        std::string s = str;
        return clsrtn_post_s(s.data(), s.data() + s.size()) ? 4050 : 0;
    }
    clsrtn_post_z(num);
    return 0;
}

int cexitcmd_u(const char* text)
{
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    const char* p = t.c_str();
    if (p[0] == '"' || (p[0] == '`' && p[1] == '"')) {
        const char* open = p[0] == '"' ? p + 1 : p + 2;
        const char* close = nullptr;
        if (p[0] == '"') {
            close = std::strchr(open, '"');
        } else {
            int depth = 0;
            const char* after = pcompoundquotes(const_cast<char*>(p), &depth);
            if (depth == 0) close = after - 2;
        }
        if (!close) return errline(198, {"quotes unbalanced"});
        const char* rest = close + (p[0] == '"' ? 1 : 2);
        while (*rest == ' ') ++rest;
        if (!*rest) return clsrtn_post_s(open, close) ? 950 : 0;
    }
    if (p[0] == '{') {
        cls_key arr = nullkey;
        if (int rc = cls_array_initializer(&arr)) return rc;
        if (arr) clsrtn_post_ckey(arr);
        return 0;
    }
    // The rest reads as "=exp" (so "class exit = 5" is "class exit 5"); nothing may follow it.
    std::string exp;
    {
        std::string line = t;
        tok_borrow borrowed;
        settok(line.data());
        if (pfixeq() != '=') return notalow("options");
        gettok(prsestd);
        exp = wheretok();
    }
    // A number is the last observation's, a string the first's.
    int type = 0;
    double v = misval;
    static char sbuf[strslot];
    if (int rc = nx_evalexp_at(exp.c_str(), nobs > 0 ? nobs : 1, 1, &type, &v, sbuf)) return rc;
    if (type == 0) {
        clsrtn_post_z(v);
        return 0;
    }
    return clsrtn_post_s(sbuf, sbuf + std::strlen(sbuf)) ? 950 : 0;
}

int clspgmdir()
{
    retval_clear();
    std::string name = gettok(prsestd);
    const char* n = name.c_str();
    while (*n == '.') ++n;
    if (!*n || *gettok(prsestd)) return error(198);
    std::string names;
    char pname[33];
    int len = 0;
    for (void* b = dmnext(nullptr, pname, 7, &len); b; b = dmnext(b, pname, 7, &len)) {
        auto* r = static_cast<program_record*>(b);
        if (!r->clspgm || std::strcmp(r->owner, n) != 0) continue;
        std::string more = (names.empty() ? "." : " .") + std::string(pname);
        if (names.size() + more.size() >= static_cast<size_t>(macrolen)) break;
        names += more;
    }
    retval_set_local("names", names.c_str());
    return 0;
}
