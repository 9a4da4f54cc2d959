// lumo/builtins_data/stored.cpp: the matrices of the command language seen from Lumo: user,
// r() and e() matrices with their row and column stripes (nx_matrix, nx_replacematrix,
// nx_matrixrowstripe, nx_matrixcolstripe), and the parser of result names that the scalar,
// macro and listing built-ins share. e(b) and e(V) of the older estimators are their saved
// "_b" and "VCE".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/storable.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/parse/parse.h"
#include "lumo/builtins_core/builtins_core.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/builtins_data.h"

namespace bidata {

namespace {

// The name check's message for the whole text, then the failure.
bool invalid(const std::string& text, bool report)
{
    if (report) chkname(text.c_str(), 1);
    return !fail(3300);
}

bool isblank(char c) { return c == ' '; }

// owner[name]: blanks allowed around the brackets and the name.
bool setidinfochar(idinfo* id, const std::string& text)
{
    size_t i = 0, n = text.size();
    while (i < n && isblank(text[i])) ++i;
    size_t o0 = i;
    while (i < n && !isblank(text[i]) && text[i] != '[') ++i;
    std::string owner = text.substr(o0, i - o0);
    while (i < n && isblank(text[i])) ++i;
    if (i >= n || text[i] != '[') return invalid(text, true);
    ++i;
    while (i < n && isblank(text[i])) ++i;
    size_t c0 = i;
    while (i < n && !isblank(text[i]) && text[i] != ']') ++i;
    std::string name = text.substr(c0, i - c0);
    while (i < n && isblank(text[i])) ++i;
    if (i >= n || text[i] != ']') return invalid(text, true);
    ++i;
    while (i < n && isblank(text[i])) ++i;
    if (i != n) return invalid(text, true);
    if (owner.empty() || owner.size() > 32 || name.empty() || name.size() > 32) return invalid(text, true);
    if (chkname(owner.c_str(), 1) || chkname(name.c_str(), 1)) return !fail(3300);
    if (owner != "_dta" && nxu_varindex(owner.c_str(), 0, 0) <= 0) return invalid(text, true);
    id->kind = id_char;
    std::snprintf(id->owner, sizeof id->owner, "%s", owner.c_str());
    std::snprintf(id->name, sizeof id->name, "%s", name.c_str());
    return true;
}

}  // namespace

bool setidinfo(idinfo* id, const std::string& text)
{
    *id = idinfo{};
    if (text.find('[') != std::string::npos) return setidinfochar(id, text);
    size_t b = 0;
    while (b < text.size() && isblank(text[b])) ++b;
    std::string t = text.substr(b);
    if (t.empty()) return invalid(text, true);
    std::string name;
    int kind = id_user;
    if (t.size() >= 2 && t[1] == '(') {
        switch (t[0]) {
        case 'r': kind = id_r; break;
        case 'e': kind = id_e; break;
        case 's': kind = id_s; break;
        case 'c': kind = id_c; break;
        default: return invalid(text, true);
        }
        size_t e = t.find_last_not_of(' ');
        if (t[e] != ')' || e < 3) return invalid(text, true);
        name = t.substr(2, e - 2);
        size_t k = name.find_last_not_of(' ');
        name = k == std::string::npos ? std::string() : name.substr(0, k + 1);
        if (name.empty()) return invalid(text, true);
    } else {
        size_t e = t.find_last_not_of(' ');
        name = t.substr(0, e + 1);
    }
    if (name.size() > 32 || name.find('\0') != std::string::npos) return invalid(name, true);
    if (chkname(name.c_str(), 1)) return !fail(3300);
    if (kind == id_e && name == "sample") return !fail(3300);
    id->kind = kind;
    std::snprintf(id->name, sizeof id->name, "%s", name.c_str());
    return true;
}

bool notputable(int what, const idinfo& id)
{
    if (id.kind == id_c) return fail(3300);
    if (id.kind == id_e &&
        (!std::strcmp(id.name, "b") || !std::strcmp(id.name, "V") || !std::strcmp(id.name, "sample")))
        return fail(3300);
    if (id.kind == id_s && what != 0) return fail(3300);
    return false;
}

}  // namespace bidata

using namespace bidata;

