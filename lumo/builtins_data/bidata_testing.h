// lumo/builtins_data/bidata_testing.h: the fixture of this folder's tests: the built-in harness
// over a small dataset made variable by variable.
#pragma once
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "lumo/builtins_core/bitest.h"

class DataBuiltinTest : public BuiltinTest {
protected:
    // Adds a numeric variable of type holding values (the observations are set by the first).
    static int num(const char* name, int type, std::vector<double> values)
    {
        EXPECT_EQ(addvar(name, type), 0);
        grow(values.size());
        for (size_t o = 0; o < values.size(); ++o) store(nvar, int(o) + 1, values[o]);
        return nvar;
    }
    static int str(const char* name, int width, std::vector<std::string> values)
    {
        EXPECT_EQ(addvar(name, width), 0);
        grow(values.size());
        for (size_t o = 0; o < values.size(); ++o) safe_sstore(nvar, int(o) + 1, values[o].c_str());
        return nvar;
    }
    static void grow(size_t n)
    {
        if (int(n) > nobs) {
            EXPECT_EQ(set_obs_u(double(n)), 0);
        }
    }
    static lumo_matrix* row(std::vector<double> v) { return mat(1, int(v.size()), v); }
    static lumo_matrix* col(std::vector<double> v) { return mat(int(v.size()), 1, v); }
    static lumo_matrix* strrow(std::vector<std::string> v)
    {
        lumo_matrix* x = m_mkmat(m_tname, lumo_string_t, 1, v.size());
        for (size_t k = 0; k < v.size(); ++k) selreplace(sdata(x), int64_t(k), v[k].data(), int64_t(v[k].size()));
        return x;
    }
    static lumo_matrix* strcol(std::vector<std::string> v)
    {
        lumo_matrix* x = strrow(v);
        std::swap(x->rows, x->cols);
        return x;
    }
    static lumo_matrix* str1(const char* t) { return strrow({t}); }
    // A named matrix the built-in may change in place, as a Lumo variable would be.
    static lumo_matrix* named(const char* name) { return mat(0, 0, {}, name); }
    static std::vector<std::string> strings(const outcome& o)
    {
        std::vector<std::string> v;
        for (int64_t k = 0; k < nelem(o.r); ++k) v.push_back(o.s(k));
        return v;
    }
    static std::vector<double> column(int v)
    {
        std::vector<double> d;
        for (int o = 1; o <= nobs; ++o) d.push_back(nexum_data(v, o));
        return d;
    }
};
