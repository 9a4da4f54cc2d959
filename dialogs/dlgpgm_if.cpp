// dialogs/dlgpgm_if.cpp: if blocks of PROGRAMs and their conditions: and, or, not, the
// function forms, names, _rc, _nxbusy and the member tests with their literals.
#include <cctype>
#include <cstring>
#include <string>

#include "dialogs/dlgpgm_internal.h"
#include "dialogs/dlgrun_internal.h"
#include "engine/base/codes.h"
#include "engine/interp/interp_state.h"
#include "engine/parse/parse.h"

namespace {

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Index of the ")" closing the "(" at open, or npos.
size_t matching(const std::string& s, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')' && --depth == 0) return i;
    }
    return std::string::npos;
}

// The first c outside parentheses, or npos.
size_t outside(const std::string& s, char c)
{
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(') ++depth;
        else if (s[i] == ')') --depth;
        else if (s[i] == c && depth == 0) return i;
    }
    return std::string::npos;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ic(const std::string& a, size_t at, const std::string& b)
{
    for (size_t i = 0; i < b.size(); ++i)
        if (lower(a[at + i]) != lower(b[i])) return false;
    return true;
}

enum test_kind { k_eq, k_neq, k_eqic, k_starts, k_ends, k_contains, k_lt, k_le, k_gt, k_ge };

struct test_row {
    const char* word;
    test_kind kind;
};
const test_row literal_tests[] = {
    {"iseq(", k_eq},          {"isEqual(", k_eq},       {"equals(", k_eq},
    {"isneq(", k_neq},        {"isNotEqual(", k_neq},   {"iseqignorecase(", k_eqic},
    {"isEqualIgnoreCase(", k_eqic}, {"startswith(", k_starts}, {"startsWith(", k_starts},
    {"endswith(", k_ends},    {"endsWith(", k_ends},    {"contains(", k_contains},
    {"islt(", k_lt},          {"isLessThan(", k_lt},    {"isle(", k_le},
    {"isLessThanEqual(", k_le}, {"isgt(", k_gt},        {"isGreaterThan(", k_gt},
    {"isge(", k_ge},          {"isGreaterThanEqual(", k_ge},
};

bool compare_str(const std::string& v, const std::string& t, test_kind k)
{
    int c = v.compare(t);
    switch (k) {
    case k_eq: return c == 0;
    case k_neq: return c != 0;
    case k_lt: return c < 0;
    case k_le: return c <= 0;
    case k_gt: return c > 0;
    case k_ge: return c >= 0;
    case k_eqic: return v.size() == t.size() && same_ic(v, 0, t);
    case k_starts: return t.size() <= v.size() && same_ic(v, 0, t);
    case k_ends: return t.size() <= v.size() && same_ic(v, v.size() - t.size(), t);
    case k_contains:
        if (t.empty()) return true;
        if (t.size() > v.size()) return false;
        // Every position that holds the literal's first character is tried.
        for (size_t i = 0; i + t.size() <= v.size(); ++i)
            if (v[i] == t[0] && same_ic(v, i, t)) return true;
        return false;
    }
    return false;
}

bool compare_num(double v, double t, test_kind k)
{
    switch (k) {
    case k_eq: return v == t;
    case k_neq: return !(v == t);
    case k_lt: return v < t;
    case k_le: return v <= t;
    case k_gt: return v > t;
    case k_ge: return v >= t;
    default: return false;
    }
}

// Another control of the same dialog named by a literal: 0 with its key (null when none).
int literal_object(pgmdata& pd, const std::string& name, cls_key* key)
{
    std::string rsrc = get_str(pd.dialog, "_dlg_rsrcname");
    if (rsrc.empty()) {
        pgm_debug("resource name not found\n");
        return 111;
    }
    std::string full = rsrc + "." + name;
    if (full.size() > 168) {
        pgm_debug("Name too long\n");
        return 198;
    }
    *key = cls_keyofnm(full.c_str());
    return 0;
}

int evaluate_pgm_literal(pgmdata& pd, const pgm_object& o, const std::string& lit, test_kind k, bool* res)
{
    *res = false;
    if (lit.size() < 2 || lit.back() != ')') {
        pgm_always("Parenthesis do not balance\n");
        return 198;
    }
    std::string inner = lit.substr(1, lit.size() - 2);
    if (o.type == t_str) {
        std::string t;
        size_t q = inner.find('"');
        if (q != std::string::npos) {
            t = inner.substr(q + 1, 169);
            if (t.empty() || t.back() != '"') {
                pgm_always("Quotes do not match\n");
                return 198;
            }
            t.pop_back();
        } else {
            cls_key other;
            if (int rc = literal_object(pd, inner, &other)) return rc;
            if (other) {
                const char* s = cls_get_str(cls_keyofnm_inclass(other, "value"));
                if (!s) {
                    pgm_debug("Incompatible types\n");
                    return 4027;
                }
                t = std::string(s).substr(0, 169);
            } else {
                t = inner;
            }
        }
        *res = compare_str(objsval(o), t, k);
        return 0;
    }
    if (o.type == t_num) {
        if (inner.find('"') != std::string::npos) {
            pgm_always("Numeric literal illegally quoted\n");
            return 198;
        }
        double t;
        std::string num = trim(inner);
        if (num.empty() || cnvstoz(num.c_str(), &t, 0) != 0) {
            cls_key other;
            if (int rc = literal_object(pd, inner, &other)) return rc;
            if (!other) {
                pgm_debug(inner + " -- object not found\n");
                return 111;
            }
            cls_key v = cls_keyofnm_inclass(other, "value");
            if (cls_type(v) != cls_t_double) {
                pgm_debug("Incompatible types\n");
                return 4027;
            }
            t = cls_get_num(v);
        }
        *res = compare_num(objzval(o), t, k);
    }
    return 0;
}

int member_test(pgmdata& pd, const std::string& text, bool* res)
{
    *res = false;
    size_t paren = text.rfind('(');
    size_t dot = paren == std::string::npos || paren == 0 ? std::string::npos : text.rfind('.', paren - 1);
    if (dot == std::string::npos) return 9016;
    pgm_object o;
    std::string name;
    if (int rc = makename(name, text.substr(0, dot))) return rc;
    if (int rc = findobj(pd, o, name, false, false)) return rc;
    std::string test = text.substr(dot + 1);
    for (const test_row& r : literal_tests) {
        size_t n = std::strlen(r.word);
        if (test.compare(0, n, r.word) == 0) return evaluate_pgm_literal(pd, o, test.substr(n - 1), r.kind, res);
    }
    if (test == "isvisible()") {
        cls_key h = cls_keyofnm_inclass(o.key, "hidden");
        if (!h) {
            pgm_debug("Unable to evaluate isvisible()\n");
            return 111;
        }
        *res = cls_get_num(h) != 1;
        return 0;
    }
    if (test == "isenabled()") {
        *res = !o.disabled;
        return 0;
    }
    if (test == "isdefault()") {
        *res = isdefault(o);
        return 0;
    }
    if (test == "isnumlist()") {
        cls_key v = cls_keyofnm_inclass(o.key, "value");
        const char* s = cls_get_str(v);
        if (!v || !s) {
            pgm_debug("Unable to evaluate isnumlist()\n");
            return v ? 198 : 111;
        }
        static double nums[1600];
        int count = 0;
        int n = sznumlist(s, nums, &count, 1, 1600, 0, "", 0, 0);
        *res = n >= 1 && n <= 1600;
        return 0;
    }
    pgm_debug(test + " Invalid dialog member program\n");
    return 198;
}

int ifexp_name(pgmdata& pd, const std::string& text, bool* res)
{
    *res = false;
    if (text.size() > 169) {
        pgm_debug("name " + text + "too long\n");
        return 9008;
    }
    if (text == "_rc") {
        *res = pd.lastrc != 0;
        return 0;
    }
    if (text == "_nxbusy") {
        *res = nexum_busy != 0;
        return 0;
    }
    std::string name;
    pgm_object o;
    if (makename(name, text) == 0 && findobj(pd, o, name, true, true) == 0) {
        if (o.type == t_str) {
            *res = !objsval(o).empty();
        } else if (o.type == t_num) {
            double v = objzval(o);
            *res = v != 0 && !is_missing(v);
        } else {
            pgm_object again;
            findobj(pd, again, name, false, false);
        }
        return 0;
    }
    const int rc = member_test(pd, text, res);
    // A bare name the dialog lacks (a member test's object names itself when missing).
    if (rc == 9016 && pd.missing.empty()) pd.missing = name.empty() ? text : name;
    return rc;
}

int tryfcn(pgmdata& pd, const std::string& word, const std::string& arg, bool* res)
{
    *res = false;
    if (word != "D" && word != "H" && word != "Hcc" && word != "default") {
        pgm_debug(word + "() unrecognized\n");
        return 9008;
    }
    std::string name;
    if (int rc = makename(name, arg)) return rc;
    pgm_object o;
    if (int rc = findobj(pd, o, name, true, false)) return rc;
    if (word == "D") {
        *res = o.disabled;
    } else if (word == "H") {
        *res = o.hidden;
    } else if (word == "Hcc") {
        *res = o.type == t_str && !o.disabled && objsval(o) == "custom";
    } else if (!o.hidden) {
        if (o.type == t_other) {
            pgm_debug("object " + name + " unable to be used in this context\n");
            return 9013;
        }
        *res = isdefault(o);
    }
    return 0;
}

}  // namespace

