// stats/anova/anofit.cpp: what anova keeps of its fit (the generalised inverse "VCE" and its
// estimable-function basis "L"), the hypothesis of a set of terms made orthogonal to the terms
// containing it, the Wald test of a hypothesis, and the partial and sequential sums of squares
// of the ANOVA table with their stored results.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data_state.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse_state.h"
#include "stats/anova/anova_internal.h"
#include "stats/linear/linear.h"

namespace {

size_t ms() { return static_cast<size_t>(matsize); }

void removemat(const char* name)
{
    dynmattype = mt_saved;
    if (void* p = dmfind0(name, mt_saved)) dmrm(p);
}

// Sweeps the block 0..n-1 of a matsize-strided array in index order under the design tolerance.
struct design_sweep_settings {
    int tolr = matrind_tolr;
    double tol1 = matrind_tol1;
    design_sweep_settings()
    {
        matrind_tolr = 0;
        matrind_tol1 = matrind_tol2;
    }
    ~design_sweep_settings()
    {
        matrind_tolr = tolr;
        matrind_tol1 = tol1;
    }
};

bool ismissing(double x) { return !(x < misval); }

}  // namespace

int clean(double* A, int m)
{
    for (int i = 0; i <= m; ++i) {
        if (poll_break()) return 1;
        for (int j = 0; j <= m; ++j) {
            double& x = A[i * ms() + j];
            if (x == 0) continue;
            const double a = std::fabs(x);
            if (!(a < 32000)) continue;
            const double r = std::trunc(a + 0.5);
            double dd = std::fabs(a - r);
            if (r != 0) dd /= r;
            if (dd < 1e-7) x = x < 0 ? -r : r;
        }
    }
    return 0;
}

namespace {

// The sequential sums of squares and degrees of freedom, a pair per term: the terms fitted
// cumulatively in the order written (the constant first), each term's ss what its columns take
// off the rss of the terms before it, its df the columns of its own that the sweep keeps (a
// column that the terms before it already span adds nothing), so no term has more degrees of
// freedom than its cells allow. A: the cross products of y (0), the constant (1) and the
// columns, before their sweep.
std::vector<double> sequential_ss(const anova_struct* d, const double* A, int last)
{
    const int n = last + 1;
    std::vector<double> S(static_cast<size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) S[static_cast<size_t>(i) * n + j] = A[i * ms() + j];
    auto s = [&](int i, int j) -> double& { return S[static_cast<size_t>(i) * n + j]; };
    std::vector<double> tol(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double d0 = s(i, i);
        tol[i] = d0 > 0 ? std::max(d0 * matrind_tol2, matrind_tol0) : matrind_tol2;
    }
    std::vector<unsigned char> swept(static_cast<size_t>(n), 0);
    // One pivot of the sweep; false when the column is aliased with those already in.
    auto pivot = [&](int q) {
        const double dq = s(q, q);
        swept[q] = 1;
        if (!(dq >= tol[q])) return false;
        // a design's cross products are mostly zeros: only the pivot row's nonzero columns
        std::vector<int> nz;
        for (int j = 0; j < n; ++j)
            if (j != q && s(q, j) != 0) nz.push_back(j);
        for (int i = 0; i < n; ++i) {
            if (i == q) continue;
            const double f = s(i, q) / dq;
            if (f == 0) continue;
            for (int j : nz) s(i, j) -= f * s(q, j);
        }
        for (int j = 0; j < n; ++j)
            if (j != q) s(q, j) = 0, s(j, q) = 0;
        return true;
    };
    if (d->constant) pivot(1);
    std::vector<double> out;
    double before = s(0, 0);
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p)) {
        int df = 0;
        for (int c = 0; c < term_m(d, p); ++c) {
            const int q = anoldvn(&d->terms[cell_pos(d, p, c)]);
            if (q < 2 || q > last || swept[q]) continue;
            if (pivot(q)) ++df;
        }
        const double after = df > 0 ? s(0, 0) : before;
        out.push_back(df > 0 ? std::max(before - after, 0.0) : 0.0);
        out.push_back(df);
        before = after;
    }
    return out;
}

}  // namespace

