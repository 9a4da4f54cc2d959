// engine/estimation/testcmd.cpp: _test, the constraint-row builder it shares with the
// constraint command, and the listing of constraint rows.
//
// A hypothesis clause becomes rows of R|r, built in a work array and stored as "Rr" (or
// "Cns") only when the whole clause has been read, so a failure leaves the stored rows as
// they were.
#include <cmath>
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
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// The position of the first comma outside brackets, parentheses and quotes, or npos.
size_t top_comma(const std::string& s)
{
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '[' || c == '(') ++depth;
        else if ((c == ']' || c == ')') && depth > 0) --depth;
        else if (c == ',' && depth == 0) return i;
    }
    return std::string::npos;
}

// The coefficient text op.name of a stripe element.
std::string coeftext(const mstripe_element& e)
{
    return e.opname[0] ? std::string(e.opname) + "." + e.siname : std::string(e.siname);
}

// The column range [first, end) of equation eq in "colnames" (estimation class 7), or of the
// per-equation count for the others.
bool eqrange(const constraint_request& req, int eq, int* first, int* end)
{
    if (req.eclass == 7) return umlrange(eq, first, end) == 0;
    *first = 0;
    *end = req.per_eq;
    return true;
}

int equations(const constraint_request& req)
{
    if (req.eclass == 7) {
        int n = 0;
        if (!dmfind("_bn", mt_colnames, &n)) return 1;
        return n;
    }
    dynmattype = mt_saved;
    matrix_handle b;
    matset("_b", &b);
    return b.block ? b.rows : 1;
}

// The position in "_b" of the coefficient text in equation eq; -1 when absent (with report,
// after the not-found message of the element eq:text).
int lu(const constraint_request& req, int eq, const std::string& text, bool report)
{
    int first = 0, end = 0;
    if (req.eclass == 7) {
        if (eqrange(req, eq, &first, &end))
            for (int i = first; i < end && i < req.ncols; ++i)
                if (coeftext(req.cols[i]) == text) return i;
        if (report) {
            char eqname[34];
            veqno(eq, eqname);
            gnrnotfound((std::string(eqname) + ":" + text).c_str());
        }
        return -1;
    }
    for (int i = 0; i < req.per_eq && i < req.ncols; ++i)
        if (coeftext(req.cols[i]) == text) return i + eq * req.per_eq;
    if (report) gnrnotfound(text.c_str());
    return -1;
}

// vfind: the coefficient text that name stands for among "colnames": an exact match, else a
// unique abbreviation. 111 after the message when none (or ambiguous).
int vfind(const constraint_request& req, const std::string& name, std::string* out)
{
    for (int i = 0; i < req.ncols; ++i)
        if (coeftext(req.cols[i]) == name) {
            *out = name;
            return 0;
        }
    std::string hit;
    for (int i = 0; i < req.ncols; ++i) {
        const std::string t = coeftext(req.cols[i]);
        if (t.compare(0, name.size(), name) != 0 || t == hit) continue;
        if (!hit.empty()) {
            outlev_guard g(3);
            spout21(name.c_str());
            spout21(" ambiguous abbreviation");
            newline();
            return 111;
        }
        hit = t;
    }
    if (hit.empty()) return gnrnotfound(name.c_str());
    *out = hit;
    return 0;
}

// One equation reference of a bracket: "#n" or a name, possibly quoted. 303 when not found.
int p_reqno_util(const std::string& text, int* eq)
{
    std::string t = trim(text);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    if (t.empty()) return error(198);
    const int k = getereqno(t.c_str());
    if (k < 0 || k == 2048) return veqnonf(t.c_str());
    *eq = k;
    return 0;
}

// The bracket of clause classes 3-6 at the start of text: "[eq]" or "[eq1=eq2]"; the text
// after "]" into *rest.
int p_reqno(const std::string& text, int cclass, int* eq1, int* eq2, std::string* rest)
{
    std::string t = trim(text);
    if (t.empty() || t[0] != '[') return error(198);
    const size_t close = t.find(']');
    if (close == std::string::npos) return error(198);
    const std::string inner = t.substr(1, close - 1);
    const size_t eqs = inner.find('=');
    const bool two = cclass == 5 || cclass == 6;
    if (two != (eqs != std::string::npos)) return error(198);
    if (int rc = p_reqno_util(two ? inner.substr(0, eqs) : inner, eq1)) return rc;
    if (two)
        if (int rc = p_reqno_util(inner.substr(eqs + 1), eq2)) return rc;
    *rest = t.substr(close + 1);
    if (!two) {
        if (rest->compare(0, 5, "_coef") == 0) rest->erase(0, 5);
        else if (rest->compare(0, 2, "_b") == 0) rest->erase(0, 2);
    }
    return 0;
}

