// lumo/runtime/views.cpp: element access of views, matrices whose elements are variables of the
// dataset at observations. Outside the data a read gives missing or "" and a store does nothing.
#include <cstring>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "lumo/runtime/runtime.h"

namespace {

// The variable and observation of element (i, j); false when they lie outside the data.
bool locate(const lumo_matrix* x, int64_t i, int64_t j, int* var, int* obs)
{
    const int32_t* idx = static_cast<const int32_t*>(x->data);
    int64_t v = idx[j];
    int64_t o = x->viewkind == 1 ? int64_t(idx[x->cols]) + i : idx[x->cols + i];
    if (v < 1 || v > nvar || o < 1 || o > nobs) return false;
    *var = static_cast<int>(v);
    *obs = static_cast<int>(o);
    return true;
}

}  // namespace

double v_el(const lumo_matrix* x, int64_t i, int64_t j)
{
    int v, o;
    if (!locate(x, i, j, &v, &o) || isstrtype(typlist[v - 1])) return misval;
    return nexum_data(v, o);
}

double v_el1(const lumo_matrix* x, int64_t k) { return v_el(x, k / x->cols, k % x->cols); }

char* v_sel(const lumo_matrix* x, int64_t i, int64_t j, char* buffer)
{
    int v, o;
    if (!locate(x, i, j, &v, &o)) {
        buffer[0] = '\0';
        return buffer;
    }
    return snexum_data(v, o, buffer);
}

char* v_sel1(const lumo_matrix* x, int64_t k, char* buffer) { return v_sel(x, k / x->cols, k % x->cols, buffer); }

void v_exsel(const lumo_matrix* x, int64_t i, int64_t j, lumo_string* out)
{
    size_t n = std::strlen(v_sel(x, i, j, lstext(out)));
    out->len = n ? static_cast<int32_t>(n + 1) : 0;
}

void v_exsel1(const lumo_matrix* x, int64_t k, lumo_string* out) { v_exsel(x, k / x->cols, k % x->cols, out); }

// A store marks its variable changed, so that use and exit see data not yet saved.
void v_sto_el(lumo_matrix* x, int64_t i, int64_t j, double value)
{
    int v, o;
    if (!locate(x, i, j, &v, &o) || isstrtype(typlist[v - 1])) return;
    store(v, o, value);
    s_updata(v);
}

void v_sto_el1(lumo_matrix* x, int64_t k, double value) { v_sto_el(x, k / x->cols, k % x->cols, value); }

void v_sto_sel(lumo_matrix* x, int64_t i, int64_t j, const char* text)
{
    int v, o;
    if (!locate(x, i, j, &v, &o) || !isstrtype(typlist[v - 1])) return;
    safe_sstore(v, o, text);
    s_updata(v);
}