int anohermi(anova_struct* d, double* A)
{
    const int first = d->constant ? 1 : 2;
    const int last = d->ncols + 1;
    const int k = last - first + 1;
    ab_est(0);
    dynmattype = mt_saved;
    mstripe_element* vn = make_mstripe("vn", mt_colnames, d->nmodvars);
    if (!vn) return ab_est(0);
    for (int i = 0; i < d->nmodvars; ++i) put_simple_siname(&vn[i], varlist[d->modvars[i] - 1]);
    if (!dynsave_anova_struct(d, k)) return ab_est(0);
    regress_record rec{};
    rec.sumy = A[1 * ms() + 0];
    rec.sumsqy = A[0];
    rec.N = A[1 * ms() + 1];
    rec.reserved = -1;
    std::snprintf(rec.depname, sizeof rec.depname, "%s", d->depvarname);
    rec.cons = d->constant;
    rec.weighted = weclause && wgttype != 2;
    if (!dmsave2("regress", mt_saved, k, 2, &rec, sizeof rec)) return ab_est(0);
    if (!vecstor("mns", A + ms(), first, last) || !vecstor("xTy", A, first, last)) return ab_est(0);
    matrix_handle h;
    if (!matdcl(&h, "VCE", mk_full, k, k)) return ab_est(0);
    // X'X kept by its nonzero entries, row by row: a design's cross products are mostly zeros
    // (cells of one factor never meet), and L below is formed from them alone.
    std::vector<size_t> nzfrom(static_cast<size_t>(k) + 1, 0);
    std::vector<int> nzcol;
    std::vector<double> nzval;
    for (int i = 0; i < k; ++i) {
        const double* x = &A[(first + i) * ms() + first];
        for (int j = 0; j < k; ++j)
            if (x[j] != 0) {   // NaN too
                nzcol.push_back(j);
                nzval.push_back(x[j]);
            }
        nzfrom[i + 1] = nzcol.size();
    }
    {
        const std::vector<double> seq = sequential_ss(d, A, last);
        if (!seq.empty() && !vecstor("seqss", seq.data(), 0, static_cast<int>(seq.size()) - 1)) return ab_est(0);
    }
    if (poll_break()) return ab_est(0);
    {
        design_sweep_settings keep;
        if (int rc = matrin(A, first, last, -1)) return rc == 1 ? ab_est(0) : rc;
    }
    if (!matstorx("VCE", mk_full, A, matsize, first, last, first, last)) return ab_est(0);
    // L = G X'X over the coefficient block, into the top-left k x k corner (rows of G that
    // were dropped are zero and give zero rows). Each entry is summed over m in order; a
    // product by a zero of X'X is skipped where it is a zero, which leaves the sum's bits as
    // they are (a sum from +0 never becomes -0); a G entry that is not finite takes the row whole.
    std::vector<double> row(static_cast<size_t>(k)), whole(static_cast<size_t>(k), 0.0);
    for (int i = 0; i < k; ++i) {
        if (poll_break()) return ab_est(0);
        std::fill(row.begin(), row.end(), 0.0);
        const double* g = &A[(first + i) * ms() + first];
        for (int m = 0; m < k; ++m) {
            const double gm = g[m];
            if (gm == 0) continue;
            const size_t e0 = nzfrom[m], e1 = nzfrom[m + 1];
            if (std::isfinite(gm)) {
                for (size_t e = e0; e < e1; ++e) row[nzcol[e]] += gm * nzval[e];
                continue;
            }
            for (size_t e = e0; e < e1; ++e) whole[nzcol[e]] = nzval[e];
            for (int j = 0; j < k; ++j) row[j] += gm * whole[j];
            for (size_t e = e0; e < e1; ++e) whole[nzcol[e]] = 0;
        }
        std::copy(row.begin(), row.end(), &A[i * ms()]);
    }
    if (clean(A, k - 1)) return ab_est(0);
    if (!matstorx("L", mk_sparse, A, matsize, 0, k - 1, 0, k - 1)) return ab_est(0);
    return poll_break() ? ab_est(0) : 0;
}