// Splits a list into its blank-separated elements, a bracketed part staying with its element.
std::vector<std::string> elements(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    for (char c : s) {
        if (c == '[') ++depth;
        else if (c == ']' && depth > 0) --depth;
        if (c == ' ' && depth == 0) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

bool is_cons(const mstripe_element& e) { return !e.opname[0] && std::strcmp(e.siname, "_cons") == 0; }

// The work rows of one build; each new row checks the matsize limit (908).
struct rowbuf {
    int k;
    int n = 0;
    std::vector<double> v;
    explicit rowbuf(int k_) : k(k_) {}
    double* add(int* rc)
    {
        if (n >= matsize) {
            *rc = error(908);
            return nullptr;
        }
        v.resize(static_cast<size_t>(n + 1) * (k + 1), 0.0);
        return &v[static_cast<size_t>(n++) * (k + 1)];
    }
};

int storerows(const constraint_request& req, const rowbuf& rb)
{
    dynmattype = mt_saved;
    if (!matstorx(req.matname.c_str(), mk_full, rb.v.data(), rb.k + 1, 0, rb.n - 1, 0, rb.k)) return 950;
    return 0;
}

// Rows of the whole-equation classes 3 and 5.
int tl_equations(const constraint_request& req, int eq1, int eq2, rowbuf& rb)
{
    int first = 0, end = 0;
    if (!eqrange(req, eq1, &first, &end)) return error(198);
    if (req.eclass == 7 && req.cclass == 5 && !req.common && vernum >= 800) {
        int f2 = 0, e2 = 0;
        if (!eqrange(req, eq2, &f2, &e2) || e2 - f2 != end - first) {
            outlev_guard g(3);
            spoutvml("{p}variables differ between equations{break}\n");
            spoutvml("(to test equality of coefficients in common, specify option -common-)\n");
            spoutvml("{p_end}\n");
            return 111;
        }
    }
    for (int c = first; c < end && c < req.ncols; ++c) {
        if (is_cons(req.cols[c]) && !req.constant) continue;
        const std::string name = coeftext(req.cols[c]);
        const int p1 = lu(req, eq1, name, true);
        if (p1 < 0) return 111;
        if (req.cclass == 3) {
            int rc = 0;
            double* row = rb.add(&rc);
            if (!row) return rc;
            row[p1] = 1;
            continue;
        }
        const bool quiet = req.common && vernum >= 800;
        const int p2 = lu(req, eq2, name, !quiet);
        if (p2 < 0) {
            if (quiet) continue;
            return 111;
        }
        int rc = 0;
        double* row = rb.add(&rc);
        if (!row) return rc;
        row[p1] += 1;
        row[p2] -= 1;
    }
    return 0;
}

// Rows of the list classes 2, 4 and 6.
int tl_list(const constraint_request& req, const std::string& text, int eq1, int eq2, rowbuf& rb)
{
    std::string t = trim(text);
    if (req.cclass != 2) {
        if (t.empty() || t[0] != ':') return error(198);
        t = trim(t.substr(1));
    }
    const std::vector<std::string> els = elements(t);
    if (els.empty()) return error(198);
    for (std::string el : els) {
        int own = -1;
        if (req.cclass == 2 && el[0] == '[') {
            const size_t close = el.find(']');
            if (close == std::string::npos) return error(198);
            if (int rc = p_reqno_util(el.substr(1, close - 1), &own)) return rc;
            el.erase(0, close + 1);
            if (el.compare(0, 5, "_coef") == 0) el.erase(0, 5);
            else if (el.compare(0, 2, "_b") == 0) el.erase(0, 2);
            if (!el.empty() && el[0] == '[') {
                if (el.back() != ']') return error(198);
                el = el.substr(1, el.size() - 2);
            }
        }
        if (el.empty() || el.find_first_of("[]") != std::string::npos) return error(198);
        std::string name;
        if (int rc = vfind(req, el, &name)) return rc;
        std::vector<int> eqs;
        if (req.cclass != 2) eqs.push_back(eq1);
        else if (own >= 0) eqs.push_back(own);
        else {
            const int neq = equations(req);
            for (int e = 0; e < neq; ++e)
                if (req.eclass != 7 || lu(req, e, name, false) >= 0) eqs.push_back(e);
        }
        for (int e : eqs) {
            const int p1 = lu(req, e, name, true);
            if (p1 < 0) return 111;
            int p2 = -1;
            if (req.cclass == 6) {
                p2 = lu(req, eq2, name, true);
                if (p2 < 0) return 111;
            }
            int rc = 0;
            double* row = rb.add(&rc);
            if (!row) return rc;
            row[p1] += 1;
            if (p2 >= 0) row[p2] -= 1;
        }
    }
    return 0;
}

// The label of coefficient j in a listing.
std::string coeflabel(const constraint_request& req, int j, void* design)
{
    if (req.eclass == 2 && design && anova_tests.anoterm) {
        char buf[128] = "";
        anova_tests.anoterm(design, j, buf);
        return buf;
    }
    if (j < req.ncols) {
        const mstripe_element& e = req.cols[j];
        return e.eqname[0] ? std::string(e.eqname) + ":" + coeftext(e) : coeftext(e);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "c%d", j + 1);
    return buf;
}

std::string numtext(double x, bool to_r)
{
    char buf[64];
    safereforms(buf, to_r ? "%18.0g" : "%9.0g", x);
    return trim(buf);
}

}  // namespace

// ---- classification -------------------------------------------------------------------------------

int constrcl(char* text)
{
    for (char* p = text; *p; ++p)
        if (p[0] == '=' && p[1] == '=') p[1] = ' ';
    char* s = text;
    while (*s == ' ') ++s;
    if (!*s || *s == ',') return 7;
    const char* from = s;
    bool bracket = false, two = false;
    if (*s == '[') {
        bracket = true;
        const char* p = s;
        while (*p && *p != ']') {
            if (*p == '=') {
                two = true;
                while (*p && *p != ']') ++p;
                break;
            }
            ++p;
        }
        if (!*p) return 0;
        from = p;
    }
    if (std::strchr(from, '=')) return 1;
    if (bracket) {
        const char* q = from + 1;
        while (*q == ' ') ++q;
        if (!*q || *q == ',') return two ? 5 : 3;
        if (*q == ':') return two ? 6 : 4;
    }
    return 2;
}

// ---- storing and loading rows ---------------------------------------------------------------------

int loadconst(const constraint_request& req, std::vector<double>* rows, int* n)
{
    *n = 0;
    rows->clear();
    dynmattype = mt_saved;
    matrix_handle h;
    matset(req.matname.c_str(), &h);
    if (!h.block) return 0;
    // "Cns" may have been copied from a user matrix unchecked: its width is checked here.
    if (h.cols != req.k + 1) return error(503);
    if (h.rows > matsize) return error(908);
    rows->assign(static_cast<size_t>(h.rows) * (req.k + 1), 0.0);
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j <= req.k; ++j) (*rows)[static_cast<size_t>(i) * (req.k + 1) + j] = matel(&h, i, j);
    *n = h.rows;
    return 0;
}

