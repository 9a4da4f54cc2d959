// engine/matrix/matcmd.cpp: the matrix command: its dispatcher, definitions, element
// substitution, typed input, naming, renaming, dropping, the directory and the listing, and
// the symeigen and svd subcommands. Intermediate results live under the working names
// <mat1>, <mat2>, <mat3> and <matsub>, which the command removes whenever it fails.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_internal.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "engine/interp/services.h"

int matcat();

bool mat_at_end()
{
    const char* p = wheretok();
    while (*p == ' ') ++p;
    return *p == '\0';
}

int mat_targets(char (*names)[34], int k)
{
    for (int i = 0; i < k; ++i) {
        std::string t = gettok(prsestd);
        if (int rc = chkname(t.c_str(), 1)) return rc;
        if (int rc = chkreserved(t.c_str())) return rc;
        std::snprintf(names[i], sizeof names[i], "%s", t.c_str());
    }
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    return 0;
}

namespace {

std::string trimmed(std::string s);


int checkname(const char* name)
{
    if (int rc = chkname(name, 1)) return rc;
    return chkreserved(name);
}

std::unique_ptr<double[]> workarray()
{
    return std::unique_ptr<double[]>(new (std::nothrow) double[static_cast<size_t>(matsize) * matsize]);
}

// ---- definitions ----------------------------------------------------------------------------------

// ---- forms of command versions up to 5 ----------------------------------------------------------

// One bound of an old extraction range: a number (truncated) or "." for the last.
int cnvtorow(const std::string& t, int* out)
{
    if (t == ".") {
        *out = 32767;
        return 0;
    }
    double v;
    if (cnvstoz(t.c_str(), &v, 0) != 0 || v < 1 || v >= 32768) return error(198);
    *out = static_cast<int>(v);
    if (*out >= matsize) return error(908);
    return 0;
}

// One range of name = src[rows, cols]: into first and last (1-based, 32767 the last).
int oldrange(std::string t, const char* src, int columns, int* first, int* last)
{
    auto lookup = [&](const std::string& text, int* f, int* l) {
        int n = 0;
        mstripe_element* s = find_mstripe(src, mt_user, columns, &n);
        if (!s) return error(503);
        int a, b;
        if (int rc = idx_range_mstripe(s, n, text.c_str(), 0, &a, &b)) return rc;
        *f = a + 1;
        *l = b < 0 ? -1 : b + 1;
        return 0;
    };
    size_t dots = t.find("..");
    std::string lo = dots == std::string::npos ? t : t.substr(0, dots);
    std::string hi = dots == std::string::npos ? "" : t.substr(dots + 2);
    if (lo.size() >= 2 && lo.front() == '"' && lo.back() == '"') {
        int l = -1;
        if (int rc = lookup(lo.substr(1, lo.size() - 2), first, &l)) return rc;
        if (l >= 0) {   // an equation's whole range
            if (dots != std::string::npos) return error(198);
            *last = l;
            return 0;
        }
        *last = *first;
    } else if (int rc = cnvtorow(lo, first)) {
        return rc;
    } else {
        *last = *first == 32767 ? 32767 : *first;
        if (dots == std::string::npos && *first == 32767) *first = 1;
    }
    if (dots == std::string::npos) return 0;
    if (hi.size() >= 2 && hi.front() == '"' && hi.back() == '"') {
        int l = -1;
        if (int rc = lookup(hi.substr(1, hi.size() - 2), last, &l)) return rc;
        if (l >= 0) return error(198);
    } else if (int rc = cnvtorow(hi, last)) {
        return rc;
    }
    if (*first == 32767) *first = 1;
    if (*last != 32767 && *last < *first) return error(198);
    return 0;
}

int umat_extract(const std::string& name, const std::string& rest)
{
    if (int rc = chkname(name.c_str(), 1)) return rc;
    size_t br = rest.find('[');
    std::string src = rest.substr(0, br);
    size_t close = rest.rfind(']');
    if (close == std::string::npos || close < br) return error(198);
    for (size_t k = close + 1; k < rest.size(); ++k)
        if (rest[k] != ' ') return error(198);
    std::string inside = rest.substr(br + 1, close - br - 1);
    inside.erase(std::remove(inside.begin(), inside.end(), ' '), inside.end());
    size_t comma = std::string::npos;
    bool q = false;
    for (size_t k = 0; k < inside.size(); ++k) {
        if (inside[k] == '"') q = !q;
        else if (inside[k] == ',' && !q) comma = k;
    }
    if (comma == std::string::npos) return error(198);
    dynmattype = mt_user;
    if (!dmfind0(src.c_str(), mt_user)) return matnotfound(src.c_str());
    int r1, r2, c1, c2;
    if (int rc = oldrange(inside.substr(0, comma), src.c_str(), 0, &r1, &r2)) return rc;
    if (int rc = oldrange(inside.substr(comma + 1), src.c_str(), 1, &c1, &c2)) return rc;
    auto w = workarray();
    if (!w) return error(909);
    std::string res = "m" + name, from = "m" + src;
    return mfextr(res.c_str(), from.c_str(), r1, r2, c1, c2);
}

// matrix name = A , B or A \ B with A absent or empty is matrix name = B; other lines unchanged.
void oldjoin(std::string& text)
{
    std::string t;
    for (char c : text)
        if (c != ' ') t += c;
    size_t k = t.find_first_of(",\\");
    if (k == std::string::npos || k == 0 || k + 1 >= t.size()) return;
    std::string a = t.substr(0, k), b = t.substr(k + 1);
    if (chkname(a.c_str(), 0) || chkname(b.c_str(), 0)) return;
    dynmattype = mt_user;
    matrix_handle h;
    matset(a.c_str(), &h);
    if (!h.block || h.rows == 0 || h.cols == 0) text = b;
}

int matdefine()
{
    std::string name = gettok(prsestd);
    if (name.empty() || name == "=") return badname(name.c_str());
    if (int rc = checkname(name.c_str())) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    if (vernum <= 500) {
        std::string rest = trimmed(wheretok());
        size_t k = 0;
        while (k < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[k])) || rest[k] == '_')) ++k;
        if (k > 0 && k < rest.size() && rest[k] == '[') return umat_extract(name, rest);
        std::string rewritten = rest;
        oldjoin(rewritten);
        if (rewritten != rest) {
            std::string line = name + " = " + rewritten;
            tok_borrow borrowed;
            settok(line.data());
            return matdefine();
        }
    }
    compiled_expression rec;
    if (int rc = compmatexp(&rec, 5, 0, 0, 1)) return rc;
    if (!mat_at_end()) return error(198);
    return xeqmat_mat(&rec, name.c_str(), 'm');
}

