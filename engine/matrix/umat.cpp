// engine/matrix/umat.cpp: the operations behind matrix expressions. Each reads its operands by
// typed name (class letter, then the name), computes, and stores the result under the result's
// typed name with stripes built from the operands'. Operands are read completely before the
// result is stored, so a result may replace one of its operands.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/storable.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_internal.h"
#include "engine/matrix/sweep.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

// ---- typed names and their classes ------------------------------------------------------------

int mxnrt(const char* tn) { return rowtype(mxnmt(tn)); }
int mxnct(const char* tn) { return coltype(mxnmt(tn)); }
int rowtype(int mclass)
{
    int s = mstripe_class(mclass, 0);
    return s < 0 ? typelmac + 256 : s;
}
int coltype(int mclass)
{
    int s = mstripe_class(mclass, 1);
    return s < 0 ? typelmac + 320 : s;
}
int scatype(int mclass)
{
    switch (mclass) {
    case mt_user: return mt_user_scalar;
    case mt_r: return mt_r_scalar;
    case mt_e: return mt_e_scalar;
    default: return typelmac + 64;
    }
}
void mxnmake(char* out, const char* name, char letter)
{
    out[0] = letter;
    std::snprintf(out + 1, 33, "%s", name);
}

void umaterase(const char* name, int mclass)
{
    for (int t : {mclass, rowtype(mclass), coltype(mclass), scatype(mclass)}) dmrm(dmfind0(name, t));
}

namespace {

const char* nm(const char* tn) { return tn + 1; }
bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
void erase_tn(const char* tn) { umaterase(nm(tn), mxnmt(tn)); }

int mnotfound(const char* tn) { return matnotfound(nm(tn)); }

// A matrix read out of the store, row by row.
struct dense {
    int r = 0, c = 0, kind = mk_full;
    std::vector<double> a;
    double& at(int i, int j) { return a[static_cast<size_t>(i) * c + j]; }
    double at(int i, int j) const { return a[static_cast<size_t>(i) * c + j]; }
};

void readh(const matrix_handle& h, dense& d)
{
    d.r = h.rows;
    d.c = h.cols;
    d.kind = h.kind;
    d.a.assign(static_cast<size_t>(d.r) * d.c, 0.0);
    if (h.kind == mk_full) {
        std::memcpy(d.a.data(), h.data, d.a.size() * sizeof(double));
        return;
    }
    if (h.kind == mk_sym) {
        for (int i = 0; i < d.r; ++i)
            for (int j = 0; j <= i; ++j) d.at(i, j) = d.at(j, i) = matrd(h.data + 8 * (static_cast<size_t>(i) * (i + 1) / 2 + j));
        return;
    }
    for (int k = 0; k < h.count; ++k) {
        const unsigned char* p = h.data + k * sparse_entry_size;
        int16_t r, c;
        std::memcpy(&r, p + 8, 2);
        std::memcpy(&c, p + 10, 2);
        d.at(r, c) = matrd(p);
    }
}

// Opens an operand that must exist and have elements (111 otherwise), checks it against matsize.
int need(const char* tn, dense& d, bool sizecheck = true)
{
    matrix_handle h;
    if (int rc = umatmustset(tn, &h)) return rc;
    if (sizecheck && (h.rows > matsize || h.cols > matsize)) return error(908);
    readh(h, d);
    return 0;
}

bool ismiss(double v) { return v >= misval; }

// Stores a result (kind full or symmetric) under tn, erasing it after a failure (950).
int put(const char* tn, int kind, const double* a, int r, int c)
{
    // A result of arithmetic is stored as every value is (an overflow, an infinity or a NaN
    // is '.'); the copy is made only when some element needs it.
    const size_t n = static_cast<size_t>(r) * c;
    std::vector<double> fixed;
    for (size_t i = 0; i < n; ++i)
        if (std::bit_cast<uint64_t>(storable_value(a[i])) != std::bit_cast<uint64_t>(a[i])) {
            fixed.assign(a, a + n);
            for (double& v : fixed) v = storable_value(v);
            a = fixed.data();
            break;
        }
    int mclass = mxnmt(tn);
    dynmattype = mclass;
    dmrm(dmfind0(nm(tn), scatype(mclass)));
    if (!matstorx(nm(tn), kind, a, c, 0, r - 1, 0, c - 1)) {
        erase_tn(tn);
        return 950;
    }
    return 0;
}
int put(const char* tn, int kind, const dense& d) { return put(tn, kind, d.a.data(), d.r, d.c); }

// Copies one stripe (side 0 rows, 1 columns) of src onto dst.
int cpastripe_u(const char* dst, int dside, const char* src, int sside)
{
    int dclass = dside ? mxnct(dst) : mxnrt(dst);
    int sclass = sside ? mxnct(src) : mxnrt(src);
    if (dclass == sclass && same(nm(dst), nm(src))) return 0;
    if (!dmfind0(nm(src), sclass)) return 950;
    dmrm(dmfind0(nm(dst), dclass));
    return dmcp(nm(dst), dclass, nm(src), sclass, 0) ? 0 : 950;
}

// Stripes that cannot be made erase the result: 950.
int fail950(const char* tn)
{
    erase_tn(tn);
    dmrm(dmfind0("1<>2", mxnrt(tn)));
    dmrm(dmfind0("1<>2", mxnct(tn)));
    return 950;
}

int stdstripes(const char* tn)
{
    if (int rc = make_std_mstripe(nm(tn), mxnmt(tn))) {
        erase_tn(tn);
        return rc;
    }
    return 0;
}

// The elements of a stripe, copied out (the block may move when the result is stored).
std::vector<mstripe_element> stripe_of(const char* tn, int side, bool* ok)
{
    int n = 0;
    mstripe_element* s = find_mstripe(nm(tn), mxnmt(tn), side, &n);
    *ok = s != nullptr;
    return s ? std::vector<mstripe_element>(s, s + n) : std::vector<mstripe_element>();
}

int setstripe(const char* tn, int side, const std::vector<mstripe_element>& v)
{
    mstripe_element* s = declare_mstripe(nm(tn), mxnmt(tn), side, static_cast<int>(v.size()));
    if (!s) return 950;
    if (!v.empty()) std::memcpy(s, v.data(), v.size() * sizeof(mstripe_element));
    return 0;
}

mstripe_element simple_el(const char* text)
{
    mstripe_element e{};
    std::snprintf(e.siname, sizeof e.siname, "%s", text);
    return e;
}

}  // namespace

