// lumo/runtime/views.cpp: element access of views, matrices whose elements are variables of the
// dataset at observations. Outside the data a read gives missing or "" and a store does nothing.
#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/storable.h"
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

// Each column's place in a record is looked up once, then the rows walk the records: a block
// moves at the speed of the data area, not of one located element at a time.
void v_getblock(const lumo_matrix* x, int64_t r0, int64_t c0, int64_t nr, int64_t nc, double* out, int64_t stride)
{
    struct col {
        int32_t off;
        unsigned char type;
        bool in;
    };
    std::vector<col> cols(static_cast<size_t>(nc));
    const int32_t* idx = static_cast<const int32_t*>(x->data);
    for (int64_t c = 0; c < nc; ++c) {
        int64_t v = idx[c0 + c];
        bool in = v >= 1 && v <= nvar && !isstrtype(typlist[v - 1]);
        cols[size_t(c)] = col{in ? mapi[v - 1] : 0, in ? typlist[v - 1] : static_cast<unsigned char>(0), in};
    }
    bool alldouble = true;
    for (const col& k : cols) alldouble = alldouble && k.in && k.type == nx_double;
    for (int64_t r = 0; r < nr; ++r, out += stride) {
        int64_t o = x->viewkind == 1 ? int64_t(idx[x->cols]) + r0 + r : idx[x->cols + r0 + r];
        if (o < 1 || o > nobs) {
            for (int64_t c = 0; c < nc; ++c) out[c] = misval;
            continue;
        }
        const char* rec = xtraptr + static_cast<int64_t>(mapj[o - 1]) * recstride;
        if (alldouble) {
            for (int64_t c = 0; c < nc; ++c) std::memcpy(out + c, rec + cols[size_t(c)].off, 8);
            continue;
        }
        for (int64_t c = 0; c < nc; ++c) {
            const col& k = cols[size_t(c)];
            out[c] = k.in ? nxget(k.type, rec + k.off) : misval;
        }
    }
}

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
    store(v, o, storable_value(value));
    s_updata_values(v);
}

void v_sto_el1(lumo_matrix* x, int64_t k, double value) { v_sto_el(x, k / x->cols, k % x->cols, value); }

void v_sto_sel(lumo_matrix* x, int64_t i, int64_t j, const char* text)
{
    int v, o;
    if (!locate(x, i, j, &v, &o) || !isstrtype(typlist[v - 1])) return;
    safe_sstore(v, o, text);
    s_updata_values(v);
}
