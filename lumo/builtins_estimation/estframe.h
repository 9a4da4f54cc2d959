// lumo/builtins_estimation/estframe.h: what the estimation built-ins of this folder share: the
// readers of per-observation arguments (arrays in place, views in one block or in row blocks),
// the re-making of outputs and the reading of small integer arguments. Meant for this folder only.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lumo/builtins_core/biframe.h"
#include "lumo/runtime/runtime.h"

// The handlers, installed in their registry slots by frame.cpp.
void bi_robust(int argc);   // slot 319
void bi_svy(int argc);      // slot 318

namespace bestim {

// A 1 x 1 argument's value, truncated; missing or beyond the int range gives 3300.
inline bool intarg(const lumo_matrix* x, int64_t* out)
{
    double v = static_cast<const double*>(x->data)[0];
    if (!(v > -2147483649.0 && v < 2147483648.0)) return bicore::fail(3300);
    *out = static_cast<int64_t>(v);
    return false;
}

// A real argument's elements, row-major: in place for an array, one block read for a view.
struct rowsrc {
    const double* p = nullptr;
    int64_t rows = 0, cols = 0;
    std::vector<double> own;
    void open(const lumo_matrix* x)
    {
        rows = x->rows;
        cols = x->cols;
        if (!isview(x)) {
            p = static_cast<const double*>(x->data);
            return;
        }
        own.resize(size_t(rows * cols));
        if (rows && cols) v_getblock(x, 0, 0, rows, cols, own.data(), cols);
        p = own.data();
    }
    bool has() const { return rows > 0; }
    double at(int64_t i, int64_t j) const { return p[i * cols + j]; }
};

// A real argument read by rows: an array in place, a view a block of rows at a time from the
// data area, so that a pass over a view keeps only one block in memory. Going back to an
// earlier row reads its block again.
class rowstream {
public:
    int64_t rows = 0, cols = 0;
    void open(const lumo_matrix* x)
    {
        rows = x->rows;
        cols = x->cols;
        if (!isview(x)) {
            p_ = static_cast<const double*>(x->data);
            b0_ = 0;
            nb_ = rows;
            return;
        }
        view_ = x;
        nb_ = 0;
        buf_.resize(size_t(std::min<int64_t>(rows, block_rows) * cols));
    }
    bool has() const { return rows > 0; }
    // Row i's elements; valid until another row outside the current block is asked for.
    const double* row(int64_t i)
    {
        if (static_cast<uint64_t>(i - b0_) >= static_cast<uint64_t>(nb_)) load(i);
        return p_ + (i - b0_) * cols;
    }
    double at(int64_t i, int64_t j) { return row(i)[j]; }

private:
    static constexpr int64_t block_rows = 1024;
    void load(int64_t i)
    {
        b0_ = i - i % block_rows;
        nb_ = std::min(block_rows, rows - b0_);
        if (cols) v_getblock(view_, b0_, 0, nb_, cols, buf_.data(), cols);
        p_ = buf_.data();
    }
    const lumo_matrix* view_ = nullptr;
    const double* p_ = nullptr;
    int64_t b0_ = 0, nb_ = 0;
    std::vector<double> buf_;
};

// Re-makes x as a real r x c array of zeros; true (code left by m_remkmat) on failure.
inline bool remake(lumo_matrix* x, int64_t r, int64_t c)
{
    if (m_remkmat(x, lumo_real, 0, uint64_t(r), uint64_t(c))) return true;
    if (r * c != 0) std::memset(x->data, 0, size_t(r * c) * sizeof(double));
    return false;
}

}  // namespace bestim
