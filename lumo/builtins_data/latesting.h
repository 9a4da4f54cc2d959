// lumo/builtins_data/latesting.h: what the tests of the linear-algebra built-ins share: a fixture
// that puts the speed switch, Break and the injected LAPACK Break back after each test, element
// readers, the generator the reference scripts draw their matrices from, the reader of the
// reference files and their layout of complex numbers. For this folder's tests only.
#pragma once
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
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

// A line of a reference file made by a script in testdata/: two words that name the case, its
// size and seed, then fields, each a name and its numbers.
struct refline {
    std::string name, kind;
    int m = 0, n = 0;
    uint64_t seed = 0;
    std::map<std::string, std::vector<double>> fields;
};

// The lines of testdata/<file> (blank lines and lines starting with # left out).
inline std::vector<refline> readrefs(const std::string& file)
{
    std::string here = __FILE__;
    std::ifstream in(here.substr(0, here.find_last_of('/')) + "/testdata/" + file);
    std::vector<refline> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        refline r;
        s >> r.name >> r.kind >> r.m >> r.n >> r.seed;
        std::vector<double>* into = nullptr;
        std::string word;
        while (s >> word) {
            char* end = nullptr;
            const double v = std::strtod(word.c_str(), &end);
            if (*end == '\0' && end != word.c_str() && into)
                into->push_back(v);
            else
                into = &r.fields[word];
        }
        out.push_back(std::move(r));
    }
    return out;
}