// One subscript of matrix name[i,j]: rounded, 0-based, in 0..799.
int subscript(compiled_expression* rec, int* out)
{
    double v = xeq(rec, 1);
    if (v >= misval) return error(503);
    double r = std::round(v) - 1;
    if (r < 0 || r > 799) return error(503);
    *out = static_cast<int>(r);
    return 0;
}

int matsubst(const std::string& name)
{
    gettok(prsestd);   // "["
    compiled_expression ri, rj, rhs;
    if (int rc = compexp(&ri, 0, 1, 0)) return rc;
    if (std::strcmp(gettok(prsestd), ",") != 0) return error(198);
    if (int rc = compexp(&rj, 0, 1, 0)) return rc;
    if (std::strcmp(gettok(prsestd), "]") != 0) return error(198);
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    int i = 0, j = 0;
    if (int rc = subscript(&ri, &i)) return rc;
    if (int rc = subscript(&rj, &j)) return rc;
    if (int rc = compmatexp(&rhs, 5, 0, 0, 1)) return rc;
    if (!mat_at_end()) return error(198);
    double v = 0;
    if (int rc = xeqmat_g(&rhs, "<matsub>", 'm', &v)) return rc;
    bool ismat = rhs.type == 4;
    struct sub_guard {
        ~sub_guard() { killusermat("<matsub>"); }
    } guard;
    char tn[34];
    mxnmake(tn, name.c_str(), 'm');
    matrix_handle h;
    if (int rc = umatmustset(tn, &h)) return rc;
    if (!ismat && h.kind == mk_sym && i == j) {
        if (i >= h.rows) return error(503);
        matstel(&h, i, j, v);
        return 0;
    }
    if (h.kind != mk_full) {
        auto w = workarray();
        if (!w) return error(909);
        if (int rc = umatcnvto(mk_full, name.c_str(), mt_user, w.get())) return rc;
        dynmattype = mt_user;
        matset(name.c_str(), &h);
    }
    if (!ismat) {
        if (i >= h.rows || j >= h.cols) return error(503);
        matstel(&h, i, j, v);
        return 0;
    }
    matrix_handle s;
    dynmattype = mt_user;
    matset("<matsub>", &s);
    if (i + s.rows > h.rows || j + s.cols > h.cols) return error(503);
    std::vector<double> vals(static_cast<size_t>(s.rows) * s.cols);
    for (int a = 0; a < s.rows; ++a)
        for (int b = 0; b < s.cols; ++b) vals[static_cast<size_t>(a) * s.cols + b] = matel(&s, a, b);
    matset(name.c_str(), &h);
    for (int a = 0; a < s.rows; ++a)
        for (int b = 0; b < s.cols; ++b) matstel(&h, i + a, j + b, vals[static_cast<size_t>(a) * s.cols + b]);
    return 0;
}