namespace {

// The rows of a stored matrix one at a time, each laid out as matloadx lays it (a sparse
// matrix's absent entries +0), without a copy of the whole matrix: the fit's matrices are read
// where they are stored.
struct stored_rows {
    matrix_handle h{};
    std::vector<size_t> from;   // sparse, entries in row order: each row's first entry
    std::vector<double> dense;  // sparse out of order: the whole matrix, as matloadx gives it

    explicit stored_rows(const matrix_handle& m) : h(m)
    {
        if (h.kind != mk_sparse) return;
        from.assign(static_cast<size_t>(h.rows) + 1, 0);
        const unsigned char* e = h.data;
        int last = 0;
        bool ordered = true;
        for (int i = 0; i < h.count; ++i, e += sparse_entry_size) {
            int16_t r;
            std::memcpy(&r, e + 8, 2);
            ordered = ordered && r >= last && r < h.rows;
            if (!ordered) break;
            last = r;
            ++from[static_cast<size_t>(r) + 1];
        }
        if (ordered) {
            for (int r = 0; r < h.rows; ++r) from[r + 1] += from[r];
            return;
        }
        from.clear();
        dense.assign(static_cast<size_t>(std::max(h.rows * h.cols, 1)), 0.0);
        e = h.data;
        for (int i = 0; i < h.count; ++i, e += sparse_entry_size) {
            int16_t r, c;
            std::memcpy(&r, e + 8, 2);
            std::memcpy(&c, e + 10, 2);
            if (r >= 0 && r < h.rows && c >= 0 && c < h.cols) dense[static_cast<size_t>(r) * h.cols + c] = matrd(e);
        }
    }
    // Row q's first `cols` elements into out (zeros past the stored rows).
    void row(int q, double* out, int cols) const
    {
        if (q >= h.rows) {
            std::fill(out, out + cols, 0.0);
            return;
        }
        switch (h.kind) {
        case mk_full: std::memcpy(out, h.data + 8 * static_cast<size_t>(q) * h.cols, 8 * static_cast<size_t>(cols)); return;
        case mk_sparse:
            if (from.empty()) {
                std::copy(&dense[static_cast<size_t>(q) * h.cols], &dense[static_cast<size_t>(q) * h.cols] + cols, out);
                return;
            }
            std::fill(out, out + cols, 0.0);
            for (size_t i = from[q]; i < from[q + 1]; ++i) {
                const unsigned char* e = h.data + i * sparse_entry_size;
                int16_t c;
                std::memcpy(&c, e + 10, 2);
                if (c >= 0 && c < cols) out[c] = matrd(e);
            }
            return;
        default:
            for (int c = 0; c < cols; ++c) out[c] = matel(&h, q, c);
        }
    }
};

}  // namespace