int umatmustset(const char* tn, matrix_handle* h)
{
    dynmattype = mxnmt(tn);
    matset(nm(tn), h);
    if (!h->block || h->rows == 0 || h->cols == 0) return mnotfound(tn);
    return 0;
}

int cpstripes(const char* res, const char* src)
{
    if (same(res, src)) return 0;
    if (cpastripe_u(res, 0, src, 0) || cpastripe_u(res, 1, src, 1)) return fail950(res);
    return 0;
}

int cpastripe(const char* res, int side, const char* src, int srcside)
{
    if (cpastripe_u(res, side - 1, src, srcside - 1)) return fail950(res);
    return 0;
}

int cpstripesexch(const char* res, const char* src)
{
    if (same(res, src)) {
        int mclass = mxnmt(res);
        void* r = dmfind0(nm(res), rowtype(mclass));
        void* c = dmfind0(nm(res), coltype(mclass));
        if (!r || !c) return fail950(res);
        dmretype(r, coltype(mclass));
        dmretype(c, rowtype(mclass));
        return 0;
    }
    if (cpastripe_u(res, 0, src, 1) || cpastripe_u(res, 1, src, 0)) return fail950(res);
    return 0;
}

int umatnotmiss(const matrix_handle* h, int loweronly, const char* label)
{
    bool lower = loweronly || h->kind == mk_sym;
    for (int i = 0; i < h->rows; ++i) {
        int last = lower ? std::min(i + 1, h->cols) : h->cols;
        for (int j = 0; j < last; ++j)
            if (matel(h, i, j) >= misval) {
                if (label && *label) {
                    outlev_guard g(3);
                    spout21(label);
                    spout21(": ");
                }
                return error(504);
            }
    }
    return stopflag;
}

// ---- makers ---------------------------------------------------------------------------------------


int umatmkid(const char* res, double* /*work*/, double n)
{
    if (ismiss(n)) return error(198);
    double r = std::round(n);
    if (r < 1) return error(198);
    if (r > matsize) return error(908);
    int k = static_cast<int>(r);
    std::vector<double> a(static_cast<size_t>(k) * k, 0.0);
    for (int i = 0; i < k; ++i) a[static_cast<size_t>(i) * k + i] = 1.0;
    if (int rc = put(res, mk_sym, a.data(), k, k)) return rc;
    return stdstripes(res);
}

