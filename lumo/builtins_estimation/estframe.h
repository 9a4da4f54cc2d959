// lumo/builtins_estimation/estframe.h: what the estimation built-ins of this folder share: the
// reader of per-observation arguments (arrays in place, views in one block), the re-making of
// outputs and the reading of small integer arguments. Meant for this folder only.
#pragma once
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

// Re-makes x as a real r x c array of zeros; true (code left by m_remkmat) on failure.
inline bool remake(lumo_matrix* x, int64_t r, int64_t c)
{
    if (m_remkmat(x, lumo_real, 0, uint64_t(r), uint64_t(c))) return true;
    if (r * c != 0) std::memset(x->data, 0, size_t(r * c) * sizeof(double));
    return false;
}

}  // namespace bestim