int anohypo(const ano_design* d, anova_tdf* t, int* n, int* T, double* work, const char* Lname, const char* Hname)
{
    *n = 0;
    removemat(Hname);
    matrix_handle Lh;
    matset(Lname, &Lh);
    if (!Lh.block || Lh.cols > matsize || Lh.rows > matsize) return error(908);
    const int k = Lh.cols;
    // L is read row by row where it is stored; the hypothesis is formed in work, row j of H in
    // row j of work.
    const stored_rows L(Lh);
    std::vector<double> lt(static_cast<size_t>(std::max(k, 1)));
    const size_t cap = static_cast<size_t>(std::max(matsize, k) + 1);
    std::vector<int> Tl(cap), K(cap);
    int nt = 0, nk = 0;
    if (int rc = anosettv(d, t, &nt, Tl.data(), &nk, K.data())) return rc;
    auto zerorow = [&](int q) {
        L.row(q, lt.data(), k);
        for (int j = 0; j < k; ++j)
            if (lt[j] != 0) return false;
        return true;
    };
    auto remzero = [&](std::vector<int>& v, int& len) {
        int out = 0;
        for (int i = 0; i < len; ++i)
            if (v[i] >= 0 && v[i] < k && !zerorow(v[i])) v[out++] = v[i];
        len = out;
    };
    remzero(Tl, nt);
    remzero(K, nk);
    if (poll_break()) return 1;
    if (matsize < nk || matsize < nt) return error(908);
    double* const H = work;
    for (int j = 0; j < nt; ++j) L.row(Tl[j], &H[j * ms()], k);
    if (nk > 0) {
        // H = L_T - (L_T L_K' (L_K L_K')^-) L_K. The rows of L are mostly zeros, and nested
        // designs put hundreds of rows in L_K: products run over each row's nonzero columns
        // (kept with their values), and the small factor L_T L_K' C^- is formed before it meets
        // L_K.
        std::vector<std::vector<int>> nzk(static_cast<size_t>(nk));
        std::vector<std::vector<double>> vk(static_cast<size_t>(nk));
        for (int i = 0; i < nk; ++i) {
            L.row(K[i], lt.data(), k);
            for (int c = 0; c < k; ++c)
                if (lt[c] != 0) {
                    nzk[i].push_back(c);
                    vk[i].push_back(lt[c]);
                }
        }
        big_array<double> C = work_rows(nk);
        if (!C) return error(909);
        for (int i = 0; i < nk; ++i) {
            if (poll_break()) return 1;
            L.row(K[i], lt.data(), k);
            const double* Li = lt.data();
            for (int j = 0; j <= i; ++j) {
                compsum s;
                for (size_t e = 0; e < nzk[j].size(); ++e) s.add(Li[nzk[j][e]] * vk[j][e]);
                C[i * ms() + j] = C[j * ms() + i] = s.value();
            }
        }
        if (int rc = matrin(C.get(), 0, nk - 1, -1)) return rc;
        std::vector<double> Ac(static_cast<size_t>(std::max(nt, 1)) * nk);
        for (int j = 0; j < nt; ++j) {
            const double* Lt = &H[j * ms()];
            for (int q = 0; q < nk; ++q) {
                compsum s;
                for (size_t e = 0; e < nzk[q].size(); ++e) s.add(Lt[nzk[q][e]] * vk[q][e]);
                Ac[static_cast<size_t>(j) * nk + q] = s.value();
            }
        }
        std::vector<double> P(static_cast<size_t>(nk));
        std::vector<compsum> h(static_cast<size_t>(k));
        for (int j = 0; j < nt; ++j) {
            if (poll_break()) return 1;
            for (int q = 0; q < nk; ++q) {
                compsum s;
                for (int r = 0; r < nk; ++r) s.add(Ac[static_cast<size_t>(j) * nk + r] * C[r * ms() + q]);
                P[q] = s.value();
            }
            double* Hj = &H[j * ms()];
            for (int c = 0; c < k; ++c) h[c] = compsum{}, h[c].add(Hj[c]);
            for (int q = 0; q < nk; ++q) {
                if (P[q] == 0) continue;
                for (size_t e = 0; e < nzk[q].size(); ++e) h[nzk[q][e]].add(-P[q] * vk[q][e]);
            }
            for (int c = 0; c < k; ++c) Hj[c] = h[c].value();
        }
    }
    for (int j = 0; j < nt; ++j) T[j] = Tl[j];
    *n = nt;
    if (nt > 0) {
        dynmattype = mt_saved;
        if (!matstorx(Hname, mk_sparse, H, matsize, 0, nt - 1, 0, k - 1)) return 950;
    }
    return poll_break() ? 1 : 0;
}

