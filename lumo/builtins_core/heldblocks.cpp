// lumo/builtins_core/heldblocks.cpp: the estimators' internal blocks (saved estimation records
// of class 5, their name stripes of class 49, the e() matrices) turned into a pair of Lumo row
// vectors, one real and one string, and rebuilt from such a pair; and the last-estimation code
// read and set by word (nx_sys_lastest).
//
// Each block kind travels in one fixed layout, version 1: the real vector starts with the
// format version, the block's count field, its kind (the block's tag) and a fourth element
// that some kinds use; the converters below are the only code that knows a kind's layout.
// Outcomes about the block itself are return codes left as the result, not run-time errors.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"
#include "stats/anova/anova.h"
#include "stats/linear/linear.h"

using namespace bicore;

namespace {

// ---- record layouts -------------------------------------------------------------------------
// The byte layouts of the estimators' records, as their writers lay them out; each is binding
// to the byte (doc/stored-results.md, doc/regress.md and the writers' headers).
struct prob_layout {   // "probit", "facml": tag 3
    double ll, ll_0, tolerance, ltolerance, nrtolerance;
    double ymean, ysd, ysum, ycomp;
    double wsums[4];
    double wdet[2];
    int32_t counts[4];
    int32_t det[2];
    int32_t N, offset, k_nocons, k, n_anc, ndet, iterate, iterations, code;
    unsigned char flags[10];   // cons, collinear, trace, weighted, nonfw, tol_given, ltol_given, log, zeroconv, status
    char depvar[33];
    char depop[20];
    char other[33];
    char crittype[32];
    unsigned char crittype_given;
    void* pointer;
};
struct mlogit_layout {   // "mlogit": tag 4
    double values[101];
    int32_t kout;
    void* map;
    void* text;
    unsigned char constrained;
};
struct tobit_layout {   // "tobit": tag 6
    double ul, ll, nleft, nunc, nright;
    int32_t censvar;
    unsigned char ulflag, llflag;
};
struct ordered_layout {   // "oprobit": tag 7
    double values[50];
    double props[50];
    int32_t kcat;
};
struct factor_layout {   // "factor": tag 8
    double d[4];
    int32_t nobs_used;
    double* work;
    int32_t ints[11];
    unsigned char flags[12];
    char name[33];
};
struct rule_layout {   // one of "rules": tag 17
    double value;
    int32_t count;
    char name[33];
    char op[20];
    unsigned char type, outcome;
};
static_assert(sizeof(posting_record) == 68, "posting record");
static_assert(sizeof(rule_layout) == 72, "rules hold 72-byte records");

constexpr int saved_type = 5, stripe_type = 49, ematrix_type = 27;
constexpr int usb_version = 1;
constexpr size_t ndoubles_block = 120;   // kind 12: room for 15 doubles
constexpr int stripe_text_max = 96;

using vecs = usb_vectors;

int breakflag() { return stopflag ? 1 : 0; }

// ---- field conversions ------------------------------------------------------------------------
// Integer fields refuse a missing value and one beyond 32 bits; narrower fields keep their low bits.
bool toi32(double v, int32_t* out)
{
    if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
    *out = static_cast<int32_t>(std::trunc(v));
    return true;
}
struct fields {   // reads r[pos..] in order; ok turns false at the first bad integer
    const std::vector<double>& r;
    size_t pos;
    bool ok = true;
    double d() { return r[pos++]; }
    int32_t i()
    {
        int32_t v = 0;
        if (!toi32(r[pos++], &v)) ok = false;
        return v;
    }
    int16_t h() { return static_cast<int16_t>(static_cast<uint16_t>(i())); }
    unsigned char b() { return static_cast<unsigned char>(i()); }
};

std::string textof(const char* field, size_t width)
{
    size_t n = strnlen(field, width);
    return n == width ? std::string() : std::string(field, n);
}
void puttext(char* field, size_t width, const std::string& s)
{
    std::memset(field, 0, width);
    size_t n = std::min(std::strlen(s.c_str()), width - 1);
    std::memcpy(field, s.data(), n);
}

void header(vecs* v, const void* block, size_t nreal, size_t nstr)
{
    const dm_block* b = dm_header(const_cast<void*>(block));
    v->R.assign(nreal, 0.0);
    v->S.assign(nstr, std::string());
    v->R[0] = usb_version;
    v->R[1] = b->length;
    v->R[2] = b->tag;
    v->R[3] = misval;
}

// Element 1 of a put: above 1 is a later format (610), anything but 1 is not this layout.
int checkversion(const vecs& v)
{
    double t = std::trunc(v.R[0]);
    if (!(t <= usb_version)) return 610;   // a missing value counts as later
    return t == usb_version ? 0 : 459;
}

// The count field (element 2) of a put: a 32-bit integer.
bool countfield(const vecs& v, int32_t* n) { return toi32(v.R[1], n); }

size_t blocksize(const void* block) { return dm_header(const_cast<void*>(block))->size; }

// Saves a record whose fields are all filled as a new block; 950 without room.
int saverecord(const char* name, const vecs& v, const void* rec, size_t size)
{
    int32_t n = 0, tag = 0;
    if (!countfield(v, &n) || !toi32(v.R[2], &tag)) return 459;
    return dmsave2(name, saved_type, n, tag, rec, size) ? 0 : 950;
}

// ---- kind 1: a stored matrix (class dynmattype) --------------------------------------------------

int get_usb_matrix(const char* name, vecs* v)
{
    matrix_handle h;
    matset(name, &h);
    if (!h.block) return 459;
    void* block = h.block;
    size_t n = 0;
    switch (h.kind) {
    case mk_full: n = size_t(h.rows) * size_t(h.cols); break;
    case mk_sym: n = size_t(h.rows) * size_t(h.cols + 1) / 2; break;
    case mk_sparse: n = 3 * size_t(h.count); break;
    default: return 459;
    }
    size_t room = h.kind == mk_sparse ? size_t(h.count) * sparse_entry_size : n * 8;
    if (blocksize(block) < 8 + room) return 459;
    header(v, block, 8 + n, 0);
    v->R[4] = h.kind;
    v->R[5] = h.block->count;
    v->R[6] = h.rows;
    v->R[7] = h.cols;
    const unsigned char* p = h.data;
    if (h.kind == mk_sparse) {
        for (int k = 0; k < h.count; ++k, p += sparse_entry_size) {
            int16_t r, c;
            std::memcpy(&r, p + 8, 2);
            std::memcpy(&c, p + 10, 2);
            v->R[8 + 3 * size_t(k)] = r;
            v->R[9 + 3 * size_t(k)] = c;
            v->R[10 + 3 * size_t(k)] = matrd(p);
        }
    } else {
        for (size_t k = 0; k < n; ++k) v->R[8 + k] = matrd(p + 8 * k);
    }
    return breakflag();
}

int put_usb_matrix(const char* name, const vecs& v)
{
    const auto& R = v.R;
    if (R.size() < 8 || !v.S.empty()) return 459;
    if (int rc = checkversion(v)) return rc;
    if (!(R[1] >= 0) || !(R[2] >= 0) || R[3] < misval) return 459;
    int32_t kind, count, rows, cols;
    fields f{R, 4};
    kind = f.i(), count = f.i(), rows = f.i(), cols = f.i();
    if (!f.ok || kind < 1 || kind > 3 || rows < 0 || cols < 0 || rows > INT16_MAX || cols > INT16_MAX) return 459;
    if (kind == mk_sym && rows != cols) return 459;
    size_t n = kind == mk_full ? size_t(rows) * size_t(cols)
               : kind == mk_sym ? size_t(rows) * size_t(cols + 1) / 2
                                : (count < 0 ? SIZE_MAX : 3 * size_t(count));
    if (R.size() != 8 + n) return 459;
    if (kind == mk_sparse) {
        for (size_t k = 0; k < size_t(count); ++k) {
            double r = R[8 + 3 * k], c = R[9 + 3 * k];
            if (!(r >= 0 && r < rows && c >= 0 && c < cols)) return 459;
        }
        auto* b = static_cast<matrix_block*>(
            dmadd2(name, dynmattype, mk_sparse, 1, 8 + size_t(count) * sparse_entry_size));
        if (!b) return 950;
        b->count = count;
        b->rows = static_cast<int16_t>(rows);
        b->cols = static_cast<int16_t>(cols);
        unsigned char* p = reinterpret_cast<unsigned char*>(b) + 8;
        for (size_t k = 0; k < size_t(count); ++k, p += sparse_entry_size) {
            auto r = static_cast<int16_t>(R[8 + 3 * k]), c = static_cast<int16_t>(R[9 + 3 * k]);
            matwr(p, R[10 + 3 * k]);
            std::memcpy(p + 8, &r, 2);
            std::memcpy(p + 10, &c, 2);
        }
        return breakflag();
    }
    matrix_handle h;
    matrix_block* b = matdcl(&h, name, kind, rows, cols);
    if (!b) return 950;
    b->count = count;
    for (size_t k = 0; k < n; ++k) matwr(h.data + 8 * k, R[8 + k]);
    return breakflag();
}

// ---- kinds 2-8: the estimators' records ------------------------------------------------------------

int get_usb_s_pa(const void* block, vecs* v)
{
    regress_record r{};
    if (blocksize(block) < sizeof r) return 459;
    std::memcpy(&r, block, sizeof r);
    header(v, block, 31, 2);
    double* R = v->R.data() + 4;
    const double d[14] = {r.sumy, r.sumsqy, r.rss, r.tss, r.mss, r.mse, r.r2, r.r2_a, r.F,
                          r.spare[0], r.spare[1], r.spare[2], r.spare[3], r.N};
    for (double x : d) *R++ = x;
    for (int32_t x : {r.df_r, r.df_t, r.rank, r.df_m, r.reserved}) *R++ = x;
    for (unsigned char x : {r.cons, r.hascons, r.weighted, r.centred, r.flags[0], r.flags[1], r.flags[2], r.flags[3]})
        *R++ = x;
    v->S[0] = textof(r.depname, sizeof r.depname);
    v->S[1] = textof(r.depop, sizeof r.depop);
    return 0;
}

int put_usb_s_pa(const char* name, const vecs& v)
{
    if (v.R.size() != 31 || v.S.size() != 2) return 459;
    if (int rc = checkversion(v)) return rc;
    regress_record r{};
    fields f{v.R, 4};
    double* d[14] = {&r.sumy, &r.sumsqy, &r.rss, &r.tss, &r.mss, &r.mse, &r.r2, &r.r2_a, &r.F,
                     &r.spare[0], &r.spare[1], &r.spare[2], &r.spare[3], &r.N};
    for (double* x : d) *x = f.d();
    for (int32_t* x : {&r.df_r, &r.df_t, &r.rank, &r.df_m, &r.reserved}) *x = f.i();
    for (unsigned char* x : {&r.cons, &r.hascons, &r.weighted, &r.centred, &r.flags[0], &r.flags[1], &r.flags[2], &r.flags[3]})
        *x = f.b();
    if (!f.ok) return 459;
    puttext(r.depname, sizeof r.depname, v.S[0]);
    puttext(r.depop, sizeof r.depop, v.S[1]);
    return saverecord(name, v, &r, sizeof r);
}

int get_usb_s_qdv(const void* block, vecs* v)
{
    prob_layout r{};
    if (blocksize(block) < sizeof r) return 459;
    std::memcpy(&r, block, sizeof r);
    header(v, block, 44, 4);
    double* R = v->R.data() + 4;
    for (double x : {r.ll, r.ll_0, r.tolerance, r.ltolerance, r.ymean, r.ysd, r.ysum, r.ycomp, r.wsums[0], r.wsums[1],
                     r.wsums[2], r.wsums[3], r.wdet[0], r.wdet[1]})
        *R++ = x;
    for (int32_t x : {r.counts[0], r.counts[1], r.counts[2], r.counts[3], r.det[0], r.det[1], r.N, r.offset,
                      r.k_nocons, r.k, r.n_anc, r.ndet, r.iterate, r.iterations, r.code})
        *R++ = x;
    for (unsigned char x : r.flags) *R++ = x;
    *R++ = r.crittype_given;
    v->S[0] = textof(r.depvar, sizeof r.depvar);
    v->S[1] = textof(r.depop, sizeof r.depop);
    v->S[2] = textof(r.other, sizeof r.other);
    v->S[3] = textof(r.crittype, sizeof r.crittype);
    return 0;
}

int put_usb_s_qdv(const char* name, const vecs& v)
{
    if (v.R.size() != 44 || v.S.size() != 4) return 459;
    if (int rc = checkversion(v)) return rc;
    prob_layout r{};
    fields f{v.R, 4};
    for (double* x : {&r.ll, &r.ll_0, &r.tolerance, &r.ltolerance, &r.ymean, &r.ysd, &r.ysum, &r.ycomp, &r.wsums[0],
                      &r.wsums[1], &r.wsums[2], &r.wsums[3], &r.wdet[0], &r.wdet[1]})
        *x = f.d();
    for (int32_t* x : {&r.counts[0], &r.counts[1], &r.counts[2], &r.counts[3], &r.det[0], &r.det[1], &r.N,
                       &r.offset, &r.k_nocons, &r.k, &r.n_anc, &r.ndet, &r.iterate, &r.iterations, &r.code})
        *x = f.i();
    for (unsigned char& x : r.flags) x = f.b();
    r.crittype_given = f.b();
    if (!f.ok) return 459;
    puttext(r.depvar, sizeof r.depvar, v.S[0]);
    puttext(r.depop, sizeof r.depop, v.S[1]);
    puttext(r.other, sizeof r.other, v.S[2]);
    puttext(r.crittype, sizeof r.crittype, v.S[3]);
    return saverecord(name, v, &r, sizeof r);
}

int get_usb_s_mu(const void* block, vecs* v)
{
    mlogit_layout r{};
    if (blocksize(block) < sizeof r) return 459;
    std::memcpy(&r, block, sizeof r);
    header(v, block, 5, 0);
    v->R[4] = r.kout;
    return 0;
}

int put_usb_s_mu(const char* name, const vecs& v)
{
    if (v.R.size() != 5 || !v.S.empty()) return 459;
    if (int rc = checkversion(v)) return rc;
    mlogit_layout r{};
    fields f{v.R, 4};
    r.kout = f.i();
    if (!f.ok || r.kout < 0 || r.kout > 101) return 459;   // replay indexes the values by it
    return saverecord(name, v, &r, sizeof r);
}

int get_usb_s_uml(const void* block, vecs* v)
{
    posting_record r{};
    if (blocksize(block) < sizeof r) return 459;
    std::memcpy(&r, block, sizeof r);
    header(v, block, 9, 1);
    double* R = v->R.data() + 4;
    *R++ = r.N;
    *R++ = r.columns;
    *R++ = r.eqnames;
    *R++ = r.has_b;
    *R++ = r.has_V;
    v->S[0] = textof(r.depname, sizeof r.depname);
    return 0;
}

int put_usb_s_uml(const char* name, const vecs& v)
{
    if (v.R.size() != 9 || v.S.size() != 1) return 459;
    if (int rc = checkversion(v)) return rc;
    posting_record r{};
    fields f{v.R, 4};
    r.N = f.i();
    r.columns = f.i();
    r.eqnames = f.b();
    r.has_b = f.b();
    r.has_V = f.b();
    if (!f.ok) return 459;
    puttext(r.depname, sizeof r.depname, v.S[0]);
    return saverecord(name, v, &r, sizeof r);
}

int get_usb_s_tob(const void* block, vecs* v)
{
    tobit_layout r{};
    if (blocksize(block) < sizeof r) return 459;
    std::memcpy(&r, block, sizeof r);
    header(v, block, 12, 0);
    double* R = v->R.data() + 4;
    for (double x : {r.ul, r.ll, r.nleft, r.nunc, r.nright}) *R++ = x;
    *R++ = r.censvar;
    *R++ = r.ulflag;
    *R++ = r.llflag;
    return 0;
}

int put_usb_s_tob(const char* name, const vecs& v)
{
    if (v.R.size() != 12 || !v.S.empty()) return 459;
    if (int rc = checkversion(v)) return rc;
    tobit_layout r{};
    fields f{v.R, 4};
    for (double* x : {&r.ul, &r.ll, &r.nleft, &r.nunc, &r.nright}) *x = f.d();
    r.censvar = f.i();
    r.ulflag = f.b();
    r.llflag = f.b();
    if (!f.ok) return 459;
    return saverecord(name, v, &r, sizeof r);
}

int get_usb_s_ord(const void* block, vecs* v)
{
    ordered_layout r{};
    if (blocksize(block) < sizeof r) return 459;
    std::memcpy(&r, block, sizeof r);
    header(v, block, 105, 0);
    for (int k = 0; k < 50; ++k) {
        v->R[4 + size_t(k)] = r.values[k];
        v->R[54 + size_t(k)] = r.props[k];
    }
    v->R[104] = r.kcat;
    return 0;
}

int put_usb_s_ord(const char* name, const vecs& v)
{
    if (v.R.size() != 105 || !v.S.empty()) return 459;
    if (int rc = checkversion(v)) return rc;
    ordered_layout r{};
    fields f{v.R, 4};
    for (double& x : r.values) x = f.d();
    for (double& x : r.props) x = f.d();
    r.kcat = f.i();
    if (!f.ok || r.kcat < 0 || r.kcat > 50) return 459;   // replay indexes the values by it
    return saverecord(name, v, &r, sizeof r);
}

int get_usb_s_pcmp(const void* block, vecs* v)
{
    factor_layout r{};
    if (blocksize(block) < sizeof r) return 459;
    std::memcpy(&r, block, sizeof r);
    header(v, block, 32, 1);
    double* R = v->R.data() + 4;
    for (double x : r.d) *R++ = x;
    *R++ = r.nobs_used;
    for (int32_t x : r.ints) *R++ = x;
    for (unsigned char x : r.flags) *R++ = x;
    v->S[0] = textof(r.name, sizeof r.name);
    return 0;
}

int put_usb_s_pcmp(const char* name, const vecs& v)
{
    if (v.R.size() != 32 || v.S.size() != 1) return 459;
    if (int rc = checkversion(v)) return rc;
    factor_layout r{};
    fields f{v.R, 4};
    for (double& x : r.d) x = f.d();
    r.nobs_used = f.i();
    for (int32_t& x : r.ints) x = f.i();
    for (unsigned char& x : r.flags) x = f.b();
    if (!f.ok) return 459;
    puttext(r.name, sizeof r.name, v.S[0]);
    return saverecord(name, v, &r, sizeof r);
}

// ---- kinds 9-13: lists and raw values -----------------------------------------------------------

int get_usb_nlist(const void* block, vecs* v)
{
    int n = dm_header(const_cast<void*>(block))->length;
    if (n < 0 || blocksize(block) < 33 * size_t(n)) return 459;
    header(v, block, 4, size_t(n));
    const char* p = static_cast<const char*>(block);
    for (int k = 0; k < n; ++k) v->S[size_t(k)] = textof(p + 33 * size_t(k), 33);
    return breakflag();
}

int put_usb_nlist(const char* name, const vecs& v)
{
    if (v.R.size() != 4) return 459;
    if (int rc = checkversion(v)) return rc;
    int32_t n = 0;
    if (!countfield(v, &n) || n < 0 || v.S.size() != size_t(n)) return 459;
    for (const std::string& s : v.S)
        if (std::strlen(s.c_str()) > 32) return 459;
    std::vector<char> slots(33 * size_t(n), '\0');
    for (int32_t k = 0; k < n; ++k) puttext(&slots[33 * size_t(k)], 33, v.S[size_t(k)]);
    return saverecord(name, v, slots.data(), slots.size());
}

int get_usb_string(const void* block, vecs* v)
{
    size_t n = blocksize(block);
    header(v, block, 4, 1);
    v->R[3] = double(n);
    v->S[0] = std::string(static_cast<const char*>(block), n);
    return breakflag();
}

int put_usb_string(const char* name, const vecs& v)
{
    if (v.R.size() != 4 || v.S.size() != 1) return 459;
    if (int rc = checkversion(v)) return rc;
    double len = double(v.S[0].size());
    if (v.R[1] != v.R[3] || v.R[1] != len) return 459;
    return saverecord(name, v, v.S[0].data(), v.S[0].size());
}

int get_usb_ano_vns(const void* block, vecs* v)
{
    int n = dm_header(const_cast<void*>(block))->length;
    if (n < 0 || size_t(n) != blocksize(block) || n % 2) return 459;
    header(v, block, 4 + size_t(n) / 2, 0);
    v->R[3] = n;
    const unsigned char* p = static_cast<const unsigned char*>(block);
    for (int k = 0; k < n / 2; ++k) {
        int16_t x;
        std::memcpy(&x, p + 2 * k, 2);
        v->R[4 + size_t(k)] = x;
    }
    return breakflag();
}

int put_usb_ano_vns(const char* name, const vecs& v)
{
    if (v.R.size() < 4 || !v.S.empty()) return 459;
    if (int rc = checkversion(v)) return rc;
    int32_t n = 0;
    if (!countfield(v, &n) || v.R[1] != v.R[3] || n < 0 || n % 2 || v.R.size() != 4 + size_t(n) / 2) return 459;
    std::vector<int16_t> x(size_t(n) / 2);
    fields f{v.R, 4};
    for (int16_t& e : x) e = f.h();
    if (!f.ok) return 459;
    return saverecord(name, v, x.data(), size_t(n));
}

int get_usb_ano_dbls(const void* block, vecs* v)
{
    int n = dm_header(const_cast<void*>(block))->length;
    if (blocksize(block) != ndoubles_block || n < 0 || n > 15) return 459;
    header(v, block, 4 + size_t(n), 0);
    v->R[3] = double(ndoubles_block);
    for (int k = 0; k < n; ++k) v->R[4 + size_t(k)] = matrd(static_cast<const unsigned char*>(block) + 8 * k);
    return breakflag();
}

int put_usb_ano_dbls(const char* name, const vecs& v)
{
    if (v.R.size() < 4 || !v.S.empty()) return 459;
    if (int rc = checkversion(v)) return rc;
    int32_t n = 0;
    if (v.R[3] != double(ndoubles_block) || !countfield(v, &n) || n < 0 || n > 15 || v.R.size() != 4 + size_t(n))
        return 459;
    double d[15] = {};
    for (int k = 0; k < n; ++k) d[k] = v.R[4 + size_t(k)];
    return saverecord(name, v, d, sizeof d);
}

int get_usb_nint(const void* block, vecs* v)
{
    if (dm_header(const_cast<void*>(block))->length != 1 || blocksize(block) != 4) return 459;
    header(v, block, 5, 0);
    int32_t x;
    std::memcpy(&x, block, 4);
    v->R[3] = 4;
    v->R[4] = x;
    return breakflag();
}

int put_usb_nint(const char* name, const vecs& v)
{
    if (v.R.size() != 5 || !v.S.empty()) return 459;
    if (int rc = checkversion(v)) return rc;
    if (v.R[1] != 1 || v.R[3] != 4) return 459;
    fields f{v.R, 4};
    int32_t x = f.i();
    if (!f.ok) return 459;
    return saverecord(name, v, &x, 4);
}

// ---- kind 15: a stripe -----------------------------------------------------------------------------

// eq:op.name, the equation part left out when empty.
bool stripetext(const mstripe_element& e, std::string* out)
{
    if (e.type != 0) return false;
    std::string eq = textof(e.eqname, sizeof e.eqname);
    if (eq == "_") eq.clear();
    std::string t = eq.empty() ? std::string() : eq + ":";
    std::string op = textof(e.opname, sizeof e.opname);
    if (!op.empty()) t += op + ".";
    t += textof(e.siname, sizeof e.siname);
    if (t.size() > size_t(stripe_text_max)) return false;
    *out = t;
    return true;
}

int get_usb_mstripe(const void* block, vecs* v)
{
    int n = dm_header(const_cast<void*>(block))->length;
    if (n < 0 || blocksize(block) < sizeof(mstripe_element) * size_t(n)) return 459;
    header(v, block, 4, size_t(n));
    const auto* s = static_cast<const mstripe_element*>(block);
    for (int k = 0; k < n; ++k)
        if (!stripetext(s[k], &v->S[size_t(k)])) {
            v->R.clear();
            v->S.clear();
            return 459;
        }
    return breakflag();
}

int put_usb_mstripe(const char* name, const vecs& v)
{
    if (int rc = checkversion(v)) return rc;
    if (!(v.R[1] >= 0) || !(v.R[2] >= 0) || v.R[3] < misval || v.R.size() != 4) return 459;
    int32_t n = 0;
    if (!countfield(v, &n) || v.S.size() != size_t(n)) return 459;
    if (dmfind0(name, stripe_type)) return 110;   // nothing is replaced
    std::vector<mstripe_element> parsed(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        const std::string& t = v.S[size_t(k)];
        std::memset(&parsed[size_t(k)], 0, sizeof(mstripe_element));
        if (t.size() > size_t(stripe_text_max) || t.find('\0') != std::string::npos ||
            parse_mstripe(t.c_str(), &parsed[size_t(k)], 1, 0))
            return 459;
    }
    mstripe_element* s = make_mstripe(name, stripe_type, n);
    if (!s) return 950;
    if (n) std::memcpy(s, parsed.data(), sizeof(mstripe_element) * size_t(n));
    return breakflag();
}

// ---- kind 17: perfect-prediction rules --------------------------------------------------------------

int get_usb_rules(const void* block, vecs* v)
{
    int n = dm_header(const_cast<void*>(block))->length;
    size_t size = blocksize(block);
    if (n < 0 || size % sizeof(rule_layout) || size / sizeof(rule_layout) < size_t(n)) return 459;
    header(v, block, 4 + 4 * size_t(n), 2 * size_t(n));
    const auto* p = static_cast<const unsigned char*>(block);
    for (int k = 0; k < n; ++k) {
        rule_layout r;
        std::memcpy(&r, p + sizeof r * size_t(k), sizeof r);
        double* R = v->R.data() + 4 + 4 * size_t(k);
        R[0] = r.value;
        R[1] = r.count;
        R[2] = r.type;
        R[3] = r.outcome;
        v->S[2 * size_t(k)] = textof(r.name, sizeof r.name);
        v->S[2 * size_t(k) + 1] = textof(r.op, sizeof r.op);
    }
    return breakflag();
}

int put_usb_rules(const char* name, const vecs& v)
{
    if (int rc = checkversion(v)) return rc;
    int32_t n = 0;
    if (!countfield(v, &n) || n < 0 || n > matsize || v.R[3] < misval) return 459;
    if (v.R.size() != 4 + 4 * size_t(n) || v.S.size() != 2 * size_t(n)) return 459;
    std::vector<rule_layout> rules(static_cast<size_t>(n));
    fields f{v.R, 4};
    for (int32_t k = 0; k < n; ++k) {
        rule_layout& r = rules[size_t(k)];
        std::memset(&r, 0, sizeof r);
        r.value = f.d();
        r.count = f.i();
        r.type = f.b();
        r.outcome = f.b();
        const std::string &nm = v.S[2 * size_t(k)], &op = v.S[2 * size_t(k) + 1];
        if (std::strlen(nm.c_str()) > 32 || std::strlen(op.c_str()) > 19) return 459;
        puttext(r.name, sizeof r.name, nm);
        puttext(r.op, sizeof r.op, op);
    }
    if (!f.ok) return 459;
    return saverecord(name, v, rules.data(), sizeof(rule_layout) * size_t(n));
}

// ---- the converter table ----------------------------------------------------------------------------
// Kind 1 converts through the matrix store under the current class; the others take the block.
struct converter {
    int (*get)(const void* block, vecs* v);
    int (*put)(const char* name, const vecs& v);
};
const converter converters[18] = {
    {nullptr, nullptr},
    {nullptr, put_usb_matrix},
    {get_usb_s_pa, put_usb_s_pa},
    {get_usb_s_qdv, put_usb_s_qdv},
    {get_usb_s_mu, put_usb_s_mu},
    {get_usb_s_uml, put_usb_s_uml},
    {get_usb_s_tob, put_usb_s_tob},
    {get_usb_s_ord, put_usb_s_ord},
    {get_usb_s_pcmp, put_usb_s_pcmp},
    {get_usb_nlist, put_usb_nlist},
    {get_usb_string, put_usb_string},
    {get_usb_ano_vns, put_usb_ano_vns},
    {get_usb_ano_dbls, put_usb_ano_dbls},
    {get_usb_nint, put_usb_nint},
    {get_usb_anova, put_usb_anova},
    {get_usb_mstripe, put_usb_mstripe},
    {get_usb_manova, put_usb_manova},
    {get_usb_rules, put_usb_rules},
};

// Converts the block of name and class; a return code (459 for a kind without converter).
int getblock(const char* name, int type, vecs* v)
{
    void* block = dmfind0(name, type);
    if (!block) return 111;
    int tag = dm_header(block)->tag;
    if (tag < 1 || tag > 17) return 459;
    if (type == stripe_type && tag != 15) return 459;
    if (type == ematrix_type && tag != 1) return 459;
    if (tag == 1) {
        dynmattype = type;
        return get_usb_matrix(name, v);
    }
    return converters[tag].get(block, v);
}

// Builds the block of kind R[2] under name. The converters check everything before they
// make the block, so a failure leaves the store as it was.
int putblock(const char* name, int type, const vecs& v)
{
    int32_t kind = 0;
    if (!toi32(v.R[2], &kind) || kind < 1 || kind > 17) return 459;
    if (type == stripe_type && kind != 15) return 459;
    if (type == ematrix_type && kind != 1) return 459;
    if (kind == 1) dynmattype = type;
    return converters[kind].put(name, v);
}

// ---- the built-ins ----------------------------------------------------------------------------------

std::string selem0(const lumo_matrix* x)
{
    if (isview(x)) {
        char buf[256];
        return v_sel1(x, 0, buf);
    }
    const lumo_string* s = static_cast<lumo_string* const*>(x->data)[0];
    return s ? std::string(lstext(s), size_t(lslen(s))) : std::string();
}

bool badname(const lumo_matrix* x) { return notmat(x) || not1x1(x) || notstring(x); }

// The checks of the get functions; true when one failed.
bool badgetargs(int argc)
{
    lumo_matrix *name = arg(argc, 0), *r = arg(argc, 1), *s = arg(argc, 2);
    return badname(name) || notmat(r) || notmat(s) || aview(name) || (r == s && fail(3002));
}

bool badputargs(int argc)
{
    lumo_matrix *name = arg(argc, 0), *r = arg(argc, 1), *s = arg(argc, 2);
    if (badname(name)) return true;
    if (notmat(r) || (r->rows != 1 && fail(3202)) || notrealx(r)) return true;
    if (notmat(s) || (s->rows != 1 && fail(3202)) || notstring(s)) return true;
    return aview(name) || aview(r) || aview(s);
}

// The store's names hold at most 32 characters.
bool toolong(const std::string& name) { return (name.size() > 32 || name.find('\0') != std::string::npos) && fail(3300); }

// r and s become the two vectors; false after 3900.
bool fillout(lumo_matrix* r, lumo_matrix* s, const vecs& v)
{
    if (m_remkmat(r, lumo_real, 0, 1, v.R.size())) return false;
    if (!v.R.empty()) std::memcpy(rdata(r), v.R.data(), sizeof(double) * v.R.size());
    if (m_remkmat(s, lumo_string_t, 0, 1, v.S.size())) return false;
    for (size_t k = 0; k < v.S.size(); ++k)
        if (!v.S[k].empty() && selreplace(sdata(s), int64_t(k), v.S[k].data(), int64_t(v.S[k].size()))) return !fail(3900);
    return true;
}

vecs readvecs(const lumo_matrix* r, const lumo_matrix* s)
{
    vecs v;
    const double* d = static_cast<const double*>(r->data);
    v.R.assign(d, d + r->cols);
    v.S.reserve(size_t(s->cols));
    for (int64_t k = 0; k < s->cols; ++k) {
        const lumo_string* e = static_cast<lumo_string* const*>(s->data)[k];
        v.S.emplace_back(e ? std::string(lstext(e), size_t(lslen(e))) : std::string());
    }
    return v;
}

// The inner name of e(name), or false.
bool enames(const std::string& text, std::string* inner)
{
    if (text.size() < 4 || text.compare(0, 2, "e(") != 0 || text.back() != ')') return false;
    *inner = text.substr(2, text.size() - 3);
    return true;
}

// mode 0 saved blocks (class 5), 1 stripes (49), 2 e() matrices (27)
void getusb(int argc, int mode)
{
    if (badgetargs(argc)) return;
    lumo_matrix *r = arg(argc, 1), *s = arg(argc, 2);
    std::string name = selem0(arg(argc, 0));
    if (mode == 2) {
        std::string inner;
        if (!enames(name, &inner)) {
            if (m_remkmat(r, lumo_real, 0, 1, 0) || m_remkmat(s, lumo_string_t, 0, 1, 0)) return;
            return finishdbl(argc, 111);
        }
        name = inner;
    }
    if (toolong(name)) return;
    if (m_remkmat(r, lumo_real, 0, 1, 0) || m_remkmat(s, lumo_string_t, 0, 1, 0)) return;
    vecs v;
    int type = mode == 0 ? saved_type : mode == 1 ? stripe_type : ematrix_type;
    int rc = getblock(name.c_str(), type, &v);
    if ((rc == 0 || rc == 1) && !fillout(r, s, v)) return;
    finishdbl(argc, rc);
}

void putusb(int argc, int mode)
{
    if (badputargs(argc)) return;
    const lumo_matrix *r = arg(argc, 1), *s = arg(argc, 2);
    std::string name = selem0(arg(argc, 0));
    if (r->cols <= 3) return finishdbl(argc, 459);
    int type = mode == 0 ? saved_type : mode == 1 ? stripe_type : ematrix_type;
    if (mode == 2) {
        std::string inner;
        if (!enames(name, &inner)) return finishdbl(argc, 110);
        name = inner;
    }
    if (toolong(name)) return;
    if (dmfind0(name.c_str(), type)) return finishdbl(argc, 110);
    finishdbl(argc, putblock(name.c_str(), type, readvecs(r, s)));
}

// The estimator words of the last-estimation codes.
const char* const lewords[26] = {"",      "regress", "anova", "probit", "logit",   "cox",    "clogit", "pcmp", "tobit",
                                 "cnr",   "mlogit",  "regress", "huber", "oprobit", "ologit", "qreg",  "",     "",
                                 "user1", "user2",   "regr",  "",      "",        "xtnorm1", "cox2",  "manova"};

}  // namespace