int umatmkj(const char* res, double* /*work*/, double nr, double nc, double z)
{
    if (ismiss(nr) || ismiss(nc)) return error(198);
    double r = std::round(nr), c = std::round(nc);
    if (r < 1 || c < 1) return error(198);
    if (r > matsize || c > matsize) return error(908);
    int ri = static_cast<int>(r), ci = static_cast<int>(c);
    std::vector<double> a(static_cast<size_t>(ri) * ci, z);
    if (int rc = put(res, ri == ci ? mk_sym : mk_full, a.data(), ri, ci)) return rc;
    return stdstripes(res);
}

int umatunif(const char* res, double* /*work*/, double nr, double nc)
{
    if (ismiss(nr) || ismiss(nc)) return error(198);
    double r = std::round(nr), c = std::round(nc);
    if (r < 1 || c < 1) return error(198);
    if (r > matsize || c > matsize) return error(908);
    int ri = static_cast<int>(r), ci = static_cast<int>(c);
    std::vector<double> a(static_cast<size_t>(ri) * ci);
    for (double& v : a) v = urnuni();
    if (int rc = put(res, mk_full, a.data(), ri, ci)) return rc;
    return stdstripes(res);
}

int umatmk1x1(const char* res, int placeholder, int erasefirst, double value)
{
    if (erasefirst) erase_tn(res);
    if (int rc = put(res, mk_full, &value, 1, 1)) return rc;
    if (!placeholder) return stdstripes(res);
    std::vector<mstripe_element> v{simple_el("|")};
    if (setstripe(res, 0, v) || setstripe(res, 1, v)) return fail950(res);
    return 0;
}

// ---- arithmetic -------------------------------------------------------------------------------------

int umatmults(const char* res, const char* A, double* /*work*/, double s)
{
    dense a;
    if (int rc = need(A, a)) return rc;
    bool smiss = ismiss(s);
    if (a.kind == mk_sym) {
        for (int i = 0; i < a.r; ++i)
            for (int j = 0; j <= i; ++j) {
                double& v = a.at(i, j);
                v = smiss ? misval : ismiss(v) ? v : v * s;
            }
        if (int rc = put(res, mk_sym, a)) return rc;
    } else {
        for (double& v : a.a) v = smiss ? misval : ismiss(v) ? v : v * s;
        if (int rc = put(res, mk_full, a)) return rc;
    }
    return cpstripes(res, A);
}

int umatmult(const char* res, const char* A, const char* B, double* work)
{
    dense a, b;
    if (int rc = need(A, a, false)) return rc;
    if (int rc = need(B, b, false)) return rc;
    if (a.c != b.r) {
        if (a.r == 1 && a.c == 1) return umatmults(res, B, work, a.a[0]);
        if (b.r == 1 && b.c == 1) return umatmults(res, A, work, b.a[0]);
        return error(503);
    }
    if (a.r > matsize || b.c > matsize) return error(908);
    int n = a.r, m = b.c, K = a.c;
    std::vector<double> out(static_cast<size_t>(n) * m, 0.0);
    bool anymiss = std::any_of(a.a.begin(), a.a.end(), ismiss) || std::any_of(b.a.begin(), b.a.end(), ismiss);
    if (!anymiss) {
        for (int i = 0; i < n; ++i) {
            double* o = &out[static_cast<size_t>(i) * m];
            for (int k = 0; k < K; ++k) {
                double f = a.at(i, k);
                const double* br = &b.a[static_cast<size_t>(k) * m];
                for (int j = 0; j < m; ++j) o[j] += f * br[j];
            }
            if ((i & 15) == 0 && poll_break()) return 1;
        }
    } else {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j) {
                double s = 0;
                for (int k = 0; k < K; ++k) {
                    double x = a.at(i, k), y = b.at(k, j);
                    if (ismiss(x) || ismiss(y)) {
                        s = misval;
                        break;
                    }
                    s += x * y;
                }
                out[static_cast<size_t>(i) * m + j] = s;
            }
    }
    std::string rs(res);
    if (int rc = put(res, mk_full, out.data(), n, m)) return rc;
    if (cpastripe_u(res, 0, A, 0) || cpastripe_u(res, 1, B, 1)) return fail950(res);
    return 0;
}