namespace {

// The test of "H"; without coefficients (withb false) only its rank, before "_b" exists.
int anotestwrk(double* ss, double* F, int* df, double mse, bool withb)
{
    *ss = *F = misval;
    *df = 0;
    dynmattype = mt_saved;
    std::vector<double> b(ms() + 1, 0.0);
    if (withb && matloadasvec("_b", b.data())) return error(908);
    matrix_handle Hh, Vh;
    matset("H", &Hh);
    if (!Hh.block || Hh.rows == 0) return 0;
    matset("VCE", &Vh);
    const int h = Hh.rows, k = Hh.cols;
    if (!Vh.block || Vh.cols != k || h > matsize || k > matsize) return error(908);
    // H and VCE are read where they are stored, a row at a time; the rows of a hypothesis are
    // mostly zeros: each row's nonzero columns with their values.
    const stored_rows Hs(Hh), Vs(Vh);
    std::vector<std::vector<int>> nz(static_cast<size_t>(h));
    std::vector<std::vector<double>> hv(static_cast<size_t>(h));
    std::vector<double> v(static_cast<size_t>(k)), m(static_cast<size_t>(h)), row(static_cast<size_t>(k));
    for (int i = 0; i < h; ++i) {
        Hs.row(i, row.data(), k);
        for (int c = 0; c < k; ++c)
            if (row[c] != 0) {
                nz[i].push_back(c);
                hv[i].push_back(row[c]);
            }
    }
    big_array<double> Z = work_rows(h);
    if (!Z) return error(909);
    for (int i = 0; i < h; ++i) {
        if (poll_break()) return 1;
        std::fill(v.begin(), v.end(), 0.0);
        for (size_t e = 0; e < nz[i].size(); ++e) {
            const double hr = hv[i][e];
            Vs.row(nz[i][e], row.data(), k);
            const double* Vr = row.data();
            for (int c = 0; c < k; ++c) v[c] += hr * Vr[c];
        }
        for (int j = 0; j <= i; ++j) {
            compsum s;
            for (size_t e = 0; e < nz[j].size(); ++e) s.add(v[nz[j][e]] * hv[j][e]);
            Z[i * ms() + j] = Z[j * ms() + i] = s.value();
        }
        compsum s;
        for (size_t e = 0; e < nz[i].size(); ++e) s.add(hv[i][e] * b[nz[i][e]]);
        m[i] = s.value();
    }
    if (int rc = matrin(Z.get(), 0, h - 1, -1)) return rc;
    int rank = 0;
    for (int i = 0; i < h; ++i)
        if (Z[i * ms() + i] != 0) ++rank;
    if (rank == 0) return 0;
    compsum W;
    for (int j = 0; j < h; ++j) {
        W.add(m[j] * m[j] * Z[j * ms() + j]);
        for (int l = j + 1; l < h; ++l) W.add(2 * m[j] * m[l] * Z[j * ms() + l]);
    }
    *ss = W.value();
    *df = rank;
    *F = mse > 0 ? *ss / (rank * mse) : misval;
    return poll_break() ? 1 : 0;
}

}  // namespace

int anotest(double* ss, double* F, int* df, double mse) { return anotestwrk(ss, F, df, mse, true); }

namespace {

struct tdf_ptr {
    anova_tdf* t;
    ~tdf_ptr() { qfree_anotdf(t); }
};

// The hypothesis of the single term at pos, stored as "H".
int termhypo(const ano_design* d, int pos)
{
    tdf_ptr t{alloc_anotdf(d)};
    std::vector<int> T(ms() + 1);
    big_array<double> work = work_rows(matsize);
    if (!t.t || !work) return error(909);
    if (int rc = anosett(d, pos, t.t)) return rc;
    int n = 0;
    return anohypo(d, t.t, &n, T.data(), work.get());
}

}  // namespace

int getdf(const ano_design* d, int pos, int* df)
{
    *df = 0;
    if (int rc = termhypo(d, pos)) return rc;
    double ss, F;
    return anotestwrk(&ss, &F, df, 0, false);
}

int anoobtainf(const ano_design* d, int pos, double* ss, double* F, int* df, double mse)
{
    *ss = *F = misval;
    *df = 0;
    if (int rc = termhypo(d, pos)) return rc;
    return anotest(ss, F, df, mse);
}

int ssh(const ano_design* d, int pos)
{
    removemat("H");
    matrix_handle Vh, Lh;
    matset("VCE", &Vh);
    matset("L", &Lh);
    if (!Vh.block || !Lh.block || Vh.cols > matsize) return -error(908);
    const int k = Vh.cols;
    std::vector<unsigned char> inE(static_cast<size_t>(k), 0);
    bool after = false;
    std::vector<double> H;
    int h = 0;
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p)) {
        if (poll_break()) return -1;
        for (int c = 0; c < term_m(d, p); ++c) {
            const int q = coefof(d, anoldvn(&d->terms[cell_pos(d, p, c)]));
            if (q < 0 || q >= k) continue;
            if (!after) {
                if (matel(&Lh, q, q) != 0) continue;
                for (int r = 0; r < q; ++r) {
                    const double x = matel(&Lh, r, q);
                    if (x != 0 || std::isnan(x)) inE[r] = 1;
                }
            } else if (matel(&Vh, q, q) != 0 && !inE[q]) {
                if (h >= matsize) return -error(908);
                H.resize(static_cast<size_t>(h + 1) * ms(), 0.0);
                H[h * ms() + q] = 1;
                ++h;
            }
        }
        if (p == pos) after = true;
    }
    if (h > 0 && !matstorx("H", mk_sparse, H.data(), matsize, 0, h - 1, 0, k - 1)) return -950;
    return h;
}