// ---- typed input --------------------------------------------------------------------------------

// The next element token: blanks and punctuation separate, but not - + or the period.
std::string input_token(const char*& p)
{
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return "";
    if (*p == ',' || *p == '\\' || *p == ')' || *p == '(') return std::string(1, *p++);
    const char* b = p;
    while (*p && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' || *p == '+' || *p == '_'))
        ++p;
    if (p == b) ++p;
    return std::string(b, p);
}

int umat_input_u()
{
    std::string name = gettok(prsestd);
    if (name.empty()) return error(198);
    if (int rc = checkname(name.c_str())) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    const char* p = wheretok();
    while (*p == ' ') ++p;
    if (*p != '(') return error(198);
    ++p;
    std::vector<double> vals;
    int cols = -1, rows = 0, inrow = 0;
    bool comma = false;
    for (;;) {
        if (poll_break()) return 1;
        std::string t = input_token(p);
        if (t.empty()) return error(198);
        if (t == ",") {
            if (comma) return error(198);
            comma = true;
            continue;
        }
        comma = false;
        if (t == "\\" || t == ")") {
            if (cols < 0) cols = inrow;
            else if (inrow != cols) return error(503);
            ++rows;
            inrow = 0;
            if (t == ")") break;
            continue;
        }
        double v;
        if (cnvstoz(t.c_str(), &v, 1) != 0) return error(198);
        if (inrow >= matsize || rows >= matsize) return error(908);
        vals.push_back(v);
        ++inrow;
    }
    if (cols <= 0) return error(503);
    killusermat(name.c_str());
    dynmattype = mt_user;
    if (!matstorx(name.c_str(), mk_full, vals.data(), cols, 0, rows - 1, 0, cols - 1)) {
        killusermat(name.c_str());
        return 950;
    }
    if (int rc = make_std_mstripe(name.c_str(), mt_user)) {
        killusermat(name.c_str());
        return rc;
    }
    return 0;
}

// ---- naming -----------------------------------------------------------------------------------------

int matnames(int columns, int eqonly)
{
    std::string name = gettok(prsestd);
    matrix_handle h;
    dynmattype = mt_user;
    if (int rc = ismatname(name.c_str(), &h)) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    int n = 0;
    mstripe_element* s = find_mstripe(name.c_str(), mt_user, columns, &n);
    if (!s) return 950;
    std::vector<mstripe_element> copy(s, s + n);
    // Blank-separated names; a quoted name or quoted equation is one item, quotes and all.
    std::vector<std::string> items;
    const char* p = wheretok();
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const size_t len = stripe_item_length(p);
        items.emplace_back(p, len);
        p += len;
    }
    if (items.empty()) return 0;
    if (static_cast<int>(items.size()) > n) return error(503);
    mstripe_element parsed{};
    for (int i = 0; i < n; ++i) {
        if (i < static_cast<int>(items.size())) {
            parsed = mstripe_element{};
            if (int rc = parse_mstripe(items[i].c_str(), &parsed, 0, eqonly)) return rc;
        }
        if (int rc = update_mstripe(&copy[i], &parsed)) return rc;
    }
    s = find_mstripe(name.c_str(), mt_user, columns, &n);
    std::memcpy(s, copy.data(), copy.size() * sizeof(mstripe_element));
    return 0;
}