int umattranspose(const char* res, const char* A, double* /*work*/)
{
    dense a;
    if (int rc = need(A, a)) return rc;
    if (!(same(res, A) && a.kind == mk_sym)) {
        std::vector<double> t(a.a.size());
        for (int i = 0; i < a.r; ++i)
            for (int j = 0; j < a.c; ++j) t[static_cast<size_t>(j) * a.r + i] = a.at(i, j);
        if (int rc = put(res, mk_full, t.data(), a.c, a.r)) return rc;
    }
    return cpstripesexch(res, A);
}

namespace {
int elementwise(const char* res, const char* A, const char* B, bool product)
{
    dense a, b;
    if (int rc = need(A, a, false)) return rc;
    if (int rc = need(B, b, false)) return rc;
    if (a.r != b.r || a.c != b.c) return error(503);
    if (a.r > matsize || a.c > matsize) return error(908);
    bool sym = a.kind == mk_sym && b.kind == mk_sym;
    for (size_t k = 0; k < a.a.size(); ++k) {
        double x = a.a[k], y = b.a[k];
        a.a[k] = ismiss(x) || ismiss(y) ? misval : product ? x * y : x + y;
    }
    if (int rc = put(res, sym ? mk_sym : mk_full, a)) return rc;
    return cpstripes(res, B);
}
}  // namespace

int umatadd(const char* res, const char* A, const char* B, int /*keep*/, double* /*work*/)
{
    return elementwise(res, A, B, false);
}
int umathadam(const char* res, const char* A, const char* B, int /*keep*/, double* /*work*/)
{
    return elementwise(res, A, B, true);
}

int umatcopy(const char* to, const char* from, int erasefirst)
{
    if (same(to, from)) return 0;
    if (erasefirst) erase_tn(to);
    int fclass = mxnmt(from), tclass = mxnmt(to);
    if (!dmfind0(nm(from), fclass)) return mnotfound(from);
    dmrm(dmfind0(nm(to), tclass));
    dmrm(dmfind0(nm(to), scatype(tclass)));
    if (!dmcp(nm(to), tclass, nm(from), fclass, 0)) return 950;
    if (cpastripe_u(to, 0, from, 0) || cpastripe_u(to, 1, from, 1)) return fail950(to);
    return 0;
}

namespace {
bool present(const char* tn)
{
    matrix_handle h;
    dynmattype = mxnmt(tn);
    matset(nm(tn), &h);
    return h.block && h.rows > 0 && h.cols > 0;
}

// Joins by columns (rows false) or by rows.
int join(const char* res, const char* A, const char* B, bool byrows)
{
    bool ha = present(A), hb = present(B);
    if (!ha && !hb) return mnotfound(B);
    if (!ha) return umatcopy(res, B, 1);
    if (!hb) return umatcopy(res, A, 1);
    dense a, b;
    if (int rc = need(A, a, false)) return rc;
    if (int rc = need(B, b, false)) return rc;
    int r, c;
    if (byrows) {
        if (a.c != b.c) return error(503);
        r = a.r + b.r;
        c = a.c;
    } else {
        if (a.r != b.r) return error(503);
        r = a.r;
        c = a.c + b.c;
    }
    if (r > matsize || c > matsize) return error(908);
    bool ok1, ok2;
    std::vector<mstripe_element> sa = stripe_of(A, byrows ? 0 : 1, &ok1);
    std::vector<mstripe_element> sb = stripe_of(B, byrows ? 0 : 1, &ok2);
    std::vector<double> out(static_cast<size_t>(r) * c);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            double v;
            if (byrows) v = i < a.r ? a.at(i, j) : b.at(i - a.r, j);
            else v = j < a.c ? a.at(i, j) : b.at(i, j - a.c);
            out[static_cast<size_t>(i) * c + j] = v;
        }
    if (int rc = put(res, mk_full, out.data(), r, c)) return rc;
    if (cpastripe_u(res, byrows ? 1 : 0, A, byrows ? 1 : 0)) return fail950(res);
    if (!ok1 || !ok2) return fail950(res);
    sa.insert(sa.end(), sb.begin(), sb.end());
    if (setstripe(res, byrows ? 0 : 1, sa)) return fail950(res);
    return 0;
}
}  // namespace

int umatcomma(const char* res, const char* A, const char* B, int /*keep*/, double* /*work*/)
{
    return join(res, A, B, false);
}
int umatslash(const char* res, const char* A, const char* B, int /*keep*/, double* /*work*/)
{
    return join(res, A, B, true);
}