int anossh(const ano_design* d, int pos, double* ss, int* df, double mse)
{
    *ss = 0;
    *df = 0;
    const int h = ssh(d, pos);
    if (h < 0) return -h;
    if (h == 0) return poll_break() ? 1 : 0;
    double F;
    if (int rc = anotest(ss, &F, df, mse)) return rc;
    if (ismissing(*ss)) {
        *ss = 0;
        *df = 0;
    }
    return 0;
}

int anosummary(regress_record* rec, int* k)
{
    dynmattype = mt_saved;
    if (!dmuse("regress", mt_saved, k, rec, sizeof *rec)) return error(301);
    return 0;
}

int anocompute(const ano_design* d, int sstype, std::vector<anova_term_values>* out)
{
    regress_record r{};
    int k = 0;
    if (int rc = anosummary(&r, &k)) return rc;
    out->clear();
    const double mse = r.df_r != 0 ? r.rss / r.df_r : 0;
    const bool partial = sstype == 1;
    double cumSS = 0;
    int cumdf = 0;
    // The sequential values of the fit, a pair per term in order
    matrix_handle sq{};
    dynmattype = mt_saved;
    matset("seqss", &sq);
    std::vector<double> seqv;
    if (sq.block)
        for (int j = 0; j < sq.rows * sq.cols; ++j)
            seqv.push_back(sq.rows == 1 ? matel(&sq, 0, j) : matel(&sq, j, 0));
    std::vector<int> order;
    for (int p = termnext(d, -1); p >= 0; p = termnext(d, p)) order.push_back(p);
    const bool stored = !partial && seqv.size() == 2 * order.size();
    auto stored_of = [&](int p, double* ss, int* df) {
        const size_t i = static_cast<size_t>(std::find(order.begin(), order.end(), p) - order.begin());
        *ss = seqv[2 * i];
        *df = static_cast<int>(seqv[2 * i + 1]);
    };
    // The sequential ss and df of the term at p from the running values.
    auto seq = [&](int p, double cs, int cd, double* ss, int* df, double* ncs, int* ncd) {
        double W;
        int dfH;
        if (int rc = anossh(d, p, &W, &dfH, 0)) return rc;
        *ncs = r.mss - W;
        *ncd = r.df_m - dfH;
        *ss = *ncs - cs;
        *df = *ncd - cd;
        return 0;
    };
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos)) {
        anova_term_values v;
        v.err = term_err(d, pos);
        double F = misval;
        if (partial) {
            if (int rc = anoobtainf(d, pos, &v.ss, &F, &v.df, mse)) return rc;
        } else if (stored) {
            stored_of(pos, &v.ss, &v.df);
            if (v.err >= 0) {
                // the error term's sequential values: the next terms in order up to it
                const int epos = gettermptr(d, v.err);
                v.ssd = 0;
                v.dfd = 0;
                for (int p = termnext(d, pos); p >= 0; p = termnext(d, p)) {
                    stored_of(p, &v.ssd, &v.dfd);
                    if (p == epos) break;
                }
            }
            F = (v.df > 0 && mse > 0) ? v.ss / v.df / mse : misval;
        } else {
            double ncs;
            int ncd;
            if (int rc = seq(pos, cumSS, cumdf, &v.ss, &v.df, &ncs, &ncd)) return rc;
            if (v.err >= 0) {
                // The error term's sequential ss: walk on to it from the updated values.
                const int epos = gettermptr(d, v.err);
                double cs = ncs, ess = 0;
                int cd = ncd, edf = 0;
                for (int p = termnext(d, pos); p >= 0; p = termnext(d, p)) {
                    double c2;
                    int d2;
                    if (int rc = seq(p, cs, cd, &ess, &edf, &c2, &d2)) return rc;
                    cs = c2;
                    cd = d2;
                    if (p == epos) break;
                }
                v.ssd = ess;
                v.dfd = edf;
            }
            cumSS = ncs;
            cumdf = ncd;
            F = (v.df > 0 && mse > 0) ? v.ss / v.df / mse : misval;
        }
        if (v.err >= 0) {
            if (partial) {
                double eF;
                if (int rc = anoobtainf(d, gettermptr(d, v.err), &v.ssd, &eF, &v.dfd, mse)) return rc;
            }
            F = (v.df != 0 && v.dfd != 0 && v.ssd != 0 && !ismissing(v.ss) && !ismissing(v.ssd))
                    ? (v.ss / v.df) / (v.ssd / v.dfd)
                    : misval;
        } else if (v.err == -1 && !partial) {
            F = (v.df > 0 && mse > 0) ? v.ss / v.df / mse : misval;
        }
        if (ismissing(F) || ismissing(v.ss)) F = misval;
        v.F = F;
        out->push_back(v);
        if (poll_break()) return 1;
    }
    return 0;
}