// ---- symeigen, svd -------------------------------------------------------------------------------

int matsymeigen()
{
    char names[2][34];
    if (int rc = mat_targets(names, 2)) return rc;
    const char *X = names[0], *v = names[1];
    char A[34];
    matrix_handle h;
    dynmattype = mt_user;
    if (int rc = getmatname(A, &h)) return rc;
    if (!mat_at_end()) return error(198);
    if (!issymmatrix(A, mt_user)) return error(505);
    dynmattype = mt_user;
    matset(A, &h);
    if (int rc = umatnotmiss(&h, 0, "matrix symeigen")) return rc;
    if (matcpy("<mat1>", mt_user, A, mt_user, 0)) return 950;
    dynmattype = mt_user;
    if (int rc = mateigen("<mat1>", "<mat2>")) return rc;
    if (copy_mstripe("<mat1>", 0, A, 0)) return 950;
    if (make_contig_mstripe("<mat1>", mt_user, 1, "e")) return 950;
    if (make_contig_mstripe("<mat2>", mt_user, 0, "r")) return 950;
    if (make_contig_mstripe("<mat2>", mt_user, 1, "e")) return 950;
    mtxfix(X, "<mat1>");
    mtxfix(v, "<mat2>");
    return 0;
}

int matsvd_work(double* rv1)
{
    char names[3][34];
    if (int rc = mat_targets(names, 3)) return rc;
    char A[34];
    matrix_handle h;
    dynmattype = mt_user;
    if (int rc = getmatname(A, &h)) return rc;
    if (!mat_at_end()) return error(198);
    int m = h.rows, n = h.cols;
    if (m < 1 || m < n) return error(503);
    if (n >= matsize) return error(908);
    if (int rc = umatnotmiss(&h, 0, "matrix svd")) return rc;
    for (auto& nm : names)
        if (std::strcmp(nm, A) != 0) killusermat(nm);
    if (matcpy("<mat1>", mt_user, A, mt_user, 0)) return 950;
    if (copy_mstripe("<mat1>", 0, A, 0) || copy_mstripe("<mat1>", 1, A, 1)) return 950;
    matrix_handle w, v;
    dynmattype = mt_user;
    if (!matdcl(&w, "<mat2>", mk_full, 1, n) || !matdcl(&v, "<mat3>", mk_full, n, n)) return 950;
    if (copy_mstripe("<mat2>", 1, A, 1) || make_contig_mstripe("<mat2>", mt_user, 0, "r")) return 950;
    if (copy_mstripe("<mat3>", 0, A, 1) || copy_mstripe("<mat3>", 1, A, 1)) return 950;
    matrix_handle u;
    dynmattype = mt_user;
    matset("<mat1>", &u);
    matset("<mat2>", &w);
    matset("<mat3>", &v);
    std::vector<double> wa(static_cast<size_t>(n));
    if (int rc = svdutil(reinterpret_cast<double*>(u.data), n, m, n, wa.data(), reinterpret_cast<double*>(v.data),
                         n, rv1))
        return rc;
    std::memcpy(w.data, wa.data(), wa.size() * sizeof(double));
    mtxfix(names[0], "<mat1>");
    mtxfix(names[1], "<mat2>");
    mtxfix(names[2], "<mat3>");
    return 0;
}

int matsvd()
{
    std::unique_ptr<double[]> rv1(new (std::nothrow) double[matsize]);
    if (!rv1) return error(909);
    return matsvd_work(rv1.get());
}

// ---- rename, drop, dir ---------------------------------------------------------------------------

int matrename()
{
    char from[34], to[34];
    if (int rc = parseexmatname(from, 1)) return rc;
    if (int rc = parseexmatname(to, 2)) return rc;
    if (int rc = chkreserved(to + 1)) return rc;
    if (int rc = readoptions(); rc > 0) return rc;
    else if (rc < 0) return error(198);
    bool replace = workopt("replace", 7, 0) != 0;
    if (int rc = chkopt()) return rc;
    char shown[48];
    dynmattype = mxnmt(to);
    if (!replace && dmfind0(to + 1, mxnmt(to))) {
        sprexmatname(shown, to);
        return errline(110, {"matrix ", shown, " already defined"});
    }
    if (!dmfind0(from + 1, mxnmt(from))) {
        sprexmatname(shown, from);
        return errline(111, {"matrix ", shown, " not found"});
    }
    return umatrename(to, from, 1);
}