namespace {
// kronstripe: each element of a's stripe (prefix "r" or "c" for unnamed) over all of b's. An
// element of b still holding the placeholder of a number made 1 x 1 is named by its place in
// b (bprefix and its position), as b would be once stored, so that every block repeats the
// same names whether b is a literal or a stored matrix.
std::vector<mstripe_element> kron_names(const std::vector<mstripe_element>& a, const std::vector<mstripe_element>& b,
                                        char prefix, char bprefix)
{
    std::vector<mstripe_element> out;
    out.reserve(a.size() * b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        char eq[34];
        if (a[i].type == 0 && !a[i].opname[0] && std::strcmp(a[i].siname, "|") != 0 && a[i].siname[0])
            std::snprintf(eq, sizeof eq, "%s", a[i].siname);
        else
            std::snprintf(eq, sizeof eq, "%c%d", prefix, static_cast<int>(i) + 1);
        for (size_t k = 0; k < b.size(); ++k) {
            mstripe_element x = b[k];
            if (x.type == 0 && std::strcmp(x.siname, "|") == 0)
                std::snprintf(x.siname, sizeof x.siname, "%c%d", bprefix, static_cast<int>(k) + 1);
            std::memset(x.eqname, 0, sizeof x.eqname);
            std::snprintf(x.eqname, sizeof x.eqname, "%s", eq);
            out.push_back(x);
        }
    }
    return out;
}
}  // namespace

int umatkron(const char* res, const char* A, const char* B, int /*keep*/, double* /*work*/)
{
    dense a, b;
    if (int rc = need(A, a, false)) return rc;
    if (int rc = need(B, b, false)) return rc;
    long r = static_cast<long>(a.r) * b.r, c = static_cast<long>(a.c) * b.c;
    if (r > matsize || c > matsize) return error(908);
    bool k1, k2, k3, k4;
    auto ar = stripe_of(A, 0, &k1), ac = stripe_of(A, 1, &k2), br = stripe_of(B, 0, &k3), bc = stripe_of(B, 1, &k4);
    std::vector<double> out(static_cast<size_t>(r) * c);
    for (int i = 0; i < a.r; ++i)
        for (int j = 0; j < a.c; ++j) {
            double x = a.at(i, j);
            for (int p = 0; p < b.r; ++p)
                for (int q = 0; q < b.c; ++q) {
                    double y = b.at(p, q);
                    out[static_cast<size_t>(i * b.r + p) * c + j * b.c + q] = ismiss(x) || ismiss(y) ? misval : x * y;
                }
        }
    if (int rc = put(res, mk_full, out.data(), static_cast<int>(r), static_cast<int>(c))) return rc;
    if (!k1 || !k2 || !k3 || !k4) return fail950(res);
    if (setstripe(res, 0, kron_names(ar, br, 'r', 'r')) || setstripe(res, 1, kron_names(ac, bc, 'c', 'c'))) return fail950(res);
    return 0;
}

int umatvec(const char* res, const char* A, int /*keep*/, double* /*work*/)
{
    dense a;
    if (int rc = need(A, a, false)) return rc;
    if (static_cast<long>(a.r) * a.c > matsize) return error(908);
    bool k1, k2;
    auto ar = stripe_of(A, 0, &k1), ac = stripe_of(A, 1, &k2);
    std::vector<double> out;
    out.reserve(a.a.size());
    for (int j = 0; j < a.c; ++j)
        for (int i = 0; i < a.r; ++i) out.push_back(a.at(i, j));
    if (int rc = put(res, mk_full, out.data(), a.r * a.c, 1)) return rc;
    if (!k1 || !k2) return fail950(res);
    if (setstripe(res, 0, kron_names(ac, ar, 'c', 'r')) || setstripe(res, 1, {simple_el("c1")})) return fail950(res);
    return 0;
}

int umatdiag(const char* res, const char* v, int /*keep*/, double* /*work*/)
{
    dense a;
    if (int rc = need(v, a, false)) return rc;
    int side, n;
    if (a.r == 1) {
        side = 1;
        n = a.c;
    } else if (a.c == 1) {
        side = 0;
        n = a.r;
    } else {
        return error(503);
    }
    if (n > matsize) return error(908);
    bool ok;
    auto s = stripe_of(v, side, &ok);
    std::vector<double> out(static_cast<size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i) * n + i] = a.a[i];
    if (int rc = put(res, mk_sym, out.data(), n, n)) return rc;
    if (!ok || setstripe(res, 0, s) || setstripe(res, 1, s)) return fail950(res);
    return 0;
}

