// stats/anova/design.cpp: the anova and manova design records: allocation, the term-list
// primitives, the saved forms in the store, the exchange form of the Lumo built-ins, and the
// service row through which the coefficient lookup reads a saved design.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "stats/anova/anova_internal.h"

namespace {

constexpr int saved_type = 5;
constexpr int anova_tag = 14, manova_tag = 16;
constexpr int anova_termcap = 15000;

int manova_termcap(int ms) { return std::clamp(88 * ms, 40000, 4194304); }

// The scalar fields of each record in field order: the image inside a saved form.
#pragma pack(push, 1)
struct anova_image {
    double depshift;
    int16_t depvar;
    char depvarname[33];
    int16_t nmodvars;
    int32_t modcap;
    int16_t nterms, ncols;
    uint8_t constant, dev, sstype, wscale, spare;
    int32_t termcap, worksize;
};
struct manova_image {
    int16_t ndeps;
    int32_t depcap;
    int16_t nmodvars;
    int32_t modcap;
    int16_t nterms, ncols, rank;
    double nfitobs;
    uint8_t constant, dev, sstype, wscale, spare;
    int32_t termcap, worksize;
};
#pragma pack(pop)

bool alloc_common(ano_design* d, int modcap, int termcap)
{
    try {
        d->modcap = modcap;
        d->termcap = termcap;
        d->modvars.assign(static_cast<size_t>(std::max(modcap, 0)), 0);
        d->modclass.assign(static_cast<size_t>(std::max(modcap, 0)), 0);
        d->terms.assign(static_cast<size_t>(std::max(termcap, 4)), 0);
        d->worksize = matsize;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void image_common_from(ano_design* d, int16_t nmodvars, int16_t nterms, int16_t ncols, uint8_t constant,
                       uint8_t dev, uint8_t sstype, uint8_t wscale, int32_t worksize)
{
    d->nmodvars = nmodvars;
    d->nterms = nterms;
    d->ncols = ncols;
    d->constant = constant;
    d->dev = dev;
    d->sstype = sstype;
    d->wscale = wscale;
    d->spare = 0;
    d->worksize = worksize;
    d->cmdline.clear();
}

anova_image image_of(const anova_struct* d)
{
    anova_image im{};
    im.depshift = d->depshift;
    im.depvar = d->depvar;
    std::memcpy(im.depvarname, d->depvarname, 33);
    im.nmodvars = d->nmodvars;
    im.modcap = d->modcap;
    im.nterms = d->nterms;
    im.ncols = d->ncols;
    im.constant = d->constant;
    im.dev = d->dev;
    im.sstype = d->sstype;
    im.wscale = d->wscale;
    im.spare = 0;
    im.termcap = d->termcap;
    im.worksize = d->worksize;
    return im;
}

manova_image image_of(const manova_struct* d)
{
    manova_image im{};
    im.ndeps = d->ndeps;
    im.depcap = d->depcap;
    im.nmodvars = d->nmodvars;
    im.modcap = d->modcap;
    im.nterms = d->nterms;
    im.ncols = d->ncols;
    im.rank = d->rank;
    im.nfitobs = d->nfitobs;
    im.constant = d->constant;
    im.dev = d->dev;
    im.sstype = d->sstype;
    im.wscale = d->wscale;
    im.spare = 0;
    im.termcap = d->termcap;
    im.worksize = d->worksize;
    return im;
}

int native_order() { return std::endian::native == std::endian::big ? 1 : 2; }

void rev16(unsigned char* p) { std::swap(p[0], p[1]); }
void rev32(unsigned char* p)
{
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

// Checks (and, when swap is set, byte-reverses) a term list of len bytes holding nterms
// records over p dependent variables; false when later code could not index it safely.
bool walk_terms(unsigned char* t, int len, const ano_design& d, int p, bool swap)
{
    int pos = 0;
    int cells = 0;
    for (int k = 0; k < d.nterms; ++k) {
        if (pos + 14 > len) return false;
        if (swap) rev32(t + pos);
        const int rl = anold32(t + pos);
        if (rl <= 0 || rl > len - pos - 4) return false;
        if (swap) {
            rev32(t + pos + 4);
            rev16(t + pos + 8);
            rev16(t + pos + 11);
        }
        const int n = t[pos + 10];
        const int m = anoldvn(t + pos + 11);
        if (n < 1 || n > 8 || m < 0 || rl != 14 + 3 * n + m * (6 * n + 2)) return false;
        for (int i = 0; i < n; ++i) {
            unsigned char* v = t + pos + 14 + 2 * i;
            if (swap) rev16(v);
            const int mv = anoldvn(v);
            if (mv < 0 || mv >= d.nmodvars) return false;
        }
        for (int c = 0; c < m; ++c) {
            unsigned char* cell = t + pos + 14 + 3 * n + c * (6 * n + 2);
            if (swap) {
                rev16(cell);
                for (int i = 0; i < n; ++i) {
                    rev16(cell + 2 + 6 * i);
                    rev32(cell + 4 + 6 * i);
                }
            }
            const int col = anoldvn(cell);
            if (col < p + 1 || col > p + d.ncols) return false;
        }
        cells += m;
        pos += rl;
    }
    if (pos + 4 > len) return false;
    if (swap) rev32(t + pos);
    if (anold32(t + pos) != 0) return false;
    if (cells != d.ncols) return false;
    for (int i = 0; i < d.nmodvars; ++i)
        if (d.modclass[i] > 1) return false;
    if (d.worksize < d.ncols + p + 1 || d.worksize < d.nmodvars) return false;
    return true;
}

void copy_modvars(ano_design* d, const std::string& s, bool swap)
{
    std::memcpy(d->modvars.data(), s.data(), s.size());
    if (swap)
        for (int i = 0; i < d->nmodvars; ++i) rev16(reinterpret_cast<unsigned char*>(&d->modvars[i]));
}

int16_t i16(double x) { return static_cast<int16_t>(std::trunc(x)); }
int32_t i32(double x) { return static_cast<int32_t>(std::trunc(x)); }

bool fits_int(double x, double lo, double hi) { return x >= lo && x <= hi; }

std::string bytes_of(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

}  // namespace

int ano_design::ndeps() const
{
    const auto* m = dynamic_cast<const manova_struct*>(this);
    return m ? m->ndeps : 1;
}

// ---- records -----------------------------------------------------------------------------------------

anova_struct* malloc_anova_struct(const anova_saved_header* h)
{
    auto* d = new (std::nothrow) anova_struct;
    if (!d) return nullptr;
    const bool ok = h ? alloc_common(d, h->nmodvars, h->termlen) : alloc_common(d, matsize, anova_termcap);
    if (!ok) {
        delete d;
        return nullptr;
    }
    return d;
}

manova_struct* malloc_manova_struct(const manova_saved_header* h)
{
    auto* d = new (std::nothrow) manova_struct;
    if (!d) return nullptr;
    const int depcap = h ? h->ndeps : matsize;
    bool ok = h ? alloc_common(d, h->nmodvars, h->termlen) : alloc_common(d, matsize, manova_termcap(matsize));
    if (ok) {
        try {
            d->depcap = depcap;
            d->depvars.assign(static_cast<size_t>(std::max(depcap, 0)), 0);
            d->depshift.assign(static_cast<size_t>(std::max(depcap, 0)), 0.0);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok) {
        delete d;
        return nullptr;
    }
    return d;
}

void qfree_anova_struct(anova_struct* d) { delete d; }
void qfree_manova_struct(manova_struct* d) { delete d; }

// ---- term-list primitives ----------------------------------------------------------------------------

void terminit(ano_design* d)
{
    d->nterms = 0;
    d->nmodvars = 0;
    d->ncols = 0;
    anost32(d->terms.data(), 0);
}

int termnext(const ano_design* d, int pos)
{
    const int next = pos < 0 ? 0 : pos + term_len(d, pos);
    return anold32(&d->terms[next]) == 0 ? -1 : next;
}

int termfind(const ano_design* d, int number)
{
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p))
        if (term_num(d, p) == number) return p;
    return -1;
}

int termstotallength(const ano_design* d)
{
    int end = 0;
    while (anold32(&d->terms[end]) != 0) end += anold32(&d->terms[end]);
    return end + 4;
}

int ano_stvn(const ano_design* d, int var)
{
    for (int i = 0; i < d->nmodvars; ++i)
        if (d->modvars[i] == var) return i;
    return -1;
}

bool anosamevar(const ano_design* d, int pos, const int* vars, int count)
{
    const int n = term_n(d, pos);
    if (n != count) return false;
    std::vector<int> a(n), b(vars, vars + count);
    for (int k = 0; k < n; ++k) a[k] = d->modvars[term_var(d, pos, k)];
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// ---- saved forms ----------------------------------------------------------------------------------------

void* dynsave_anova_struct(const anova_struct* d, int ncoef)
{
    const anova_saved_header h{d->nmodvars, termstotallength(d)};
    const anova_image im = image_of(d);
    const size_t size = sizeof h + sizeof im + 3u * h.nmodvars + h.termlen;
    auto* p = static_cast<unsigned char*>(dmadd2("anova", saved_type, ncoef, anova_tag, size));
    if (!p) return nullptr;
    unsigned char* q = p;
    std::memcpy(q, &h, sizeof h), q += sizeof h;
    std::memcpy(q, &im, sizeof im), q += sizeof im;
    std::memcpy(q, d->modvars.data(), 2u * h.nmodvars), q += 2u * h.nmodvars;
    std::memcpy(q, d->modclass.data(), h.nmodvars), q += h.nmodvars;
    std::memcpy(q, d->terms.data(), h.termlen);
    return p;
}

void* dynsave_manova_struct(const manova_struct* d, int ncoef)
{
    const manova_saved_header h{d->nmodvars, d->ndeps, termstotallength(d)};
    const manova_image im = image_of(d);
    const size_t size = sizeof h + sizeof im + 3u * h.nmodvars + h.termlen + 10u * h.ndeps;
    auto* p = static_cast<unsigned char*>(dmadd2("manova", saved_type, ncoef, manova_tag, size));
    if (!p) return nullptr;
    unsigned char* q = p;
    std::memcpy(q, &h, sizeof h), q += sizeof h;
    std::memcpy(q, &im, sizeof im), q += sizeof im;
    std::memcpy(q, d->modvars.data(), 2u * h.nmodvars), q += 2u * h.nmodvars;
    std::memcpy(q, d->modclass.data(), h.nmodvars), q += h.nmodvars;
    std::memcpy(q, d->terms.data(), h.termlen), q += h.termlen;
    std::memcpy(q, d->depvars.data(), 2u * h.ndeps), q += 2u * h.ndeps;
    std::memcpy(q, d->depshift.data(), 8u * h.ndeps);
    return p;
}

anova_struct* malloc_and_load_anova_struct(const void* block)
{
    if (!block) block = dmfind0("anova", saved_type);
    if (!block) return nullptr;
    const auto* p = static_cast<const unsigned char*>(block);
    const size_t avail = dm_header(const_cast<void*>(block))->size;
    anova_saved_header h;
    if (avail < sizeof h) return nullptr;
    std::memcpy(&h, p, sizeof h);
    if (h.nmodvars < 0 || h.termlen < 4 ||
        avail < sizeof h + sizeof(anova_image) + 3u * h.nmodvars + static_cast<size_t>(h.termlen))
        return nullptr;
    anova_struct* d = malloc_anova_struct(&h);
    if (!d) return nullptr;
    anova_image im;
    p += sizeof h;
    std::memcpy(&im, p, sizeof im), p += sizeof im;
    image_common_from(d, im.nmodvars, im.nterms, im.ncols, im.constant, im.dev, im.sstype, im.wscale, im.worksize);
    d->depshift = im.depshift;
    d->depvar = im.depvar;
    std::memcpy(d->depvarname, im.depvarname, 33);
    d->depvarname[32] = '\0';
    std::memcpy(d->modvars.data(), p, 2u * h.nmodvars), p += 2u * h.nmodvars;
    std::memcpy(d->modclass.data(), p, h.nmodvars), p += h.nmodvars;
    std::memcpy(d->terms.data(), p, h.termlen);
    return d;
}

manova_struct* malloc_and_load_manova_struct(const void* block)
{
    if (!block) block = dmfind0("manova", saved_type);
    if (!block) return nullptr;
    const auto* p = static_cast<const unsigned char*>(block);
    const size_t avail = dm_header(const_cast<void*>(block))->size;
    manova_saved_header h;
    if (avail < sizeof h) return nullptr;
    std::memcpy(&h, p, sizeof h);
    if (h.nmodvars < 0 || h.ndeps < 0 || h.termlen < 4 ||
        avail < sizeof h + sizeof(manova_image) + 3u * h.nmodvars + static_cast<size_t>(h.termlen) + 10u * h.ndeps)
        return nullptr;
    manova_struct* d = malloc_manova_struct(&h);
    if (!d) return nullptr;
    manova_image im;
    p += sizeof h;
    std::memcpy(&im, p, sizeof im), p += sizeof im;
    image_common_from(d, im.nmodvars, im.nterms, im.ncols, im.constant, im.dev, im.sstype, im.wscale, im.worksize);
    d->ndeps = im.ndeps;
    d->rank = im.rank;
    d->nfitobs = im.nfitobs;
    std::memcpy(d->modvars.data(), p, 2u * h.nmodvars), p += 2u * h.nmodvars;
    std::memcpy(d->modclass.data(), p, h.nmodvars), p += h.nmodvars;
    std::memcpy(d->terms.data(), p, h.termlen), p += h.termlen;
    std::memcpy(d->depvars.data(), p, 2u * h.ndeps), p += 2u * h.ndeps;
    std::memcpy(d->depshift.data(), p, 8u * h.ndeps);
    return d;
}

// ---- exchange form -------------------------------------------------------------------------------------

int put_usb_anova(const char* name, const usb_vectors& v)
{
    const auto& R = v.R;
    const auto& S = v.S;
    if (R.size() != 20 || S.size() != 4) return 459;
    if (!fits_int(R[5], 0, 32767) || !fits_int(R[6], 4, 1e9)) return 459;
    const anova_saved_header h{i32(R[5]), i32(R[6])};
    anova_struct* d = malloc_anova_struct(&h);
    if (!d) return 950;
    std::unique_ptr<anova_struct, void (*)(anova_struct*)> guard(d, qfree_anova_struct);
    if (std::trunc(R[0]) > 1) return 610;
    if (R[0] != 1) return 459;
    if (!(R[1] >= 0) || (R[4] != 1 && R[4] != 2)) return 459;
    for (int i = 8; i < 20; ++i)
        if (i != 17 && !fits_int(R[i], -2147483648.0, 2147483647.0)) return 459;
    d->depshift = R[7];
    d->depvar = i16(R[8]);
    d->nmodvars = i16(R[9]);
    d->nterms = i16(R[11]);
    d->ncols = i16(R[12]);
    d->constant = static_cast<uint8_t>(i32(R[13]));
    d->dev = static_cast<uint8_t>(i32(R[14]));
    d->sstype = static_cast<uint8_t>(i32(R[15]));
    d->wscale = static_cast<uint8_t>(i32(R[16]));
    d->spare = 0;
    d->worksize = i32(R[19]);
    if (d->ncols + d->constant != R[1]) return 459;
    if (d->nmodvars != h.nmodvars || d->nterms < 0 || d->ncols < 0 || d->constant > 1) return 459;
    if (S[0].size() > 32) return 459;
    std::memset(d->depvarname, 0, sizeof d->depvarname);
    std::memcpy(d->depvarname, S[0].data(), S[0].size());
    const bool swap = i32(R[4]) != native_order();
    if (S[1].size() != 2u * h.nmodvars) return 459;
    copy_modvars(d, S[1], swap);
    if (S[2].size() != static_cast<size_t>(h.nmodvars)) return 459;
    std::memcpy(d->modclass.data(), S[2].data(), S[2].size());
    if (S[3].size() != static_cast<size_t>(h.termlen)) return 459;
    std::memcpy(d->terms.data(), S[3].data(), S[3].size());
    if (!walk_terms(d->terms.data(), h.termlen, *d, 1, swap)) return 459;
    const anova_image im = image_of(d);
    const size_t size = sizeof h + sizeof im + 3u * h.nmodvars + h.termlen;
    auto* p = static_cast<unsigned char*>(dmrenew(name, saved_type, i32(R[1]), i32(R[2]), size));
    if (!p) return 950;
    std::memcpy(p, &h, sizeof h), p += sizeof h;
    std::memcpy(p, &im, sizeof im), p += sizeof im;
    std::memcpy(p, d->modvars.data(), 2u * h.nmodvars), p += 2u * h.nmodvars;
    std::memcpy(p, d->modclass.data(), h.nmodvars), p += h.nmodvars;
    std::memcpy(p, d->terms.data(), h.termlen);
    return poll_break() ? 1 : 0;
}

int get_usb_anova(const void* block, usb_vectors* v)
{
    if (!block) return 459;
    const dm_block* b = dm_header(const_cast<void*>(block));
    anova_struct* d = malloc_and_load_anova_struct(block);
    if (!d) return 459;
    std::unique_ptr<anova_struct, void (*)(anova_struct*)> guard(d, qfree_anova_struct);
    if (b->length < 0) return 459;
    anova_saved_header h;
    std::memcpy(&h, block, sizeof h);
    auto& R = v->R;
    R.assign(20, 0.0);
    v->S.assign(4, std::string());
    R[0] = 1;
    R[1] = b->length;
    R[2] = b->tag;
    R[3] = misval;
    R[4] = native_order();
    R[5] = h.nmodvars;
    R[6] = h.termlen;
    R[7] = d->depshift;
    R[8] = d->depvar;
    R[9] = d->nmodvars;
    R[10] = d->modcap;
    R[11] = d->nterms;
    R[12] = d->ncols;
    R[13] = d->constant;
    if (d->ncols + d->constant != R[1]) return 459;
    R[14] = d->dev;
    R[15] = d->sstype;
    R[16] = d->wscale;
    R[17] = 0;
    R[18] = d->termcap;
    R[19] = d->worksize;
    v->S[0] = std::string(d->depvarname, strnlen(d->depvarname, 33));
    v->S[1] = bytes_of(d->modvars.data(), 2u * h.nmodvars);
    v->S[2] = bytes_of(d->modclass.data(), h.nmodvars);
    v->S[3] = bytes_of(d->terms.data(), h.termlen);
    return poll_break() ? 1 : 0;
}

int put_usb_manova(const char* name, const usb_vectors& v)
{
    const auto& R = v.R;
    const auto& S = v.S;
    if (R.size() <= 22 || S.size() != 4) return 459;
    if (!fits_int(R[5], 0, 32767) || !fits_int(R[6], 0, 32767) || !fits_int(R[7], 4, 1e9)) return 459;
    if (R.size() != 23 + static_cast<size_t>(i32(R[6]))) return 459;
    const manova_saved_header h{i32(R[5]), i32(R[6]), i32(R[7])};
    manova_struct* d = malloc_manova_struct(&h);
    if (!d) return 950;
    std::unique_ptr<manova_struct, void (*)(manova_struct*)> guard(d, qfree_manova_struct);
    if (std::trunc(R[0]) > 1) return 610;
    if (R[0] != 1) return 459;
    if (!(R[1] >= 0) || (R[4] != 1 && R[4] != 2)) return 459;
    for (int i = 8; i < 23; ++i)
        if (i != 15 && !fits_int(R[i], -2147483648.0, 2147483647.0)) return 459;
    d->ndeps = i16(R[8]);
    d->nmodvars = i16(R[10]);
    d->nterms = i16(R[12]);
    d->ncols = i16(R[13]);
    d->rank = i16(R[14]);
    d->nfitobs = R[15];
    d->constant = static_cast<uint8_t>(i32(R[16]));
    d->dev = static_cast<uint8_t>(i32(R[17]));
    d->sstype = static_cast<uint8_t>(i32(R[18]));
    d->wscale = static_cast<uint8_t>(i32(R[19]));
    d->spare = 0;
    d->worksize = i32(R[22]);
    if (d->ncols + d->constant != R[1]) return 459;
    if (d->nmodvars != h.nmodvars || d->ndeps != h.ndeps || d->ndeps < 1 || d->nterms < 0 || d->ncols < 0 ||
        d->constant > 1)
        return 459;
    const bool swap = i32(R[4]) != native_order();
    if (S[0].size() != 2u * h.nmodvars) return 459;
    copy_modvars(d, S[0], swap);
    if (S[1].size() != static_cast<size_t>(h.nmodvars)) return 459;
    std::memcpy(d->modclass.data(), S[1].data(), S[1].size());
    if (S[2].size() != static_cast<size_t>(h.termlen)) return 459;
    std::memcpy(d->terms.data(), S[2].data(), S[2].size());
    if (!walk_terms(d->terms.data(), h.termlen, *d, d->ndeps, swap)) return 459;
    for (int j = 0; j < h.ndeps; ++j) d->depshift[j] = R[23 + j];
    if (S[3].size() != 2u * h.ndeps) return 459;
    std::memcpy(d->depvars.data(), S[3].data(), S[3].size());
    if (swap)
        for (int j = 0; j < h.ndeps; ++j) rev16(reinterpret_cast<unsigned char*>(&d->depvars[j]));
    const manova_image im = image_of(d);
    const size_t size = sizeof h + sizeof im + 3u * h.nmodvars + h.termlen + 10u * h.ndeps;
    auto* p = static_cast<unsigned char*>(dmrenew(name, saved_type, i32(R[1]), i32(R[2]), size));
    if (!p) return 950;
    std::memcpy(p, &h, sizeof h), p += sizeof h;
    std::memcpy(p, &im, sizeof im), p += sizeof im;
    std::memcpy(p, d->modvars.data(), 2u * h.nmodvars), p += 2u * h.nmodvars;
    std::memcpy(p, d->modclass.data(), h.nmodvars), p += h.nmodvars;
    std::memcpy(p, d->terms.data(), h.termlen), p += h.termlen;
    std::memcpy(p, d->depvars.data(), 2u * h.ndeps), p += 2u * h.ndeps;
    std::memcpy(p, d->depshift.data(), 8u * h.ndeps);
    return poll_break() ? 1 : 0;
}

int get_usb_manova(const void* block, usb_vectors* v)
{
    if (!block) return 459;
    const dm_block* b = dm_header(const_cast<void*>(block));
    manova_struct* d = malloc_and_load_manova_struct(block);
    if (!d) return 459;
    std::unique_ptr<manova_struct, void (*)(manova_struct*)> guard(d, qfree_manova_struct);
    if (b->length < 0) return 459;
    manova_saved_header h;
    std::memcpy(&h, block, sizeof h);
    auto& R = v->R;
    R.assign(23 + static_cast<size_t>(h.ndeps), 0.0);
    v->S.assign(4, std::string());
    R[0] = 1;
    R[1] = b->length;
    R[2] = b->tag;
    R[3] = misval;
    R[4] = native_order();
    R[5] = h.nmodvars;
    R[6] = h.ndeps;
    R[7] = h.termlen;
    R[8] = d->ndeps;
    R[9] = d->depcap;
    R[10] = d->nmodvars;
    R[11] = d->modcap;
    R[12] = d->nterms;
    R[13] = d->ncols;
    R[14] = d->rank;
    R[15] = d->nfitobs;
    R[16] = d->constant;
    if (d->ncols + d->constant != R[1]) return 459;
    R[17] = d->dev;
    R[18] = d->sstype;
    R[19] = d->wscale;
    R[20] = 0;
    R[21] = d->termcap;
    R[22] = d->worksize;
    for (int j = 0; j < h.ndeps; ++j) R[23 + j] = d->depshift[j];
    v->S[0] = bytes_of(d->modvars.data(), 2u * h.nmodvars);
    v->S[1] = bytes_of(d->modclass.data(), h.nmodvars);
    v->S[2] = bytes_of(d->terms.data(), h.termlen);
    v->S[3] = bytes_of(d->depvars.data(), 2u * h.ndeps);
    return poll_break() ? 1 : 0;
}

// ---- what the coefficient lookup reads ----------------------------------------------------------------

namespace {

// A loaded design names the writer's variable numbers; one outside the dataset cannot be read.
bool vars_in_data(const ano_design* d)
{
    for (int i = 0; i < d->nmodvars; ++i)
        if (d->modvars[i] < 1 || d->modvars[i] > nvar) return false;
    return true;
}

void* svc_load(int manova)
{
    ano_design* d = manova ? static_cast<ano_design*>(malloc_and_load_manova_struct())
                           : static_cast<ano_design*>(malloc_and_load_anova_struct());
    if (d && !vars_in_data(d)) {
        delete d;
        return nullptr;
    }
    return d;
}
void svc_release(void* d, int) { delete static_cast<ano_design*>(d); }
int svc_nnames(const void* d) { return static_cast<const ano_design*>(d)->nmodvars; }
int svc_ndeps(const void* d) { return static_cast<const ano_design*>(d)->ndeps(); }
int svc_hascons(const void* d) { return static_cast<const ano_design*>(d)->constant; }
int svc_termnext(const void* d, int pos) { return termnext(static_cast<const ano_design*>(d), pos); }
const unsigned char* svc_term(const void* d, int pos) { return &static_cast<const ano_design*>(d)->terms[pos]; }

struct design_services_fill {
    design_services_fill()
    {
        anova_design = {svc_load, svc_release, svc_nnames, svc_ndeps, svc_hascons, svc_termnext, svc_term};
        fill_anova_tests();
    }
} fill_services;

}  // namespace
