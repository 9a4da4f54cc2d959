// engine/estimation/results.cpp: the stored results r(), e(), s() and return(): where they
// live, how a name is found, and how results are set, erased and cleared.
//
// Every result is a block of the named-object store whose type gives its family and kind
// (doc/stored-results.md), except the first twenty scalars of r() and of e(), which sit in
// fixed slots so that the common commands store their figures without allocating.
#include <cstdio>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_internal.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/macros.h"
#include "engine/interp/store.h"
#include "engine/parse/parse.h"

namespace {

void setname(char* dst, const char* name)
{
    std::strncpy(dst, name, 32);
    dst[32] = '\0';
}

bool hasblocks(int type) { return dmnext(nullptr, nullptr, type, nullptr) != nullptr; }

// Removes every block of (name, type).
void rmall(const char* name, int type)
{
    while (void* p = dmfind0(name, type)) dmrm(p);
}

// Looks name up among the scalar, macro and matrix types of a family's store blocks.
int find_blocks(const char* name, int tscalar, int tmacro, int tmatrix)
{
    if (void* p = dmfind(name, tscalar, nullptr)) {
        retval_found_class = 3;
        retval_found_loc = p;
        return rk_scalar;
    }
    if (void* p = dmfind(name, tmacro, nullptr)) {
        retval_found_class = 4;
        retval_found_loc = p;
        return rk_macro;
    }
    if (tmatrix >= 0)
        if (void* p = dmfind(name, tmatrix, nullptr)) {
            retval_found_class = 5;
            retval_found_loc = p;
            return rk_matrix;
        }
    retval_found_class = 0;
    return rk_none;
}

int find_slot(const char (*names)[33], int n, const char* name)
{
    for (int i = 0; i < n; ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    return -1;
}

// Removes slot i, closing the gap so the survivors keep their order.
void rmslot(double* values, char (*names)[33], int* n, int i)
{
    for (int k = i + 1; k < *n; ++k) {
        values[k - 1] = values[k];
        std::memcpy(names[k - 1], names[k], 33);
    }
    --*n;
}

// Removes a matrix block of class mclass and its two stripes (types mclass + 1, + 2).
void rmmatrix(const char* name, int mclass, int rowtype, int coltype)
{
    if (!dmfind0(name, mclass)) return;
    rmall(name, mclass);
    rmall(name, rowtype);
    rmall(name, coltype);
}

void* savescalar(const char* name, int type, double value)
{
    return dmsave(name, type, 0, &value, sizeof value);
}

void* savemacro(const char* name, int type, const char* text)
{
    size_t len = std::strlen(text);
    return dmsave(name, type, static_cast<int>(len + 1), text, len + 1);
}

// Moves the fixed slots into scalar blocks of type, in slot order. On failure the blocks made
// here are removed again and the slots stay.
int slots_to_blocks(const double* values, const char (*names)[33], int n, int type)
{
    for (int i = 0; i < n; ++i) {
        if (!savescalar(names[i], type, values[i])) {
            for (int k = 0; k < i; ++k) dmrm(dmfind0(names[k], type));
            return 950;
        }
    }
    return 0;
}

}  // namespace

// ---- lookups --------------------------------------------------------------------------------------

int retval_find(const char* name)
{
    if (retval_flag & 1) {
        int i = find_slot(local_retval_name, local_retval_n, name);
        if (i >= 0) {
            retval_found_class = 1;
            retval_found_i = i;
            return rk_scalar;
        }
    }
    return find_blocks(name, rt_r_scalar, rt_r_macro, rt_r_matrix);
}

int estval_find(const char* name)
{
    int i = find_slot(local_estval_name, local_estval_n, name);
    if (i >= 0) {
        retval_found_class = 2;
        retval_found_i = i;
        return rk_scalar;
    }
    return find_blocks(name, rt_e_scalar, rt_e_macro, rt_e_matrix);
}

int myretval_find(const char* name)
{
    return find_blocks(name, typelmac + rt_ret_scalar, typelmac + rt_ret_macro, typelmac + rt_ret_matrix);
}

int sretval_find(const char* name) { return find_blocks(name, -1, rt_s_macro, -1); }

int gretval_find(int family, const char* name)
{
    switch (family) {
    case rf_r: return retval_find(name);
    case rf_return: return myretval_find(name);
    case rf_e: return estval_find(name);
    case rf_s: return sretval_find(name);
    default: retval_not_found(); return rk_none;
    }
}

void retval_not_found() { retval_found_class = 0; }

double retval_get_as_double()
{
    switch (retval_found_class) {
    case 1: return local_retval[retval_found_i];
    case 2: return local_estval[retval_found_i];
    case 3: {
        double v;
        std::memcpy(&v, retval_found_loc, sizeof v);
        return v;
    }
    default: return misval;
    }
}

void sendbackasstr(char* dst, double value) { macnumtext(value, dst, 19); }

void retval_get_as_string(char* dst, int size)
{
    if (size < 1) return;
    dst[0] = '\0';
    switch (retval_found_class) {
    case 1: case 2: case 3: {
        char num[24];
        sendbackasstr(num, retval_get_as_double());
        nxccpy(dst, num, size);
        return;
    }
    case 4: nxccpy(dst, static_cast<const char*>(retval_found_loc), size); return;
    case 5: nxccpy(dst, "matrix", size); return;
    default: return;
    }
}

int retval_get_as_double_any(double* out)
{
    switch (retval_found_class) {
    case 1: case 2: case 3: *out = retval_get_as_double(); return 0;
    case 4: {
        char text[244];
        nxccpy(text, static_cast<const char*>(retval_found_loc), sizeof text);
        return cnvstoz(text, out, 1) == 0 ? 0 : 1;
    }
    default: return 1;
    }
}

const char* retval_get_strptr()
{
    return retval_found_class == 4 ? static_cast<const char*>(retval_found_loc) : nullptr;
}

double estval_get_double(const char* name)
{
    return estval_find(name) == rk_scalar ? retval_get_as_double() : misval;
}

void estuseshort(const char* name, char* dst, int size)
{
    if (size < 1) return;
    dst[0] = '\0';
    if (void* p = dmfind(name, rt_e_macro, nullptr)) nxccpy(dst, static_cast<const char*>(p), size);
}

// ---- r() ----------------------------------------------------------------------------------------------

int retval_set_scalar(const char* name, double value)
{
    if (!(retval_flag & 1)) {
        retval_flag |= 1;
        local_retval_n = 0;
    }
    if (local_retval_n < retval_nslots) {
        setname(local_retval_name[local_retval_n], name);
        local_retval[local_retval_n++] = value;
        return 0;
    }
    retval_flag |= 2;
    savescalar(name, rt_r_scalar, value);   // a failure has printed the store's message
    return 0;
}

int retval_set_local(const char* name, const char* text)
{
    if (!*text) return 0;
    retval_flag |= 2;
    savemacro(name, rt_r_macro, text);
    return 0;
}

void retval_reset_scalar(const char* name, double value)
{
    if (!(retval_flag & 1)) return;
    int i = find_slot(local_retval_name, local_retval_n, name);
    if (i >= 0) local_retval[i] = value;
}

void retval_erase(const char* name)
{
    if (retval_flag & 1) {
        int i = find_slot(local_retval_name, local_retval_n, name);
        if (i >= 0) {
            rmslot(local_retval, local_retval_name, &local_retval_n, i);
            return;
        }
    }
    rmall(name, rt_r_scalar);
    rmall(name, rt_r_macro);
    rmmatrix(name, rt_r_matrix, rt_r_matrix + 1, rt_r_matrix + 2);
}

// ---- e() ------------------------------------------------------------------------------------------------

int estval_set_scalar(const char* name, double value)
{
    if (local_estval_n < retval_nslots) {
        setname(local_estval_name[local_estval_n], name);
        local_estval[local_estval_n++] = value;
        return 0;
    }
    return savescalar(name, rt_e_scalar, value) ? 0 : 950;
}

int estval_reset_scalar(const char* name, double value)
{
    estval_erase(name);
    return estval_set_scalar(name, value);
}

int estval_set_local(const char* name, const char* text)
{
    if (!*text) return 0;
    return savemacro(name, rt_e_macro, text) ? 0 : 950;
}

int estval_reset_local(const char* name, const char* text)
{
    estval_erase(name);
    return estval_set_local(name, text);
}

void estval_erase(const char* name)
{
    int i = find_slot(local_estval_name, local_estval_n, name);
    if (i >= 0) {
        rmslot(local_estval, local_estval_name, &local_estval_n, i);
        return;
    }
    rmall(name, rt_e_scalar);
    rmall(name, rt_e_macro);
    rmmatrix(name, rt_e_matrix, rt_e_matrix + 1, rt_e_matrix + 2);
}

int estval_save_vcetype(const char* text)
{
    if (macresave("S_E_vce", text)) return 950;
    return estval_set_local("vcetype", text);
}

int estval_resave_vcetype(const char* text)
{
    if (macresave("S_E_vce", text)) return 950;
    return estval_reset_local("vcetype", text);
}

int estval_save_clustvar(const char* text)
{
    if (macresave("S_E_cvn", text)) return 950;
    return estval_set_local("clustvar", text);
}

int estval_save_N_clust(int n)
{
    if (int rc = estval_set_scalar("N_clust", n)) return rc;
    char num[16];
    std::snprintf(num, sizeof num, "%d", n);
    return macresave("S_E_cn", num) ? 950 : 0;
}

void estval_erase_N_clust()
{
    estval_erase("N_clust");
    macerase("S_E_cn");
}

void estval_erase_clustvar()
{
    estval_erase("clustvar");
    macerase("S_E_cvn");
}

namespace {
// The e() result name as text (kinds allowed: scalar or macro, or macro only), else the global.
void use_or_global(const char* name, bool scalar_too, const char* global, char* dst)
{
    int kind = estval_find(name);
    if (kind == rk_macro || (scalar_too && kind == rk_scalar)) {
        retval_get_as_string(dst, 244);
        return;
    }
    if (global) macuseshort(global, dst, 244);
    else dst[0] = '\0';
}
}  // namespace

void estval_use_N_clust(char* dst) { use_or_global("N_clust", true, "S_E_cn", dst); }
void estval_use_clustvar(char* dst) { use_or_global("clustvar", false, "S_E_cvn", dst); }
void estval_use_vcetype(char* dst) { use_or_global("vcetype", false, "S_E_vce", dst); }
void estval_use_prefix(char* dst) { use_or_global("prefix", false, nullptr, dst); }

// ---- return() -----------------------------------------------------------------------------------------

int myretval_reset_scalar(const char* name, double value)
{
    myretval_erase(name);
    return savescalar(name, typelmac + rt_ret_scalar, value) ? 0 : 950;
}

int myretval_reset_local(const char* name, const char* text)
{
    myretval_erase(name);
    if (!*text) return 0;
    return savemacro(name, typelmac + rt_ret_macro, text) ? 0 : 950;
}

void myretval_erase(const char* name)
{
    for (int off : {rt_ret_scalar, rt_ret_macro, rt_ret_matrix, rt_ret_matrix + 128, rt_ret_matrix + 64})
        rmall(name, typelmac + off);
}

void myretval_clear()
{
    for (int off : {rt_ret_scalar, rt_ret_macro, rt_ret_matrix, rt_ret_matrix + 64, rt_ret_matrix + 128})
        dmzap(typelmac + off);
}

int myretval_add()
{
    const int l = typelmac;
    if (retval_flag & 1) {
        for (int i = 0; i < local_retval_n; ++i) {
            const char* name = local_retval_name[i];
            if (myretval_find(name) != rk_none) continue;
            if (!savescalar(name, l + rt_ret_scalar, local_retval[i])) return 950;
        }
    }
    if (retval_flag & 2) {
        dmretypeall(rt_r_scalar, l + rt_ret_scalar);
        dmretypeall(rt_r_macro, l + rt_ret_macro);
        dmretypeall(rt_r_matrix, l + rt_ret_matrix);
        dmretypeall(rt_r_matrix + 2, l + rt_ret_matrix + 128);
        dmretypeall(rt_r_matrix + 1, l + rt_ret_matrix + 64);
    }
    retval_clear();
    poll_break();
    return stopflag;
}

void myretval_to_retval()
{
    const int l = typelmac;
    retval_zap();
    bool moved = hasblocks(l + rt_ret_scalar) || hasblocks(l + rt_ret_macro) || hasblocks(l + rt_ret_matrix);
    dmretypeall(l + rt_ret_scalar, rt_r_scalar);
    dmretypeall(l + rt_ret_macro, rt_r_macro);
    if (hasblocks(l + rt_ret_matrix)) {
        dmretypeall(l + rt_ret_matrix, rt_r_matrix);
        dmretypeall(l + rt_ret_matrix + 64, rt_r_matrix + 1);
        dmretypeall(l + rt_ret_matrix + 128, rt_r_matrix + 2);
    } else {
        // Stripes left behind by a matrix that was dropped again have nothing to describe.
        dmzap(l + rt_ret_matrix + 64);
        dmzap(l + rt_ret_matrix + 128);
    }
    retval_flag = moved ? 2 : 0;
}

// ---- s() ------------------------------------------------------------------------------------------------

int sretval_reset_local(const char* name, const char* text)
{
    rmall(name, rt_s_macro);
    if (!*text) return 0;
    return savemacro(name, rt_s_macro, text) ? 0 : 950;
}

void sretval_clear() { dmzap(rt_s_macro); }

// ---- whole families ----------------------------------------------------------------------------------

void retval_clear()
{
    if (retval_flag & 2)
        for (int t = rt_r_scalar; t <= rt_r_matrix + 2; ++t) dmzap(t);
    local_retval_n = 0;
    retval_flag = 0;
}

void retval_zap()
{
    retval_flag |= 2;
    retval_clear();
}

void estval_clear()
{
    lastest = 0;
    lastest_op = 0;
    local_estval_n = 0;
    dmzap(rt_saved);
    dmzap(rt_estnames);
    for (int t = rt_e_scalar; t <= rt_e_matrix + 2; ++t) dmzap(t);
    for (int t : {rt_global_macro, rt_user_scalar, rt_user_matrix, rt_user_matrix + 2, rt_user_matrix + 1})
        mv_s_e(t, -1);
}

void estval_partial_clear_for_post()
{
    lastest = 0;
    lastest_op = 0;
    dmzap(rt_saved);
    dmzap(rt_estnames);
}

void estval_partial_clear_for_huber()
{
    local_estval_n = 0;
    dmzap(rt_e_scalar);
    dmzap(rt_e_macro);
}

int estval_internal_to_dynamic()
{
    if (int rc = slots_to_blocks(local_estval, local_estval_name, local_estval_n, rt_e_scalar)) return rc;
    local_estval_n = 0;
    return 0;
}

int retval_internal_to_dynamic()
{
    if (!(retval_flag & 1)) return 0;
    if (int rc = slots_to_blocks(local_retval, local_retval_name, local_retval_n, rt_r_scalar)) return rc;
    if (local_retval_n) retval_flag |= 2;
    local_retval_n = 0;
    retval_flag &= static_cast<unsigned char>(~1u);
    return 0;
}

void mv_s_e(int type, int target)
{
    char name[33];
    for (void* p = dmnext(nullptr, name, type, nullptr); p;) {
        void* next = dmnext(p, name, type, nullptr);
        if (std::strncmp(dm_header(p)->name, "S_E_", 4) == 0) {
            if (target < 0) dmrm(p);
            else dmretype(p, target);
        }
        p = next;
    }
}

int leclass()
{
    // Indexed by the last-estimation code 0-25; any other code is class 0.
    static const unsigned char classes[26] = {0, 1, 2, 3, 3, 3, 3, 0, 3, 3, 4, 1, 1,
                                              3, 3, 5, 0, 0, 6, 7, 8, 0, 0, 3, 7, 9};
    return lastest >= 0 && lastest <= 25 ? classes[lastest] : 0;
}