const char* ano_namelist = "vn";

const char* vnname(int mv)
{
    int n = 0;
    auto* s = static_cast<const mstripe_element*>(dmfind(ano_namelist, mt_colnames, &n));
    if (!s || mv < 0 || mv >= n) return "";
    return s[mv].siname;
}

std::string termname(const ano_design* d, int pos)
{
    std::string s;
    for (int k = 0; k < term_n(d, pos); ++k) {
        s += vnname(term_var(d, pos, k));
        const int op = term_op(d, pos, k);
        if (op == 1) s += "*";
        else if (op == 2) s += "|";
    }
    return s;
}

int anotabcomp(const anova_struct* d)
{
    std::vector<anova_term_values> vals;
    regress_record r{};
    int k = 0;
    if (int rc = anosummary(&r, &k)) return rc;
    if (int rc = estval_set_local("sstype", d->sstype == 1 ? "partial" : "sequential")) return rc;
    if (int rc = anocompute(d, d->sstype, &vals)) return rc;
    auto clamp = [](double x) { return ismissing(x) ? x : std::max(x, 0.0); };
    char name[40];
    int b = 1;
    for (int pos = termnext(d, -1); pos >= 0; pos = termnext(d, pos), ++b) {
        const anova_term_values& v = vals[static_cast<size_t>(b - 1)];
        std::snprintf(name, sizeof name, "term_%d", b);
        if (int rc = estval_set_local(name, termname(d, pos).c_str())) return rc;
        if (v.err >= 0) {
            std::snprintf(name, sizeof name, "errorterm_%d", b);
            if (int rc = estval_set_local(name, termname(d, gettermptr(d, v.err)).c_str())) return rc;
        }
        std::snprintf(name, sizeof name, "ss_%d", b);
        if (int rc = estval_set_scalar(name, clamp(v.ss))) return rc;
        std::snprintf(name, sizeof name, "df_%d", b);
        if (int rc = estval_set_scalar(name, v.df)) return rc;
        if (v.err >= 0) {
            std::snprintf(name, sizeof name, "ssdenom_%d", b);
            if (int rc = estval_set_scalar(name, clamp(v.ssd))) return rc;
            std::snprintf(name, sizeof name, "dfdenom_%d", b);
            if (int rc = estval_set_scalar(name, v.dfd)) return rc;
        }
        if (v.err != -2) {
            std::snprintf(name, sizeof name, "F_%d", b);
            if (int rc = estval_set_scalar(name, v.F)) return rc;
        }
    }
    return poll_break() ? 1 : 0;
}

int anotab(const anova_struct* d, bool display)
{
    if (!display) return anotabcomp(d);
    char stored[16] = "";
    estuseshort("sstype", stored, sizeof stored);
    const bool partialstored = std::strcmp(stored, "partial") == 0;
    const bool match = d->sstype == 1 ? partialstored : !partialstored;
    const int rc = match ? anotabdisp(d) : anotabrecomp(d);
    if (rc) return rc;
    return poll_break() ? 1 : 0;
}
