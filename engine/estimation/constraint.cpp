// engine/estimation/constraint.cpp: the constraint command (numbered constraint texts) and the
// builder and listing of the constraint matrix "Cns" that estimators and matrix makeCns and
// dispCns use.
//
// Constraint n is a store block of type 13 named "n" holding the text as typed. Texts are not
// checked when defined: they are compiled only when "Cns" is built.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/constraint_internal.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr int cons_type = 13;
constexpr int cons_max = 2000;

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string key(int n) { return std::to_string(n); }

const char* contents(int n)
{
    int len = 0;
    return static_cast<const char*>(dmfind(key(n).c_str(), cons_type, &len));
}

void remove_constraint(int n) { dmrm(dmfind0(key(n).c_str(), cons_type)); }

// An integer 1-2000 in text, else false.
bool numb(const std::string& text, int* out)
{
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int n = std::stoi(text);
    if (n < 1 || n > cons_max) return false;
    *out = n;
    return true;
}

// The old list form: numbers and ranges a-b separated by blanks or commas.
int oldnumblist(const std::string& text, std::vector<int>* out)
{
    std::string t = text;
    for (char& c : t)
        if (c == ',') c = ' ';
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ') ++i;
        if (i >= t.size()) break;
        size_t e = i;
        while (e < t.size() && t[e] != ' ' && t[e] != '-') ++e;
        int a = 0;
        if (!numb(t.substr(i, e - i), &a)) return error(198);
        int b = a;
        // A range may have blanks around its "-".
        size_t d = e;
        while (d < t.size() && t[d] == ' ') ++d;
        if (d < t.size() && t[d] == '-') {
            ++d;
            while (d < t.size() && t[d] == ' ') ++d;
            size_t f = d;
            while (f < t.size() && t[f] != ' ' && t[f] != '-') ++f;
            if (!numb(t.substr(d, f - d), &b) || b < a) return error(198);
            e = f;
        }
        for (int n = a; n <= b; ++n) {
            if (out->size() >= static_cast<size_t>(cons_max)) return error(198);
            out->push_back(n);
        }
        i = e;
    }
    return 0;
}

int numblist(const std::string& text, std::vector<int>* out)
{
    out->clear();
    if (text.find('-') != std::string::npos) return oldnumblist(text, out);
    if (trim(text).empty()) return 0;
    std::vector<int> arr(cons_max + 1);
    const int n = sinumlist(text.c_str(), arr.data(), 0, cons_max, 512 | 8 | 16, 1, cons_max, nullptr);
    if (n < 0) {
        errornumlist(-n, 0);
        return -n;
    }
    out->assign(arr.begin(), arr.begin() + n);
    return 0;
}

int congen(const std::string& number, const std::string& rest)
{
    int n = 0;
    if (number.empty() || number.find_first_not_of("0123456789-+") != std::string::npos) return error(198);
    long long v = 0;
    try {
        v = std::stoll(number);
    } catch (...) {
        return error(198);
    }
    if (v < 1 || v > cons_max) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "constraint number must be between 1 and %d", cons_max - 1);
        return errline(198, buf);
    }
    n = static_cast<int>(v);
    const std::string text = trim(rest);
    if (text.empty()) {
        remove_constraint(n);
        return 0;
    }
    if (text[0] == '"' || text.size() >= static_cast<size_t>(macrolen)) return error(198);
    remove_constraint(n);
    if (!dmsave(key(n).c_str(), cons_type, static_cast<int>(text.size()) + 1, text.c_str(), text.size() + 1))
        return 950;
    return 0;
}

int conlist(const std::string& arg)
{
    std::vector<int> list;
    const std::string a = trim(arg);
    if (a.empty() || a == "_all") {
        for (int n = 1; n <= cons_max; ++n) list.push_back(n);
    } else if (int rc = numblist(a, &list)) {
        return rc;
    }
    for (int n : list) {
        const char* t = contents(n);
        if (!t) continue;
        char lab[16];
        std::snprintf(lab, sizeof lab, "%6d:  ", n);
        {
            outlev_guard g(1);
            spout21(lab);
        }
        {
            outlev_guard g(2);
            spout21(t);
        }
        if (newline()) return 1;
    }
    return 0;
}

int condrop(const std::string& arg)
{
    const std::string a = trim(arg);
    if (a == "_all") {
        for (int n = 1; n <= cons_max; ++n) remove_constraint(n);
        return 0;
    }
    std::vector<int> list;
    if (int rc = numblist(a, &list)) return rc;
    for (int n : list) remove_constraint(n);
    return 0;
}

int confree()
{
    killus();
    for (int n = cons_max - 1; n >= 1; --n)
        if (!contents(n)) {
            retval_set_local("free", key(n).c_str());
            return 0;
        }
    return errline(1000, "no free constraints");
}