namespace {

constexpr const char* mat1 = "<mat1>";
constexpr const char* mat3 = "<mat3>";
constexpr int maxdim = 32767;   // rows and columns are 16-bit fields of the stored block

// How a readable matrix name resolves.
struct bvce_case {
    int code = 0;          // 0 nothing; 1 plain; 2 VCE; 3 VCE scaled; 4 _b; 5 _b as one row
    int reqtype = 0;       // 9, 22 or 27
    char name[33] = "";
    int usedtype = 0;
    double scale = 1;
    matrix_handle h{};
    int rows = 0, cols = 0;
};

int reqtype_of(int kind)
{
    switch (kind) {
    case id_user: return mt_user;
    case id_r: return mt_r;
    case id_e: return mt_e;
    default: return 0;
    }
}

void setbvcecase(bvce_case* c, const idinfo& id)
{
    *c = bvce_case{};
    c->reqtype = reqtype_of(id.kind);
    if (!c->reqtype) return;
    std::snprintf(c->name, sizeof c->name, "%s", id.name);
    dynmattype = c->reqtype;
    matset(id.name, &c->h);
    if (c->h.block) {
        c->code = 1;
        c->usedtype = c->reqtype;
        c->rows = c->h.rows;
        c->cols = c->h.cols;
        return;
    }
    if (c->reqtype != mt_e || !lastest) return;
    bool isv = !std::strcmp(id.name, "V"), isb = !std::strcmp(id.name, "b");
    if (!isv && !isb) return;
    dynmattype = mt_saved;
    matset(isv ? "VCE" : "_b", &c->h);
    if (!c->h.block) return;
    int cls = leclass();
    if (isv) {
        c->code = 2;
        if (cls == 1 || cls == 2) {
            void* rec = dmfind0("regress", mt_saved);
            if (!rec || dm_header(rec)->size < 6 * sizeof(double)) {
                c->h = matrix_handle{};
                return;
            }
            c->code = 3;
            c->scale = matrd(static_cast<unsigned char*>(rec) + 5 * sizeof(double));
        }
        c->rows = c->h.rows;
        c->cols = c->h.cols;
    } else if (cls == 4) {
        c->code = 5;
        c->rows = c->h.rows ? 1 : 0;
        c->cols = c->h.rows * c->h.cols;
    } else {
        c->code = 4;
        c->rows = c->h.rows;
        c->cols = c->h.cols;
    }
    std::snprintf(c->name, sizeof c->name, "%s", isv ? "VCE" : "_b");
    c->usedtype = mt_saved;
}

// Reads and parses the name argument; false with m_xrc set.
bool getname(const lumo_matrix* x, idinfo* id) { return !badnamearg(x) && setidinfo(id, selem(x, 0)); }

// ---- reading ----------------------------------------------------------------------------------

void getmatrix_u1(const bvce_case& c, double* out)
{
    const matrix_handle& h = c.h;
    if (h.kind == mk_full && c.code != 5) {
        std::memcpy(out, h.data, sizeof(double) * size_t(h.rows) * size_t(h.cols));
    } else {
        size_t k = 0;
        for (int i = 0; i < h.rows; ++i)
            for (int j = 0; j < h.cols; ++j) out[k++] = matel(&h, i, j);
    }
    if (c.scale != 1) {
        size_t n = size_t(c.rows) * size_t(c.cols);
        for (size_t k = 0; k < n; ++k) out[k] *= c.scale;
    }
}

void binx_getmatrix(int argc)
{
    idinfo id;
    if (!getname(arg(argc, 0), &id)) return;
    if (id.kind == id_char) {   // no matrix lives there
        finish(argc, m_mkmat(m_tname, lumo_real, 0, 0));
        return;
    }
    bvce_case c;
    setbvcecase(&c, id);
    if (!c.rows || !c.cols) {
        finish(argc, m_mkmat(m_tname, lumo_real, 0, 0));
        return;
    }
    lumo_matrix* r = m_mkmat(m_tname, lumo_real, uint64_t(c.rows), uint64_t(c.cols));
    if (!r) return;
    getmatrix_u1(c, rdata(r));
    finish(argc, r);
}

// ---- writing ----------------------------------------------------------------------------------

// The storage kind of X: symmetric packed when it equals its own transpose.
int storagekind(const lumo_matrix* X) { return X->rows == X->cols && issymonly(X) ? mk_sym : mk_full; }

// Stores X under name and class with default stripes; false with m_xrc 3900 (what was stored
// removed again).
bool makematrix(const char* name, int mclass, const lumo_matrix* X)
{
    dynmattype = mclass;
    // Stored as every value is: past the storable range, infinite or NaN is '.'.
    const double* x = static_cast<const double*>(X->data);
    std::vector<double> d(x, x + nelem(X));
    for (double& e : d) e = storable_value(e);
    int rows = int(X->rows), cols = int(X->cols);
    if (!matstorx(name, storagekind(X), d.data(), cols, 0, rows - 1, 0, cols - 1) || make_std_mstripe(name, mclass)) {
        umaterase(name, mclass);
        return !fail(3900);
    }
    dynmattype = mclass;
    return true;
}

bool badmatarg(const lumo_matrix* X) { return notmat(X) || aview(X) || notrealx(X); }

void binx_putmatrix(int argc)
{
    idinfo id;
    const lumo_matrix* X = arg(argc, 1);
    if (badnamearg(arg(argc, 0)) || badmatarg(X)) return;
    if (!setidinfo(&id, selem(arg(argc, 0), 0)) || notputable(2, id)) return;
    if (id.kind == id_char) return void(fail(3300));
    if (X->rows > maxdim || X->cols > maxdim) return void(fail(3300));
    int mclass = reqtype_of(id.kind);
    switch (id.kind) {
    case id_r: retval_erase(id.name); break;
    case id_e: estval_erase(id.name); break;
    default: umaterase(id.name, mt_user); break;
    }
    if (nelem(X) > 0) {
        if (id.kind == id_r) retval_flag |= 2;   // before the store, so a half-made matrix is cleared too
        if (!makematrix(id.name, mclass, X)) return;
    }
    finishvoid(argc);
}

}  // namespace