const char* maple2word(int code) { return code >= 0 && code <= 25 ? lewords[code] : ""; }

int mapword2le(const char* word)
{
    for (int k = 1; k <= 25; ++k)
        if (*lewords[k] && std::strcmp(word, lewords[k]) == 0) return k;   // "regress" is 1
    return -1;
}

void binx_sys_getusb(int argc)
{
    enter("nx_sys_getusb()");
    getusb(argc, 0);
}
void binx_sys_putusb(int argc)
{
    enter("nx_sys_putusb()");
    putusb(argc, 0);
}
void binx_sys_getusbstripe(int argc)
{
    enter("nx_sys_getusbstripe()");
    getusb(argc, 1);
}
void binx_sys_putusbstripe(int argc)
{
    enter("nx_sys_putusbstripe()");
    putusb(argc, 1);
}
void binx_sys_getematrix(int argc)
{
    enter("nx_sys_getematrix()");
    getusb(argc, 2);
}
void binx_sys_putematrix(int argc)
{
    enter("nx_sys_putematrix()");
    putusb(argc, 2);
}

void binx_sys_lastest(int argc)
{
    enter("nx_sys_lastest()");
    if (argc == 1) return void(fail(3001));
    if (argc == 0) {
        lumo_matrix* x = m_mkmat(m_tname, lumo_string_t, 1, 2);
        if (!x) return;
        if (lastest) {
            const char* w = maple2word(lastest);
            const char* op = lastest_op ? "t" : "f";
            if ((*w && selreplace(sdata(x), 0, w, int64_t(std::strlen(w)))) || selreplace(sdata(x), 1, op, 1)) {
                mo_free(x);
                return void(fail(3900));
            }
        }
        return finish(argc, x);
    }
    const lumo_matrix *pair = arg(argc, 0), *doit = arg(argc, 1);
    if (notmat(pair) || notstring(pair) || (pair->rows != 1 && fail(3202))) return;
    if (notmat(doit) || not1x1(doit) || notrealx(doit) || aview(pair) || aview(doit)) return;
    bool valid = false;
    int code = -1;
    std::string flag;
    if (pair->cols == 2) {
        std::string word = selem0(pair);
        const lumo_string* e = static_cast<lumo_string* const*>(pair->data)[1];
        flag = e ? std::string(lstext(e), size_t(lslen(e))) : std::string();
        code = mapword2le(word.c_str());
        valid = code > 0 && !flag.empty() && (flag[0] == 't' || flag[0] == 'f');
    }
    if (valid && relem(doit, 0) != 0) {
        lastest = code;
        lastest_op = flag[0] == 't' ? 1 : 0;
    }
    finishdbl(argc, valid ? 1 : 0);
}
