// lumo/builtins_estimation/xtslots.cpp: the shared pieces of the random-effects GLM and
// dynamic-panel built-ins (argument checks, re-shapes, the block product) and the registrar
// that installs their handlers in their slots.
#include <cstring>

#include "lumo/builtins_estimation/xt_internal.h"
#include "lumo/compiler/registry.h"

namespace xt {

bool bad(const lumo_matrix* x, const char* req)
{
    for (const char* c = req; *c; ++c) {
        switch (*c) {
        case 'm':
            if (bicore::notmat(x)) return true;
            break;
        case 'a':
            if (bicore::notmat(x) || bicore::aview(x)) return true;
            break;
        case 'r':
            if (bicore::notrealx(x)) return true;
            break;
        case 's':
            if (bicore::notstring(x)) return true;
            break;
        case 'p':
            if (x->eltype != lumo_pointer) return fail(3257);
            break;
        case '1':
            if (bicore::not1x1(x)) return true;
            break;
        case 'v':
            if (x->rows != 1 && x->cols != 1) return fail(3201);
            break;
        case 'R':
            if (x->rows != 1) return fail(3202);
            break;
        case 'C':
            if (x->cols != 1) return fail(3203);
            break;
        case 'q':
            if (bicore::notsquare(x)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

const char* stext(lumo_matrix* x)
{
    lumo_string* s = sdata(x)[0];
    return s ? lstext(s) : "";
}

bool remake(lumo_matrix* x, int64_t r, int64_t c)
{
    if (r < 0 || c < 0) return fail(3200);
    return m_remkmat(x, lumo_real, 0, uint64_t(r), uint64_t(c)) != 0;
}

bool remake0(lumo_matrix* x, int64_t r, int64_t c)
{
    if (remake(x, r, c)) return true;
    if (r * c != 0) std::memset(x->data, 0, size_t(r * c) * sizeof(double));
    return false;
}

void inmult(block A, bool ta, block B, bool tb, double* C, int64_t ldc, int64_t nr, int64_t nc, int64_t n)
{
    if (nr <= 0 || nc <= 0 || n <= 0) return;
    if (!tb) {
        // Row updates: C[x, .] += a * B[z, .], one contiguous row of B per term.
        if (ta) {
            for (int64_t z = 0; z < n; ++z) {
                const double* arow = A.p + (A.r + z) * A.ld + A.c;
                const double* brow = B.p + (B.r + z) * B.ld + B.c;
                for (int64_t x = 0; x < nr; ++x) {
                    double a = arow[x];
                    if (a == 0) continue;
                    double* crow = C + x * ldc;
                    for (int64_t y = 0; y < nc; ++y) crow[y] += a * brow[y];
                }
            }
        } else {
            for (int64_t x = 0; x < nr; ++x) {
                const double* arow = A.p + (A.r + x) * A.ld + A.c;
                double* crow = C + x * ldc;
                for (int64_t z = 0; z < n; ++z) {
                    double a = arow[z];
                    if (a == 0) continue;
                    const double* brow = B.p + (B.r + z) * B.ld + B.c;
                    for (int64_t y = 0; y < nc; ++y) crow[y] += a * brow[y];
                }
            }
        }
        return;
    }
    // op(B)[z, y] = B[rb + y, cb + z], a column of B; z outermost keeps each C element's
    // terms in increasing z.
    for (int64_t z = 0; z < n; ++z) {
        for (int64_t x = 0; x < nr; ++x) {
            double a = ta ? A.p[(A.r + z) * A.ld + A.c + x] : A.p[(A.r + x) * A.ld + A.c + z];
            if (a == 0) continue;
            double* crow = C + x * ldc;
            const double* bcol = B.p + B.r * B.ld + B.c + z;
            for (int64_t y = 0; y < nc; ++y) crow[y] += a * bcol[y * B.ld];
        }
    }
}

void wsum(const double* X, int64_t ldx, int64_t ncols, const double* w, int64_t first, int64_t last, double* out)
{
    for (int64_t r = first; r <= last; ++r) {
        double f = w[r];
        const double* row = X + r * ldx;
        for (int64_t c = 0; c < ncols; ++c) out[c] += f * row[c];
    }
}

}  // namespace xt

namespace {

// Registry slots; they are part of the compiled-code format.
const lumo_builtin_slot xt_slots[] = {
    {418, bii_xtgm_get_G},
    {419, bii_xtgm_update_Zgamma},
    {420, bii_xtgm_get_gamma},
    {421, bii_xtgm_increment_index},
    {422, bi_xtdpd_mkzi},
    {423, bi_xtdpd_glsaccum3i},
    {424, bi_xtdpd_getpinfoi},
    {425, bi_xtdpd_inmult3i},
    {426, bi_xtdpd_inmult4i},
    {427, bi_xtdpd_update_tinfoi},
    {428, bi_xtdpd_level_mka2i},
    {429, bi_xtdpd_mka3ji},
    {430, bi_xtdpd_mka3j_zL0i},
    {431, bi_xtdpd_mka3j_sysi},
    {432, bi_xtdpd_mkzlev_infoi},
    {433, bii_xtgm_get_mu_and_V},
    {434, bi_2x2},
    {435, bii_xtgm_bbsetup},
    {436, bii_xtgm_setZaugZb},
    {437, bii_xtgm_finishZaug},
    {438, bii_xtgm_cpyin},
};

}  // namespace

std::span<const lumo_builtin_slot> xt_builtin_slots() { return xt_slots; }