int conget(const std::string& arg)
{
    killus();
    const std::string a = trim(arg);
    int n = 0;
    if (a.find(' ') != std::string::npos || !numb(a, &n)) return error(198);
    if (const char* t = contents(n)) {
        retval_set_local("contents", t);
        retval_set_scalar("defined", 1);
    } else {
        retval_set_scalar("defined", 0);
    }
    return 0;
}

// One constraint text into rows of "Cns".
int p_constr(const std::string& text)
{
    constraint_request req;
    if (int rc = constraint_setup(&req)) return rc;
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    req.cclass = constrcl(buf.data());
    if (req.cclass == 7) return 0;
    if (req.cclass == 0) return error(198);
    const std::string t = buf.data();
    if (req.cclass == 1) {
        initialize_compexp_shared();
        const size_t eq = t.find('=');
        auto left = std::make_unique<compiled_expression>();
        auto right = std::make_unique<compiled_expression>();
        for (int side = 0; side < 2; ++side) {
            std::string s = trim(side == 0 ? t.substr(0, eq) : t.substr(eq + 1));
            if (s.empty()) return error(198);
            tok_borrow guard;
            std::vector<char> sb(s.begin(), s.end());
            sb.push_back('\0');
            settok(sb.data());
            if (int rc = compalgonly(side == 0 ? left.get() : right.get(), 0, 0, 0)) return rc;
            if (*gettok(prsestd)) return error(198);
        }
        return testexp(req, left.get(), right.get());
    }
    return testlist(req, t.c_str(), false);
}

int mkconstr_u(const std::string& text)
{
    const std::string t = trim(text);
    if (chkname(t.c_str(), 0) == 0) {
        // A matrix name: "Cns" becomes a copy of that user matrix, unchecked; its readers check
        // its width.
        dynmattype = mt_user;
        matrix_handle h;
        matset(t.c_str(), &h);
        if (!h.block) return matnotfound(t.c_str());
        if (h.rows > matsize || h.cols > matsize) return error(908);
        std::vector<double> w(static_cast<size_t>(h.rows) * h.cols);
        matloadmatasvec(&h, w.data());
        dynmattype = mt_saved;
        if (!matstorx("Cns", mk_full, w.data(), h.cols, 0, h.rows - 1, 0, h.cols - 1)) return 950;
        return stopflag;
    }
    std::vector<int> list;
    if (int rc = numblist(t, &list)) return rc;
    if (list.empty()) return stopflag;
    for (int n : list) {
        const char* c = contents(n);
        if (!c) continue;
        if (int rc = p_constr(c)) return rc;
    }
    if (dmfind0("Cns", mt_saved)) return stopflag;
    {
        outlev_guard g(3);
        spout21("constraint ");
    }
    return gnrnotfound("Cns");
}

// The last-estimation code set to code while the builder runs, put back on every return.
struct lastest_guard {
    int code;
    unsigned char op;
    explicit lastest_guard(int c) : code(lastest), op(lastest_op)
    {
        lastest = c;
        lastest_op = 0;
    }
    ~lastest_guard()
    {
        lastest = code;
        lastest_op = op;
    }
};

}  // namespace

int mkconstr(int code, const char* text)
{
    if (!text || !*trim(text).c_str()) return 0;
    tok_borrow guard;
    lastest_guard lg(code);
    return mkconstr_u(text);
}

int diconstr(int code, bool to_r)
{
    tok_borrow guard;
    lastest_guard lg(code);
    dynmattype = mt_saved;
    if (!dmfind0("Cns", mt_saved)) {
        if (to_r) {
            retval_clear();
            retval_set_scalar("k", 0);
        }
        return stopflag;
    }
    constraint_request req;
    if (int rc = constraint_setup(&req)) return rc;
    req.display = true;
    req.cclass = 7;
    return testlist(req, "", to_r);
}

int constr()
{
    std::string first = gettok(prsestd);
    std::string rest = wheretok();
    const char* w = first.c_str();
    if (cmdcmp(w, "define", 2)) {
        tok_borrow guard;
        std::vector<char> b(rest.begin(), rest.end());
        b.push_back('\0');
        settok(b.data());
        std::string number = gettok(prsestd);
        return congen(number, wheretok());
    }
    if (cmdcmp(w, "dir", 1) || cmdcmp(w, "list", 1)) return conlist(rest);
    if (first == "drop") return condrop(rest);
    if (first == "free") {
        if (!trim(rest).empty()) return error(198);
        return confree();
    }
    if (first == "get") return conget(rest);
    if (!first.empty() && first.find_first_not_of("0123456789") == std::string::npos) return congen(first, rest);
    return error(198);
}