int c_if_ifexp(pgmdata& pd, bool* result, const std::string& text)
{
    *result = false;
    std::string s = trim(text);
    if (s.empty()) return 9008;
    if (s[0] == '(' && matching(s, 0) == s.size() - 1) return c_if_ifexp(pd, result, s.substr(1, s.size() - 2));
    size_t op = outside(s, '|');
    char which = '|';
    if (op == std::string::npos) {
        op = outside(s, '&');
        which = '&';
    }
    if (op != std::string::npos) {
        bool a, b;
        int ra = c_if_ifexp(pd, &a, s.substr(0, op));
        int rb = c_if_ifexp(pd, &b, s.substr(op + 1));
        if (ra) return ra;
        if (rb) return rb;
        *result = which == '|' ? a || b : a && b;
        return 0;
    }
    if (s[0] == '!' || s[0] == '~') {
        bool v;
        int rc = c_if_ifexp(pd, &v, s.substr(1));
        *result = !v;
        return rc;
    }
    size_t open = s.find('(');
    if (open != std::string::npos) {
        bool letters = true;
        for (size_t i = 0; i < open; ++i)
            if (!std::isalpha(static_cast<unsigned char>(s[i]))) letters = false;
        if (letters) return tryfcn(pd, s.substr(0, open), s.substr(open + 1, s.size() - open - 2), result);
    }
    return ifexp_name(pd, s, result);
}