void binx_matrix(int argc)
{
    enter("nx_matrix()");
    if (argc == 1) binx_getmatrix(argc);
    else binx_putmatrix(argc);
}

void binx_replacematrix(int argc)
{
    enter("nx_replacematrix()");
    idinfo id;
    const lumo_matrix* X = arg(argc, 1);
    if (badnamearg(arg(argc, 0)) || badmatarg(X)) return;
    if (!setidinfo(&id, selem(arg(argc, 0), 0)) || notputable(2, id)) return;
    if (id.kind < id_user || id.kind > id_e) return void(fail(3300));
    bvce_case c;
    setbvcecase(&c, id);
    if (X->rows != c.rows || X->cols != c.cols) return void(fail(3200));
    if (c.rows && c.cols) {
        const double* d = static_cast<const double*>(X->data);
        std::vector<double> v(d, d + nelem(X));
        if (c.scale != 1 && c.scale != 0)
            for (double& e : v) e /= c.scale;
        for (double& e : v) e = storable_value(e);
        int rows = c.h.rows, cols = c.h.cols;   // case 5 writes the one row back in its rows
        int kind = c.h.kind == mk_sym && storagekind(X) == mk_sym ? mk_sym : mk_full;
        dynmattype = c.usedtype;
        if (!matstorx(c.name, kind, v.data(), cols, 0, rows - 1, 0, cols - 1)) {
            umaterase(c.name, c.usedtype);
            return void(fail(3900));
        }
    }
    finishvoid(argc);
}

// ---- stripes --------------------------------------------------------------------------------------