int savconst(const double* row, constraint_request& req)
{
    if (req.k + 1 > matsize) return error(908);
    rowbuf rb(req.k);
    if (req.accumulate)
        if (int rc = loadconst(req, &rb.v, &rb.n)) return rc;
    int rc = 0;
    double* dst = rb.add(&rc);
    if (!dst) return rc;
    std::memcpy(dst, row, sizeof(double) * (req.k + 1));
    if (int rc2 = storerows(req, rb)) return rc2;
    if (req.display) return dspconst(rb.v, rb.n, req, false);
    return 0;
}

int testlist(constraint_request& req, const char* text, bool to_r)
{
    if (req.k + 1 > matsize) return error(908);
    rowbuf rb(req.k);
    if (req.accumulate)
        if (int rc = loadconst(req, &rb.v, &rb.n)) return rc;
    const int stored = rb.n;
    if (req.cclass >= 2 && req.cclass <= 6) {
        int eq1 = 0, eq2 = 0;
        std::string rest = text;
        if (req.cclass >= 3)
            if (int rc = p_reqno(text, req.cclass, &eq1, &eq2, &rest)) return rc;
        if (req.cclass == 3 || req.cclass == 5) {
            if (!trim(rest).empty()) return error(198);
            if (int rc = tl_equations(req, eq1, eq2, rb)) return rc;
        } else {
            if (int rc = tl_list(req, rest, eq1, eq2, rb)) return rc;
        }
    }
    if (rb.n == 0) return error(302);
    if (rb.n > stored)
        if (int rc = storerows(req, rb)) return rc;
    if (req.display) return dspconst(rb.v, rb.n, req, to_r);
    return 0;
}