int matdrop()
{
    std::vector<std::string> names;
    bool all = false;
    for (const char* t = gettok(prsestd); *t; t = gettok(prsestd)) {
        if (std::strcmp(t, "_all") == 0) {
            all = true;
            continue;
        }
        if (!dmfind0(t, mt_user)) return matnotfound(t);
        names.emplace_back(t);
    }
    if (all) {
        for (int t : {mt_user, mt_user_rows, mt_user_cols}) dmzap(t);
        return 0;
    }
    if (names.empty()) return required("name or _all");
    for (const std::string& n : names) killusermat(n.c_str());
    return 0;
}

int matdir()
{
    if (!mat_at_end()) return error(198);
    char name[33];
    int len;
    for (void* b = dmnext(nullptr, name, mt_user, &len); b; b = dmnext(b, name, mt_user, &len)) {
        if (poll_break()) return 1;
        const matrix_block* mb = static_cast<const matrix_block*>(b);
        char line[80];
        std::snprintf(line, sizeof line, "    %9s[%d,%d]", name, mb->rows, mb->cols);
        outlev_guard g(1);
        spout21(line);
        if (int rc = newline()) return rc;
    }
    return 0;
}

// ---- listing ----------------------------------------------------------------------------------------

struct list_opts {
    std::string title, fmt = "%10.0g";
    bool header = true, names = true, blank = true, half = true, dotz = true;
};

std::string trimmed(std::string s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string fullname(const mstripe_element& e)
{
    std::string s;
    if (e.eqname[0]) s += std::string(e.eqname) + ":";
    if (e.opname[0]) s += std::string(e.opname) + ".";
    return s + e.siname;
}

int put(int lev, const std::string& s)
{
    outlev_guard g(lev);
    return spout21(s.c_str());
}

std::string rjust(const std::string& s, int w)
{
    return static_cast<int>(s.size()) >= w ? s : std::string(w - s.size(), ' ') + s;
}

int matlist_u(const char* tn, const char* ref, const list_opts& o)
{
    int mclass = mxnmt(tn);
    dynmattype = mclass;
    matrix_handle h;
    matset(tn + 1, &h);
    int R = h.rows, C = h.cols;
    std::vector<mstripe_element> rs, cs;
    if (o.names) {
        int n = 0;
        if (mstripe_element* s = find_mstripe(tn + 1, mclass, 0, &n)) rs.assign(s, s + n);
        if (mstripe_element* s = find_mstripe(tn + 1, mclass, 1, &n)) cs.assign(s, s + n);
        rs.resize(R);
        cs.resize(C);
    }
    std::vector<std::string> cells(static_cast<size_t>(R) * C);
    int W = 0;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            char buf[300];
            std::string s = trimmed(safereforms(buf, o.fmt.c_str(), matel(&h, i, j)));
            W = std::max(W, static_cast<int>(s.size()));
            cells[static_cast<size_t>(i) * C + j] = s;
        }
    bool anyeq = false, anyop = false;
    for (const auto& e : cs) {
        if (e.eqname[0]) {
            anyeq = true;
            W = std::max(W, static_cast<int>(std::strlen(e.eqname)) + 1);
        }
        if (e.opname[0]) {
            anyop = true;
            W = std::max(W, static_cast<int>(std::strlen(e.opname)) + 1);
        }
        W = std::max(W, static_cast<int>(std::strlen(e.siname)));
    }
    int L = 0;
    for (const auto& e : rs) L = std::max(L, static_cast<int>(fullname(e).size()));
    int per = std::max(1, (nexum_linewidth - 1 - L) / (W + 2));
    bool sym = issymmatrix(tn + 1, mclass) != 0;
    dynmattype = mclass;
    matset(tn + 1, &h);
    if (o.blank)
        if (int rc = newline()) return rc;
    if (o.header) {
        char shown[48], dims[40];
        sprexmatname(shown, ref);
        std::snprintf(dims, sizeof dims, "[%d,%d]", R, C);
        std::string line = std::string(sym ? "symmetric " : "") + shown + dims;
        if (!o.title.empty()) line += ":  " + o.title;
        put(1, line);
        if (int rc = newline()) return rc;
    }
    for (int c0 = 0; c0 < C; c0 += per) {
        int c1 = std::min(C, c0 + per);
        if (c0 > 0 && (R > 1 || o.names))
            if (int rc = newline()) return rc;
        if (o.names) {
            auto heading = [&](int indent, auto item) -> int {
                std::string line(indent, ' ');
                for (int j = c0; j < c1; ++j) line += "  " + rjust(item(cs[j]), W);
                put(1, line);
                return newline();
            };
            if (anyeq)
                if (int rc = heading(L + 1, [](const mstripe_element& e) {
                        return e.eqname[0] ? std::string(e.eqname) + ":" : std::string();
                    }))
                    return rc;
            if (anyop)
                if (int rc = heading(L + 1, [](const mstripe_element& e) {
                        return e.opname[0] ? std::string(e.opname) + "." : std::string();
                    }))
                    return rc;
            if (int rc = heading(L, [](const mstripe_element& e) { return std::string(e.siname); })) return rc;
        }
        int r0 = sym && o.half ? c0 : 0;
        for (int i = r0; i < R; ++i) {
            if (poll_break()) return 1;
            if (o.names && L > 0) put(1, rjust(fullname(rs[i]), L));
            int last = sym && o.half ? std::min(c1, i + 1) : c1;
            std::string line;
            for (int j = c0; j < last; ++j) {
                double v = matel(&h, i, j);
                std::string cell = cells[static_cast<size_t>(i) * C + j];
                if (!o.dotz && v == misval_z) cell = "";
                line += "  " + (cell.empty() ? std::string(W, ' ') : rjust(cell, W));
            }
            put(0, line);
            if (int rc = newline()) return rc;
        }
    }
    return 0;
}

