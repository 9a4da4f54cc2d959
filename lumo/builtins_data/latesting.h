// lumo/builtins_data/latesting.h: what the tests of the linear-algebra built-ins share: a fixture
// that puts the speed switch, Break and the injected LAPACK Break back after each test, element
// readers, the generator the reference scripts draw their matrices from, and the reference files'
// layout of complex numbers. For this folder's tests only.
#pragma once
#include <complex>
#include <cstdint>
#include <vector>

#include "engine/base/poll.h"
#include "engine/numerics/lapack.h"
#include "lumo/builtins_core/bitest.h"
#include "lumo/compiler/compiler_state.h"

using cplx = std::complex<double>;

class LinearAlgebraTest : public BuiltinTest {
protected:
    void TearDown() override
    {
        m_speed = 0;
        stopflag = 0;
        lapack_break_at(0);
        BuiltinTest::TearDown();
    }
    static std::vector<double> data(lumo_matrix* x)
    {
        int64_t n = nelem(x) * (x->eltype == lumo_complex ? 2 : 1);
        return std::vector<double>(rdata(x), rdata(x) + n);
    }
    static bool allmissing(lumo_matrix* x)
    {
        for (double v : data(x))
            if (v < misval) return false;
        return true;
    }
    // Element (i, j) of a real or complex matrix in Lumo order.
    static cplx el(lumo_matrix* x, int64_t i, int64_t j)
    {
        int64_t n = nelem(x), p = i * x->cols + j;
        return {rdata(x)[p], x->eltype == lumo_complex ? rdata(x)[n + p] : 0.0};
    }
};

// The generator of the reference scripts (splitmix64), so that tests make their inputs again
// from the seeds in the files.
struct splitmix {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// The listed numbers in the reference files' layout (real plane, then imaginary plane) as elements.
inline std::vector<cplx> listed(const std::vector<double>& v, bool complex)
{
    size_t n = complex ? v.size() / 2 : v.size();
    std::vector<cplx> out(n);
    for (size_t k = 0; k < n; ++k) out[k] = {v[k], complex ? v[n + k] : 0};
    return out;
}