int umatvecdiag(const char* res, const char* A, int /*keep*/, double* /*work*/)
{
    dense a;
    if (int rc = need(A, a, false)) return rc;
    if (a.r != a.c) return error(503);
    if (a.r > matsize) return error(908);
    std::vector<double> out(a.r);
    for (int i = 0; i < a.r; ++i) out[i] = a.at(i, i);
    if (int rc = put(res, mk_full, out.data(), 1, a.r)) return rc;
    if (cpastripe_u(res, 1, A, 1)) return fail950(res);
    if (setstripe(res, 0, {simple_el("r1")})) return fail950(res);
    return 0;
}

namespace {
// Square, symmetric (stored or by test), within matsize.
int symcheck(const char* A, dense& a, bool sizefirst)
{
    matrix_handle h;
    if (int rc = umatmustset(A, &h)) return rc;
    if (h.rows != h.cols) return error(503);
    if (sizefirst && h.rows > matsize) return error(908);
    if (h.kind != mk_sym && !issymmatrix(nm(A), mxnmt(A))) return error(505);
    dynmattype = mxnmt(A);
    matset(nm(A), &h);
    if (!sizefirst && h.rows > matsize) return error(908);
    readh(h, a);
    return 0;
}
int lowermiss(const dense& a, const char* label)
{
    for (int i = 0; i < a.r; ++i)
        for (int j = 0; j <= i; ++j)
            if (ismiss(a.at(i, j))) {
                {
                    outlev_guard g(3);
                    spout21(label);
                    spout21(": ");
                }
                return error(504);
            }
    return 0;
}
}  // namespace

int umatcorr(const char* res, const char* V, int /*keep*/, double* /*work*/)
{
    dense a;
    if (int rc = symcheck(V, a, true)) return rc;
    if (int rc = lowermiss(a, "corr()")) return rc;
    int n = a.r;
    for (int i = 0; i < n; ++i) {
        double d = a.at(i, i);
        if (!(d > 0)) return errline(504, "corr(): matrix has zero or negative values on diagonal");
        double s = nxsqrt(d);
        a.at(i, i) = s;
        for (int j = 0; j < i; ++j) a.at(i, j) = a.at(i, j) / (s * a.at(j, j));
    }
    for (int i = 0; i < n; ++i) a.at(i, i) = 1.0;
    if (int rc = put(res, mk_sym, a)) return rc;
    return cpstripes(res, V);
}

int umatcholesky(const char* res, const char* A, int /*keep*/, double* /*work*/)
{
    dense a;
    if (int rc = symcheck(A, a, false)) return rc;
    if (int rc = lowermiss(a, "cholesky()")) return rc;
    int n = a.r;
    std::vector<double> L(static_cast<size_t>(n) * n, 0.0);
    auto l = [&](int i, int j) -> double& { return L[static_cast<size_t>(i) * n + j]; };
    for (int k = 0; k < n; ++k)
        for (int j = k; j < n; ++j) {
            double t = a.at(j, k);
            for (int q = 0; q < k; ++q) t -= l(j, q) * l(k, q);
            if (j == k) {
                if (!(t > a.at(k, k) * 1.176836407e-16 * (k + 1))) return error(506);
                l(k, k) = std::sqrt(t);
            } else {
                l(j, k) = t / l(k, k);
            }
        }
    if (int rc = put(res, mk_full, L.data(), n, n)) return rc;
    return cpstripes(res, A);
}

int umatsyminv(const char* res, const char* A, double* work)
{
    dense a;
    if (int rc = symcheck(A, a, false)) return rc;
    if (int rc = lowermiss(a, "invsym()")) return rc;
    int n = a.r;
    for (int i = 0; i < n; ++i) std::memcpy(work + static_cast<size_t>(i) * matsize, &a.a[static_cast<size_t>(i) * n], n * sizeof(double));
    if (int rc = matrin(work, 0, n - 1, -1)) return rc;
    dynmattype = mxnmt(res);
    dmrm(dmfind0(nm(res), scatype(mxnmt(res))));
    if (!matstorx(nm(res), mk_sym, work, matsize, 0, n - 1, 0, n - 1)) {
        erase_tn(res);
        return 950;
    }
    return cpstripesexch(res, A);
}