int matlist()
{
    char tn[34];
    if (int rc = parseexmatname(tn, 1)) return rc;
    list_opts o;
    int rc = readoptions();
    if (rc > 0) return rc;
    if (rc < 0) return error(198);
    char buf[300];
    findargasis("title", 1, buf, sizeof buf);
    o.title = buf;
    findargasis("format", 1, buf, sizeof buf);
    if (buf[0]) {
        o.fmt = trimmed(buf);
        if (chkfmt(o.fmt.c_str(), 1, nullptr)) return error(120);
    }
    o.header = findopt("header", 1, 1);
    o.names = findopt("names", 1, 1);
    o.blank = findopt("blank", 1, 1);
    o.half = findopt("half", 2, 1);
    o.dotz = findopt("dotz", 4, 1);
    if (int rc2 = chkopt()) return rc2;
    int mclass = mxnmt(tn);
    dynmattype = mclass;
    if (dmfind0(tn + 1, mclass)) return matlist_u(tn, tn, o);
    if (tn[0] == 'e' && (std::strcmp(tn + 1, "b") == 0 || std::strcmp(tn + 1, "V") == 0)) {
        if (int rc2 = trytoload(tn[1] == 'b' ? "_b" : "VCE")) return rc2;
        int rc3 = matlist_u("m<mat1>", tn, o);
        killusermat("<mat1>");
        return rc3;
    }
    char shown[48];
    sprexmatname(shown, tn);
    return errline(111, {"matrix ", shown, " not found"});
}

// matrix makeCns [clist]: "Cns" of the current results from the constraints listed.
int matmakecns()
{
    const int cls = lastest ? leclass() : 0;
    if (cls != 6 && cls != 7) return error(301);
    std::string text = trimmed(wheretok());
    dynmattype = mt_saved;
    dmrm(dmfind0("Cns", mt_saved));
    int rc = mkconstr(lastest, text.c_str());
    if (rc) {
        dynmattype = mt_saved;
        dmrm(dmfind0("Cns", mt_saved));
    }
    return rc;
}

