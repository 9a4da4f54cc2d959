// lumo/builtins_core/order.cpp: order(), the permutation that sorts the rows of a matrix by
// listed columns, and _collate(), which applies one in place.
//
// order() sorts row numbers, never rows, with the engine's sort generator shuffling them first
// and a fixed quicksort after it: rows that tie on every key come out in an order that the sort
// seed alone decides, so the algorithm itself is behaviour and no library sort stands in for it.
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/numerics/numerics.h"
#include "lumo/builtins_core/biframe.h"
#include "lumo/builtins_core/builtins_core.h"

using namespace bicore;

namespace {

// One key: the column and its direction, with what the comparison needs at hand.
struct sortkey {
    int64_t col;
    int sign;   // +1 ascending, -1 descending
};

// The row comparison, specialised by the matrix's storage: +1 when row a sorts after row b.
struct rowcmp {
    const lumo_matrix* X;
    std::vector<sortkey> keys;
    int64_t cols;
    int kind;   // 0 real array, 1 real view, 2 complex array, 3 string array, 4 string view

    static int dcmp(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

    int operator()(double ra, double rb) const
    {
        const int64_t a = int64_t(ra), b = int64_t(rb);
        for (const sortkey& k : keys) {
            int c = 0;
            switch (kind) {
            case 0: {
                const double* d = static_cast<const double*>(X->data);
                c = dcmp(d[a * cols + k.col], d[b * cols + k.col]);
                break;
            }
            case 1: c = dcmp(v_el(X, a, k.col), v_el(X, b, k.col)); break;
            case 2: {
                const double* re = static_cast<const double*>(X->data);
                const double* im = re + nelem(X);
                const int64_t i = a * cols + k.col, j = b * cols + k.col;
                c = dcmp(nxpythag(re[i], im[i]), nxpythag(re[j], im[j]));
                break;
            }
            case 3: {
                lumo_string* const* s = static_cast<lumo_string* const*>(X->data);
                const int r = exstrcmp(s[a * cols + k.col], s[b * cols + k.col]);
                c = r < 0 ? -1 : (r > 0 ? 1 : 0);
                break;
            }
            default: {
                char ba[245], bb[245];
                const int r = std::strcmp(v_sel(X, a, k.col, ba), v_sel(X, b, k.col, bb));
                c = r < 0 ? -1 : (r > 0 ? 1 : 0);
                break;
            }
            }
            if (c) return c * k.sign;
        }
        return 0;
    }
};

// The quicksort of the work vector over positions lo..hi: recursion on the shorter part, a
// loop on the longer. False after a Break.
bool sortwrk(double* a, int64_t lo, int64_t hi, const rowcmp& cmp)
{
    for (;;) {
        if (poll_break()) return false;
        if (lo >= hi) return true;
        const double piv = a[hi];
        int64_t i = lo - 1, j = hi;
        for (;;) {
            do ++i;
            while (cmp(a[i], piv) < 0);
            do --j;
            while (j > i && cmp(a[j], piv) > 0);
            if (j <= i) break;
            std::swap(a[i], a[j]);
        }
        std::swap(a[i], a[hi]);
        if (i - lo >= hi - i) {
            if (!sortwrk(a, i + 1, hi, cmp)) return false;
            hi = i - 1;
        } else {
            if (!sortwrk(a, lo, i - 1, cmp)) return false;
            lo = i + 1;
        }
    }
}

}  // namespace

void biorder(int argc)
{
    enter("order()");
    lumo_matrix* X = arg(argc, 0);
    lumo_matrix* idx = arg(argc, 1);
    if (notmat(X) || notmat(idx) || aview(idx)) return;
    if (X->eltype != lumo_real && X->eltype != lumo_complex && X->eltype != lumo_string_t) {
        fail(3256);
        return;
    }
    if (notrealx(idx)) return;
    if (idx->rows > 1) {
        fail(3202);
        return;
    }
    const int64_t nk = nelem(idx), cols = X->cols;
    // The older build sorts on at most 499 key columns.
    if (idx->cols > X->cols || (older_build() && idx->cols > 499)) {
        fail(3200);
        return;
    }
    rowcmp cmp{X, {}, cols, 0};
    for (int64_t k = 0; k < nk; ++k) {
        const double v = rdata(idx)[k];
        if (!(v >= -double(cols) && v <= double(cols)) || int64_t(v) == 0) {
            fail(3300);
            return;
        }
        const int64_t c = int64_t(v);
        cmp.keys.push_back({(c > 0 ? c : -c) - 1, c > 0 ? 1 : -1});
    }
    const bool view = isview(X);
    cmp.kind = X->eltype == lumo_real ? (view ? 1 : 0) : X->eltype == lumo_complex ? 2 : (view ? 4 : 3);
    const int64_t n = X->rows;
    tmp_guard r(m_mkmat(m_tname, lumo_real, uint64_t(n), 1));
    if (!r.x) return;
    double* a = rdata(r.x);
    for (int64_t k = 0; k < n; ++k) a[k] = double(k);
    if (nk > 0 && n > 0) {
        srndobs(0, int(n - 1));
        for (int64_t k = 0; k < n; ++k) {
            const int x = rndobs(), y = rndobs();
            std::swap(a[x], a[y]);
        }
        if (!sortwrk(a, 0, n - 1, cmp)) {
            m_xrc = 1;
            return;
        }
    }
    for (int64_t k = 0; k < n; ++k) a[k] += 1;
    finish(argc, r.release());
}

void bi_collate(int argc)
{
    enter("_collate()");
    lumo_matrix* X = arg(argc, 0);
    lumo_matrix* p = arg(argc, 1);
    if (notmat(X) || notmat(p) || aview(X) || aview(p) || notrealx(p)) return;
    if (p->cols > 1) {
        fail(3203);
        return;
    }
    const int64_t n = X->rows;
    if (p->rows != n) {
        fail(3200);
        return;
    }
    const double* pv = rdata(p);
    for (int64_t i = 0; i < n; ++i)
        if (!(pv[i] >= 1 && pv[i] <= double(n))) {
            fail(3300);
            return;
        }
    const int64_t cols = X->cols;
    std::unique_ptr<int64_t[]> V(new (std::nothrow) int64_t[size_t(n)]);
    std::unique_ptr<unsigned char[]> mark(new (std::nothrow) unsigned char[size_t(n)]());
    std::unique_ptr<char[]> buf(new (std::nothrow) char[size_t(cols) * 8 + 8]);
    if (!V || !mark || !buf) {
        fail(3900);
        return;
    }
    for (int64_t i = 0; i < n; ++i) {
        V[i] = int64_t(pv[i]) - 1;
        mark[size_t(V[i])] = 1;
    }
    for (int64_t i = 0; i < n; ++i)
        if (!mark[size_t(i)]) {
            fail(3303);
            return;
        }
    // Rows move as blocks of 8-byte elements: strings, pointers and structures are not copied.
    char* base = static_cast<char*>(X->data);
    const size_t rowbytes = size_t(cols) * 8;
    const int planes = X->eltype == lumo_complex ? 2 : 1;
    const size_t planebytes = size_t(nelem(X)) * 8;
    for (int64_t i = 0; i < n; ++i) {
        int64_t y = V[i];
        if (y == i) continue;
        if (breakpoll()) return;
        while (y < i) y = V[y];
        for (int pl = 0; pl < planes; ++pl) {
            char* ri = base + pl * planebytes + size_t(i) * rowbytes;
            char* ry = base + pl * planebytes + size_t(y) * rowbytes;
            std::memcpy(buf.get(), ri, rowbytes);
            std::memcpy(ri, ry, rowbytes);
            std::memcpy(ry, buf.get(), rowbytes);
        }
        V[i] = y;
    }
    finishvoid(argc);
}
