// stats/anova/termsets.cpp: sets of terms for the tests and the degrees of freedom: which
// model term is one of a set, which contain it, their coefficient positions, and the term and
// cell of a design column.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/base/poll.h"
#include "engine/base/codes.h"
#include "engine/output/output.h"
#include "stats/anova/anova_internal.h"

anova_tdf* alloc_anotdf(const ano_design* d)
{
    auto* t = new (std::nothrow) anova_tdf;
    if (!t) return nullptr;
    try {
        const size_t n = static_cast<size_t>(std::max(d->worksize, 1));
        t->groupend.assign(n, 0);
        t->tvars.assign(n, 0);
        t->tvars_sorted.assign(n, 0);
        t->tvars_distinct.assign(n, 0);
        t->tflags.assign(n, 0);
    } catch (const std::bad_alloc&) {
        delete t;
        return nullptr;
    }
    return t;
}

void qfree_anotdf(anova_tdf* t) { delete t; }

void srt(int16_t* a, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (a[j] < a[i]) std::swap(a[i], a[j]);
}

int rdx(int16_t* a, int n)
{
    if (n <= 0) return 0;
    int k = 1;
    for (int i = 1; i < n; ++i)
        if (a[i] != a[k - 1]) a[k++] = a[i];
    return k;
}

int idx(int v, const int16_t* a, int n)
{
    for (int i = 0; i < n; ++i)
        if (a[i] == v) return i;
    return -1;
}

bool match(const int16_t* a, int n, const int16_t* b, int m) { return n == m && std::equal(a, a + n, b); }

void anoinitt(anova_tdf* t)
{
    const int total = t->ngroups ? t->groupend[t->ngroups - 1] : 0;
    std::copy(t->tvars.begin(), t->tvars.begin() + total, t->tvars_distinct.begin());
    srt(t->tvars_distinct.data(), total);
    t->ndistinct = rdx(t->tvars_distinct.data(), total);
    std::copy(t->tvars.begin(), t->tvars.begin() + total, t->tvars_sorted.begin());
    for (int g = 0, from = 0; g < t->ngroups; from = t->groupend[g++])
        srt(t->tvars_sorted.data() + from, t->groupend[g] - from);
}

int anosett(const ano_design* d, int pos, anova_tdf* t)
{
    const int n = term_n(d, pos);
    t->ngroups = 1;
    t->groupend[0] = n;
    for (int k = 0; k < n; ++k) {
        t->tvars[k] = static_cast<int16_t>(term_var(d, pos, k));
        t->tflags[k] = static_cast<uint8_t>(term_op(d, pos, k));
    }
    anoinitt(t);
    return poll_break() ? stopflag : 0;
}

int interm(const ano_design* d, const int16_t* sorted, int count)
{
    int16_t v[8];
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p)) {
        const int n = term_n(d, p);
        for (int k = 0; k < n; ++k) v[k] = static_cast<int16_t>(term_var(d, p, k));
        srt(v, n);
        if (match(v, n, sorted, count)) return p;
    }
    return -1;
}

void alterpt(anova_tdf* t, int start, const ano_design* d, int pos)
{
    for (int k = 0; k < term_n(d, pos); ++k) {
        t->tvars[start + k] = static_cast<int16_t>(term_var(d, pos, k));
        t->tflags[start + k] = static_cast<uint8_t>(term_op(d, pos, k));
    }
}

int anoverit(const ano_design* d, anova_tdf* t)
{
    for (int g = 0, from = 0; g < t->ngroups; from = t->groupend[g++]) {
        const int p = interm(d, t->tvars_sorted.data() + from, t->groupend[g] - from);
        if (p < 0) return error(147);
        alterpt(t, from, d, p);
        if (poll_break()) return stopflag;
    }
    return 0;
}

