// engine/matrix/storage.cpp: matrix blocks in the named-object store: opening, declaring,
// storing in the full, symmetric or sparse kind, loading into work arrays, and the user-class
// housekeeping (a user matrix and a user scalar of one name never coexist).
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/data/data.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

int mxnmt(const char* typedname)
{
    switch (typedname[0]) {
    case 'm': return mt_user;
    case 'r': return mt_r;
    case 'e': return mt_e;
    default: return typelmac + 192;   // return() of the running program
    }
}

size_t matbytes(int kind, int rows, int cols)
{
    size_t c = static_cast<size_t>(cols);
    if (kind == mk_sym) return 8 + 8 * (c * (c + 1) / 2);
    return 8 + 8 * static_cast<size_t>(rows) * c;
}

static void fillhandle(matrix_handle* h, void* payload, int kind)
{
    if (!h) return;
    if (!payload) {
        *h = {nullptr, nullptr, mk_full, 0, 0, 0};
        return;
    }
    auto* b = static_cast<matrix_block*>(payload);
    h->block = b;
    h->data = static_cast<unsigned char*>(payload) + sizeof(matrix_block);
    h->kind = kind;
    h->count = b->count;
    h->rows = b->rows;
    h->cols = b->cols;
}

void matset(const char* name, matrix_handle* h)
{
    int len = 0;
    void* p = dmfind(name, dynmattype, &len);
    fillhandle(h, p, len);
}

double matel_sparse(const matrix_handle* h, int row, int col)
{
    const unsigned char* e = h->data;
    for (int k = 0; k < h->count; ++k, e += sparse_entry_size) {
        int16_t r, c;
        std::memcpy(&r, e + 8, 2);
        if (r < row) continue;
        if (r > row) return 0;
        std::memcpy(&c, e + 10, 2);
        if (c < col) continue;
        return c == col ? matrd(e) : 0;
    }
    return 0;
}

double matij(const char* name, int row, int col)
{
    matrix_handle h;
    matset(name, &h);
    return matel(&h, row, col);
}

int ismatname(const char* name, matrix_handle* h)
{
    if (int rc = chkname(name, 1)) return rc;
    if (!h) return 0;
    matset(name, h);
    if (!h->block) return matnotfound(name);
    return 0;
}

int getmatname(char* dst, matrix_handle* h)
{
    const char* t = gettok(prsestd);
    if (int rc = ismatname(t, h)) return rc;
    std::strcpy(dst, t);
    return 0;
}

// Shapes beyond the 16-bit fields cannot be stored; they are reported as the store would.
static bool badshape(const char* name, int rows, int cols)
{
    if (rows >= 0 && cols >= 0 && rows <= INT16_MAX && cols <= INT16_MAX) return false;
    memerr(name, dynmattype);
    return true;
}

matrix_block* matdcl(matrix_handle* h, const char* name, int kind, int rows, int cols)
{
    if (kind == mk_sparse) kind = mk_full;
    if (badshape(name, rows, cols)) return nullptr;
    int len = 0;
    if (void* p = dmfind(name, dynmattype, &len)) {
        auto* b = static_cast<matrix_block*>(p);
        if (len == kind && b->rows == rows && b->cols == cols) {
            fillhandle(h, p, kind);
            return b;
        }
        dmrm(p);
    }
    size_t n = matbytes(kind, rows, cols);
    auto* b = static_cast<matrix_block*>(dmadd2(name, dynmattype, kind, 1, n));
    if (!b) {
        fillhandle(h, nullptr, 0);
        return nullptr;
    }
    std::memset(b, 0, n);
    b->rows = static_cast<int16_t>(rows);
    b->cols = static_cast<int16_t>(cols);
    fillhandle(h, b, kind);
    return b;
}