// matrix dispCns [, r]: the rows of "Cns" as equations, or into r().
int matdispcns()
{
    const int cls = lastest ? leclass() : 0;
    if (cls != 6 && cls != 7 && cls != 4) return error(301);
    if (int rc = parse_optsonly_afresh()) return rc;
    const bool to_r = findopt("r", 1, 0);
    if (int rc = chkopt()) return rc;
    return diconstr(lastest, to_r);
}

int matrix_dispatch()
{
    tok_position start;
    stattok(&start);
    std::string first = gettok(prsestd);
    std::string second = gettok(prsestd);
    if (second == "=" || second == "[") {
        resettok(&start);
        if (second == "[") {
            std::string name = gettok(prsestd);
            return matsubst(name);
        }
        return matdefine();
    }
    resettok(&start);
    gettok(prsestd);
    const char* w = first.c_str();
    if (cmdcmp(w, "input", 2)) return umat_input_u();
    if (cmdcmp(w, "define", 3)) return matdefine();
    if (cmdcmp(w, "accum", 2)) return matrix_accum_sub(0);
    if (first == "cat") return matcat();
    if (cmdcmp(w, "coleq", 4)) return matnames(1, 1);
    if (cmdcmp(w, "colnames", 4)) return matnames(1, 0);
    if (cmdcmp(w, "dir", 1)) return matdir();
    if (cmdcmp(w, "dispCns", 7)) return matdispcns();
    if (cmdcmp(w, "dissimilarity", 3)) return matrix_dissimilarity();
    if (cmdcmp(w, "drop", 4)) return matdrop();
    if (cmdcmp(w, "eigenvalues", 8)) return geigen_v();
    if (cmdcmp(w, "list", 1)) return matlist();
    if (cmdcmp(w, "glsaccum", 4)) return matrix_accum_sub(1);
    if (cmdcmp(w, "opaccum", 7)) return matrix_accum_sub(2);
    if (cmdcmp(w, "makeCns", 6)) return matmakecns();
    if (cmdcmp(w, "mlout", 4)) return matout();
    if (cmdcmp(w, "post", 4)) return mlpost();
    if (cmdcmp(w, "roweq", 4)) return matnames(0, 1);
    if (cmdcmp(w, "rownames", 4)) return matnames(0, 0);
    if (cmdcmp(w, "score", 3)) return matscore();
    if (cmdcmp(w, "substitute", 3)) return matdefine();
    if (cmdcmp(w, "svd", 3)) return matsvd();
    if (cmdcmp(w, "symeigen", 4)) return matsymeigen();
    if (cmdcmp(w, "vecaccum", 4)) return matrix_accum_sub(3);
    if (cmdcmp(w, "repost", 6)) return mlrepost();
    if (cmdcmp(w, "rename", 3)) return matrename();
    return error(501);
}

}  // namespace

int umat_input() { return umat_input_u(); }

int matif2()
{
    // A matrix line is a command of its own: its literals must not pile onto the previous ones'.
    initialize_compexp_shared();
    dynmattype = mt_user;
    nobs1 = nobss1 = 1;
    nobs2 = nobss2 = nobs;
    int rc = matrix_dispatch();
    if (rc) {
        killusermat("<mat1>");
        killusermat("<mat2>");
        killusermat("<mat3>");
    }
    return rc;
}

// mat_put_rr name: the user matrix becomes the constraint matrix "Rr" of the saved results.
int copymatrr()
{
    std::string name = trimmed(wheretok());
    dynmattype = mt_user;
    matrix_handle h;
    matset(name.c_str(), &h);
    if (!h.block) return matnotfound(name.c_str());
    for (int i = 0; i < h.rows; ++i)
        for (int j = 0; j < h.cols; ++j)
            if (matel(&h, i, j) >= misval) return errline(504, {name.c_str(), ": matrix has missing values"});
    dynmattype = mt_saved;
    matrix_handle b;
    matset("_b", &b);
    if (!b.block) return error(301);
    if (h.cols != b.cols + 1) return error(503);
    if (h.rows > matsize || h.cols > matsize) return error(908);
    auto w = workarray();
    if (!w) return error(909);
    dynmattype = mt_user;
    matloadx(name.c_str(), w.get(), matsize);
    dynmattype = mt_saved;
    if (!matstorx("Rr", mk_full, w.get(), matsize, 0, h.rows - 1, 0, h.cols - 1)) return 950;
    return 0;
}