int compterm(const ano_design* d, int pos, const anova_tdf* t)
{
    if (poll_break()) return -stopflag;
    const int n = term_n(d, pos);
    int16_t v[8];
    for (int k = 0; k < n; ++k) v[k] = static_cast<int16_t>(term_var(d, pos, k));
    srt(v, n);
    for (int g = 0, from = 0; g < t->ngroups; from = t->groupend[g++])
        if (match(v, n, t->tvars_sorted.data() + from, t->groupend[g] - from)) return 1;
    const int b = rdx(v, n);
    // A term contains the set when it holds every variable of one of the set's terms and more,
    // the extra ones categorical: a joint test of a and b must also set aside a*b.
    for (int g = 0, from = 0; g < t->ngroups; from = t->groupend[g++]) {
        int16_t run[8];
        const int len = std::min(t->groupend[g] - from, 8);
        std::copy_n(t->tvars_sorted.data() + from, len, run);
        const int nd = rdx(run, len);
        if (nd >= b) continue;
        bool used[8] = {};
        bool held = true;
        for (int i = 0; i < nd && held; ++i) {
            const int at = idx(run[i], v, b);
            if (at < 0) held = false;
            else used[at] = true;
        }
        for (int k = 0; k < b && held; ++k)
            if (!used[k] && d->modclass[v[k]] == 1) held = false;
        if (held) return poll_break() ? -stopflag : 2;
    }
    return poll_break() ? -stopflag : 0;
}

int anosettv(const ano_design* d, const anova_tdf* t, int* nin, int* in, int* ncont, int* cont)
{
    *nin = *ncont = 0;
    const int p = d->ndeps();
    const bool manova = dynamic_cast<const manova_struct*>(d) != nullptr;
    // Coefficient position of design column k.
    const int shift = manova ? (d->constant ? p : p + 1) : (d->constant ? 1 : 2);
    for (int j = 0; j < d->nterms; ++j) {
        const int pos = termfind(d, j);
        if (pos < 0) continue;
        const int r = compterm(d, pos, t);
        if (r < 0) return -r;
        if (r == 0 || term_m(d, pos) == 0) continue;
        const int k0 = anoldvn(&d->terms[cell_pos(d, pos, 0)]);
        for (int c = 0; c < term_m(d, pos); ++c) {
            if (r == 1) in[(*nin)++] = k0 + c - shift;
            else cont[(*ncont)++] = k0 + c - shift;
        }
    }
    return poll_break() ? stopflag : 0;
}

int gettermptr(const ano_design* d, int k)
{
    if (k < 0) return -1;
    int p = termnext(d, -1);
    for (int i = 0; i < k && p >= 0; ++i) p = termnext(d, p);
    return p;
}

int anogettermnum(const ano_design* d, int pos)
{
    int k = 0;
    for (int p = termnext(d, -1); p >= 0 && p != pos; p = termnext(d, p)) ++k;
    return k;
}

int findterm2(const ano_design* d, int col, int* termpos, int* cell)
{
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p)) {
        const int m = term_m(d, p);
        if (m == 0 || anoldvn(&d->terms[cell_pos(d, p, m - 1)]) < col) continue;
        for (int c = 0; c < m; ++c)
            if (anoldvn(&d->terms[cell_pos(d, p, c)]) == col) {
                *termpos = p;
                *cell = c;
                return col;
            }
    }
    return 0;
}

bool onlyrepinterm(const ano_design* d, int pos, int count, const int* vars)
{
    if (count == 0) return false;
    for (int k = 0; k < term_n(d, pos); ++k)
        if (lacksel(vars, count, d->modvars[term_var(d, pos, k)])) return false;
    return true;
}

bool lacksel(const int* a, int n, int v) { return std::find(a, a + n, v) == a + n; }

bool allrepinterm(const ano_design* d, int pos, const int* first, int nfirst, const int* second, int nsecond)
{
    auto held = [&](int var) {
        const int mv = ano_stvn(d, var);
        if (mv < 0) return false;
        for (int k = 0; k < term_n(d, pos); ++k)
            if (term_var(d, pos, k) == mv) return true;
        return false;
    };
    bool ok = true;
    for (int i = 0; i < nfirst; ++i)
        if (!held(first[i])) ok = false;
    for (int i = 0; i < nsecond; ++i)
        if (held(second[i])) ok = false;
    return ok;
}