int umatnsinv(const char* res, const char* A, int /*keep*/, double* work)
{
    matrix_handle h;
    if (int rc = umatmustset(A, &h)) return rc;
    if (h.rows != h.cols) return error(503);
    if (int rc = umatnotmiss(&h, 0, "inv()")) return rc;
    if (h.rows > matsize) return error(908);
    int n = h.rows;
    int mclass = mxnmt(res);
    dynmattype = mclass;
    matrix_handle t;
    dmrm(dmfind0("1<>2", mclass));
    if (!matdcl(&t, "1<>2", mk_full, n, n)) return 950;
    if (int rc = mfnsinv2("1<>2", mclass, nm(A), mxnmt(A), work)) {
        dmrm(dmfind0("1<>2", mclass));
        return rc;
    }
    bool same_as_a = same(res, A);
    // the stripes of A, exchanged, go on the result once it has A's place
    std::vector<mstripe_element> rs, cs;
    bool ok1, ok2;
    rs = stripe_of(A, 1, &ok1);
    cs = stripe_of(A, 0, &ok2);
    (void)same_as_a;
    erase_tn(res);
    if (void* p = dmfind0("1<>2", mclass)) dmrename(p, nm(res));
    if (!ok1 || !ok2 || setstripe(res, 0, rs) || setstripe(res, 1, cs)) return fail950(res);
    return 0;
}

int umatsweep(const char* res, const char* A, int /*keep*/, double* /*work*/, double kd)
{
    dense a;
    if (int rc = need(A, a, false)) return rc;
    if (a.r != a.c || ismiss(kd)) return error(503);
    double kr = std::round(kd);
    if (kr < 1 || kr > a.r) return error(503);
    if (a.r > matsize) return error(908);
    matrix_handle h;
    umatmustset(A, &h);
    if (int rc = umatnotmiss(&h, 0, "sweep()")) return rc;
    int k = static_cast<int>(kr) - 1, n = a.r;
    double d = a.at(k, k);
    if (d == 0) {
        {
            outlev_guard g(3);
            spout21("sweep(): ");
        }
        return error(508);
    }
    dense b = a;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i == k && j == k) b.at(i, j) = 1 / d;
            else if (i == k) b.at(i, j) = a.at(k, j) / d;
            else if (j == k) b.at(i, j) = -a.at(i, k) / d;
            else b.at(i, j) = a.at(i, j) - (a.at(i, k) * a.at(k, j)) / d;
        }
    bool ok1, ok2;
    auto rs = stripe_of(A, 0, &ok1), cs = stripe_of(A, 1, &ok2);
    b.kind = mk_full;
    if (int rc = put(res, mk_full, b)) return rc;
    if (!ok1 || !ok2) return fail950(res);
    std::swap(rs[k], cs[k]);
    if (setstripe(res, 0, rs) || setstripe(res, 1, cs)) return fail950(res);
    return 0;
}

int umatget(const char* res, const char* name, double* work)
{
    dynmattype = mt_user;
    if (int rc = mfget2(nm(name), work)) {
        killusermat("<mat1>");
        return rc;
    }
    dynmattype = mt_user;
    if (!dmfind0("<mat1>", mt_user) || !dmfind0("<mat1>", mt_user_rows) || !dmfind0("<mat1>", mt_user_cols)) {
        killusermat("<mat1>");
        return matnotfound(nm(name));
    }
    int mclass = mxnmt(res);
    umaterase(nm(res), mclass);
    int cls[3] = {mt_user, mt_user_rows, mt_user_cols};
    int dst[3] = {mclass, rowtype(mclass), coltype(mclass)};
    for (int k = 0; k < 3; ++k) {
        void* p = dmfind0("<mat1>", cls[k]);
        dmrename(p, nm(res));
        if (dst[k] != cls[k]) dmretype(p, dst[k]);
    }
    return 0;
}