matrix_block* matstorx(const char* name, int kind, const double* work, int stride, int r0, int r1, int c0,
                       int c1)
{
    int rows = r1 - r0 + 1, cols = c1 - c0 + 1;
    // Symmetric storage takes the block as square of its column count.
    if (kind == mk_sym) rows = cols;
    if (badshape(name, rows, cols)) return nullptr;
    auto at = [&](int i, int j) { return work[static_cast<size_t>(r0 + i) * stride + c0 + j]; };
    int count = 0;
    size_t elbytes;
    if (kind == mk_sym) {
        elbytes = matbytes(mk_sym, rows, cols) - 8;
    } else if (kind == mk_sparse) {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                if (at(i, j) != 0 || std::isnan(at(i, j))) ++count;
        size_t full = 8 * static_cast<size_t>(rows) * cols;
        elbytes = sparse_entry_size * static_cast<size_t>(count);
        if (elbytes >= full) {
            kind = mk_full;
            elbytes = full;
        }
    } else {
        kind = mk_full;
        elbytes = 8 * static_cast<size_t>(rows) * cols;
    }

    int len = 0;
    auto* b = static_cast<matrix_block*>(dmfind(name, dynmattype, &len));
    if (b && !(len == kind && b->rows == rows && b->cols == cols && b->count == count)) {
        dmrm(b);
        b = nullptr;
    }
    if (!b) {
        b = static_cast<matrix_block*>(dmadd2(name, dynmattype, kind, 1, 8 + elbytes));
        if (!b) return nullptr;
    }
    b->count = count;
    b->rows = static_cast<int16_t>(rows);
    b->cols = static_cast<int16_t>(cols);
    unsigned char* d = reinterpret_cast<unsigned char*>(b) + sizeof(matrix_block);
    if (kind == mk_full) {
        // A block of no columns (a model left with no coefficient) may come with no work array.
        for (int i = 0; i < rows && cols > 0; ++i) {
            std::memcpy(d, &work[static_cast<size_t>(r0 + i) * stride + c0], 8 * static_cast<size_t>(cols));
            d += 8 * static_cast<size_t>(cols);
        }
    } else if (kind == mk_sym) {
        for (int i = 0; i < cols; ++i) {
            std::memcpy(d, &work[static_cast<size_t>(r0 + i) * stride + c0], 8 * static_cast<size_t>(i + 1));
            d += 8 * static_cast<size_t>(i + 1);
        }
    } else {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                double v = at(i, j);
                if (v == 0 && !std::isnan(v)) continue;
                int16_t r = static_cast<int16_t>(i), c = static_cast<int16_t>(j);
                matwr(d, v);
                std::memcpy(d + 8, &r, 2);
                std::memcpy(d + 10, &c, 2);
                d += sparse_entry_size;
            }
    }
    return b;
}

matrix_block* gmatstor(const char* name, const double* work, int rows, int cols)
{
    return matstorx(name, mk_full, work, matsize, 0, rows - 1, 0, cols - 1);
}
matrix_block* matstor(const char* name, int kind, const double* work, int r0, int r1, int c0, int c1)
{
    return matstorx(name, kind, work, matsize, r0, r1, c0, c1);
}
matrix_block* symatstor(const char* name, const double* work, int a, int b)
{
    return matstorx(name, mk_sym, work, matsize, a, b, a, b);
}
matrix_block* vecstor(const char* name, const double* vec, int a, int b)
{
    return matstorx(name, mk_full, vec + a, 1, 0, 0, 0, b - a);
}

int matloadx(const char* name, double* work, int stride)
{
    matrix_handle h;
    matset(name, &h);
    if (!h.block) return 0;
    if (stride < h.rows || stride < h.cols) return 1;
    const unsigned char* d = h.data;
    auto row = [&](int i) { return work + static_cast<size_t>(i) * stride; };
    switch (h.kind) {
    case mk_sym:
        for (int i = 0; i < h.cols; ++i) {
            std::memcpy(row(i), d, 8 * static_cast<size_t>(i + 1));
            d += 8 * static_cast<size_t>(i + 1);
            for (int j = 0; j < i; ++j) row(j)[i] = row(i)[j];
        }
        break;
    case mk_sparse:
        for (int i = 0; i < h.rows; ++i)
            for (int j = 0; j < h.cols; ++j) row(i)[j] = 0;
        for (int k = 0; k < h.count; ++k, d += sparse_entry_size) {
            int16_t r, c;
            std::memcpy(&r, d + 8, 2);
            std::memcpy(&c, d + 10, 2);
            row(r)[c] = matrd(d);
        }
        break;
    default:
        for (int i = 0; i < h.rows; ++i) {
            std::memcpy(row(i), d, 8 * static_cast<size_t>(h.cols));
            d += 8 * static_cast<size_t>(h.cols);
        }
    }
    return 0;
}

int matload(const char* name, double* work) { return matloadx(name, work, matsize); }

int matloadasvec(const char* name, double* vec)
{
    matrix_handle h;
    matset(name, &h);
    if (!h.block) return 0;
    if (h.kind != mk_full || static_cast<long>(h.rows) * h.cols > matsize) return 1;
    if (h.rows > 0 && h.cols > 0) std::memcpy(vec, h.data, 8 * static_cast<size_t>(h.rows) * h.cols);
    return 0;
}