int dspconst(const std::vector<double>& rows, int n, const constraint_request& req, bool to_r)
{
    if (to_r) retval_clear();
    else if (req.blankfirst) newline();
    const int w = req.k + 1;
    // The anova labels come from a working copy of the design, released on every return.
    struct design_hold {
        void* d = nullptr;
        ~design_hold()
        {
            if (d && anova_tests.release) anova_tests.release(d);
        }
    } design;
    if (req.eclass == 2 && anova_tests.load) design.d = anova_tests.load();
    for (int i = 0; i < n; ++i) {
        if (poll_break()) return 1;
        const double* row = &rows[static_cast<size_t>(i) * w];
        std::string line;
        if (!to_r) {
            char lab[16];
            std::snprintf(lab, sizeof lab, " (%2d) ", i + 1);
            outlev_guard g(1);
            spout21(lab);
        }
        bool first = true;
        for (int j = 0; j < req.k; ++j) {
            double x = row[j];
            if (x == 0) continue;
            if (x < 0) {
                line += "-";
                x = -x;
            } else if (!first) {
                line += "+";
            }
            first = false;
            bool number = false;
            if (x != 1) {
                line += " " + numtext(x, to_r);
                if (to_r) line += "*";
                number = true;
            }
            if (!to_r || !number) line += " ";
            line += coeflabel(req, j, design.d);
            line += " ";
        }
        line += "= " + numtext(row[req.k], to_r);
        if (to_r) {
            char name[32];
            std::snprintf(name, sizeof name, "cns%d", i + 1);
            retval_erase(name);
            retval_set_local(name, trim(line).c_str());
        } else {
            {
                outlev_guard g(2);
                spout21(line.c_str());
            }
            newline();
        }
    }
    if (to_r) {
        retval_erase("k");
        retval_set_scalar("k", n);
    }
    spoutflush();
    return stopflag;
}

int testexp(constraint_request& req, const compiled_expression* left, const compiled_expression* right)
{
    if (req.k + 1 > matsize) return error(908);
    std::vector<double> row(static_cast<size_t>(req.k) + 1, 0.0);
    if (int rc = pseconst(row.data(), left, req, 0)) return rc;
    if (int rc = pseconst(row.data(), right, req, 1)) return rc;
    return savconst(row.data(), req);
}

// ---- _test -------------------------------------------------------------------------------------------

namespace {

// The coefficient counts of the request by estimation class.
int fillcounts(constraint_request* req)
{
    int n = 0;
    req->cols = static_cast<const mstripe_element*>(dmfind("colnames", mt_colnames, &n));
    req->ncols = req->cols ? n : 0;
    if (req->eclass == 2 || req->eclass == 9) {
        int len = 0;
        if (!dmfind(req->eclass == 2 ? "anova" : "manova", mt_saved, &len)) return error(301);
        req->per_eq = len;
        dynmattype = mt_saved;
        matrix_handle b;
        matset("_b", &b);
        req->k = req->eclass == 2 ? len : b.cols;
        return 0;
    }
    if (req->eclass == 4) {
        dynmattype = mt_saved;
        matrix_handle b;
        matset("_b", &b);
        if (!b.block) return error(301);
        req->per_eq = b.cols;
        req->k = b.rows * b.cols;
        return 0;
    }
    req->per_eq = req->k = req->ncols;
    return 0;
}

// Compiles one side of an equation in algebra-only mode.
int compside(const std::string& text, compiled_expression* rec)
{
    std::string t = trim(text);
    if (t.empty()) return error(198);
    tok_borrow guard;
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    settok(buf.data());
    if (int rc = compalgonly(rec, 0, 0, 0)) return rc;
    if (*gettok(prsestd)) return error(198);
    return 0;
}

}  // namespace