int mfextr(const char* res, const char* M, int r1, int r2, int c1, int c2)
{
    matrix_handle h;
    dynmattype = mxnmt(M);
    matset(nm(M), &h);
    if (!h.block) return mnotfound(M);
    if (r1 == 32767) r1 = h.rows;
    if (r2 == 32767) r2 = h.rows;
    if (c1 == 32767) c1 = h.cols;
    if (c2 == 32767) c2 = h.cols;
    if (r1 < 1 || r2 < 1 || c1 < 1 || c2 < 1 || r1 > h.rows || r2 > h.rows || c1 > h.cols || c2 > h.cols || r1 > r2 ||
        c1 > c2)
        return error(503);
    int nr = r2 - r1 + 1, nc = c2 - c1 + 1;
    if (nr > matsize || nc > matsize) return error(908);
    dense a;
    readh(h, a);
    bool ok1, ok2;
    auto rs = stripe_of(M, 0, &ok1), cs = stripe_of(M, 1, &ok2);
    std::vector<double> out(static_cast<size_t>(nr) * nc);
    for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nc; ++j) out[static_cast<size_t>(i) * nc + j] = a.at(r1 - 1 + i, c1 - 1 + j);
    if (!same(res, M)) erase_tn(res);
    if (int rc = put(res, mk_full, out.data(), nr, nc)) return rc;
    if (!ok1 || !ok2) return fail950(res);
    std::vector<mstripe_element> r(rs.begin() + (r1 - 1), rs.begin() + r2), c(cs.begin() + (c1 - 1), cs.begin() + c2);
    if (setstripe(res, 0, r) || setstripe(res, 1, c)) return fail950(res);
    return 0;
}

int umatextract(const char* res, const char* M, double* /*work*/, double r1, double r2, double c1, double c2)
{
    auto conv = [](double first, double last, int* f, int* l) {
        *l = ismiss(last) ? 32767 : static_cast<int>(std::round(last));
        if (ismiss(first)) {
            if (*l != 32767) return 503;
            *f = 1;
        } else {
            *f = static_cast<int>(std::round(first));
        }
        return 0;
    };
    int a, b, c, d;
    if (conv(r1, r2, &a, &b) || conv(c1, c2, &c, &d)) return error(503);
    return mfextr(res, M, a, b, c, d);
}

int umatlookup(double* first, double* last, const char* M, int side, const char* text)
{
    int n = 0;
    dynmattype = mxnmt(M);
    mstripe_element* s = find_mstripe(nm(M), mxnmt(M), side == 2, &n);
    if (!s) return error(503);
    int f, l;
    if (int rc = idx_range_mstripe(s, n, text, 0, &f, &l)) return rc;
    if (l < 0) l = f;
    *first = f + 1;
    if (last) *last = l + 1;
    else if (l != f) return error(198);
    return 0;
}

int umatrename(const char* to, const char* from, int erasefirst)
{
    if (same(to, from)) return 0;
    int fc = mxnmt(from), tc = mxnmt(to);
    void* d = dmfind0(nm(from), fc);
    void* r = dmfind0(nm(from), rowtype(fc));
    void* c = dmfind0(nm(from), coltype(fc));
    if (!d || !r || !c) {
        erase_tn(to);
        erase_tn(from);
        return mnotfound(from);
    }
    if (erasefirst) erase_tn(to);
    void* blocks[3] = {d, r, c};
    int dst[3] = {tc, rowtype(tc), coltype(tc)};
    for (int k = 0; k < 3; ++k) {
        dmrename(blocks[k], nm(to));
        if (dm_header(blocks[k])->type != dst[k]) dmretype(blocks[k], dst[k]);
    }
    return 0;
}

void umatfixastripe(const char* tn, int side)
{
    int n = 0;
    mstripe_element* s = find_mstripe(nm(tn), mxnmt(tn), side, &n);
    for (int i = 0; s && i < n; ++i)
        if (s[i].type == 0 && std::strcmp(s[i].siname, "|") == 0)
            std::snprintf(s[i].siname, sizeof s[i].siname, "%c%d", side ? 'c' : 'r', i + 1);
}
void umatfixstripe(const char* tn)
{
    umatfixastripe(tn, 0);
    umatfixastripe(tn, 1);
}

int umatmake(matrix_handle* h, const char* tn, int kind, int rows, int cols)
{
    dynmattype = mxnmt(tn);
    if (!matdcl(h, nm(tn), kind, rows, cols)) return 950;
    if (int rc = make_std_mstripe(nm(tn), mxnmt(tn))) {
        erase_tn(tn);
        return rc;
    }
    dynmattype = mxnmt(tn);
    matset(nm(tn), h);
    return 0;
}

int umatcnvto(int kind, const char* name, int mclass, double* /*work*/)
{
    dynmattype = mclass;
    matrix_handle h;
    matset(name, &h);
    if (!h.block || h.kind == kind) return 0;
    if (h.rows > matsize || h.cols > matsize) return error(908);
    dense a;
    readh(h, a);
    dynmattype = mclass;
    if (!matstorx(name, kind, a.a.data(), a.c, 0, a.r - 1, 0, a.c - 1)) {
        umaterase(name, mclass);
        return 950;
    }
    return 0;
}