void matloadmatasvec(const matrix_handle* h, double* vec)
{
    if (h->kind == mk_full) {
        // A matrix of no columns (a model left with no coefficient) has nothing to copy, and
        // the caller's vector for it may have no storage.
        if (h->rows > 0 && h->cols > 0) std::memcpy(vec, h->data, 8 * static_cast<size_t>(h->rows) * h->cols);
        return;
    }
    for (int i = 0; i < h->rows; ++i)
        for (int j = 0; j < h->cols; ++j) vec[static_cast<size_t>(i) * h->cols + j] = matel(h, i, j);
}

int symatswap(const char* name, double* work, int stride, int r0, int r1, double* save)
{
    matrix_handle h;
    matset(name, &h);
    int n = r1 - r0 + 1;
    if (!h.block || h.kind != mk_sym || h.cols != n || stride < n) return 1;
    unsigned char* d = h.data;
    auto row = [&](int i) { return work + static_cast<size_t>(i) * stride; };
    for (int i = 0; i < n; ++i) {
        size_t bytes = 8 * static_cast<size_t>(i + 1);
        std::memcpy(save, d, bytes);
        std::memcpy(d, row(r0 + i) + r0, bytes);
        std::memcpy(row(i), save, bytes);
        d += bytes;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) row(j)[i] = row(i)[j];
    return 0;
}

void killusermat(const char* name)
{
    dynmattype = mt_user;
    for (int t : {mt_user, mt_user_rows, mt_user_cols, mt_user_scalar}) dmrm(dmfind0(name, t));
}

int makeusermat(matrix_handle* h, const char* name, int kind, int rows, int cols)
{
    killusermat(name);
    if (!matdcl(h, name, kind, rows, cols)) return 950;
    if (int rc = make_std_mstripe(name, mt_user)) {
        killusermat(name);
        fillhandle(h, nullptr, 0);
        return rc;
    }
    dynmattype = mt_user;
    matset(name, h);
    return 0;
}

void mtxfix(const char* name, const char* tmpname)
{
    killusermat(name);
    for (int t : {mt_user, mt_user_rows, mt_user_cols})
        if (void* p = dmfind0(tmpname, t)) dmrename(p, name);
}

int mat_rename(const char* oldname, const char* newname)
{
    void* p = dmfind0(oldname, dynmattype);
    if (!p) return 1;
    if (std::strcmp(oldname, newname) == 0) return 0;
    // Two blocks of one name and class would shadow each other: the target goes first.
    dmrm(dmfind0(newname, dynmattype));
    dmrename(p, newname);
    return 0;
}

void fix1x1sym(matrix_handle* h)
{
    if (!h->block || h->kind != mk_sym || h->rows != 1 || h->cols != 1) return;
    h->kind = mk_full;
    dm_header(h->block)->length = mk_full;
}

int issymmatrix(const char* name, int mclass)
{
    dynmattype = mclass;
    matrix_handle h;
    matset(name, &h);
    if (!h.block) return 1;
    if (h.kind == mk_sym) return 1;
    if (h.rows != h.cols) return 0;
    auto diag = [&](int i) {
        double d = matel(&h, i, i);
        return d >= misval ? 1.0 : std::fabs(d);
    };
    for (int i = 1; i < h.rows; ++i)
        for (int j = 0; j < i; ++j) {
            double a = matel(&h, i, j), b = matel(&h, j, i);
            if (a == b) continue;
            if (a >= misval || b >= misval) return 0;
            double di = diag(i), dj = diag(j);
            double d = a - b;
            if (!(d * d > 1e-16 * di * dj)) continue;
            bool bothnz = matel(&h, i, i) != 0 && matel(&h, j, j) != 0;
            if (bothnz || std::fabs(d) > 1e-8 * std::fabs(a) + 1e-8) return 0;
        }
    return 1;
}

bool matdebug(void* block, int* rows, int* cols)
{
    dm_block* b = dm_header(block);
    if (b->size < sizeof(matrix_block) || b->length < 1 || b->length > 3) return false;
    auto* m = static_cast<matrix_block*>(block);
    *rows = m->rows;
    *cols = m->cols;
    return m->rows >= 1 && m->rows <= 800 && m->cols >= 1 && m->cols <= 800;
}

int check_matrix_assumptions() { return 0; }