int constraint_setup(constraint_request* req)
{
    req->eclass = leclass();
    if (req->eclass != 1 && req->eclass != 3 && req->eclass != 4 && req->eclass != 6 && req->eclass != 7)
        return 9501;
    if (!dmfind0("colnames", mt_colnames)) return 9502;
    dynmattype = mt_saved;
    if (!dmfind0("_b", mt_saved)) return 9503;
    req->matname = "Cns";
    req->cclass = 7;
    req->accumulate = true;
    req->display = req->common = req->constant = req->blankfirst = false;
    return fillcounts(req);
}

int testeq(int cclass, int eclass)
{
    std::string line = wheretok();
    const size_t comma = top_comma(line);
    std::string clause = comma == std::string::npos ? line : line.substr(0, comma);
    std::string opts = comma == std::string::npos ? "" : line.substr(comma);

    bool accumulate = false, constant = false, common = false, dotest = true, minimum = false;
    std::string matvlc;
    {
        tok_borrow guard;
        std::vector<char> buf(opts.begin(), opts.end());
        buf.push_back('\0');
        settok(buf.data());
        if (int rc = parse_optsonly_afresh()) return rc;
        accumulate = findopt("accumulate", 1, 0);
        constant = findopt("constant", 4, 0);
        common = findopt("common", 3, 0);
        dotest = findopt("test", 1, 1);
        minimum = findopt("minimum", 3, 0);
        char name[260];
        findargasis("matvlc", 6, name, sizeof name);
        if (lastio) {
            matvlc = trim(name);
            if (int rc = chkname(matvlc.c_str(), 1)) return rc;
            if (matvlc.size() > 32) return badname(matvlc.c_str());
        }
        if (int rc = chkopt()) return rc;
    }

    constraint_request req;
    req.matname = "Rr";
    req.display = req.blankfirst = true;
    req.eclass = eclass;
    req.cclass = cclass;
    req.accumulate = accumulate || cclass == 7;
    req.common = common;
    req.constant = constant;
    if (int rc = fillcounts(&req)) return rc;

    int rc = 0;
    if (cclass == 1) {
        const size_t eq = clause.find('=');
        auto left = std::make_unique<compiled_expression>();
        auto right = std::make_unique<compiled_expression>();
        initialize_compexp_shared();
        if ((rc = compside(clause.substr(0, eq), left.get()))) return rc;
        if ((rc = compside(clause.substr(eq + 1), right.get()))) return rc;
        rc = testexp(req, left.get(), right.get());
    } else {
        rc = testlist(req, clause.c_str(), false);
    }
    if (rc) return rc;
    if (dotest) return useconst(minimum, matvlc);
    return 0;
}

int test()
{
    killus();
    const int eclass = lastest ? leclass() : 0;
    if (eclass == 0 || eclass == 5) return error(301);
    std::string line = wheretok();
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    const int cclass = constrcl(text.data());
    if (cclass == 0) return error(198);
    if (eclass == 9 && cclass != 1 && cclass != 7) return error(198);
    // After anova only an equation, or a re-test beginning with notest, takes the general
    // road; the rest goes to the term tests.
    bool general = eclass != 2 || cclass == 1;
    if (!general) {
        std::string t = trim(text.data());
        if (!t.empty() && t[0] == ',') {
            std::string w = trim(t.substr(1));
            w = w.substr(0, w.find_first_of(" ,("));
            general = w.size() >= 3 && std::string("notest").compare(0, w.size(), w) == 0;
        }
    }
    dynmattype = mt_saved;
    if (!dmfind0("VCE", mt_saved)) return error(321);
    if (!general) return refute();
    // The rewritten text ("==" read as "=") is what the builder reads.
    tok_borrow guard;
    settok(text.data());
    return testeq(cclass, eclass);
}