namespace {

// The condition of the if line at the tokenizer: its text, with the tokenizer after it.
int c_if_ifexp_top(pgmdata& pd, std::string& cond)
{
    pgm_line& lt = pd.lt;
    while (lt.pos < lt.text.size() && lt.text[lt.pos] == ' ') ++lt.pos;
    if (lt.pos < lt.text.size() && lt.text[lt.pos] == '(') {
        size_t close = matching(lt.text, lt.pos);
        if (close == std::string::npos) return 9008;
        cond = lt.text.substr(lt.pos, close - lt.pos + 1);
        lt.pos = close + 1;
        if (lt.peek() == '\0') return 9008;
        return 0;
    }
    std::string rest = lt.text.substr(lt.pos);
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    if (rest.empty()) return 9008;
    cond = rest.substr(0, rest.size() - 1);
    lt.pos += rest.size() - 1;
    return 0;
}

// The rest of an if or else line after its condition: "{" and nothing more.
int open_brace(pgmdata& pd)
{
    if (pd.lt.tok() != "{") {
        pgm_debug("expression error\n");
        return 9008;
    }
    return p_geteol(pd);
}

std::string first_token(pgmdata& pd, long index)
{
    pgm_line l;
    l.set(gui_getline(pd.program, index));
    return l.tok();
}

}  // namespace

int c_if(pgmdata& pd, bool active)
{
    std::string cond;
    bool value = false;
    int rc = c_if_ifexp_top(pd, cond);
    if (!rc) {
        rc = c_if_ifexp(pd, &value, cond);
        if (rc == 9016 && !active) rc = 0;
    }
    if (rc) {
        pgm_debug("expression error\n");
        return 9008;
    }
    if ((rc = open_brace(pd))) return rc;
    bool branch = active && value, in_else = false;
    for (++pd.line; pd.line < pd.nlines; ++pd.line) {
        if (first_token(pd, pd.line) == "}") {
            if (in_else || pd.line + 1 >= pd.nlines || first_token(pd, pd.line + 1) != "else") return 0;
            ++pd.line;
            pd.lt.set(gui_getline(pd.program, pd.line));
            pd.lt.tok();
            if ((rc = open_brace(pd))) return rc;
            if (active) branch = !branch;
            in_else = true;
            continue;   // an else line followed at once by "}" is an empty else part
        }
        rc = execute_line(pd, branch);
        if (rc == -1) return -1;
        if (rc && update_error(pd, rc)) {
            pd.errname = pd.rcname;
            return rc;
        }
    }
    pgm_debug("unexpected end-of-lines\n");
    return 9009;
}