namespace {

// (equation, name) of stripe element i, name written op.name.
void stripepair(const mstripe_element* s, int i, std::string* eq, std::string* name)
{
    int type = 0;
    char e[40] = "", op[40] = "", nm[40] = "";
    get_names_mstripe(s, i, &type, e, op, nm);
    *eq = e;
    *name = op[0] ? std::string(op) + "." + nm : std::string(nm);
}

void fillinfromconsec(std::vector<std::string>& t, int n, char prefix)
{
    for (int i = 0; i < n; ++i) t[size_t(2 * i + 1)] = prefix + std::to_string(i + 1);
}

void fillinfromstripe(std::vector<std::string>& t, const mstripe_element* s, int n)
{
    for (int i = 0; i < n; ++i) stripepair(s, i, &t[size_t(2 * i)], &t[size_t(2 * i + 1)]);
}

// Names of the current estimation for n elements; x1 ... xn when they do not give n.
bool fillinfromrebuild(std::vector<std::string>& t, int n)
{
    dynmattype = mt_user;
    killusermat(mat1);
    int rc = attachestnames(mat1, 1, 0, n);
    bool ok = rc <= 0;
    if (ok) {
        int count = 0;
        const mstripe_element* s = find_mstripe(mat1, mt_user, 0, &count);
        if (rc == 0 && s && count == n) fillinfromstripe(t, s, n);
        else fillinfromconsec(t, n, 'x');
    }
    killusermat(mat1);
    return ok || !fail(3900);
}

void getrowcolstripe(int argc, int columns)
{
    idinfo id;
    if (!getname(arg(argc, 0), &id)) return;
    bvce_case c;
    if (id.kind != id_char) setbvcecase(&c, id);
    if (!c.rows || !c.cols) {
        finish(argc, m_mkmat(m_tname, lumo_string_t, 0, 2));
        return;
    }
    int n = columns ? c.cols : c.rows;
    std::vector<std::string> t(size_t(2 * n));
    char prefix = columns ? 'c' : 'r';
    switch (c.code) {
    case 1: {
        int count = 0;
        const mstripe_element* s = find_mstripe(c.name, c.usedtype, columns, &count);
        if (s && count == n) fillinfromstripe(t, s, n);
        else fillinfromconsec(t, n, prefix);
        break;
    }
    case 2:
    case 3:
        if (!fillinfromrebuild(t, n)) return;
        break;
    case 4:
    case 5:
        if (!columns) fillinfromconsec(t, n, 'y');
        else if (!fillinfromrebuild(t, n)) return;
        break;
    default: fillinfromconsec(t, n, prefix);
    }
    finish(argc, strmatrix(n, 2, t));
}

void putrowcolstripe(int argc, int columns)
{
    idinfo id;
    const lumo_matrix* S = arg(argc, 1);
    if (badnamearg(arg(argc, 0))) return;
    if (notmat(S) || aview(S) || notstring(S) || (S->cols != 2 && fail(3200))) return;
    if (!setidinfo(&id, selem(arg(argc, 0), 0)) || notputable(2, id)) return;
    if (id.kind == id_char) return void(fail(3300));
    bvce_case c;
    setbvcecase(&c, id);
    if (c.code != 1 || !c.rows || !c.cols) return void(fail(3300));
    int n = columns ? c.cols : c.rows;
    if (S->rows != 0 && S->rows != n) return void(fail(3200));
    int sclass = mstripe_class(c.usedtype, columns);
    // Built under scratch names, so that a failure leaves the old stripe in place.
    dmrm(dmfind0(mat1, sclass));
    dmrm(dmfind0(mat3, sclass));
    mstripe_element* s = make_mstripe(mat1, sclass, n);
    mstripe_element* one = s ? make_mstripe(mat3, sclass, 1) : nullptr;
    auto scrap = [&]() {
        dmrm(dmfind0(mat1, sclass));
        dmrm(dmfind0(mat3, sclass));
    };
    if (!s || !one) {
        scrap();
        return void(fail(3900));
    }
    for (int k = 0; k < n; ++k) {
        if (S->rows == 0) {
            std::snprintf(s[k].siname, sizeof s[k].siname, "%c%d", columns ? 'c' : 'r', k + 1);
            continue;
        }
        std::string eq = selem(S, 2 * k), name = selem(S, 2 * k + 1);
        std::string text = eq.empty() ? name : eq + ":" + name;
        if (name.empty() || eq.size() + 1 + name.size() > 503) {
            scrap();
            return void(fail(3300));
        }
        std::memset(one, 0, sizeof *one);
        if (parse_mstripe(text.c_str(), one, 0, 0)) {
            scrap();
            return void(fail(3300));
        }
        s[k] = *one;
    }
    dmrm(dmfind0(c.name, sclass));
    dmrename(s, c.name);
    dmrm(dmfind0(mat3, sclass));
    finishvoid(argc);
}

}  // namespace

void binx_matrixrowstripe(int argc)
{
    enter("nx_matrixrowstripe()");
    if (argc == 1) getrowcolstripe(argc, 0);
    else putrowcolstripe(argc, 0);
}

void binx_matrixcolstripe(int argc)
{
    enter("nx_matrixcolstripe()");
    if (argc == 1) getrowcolstripe(argc, 1);
    else putrowcolstripe(argc, 1);
}
