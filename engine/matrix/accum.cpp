// engine/matrix/accum.cpp: cross-product accumulation over the marked estimation sample:
// buildraw (the passes), buildmtx (marking, checks, the count line and the summary table)
// and buildrc (covariances and correlations).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/compiler.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/matrix/sweep.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/fv.h"
#include "engine/parse/parse.h"

namespace {

constexpr int blk = 256;

// Reads the sample observations a block at a time into columns: column 0 the weight (1
// without weights), columns 1..k the values in the reading mode. Column-major blocks let the
// passes below run their sums over observations as dot products.
class row_reader {
public:
    row_reader(int k, int mode) : k_(k), mode_(mode), cols_(static_cast<size_t>(blk) * (k + 1))
    {
        direct_ = !(use_fv && parinfo.fvtoc);
        if (direct_)
            for (int i = 0; i < k; ++i) cur_.push_back(varcursor(varlist_vr[i]));
        if (fastaccess1 > 0) code_ = varcursor(fastaccess1);
        if (fastaccess2 > 0) wcur_ = varcursor(fastaccess2);
        marker_ = fastaccess1 <= 0 && fastaccess0 > 0;
        next_ = nobs1;
        for (int i = 0; i < k; ++i) off_.push_back(direct_ ? cur_[static_cast<size_t>(i)].base - xtraptr : 0);
    }

    // The next block: the count of observations read (0 at the end), their values in col().
    int fill()
    {
        int n = 0;
        for (; next_ <= nobs2 && n < blk; ++next_) {
            int j = next_;
            if (fastaccess1 > 0) {
                if (nxget(code_.type, code_.at(j)) == 0) continue;
            } else if (marker_ && bdata(fastaccess0, j) != 1) {
                continue;
            }
            obs_[n++] = j;
        }
        const bool wgt = weighted();
        double* w = col(0);
        for (int b = 0; b < n; ++b) w[b] = wgt ? nxget(wcur_.type, wcur_.at(obs_[b])) : 1.0;
        // Each observation's record once; the columns read from it at their offsets.
        if (direct_)
            for (int b = 0; b < n; ++b) rec_[b] = xtraptr + static_cast<int64_t>(mapj[obs_[b] - 1]) * recstride;
        for (int i = 1; i <= k_; ++i) {
            double* r = col(i);
            if (i == 1 && mode_ == 2) {
                for (int b = 0; b < n; ++b) r[b] = nxget(code_.type, code_.at(obs_[b])) - 1;
            } else if (direct_) {
                const var_cursor& c = cur_[i - 1];
                const int64_t off = off_[static_cast<size_t>(i - 1)];
                if (c.type == nx_double)
                    for (int b = 0; b < n; ++b) std::memcpy(&r[b], rec_[b] + off, sizeof(double));
                else
                    for (int b = 0; b < n; ++b) r[b] = nxget(c.type, c.at(obs_[b]));
            } else {
                for (int b = 0; b < n; ++b) r[b] = fv_parinfo_data(i - 1, obs_[b]);
            }
        }
        return n;
    }
    double* col(int i) { return cols_.data() + static_cast<size_t>(i) * blk; }
    // Whether column 0 holds weights (else every entry is 1).
    static bool weighted() { return weclause && fastaccess2 > 0; }
    // Writes a normalised weight back into the weight variable.
    void putweight(int b, double w) { nxput(wcur_.type, wcur_.at(obs_[b]), w); }

private:
    int k_, mode_;
    std::vector<double> cols_;
    int obs_[blk];
    const char* rec_[blk];
    std::vector<var_cursor> cur_;
    std::vector<int64_t> off_;
    var_cursor code_{}, wcur_{};
    bool direct_ = true, marker_ = false;
    int next_;
};

// The weights of a block for the sums: aweights divided by the divisor (and written back
// when normalise), the stored weight for the other kinds, 1 without weights. Returns what
// A(0,0) grows by: the count for no weights and aweights, else the sum of the weights.
double blockweights(row_reader& rd, int m, double divisor, bool normalise)
{
    double* w = rd.col(0);
    if (!weclause) return m;
    if (wgttype == 1) {
        if (normalise)
            for (int b = 0; b < m; ++b) {
                w[b] /= divisor;
                rd.putweight(b, w[b]);
            }
        return m;
    }
    double s = 0;
    for (int b = 0; b < m; ++b) s += w[b];
    return s;
}

inline double sum(const double* a, int m)
{
    double s0 = 0, s1 = 0;
    int b = 0;
    for (; b + 2 <= m; b += 2) {
        s0 += a[b];
        s1 += a[b + 1];
    }
    if (b < m) s0 += a[b];
    return s0 + s1;
}

// The sums of a[b] * c[t][b] over a block for t < N at once, each in four interleaved partial
// sums (the four lanes of one vector) added as (s0 + s1) + (s2 + s3); a is read once for the N
// columns.
using lanes4 = double __attribute__((vector_size(32)));
template <int N>
[[gnu::always_inline, NX_GCC_OPTIMIZE("fp-contract=off")]] inline void dotn_lanes(const double* a, const double* const* c, int m, double* out)
{
    lanes4 s[N];
    for (int t = 0; t < N; ++t) s[t] = lanes4{0, 0, 0, 0};
    int b = 0;
    for (; b + 4 <= m; b += 4) {
        lanes4 av;
        std::memcpy(&av, a + b, sizeof av);
        for (int t = 0; t < N; ++t) {
            lanes4 cv;
            std::memcpy(&cv, c[t] + b, sizeof cv);
            s[t] += av * cv;
        }
    }
    for (int t = 0; t < N; ++t) {
        double s0 = s[t][0];
        for (int r = b; r < m; ++r) s0 += a[r] * c[t][r];
        out[t] = (s0 + s[t][1]) + (s[t][2] + s[t][3]);
    }
}

// One clone set per width: multiversioned functions cannot be templates for every compiler.
#define NX_DOTN(N)                                                                              \
    [[gnu::target_clones("avx2", "default"), NX_GCC_OPTIMIZE("fp-contract=off")]] void dotn##N( \
        const double* a, const double* const* c, int m, double* out)                            \
    {                                                                                           \
        dotn_lanes<N>(a, c, m, out);                                                            \
    }
NX_DOTN(1)
NX_DOTN(2)
NX_DOTN(3)
NX_DOTN(4)
#undef NX_DOTN

// Lower triangle of the cross products of columns 1..k of a block, weighted by column 0.
// Without weights column 0 is all ones, and w * x is x itself.
void crossblock(row_reader& rd, int k, int m, double* A, int ms, bool sums, std::vector<double>& wx)
{
    const double* w = rd.col(0);
    const bool unit = !row_reader::weighted();
    const double* cj[4];
    double d[4];
    for (int i = 1; i <= k; ++i) {
        const double* xi = rd.col(i);
        const double* a = xi;
        if (!unit) {
            for (int b = 0; b < m; ++b) wx[b] = w[b] * xi[b];
            a = wx.data();
        }
        double* Ai = A + static_cast<size_t>(i) * ms;
        if (sums) Ai[0] += sum(a, m);
        int j = 1;
        for (; j + 4 <= i + 1; j += 4) {
            for (int t = 0; t < 4; ++t) cj[t] = rd.col(j + t);
            dotn4(a, cj, m, d);
            for (int t = 0; t < 4; ++t) Ai[j + t] += d[t];
        }
        const int rest = i + 1 - j;
        for (int t = 0; t < rest; ++t) cj[t] = rd.col(j + t);
        switch (rest) {
        case 3: dotn3(a, cj, m, d); break;
        case 2: dotn2(a, cj, m, d); break;
        case 1: dotn1(a, cj, m, d); break;
        default: break;
        }
        for (int t = 0; t < rest; ++t) Ai[j + t] += d[t];
    }
}

// The sum of a[b] * c[b] over a block, as dotn sums.
inline double dotv(const double* a, const double* c, int m)
{
    double d;
    dotn1(a, &c, m, &d);
    return d;
}

// rowsums over at most 32 columns: up to eight vectors of four elements side by side, each lane
// its element's own running sum.
[[gnu::target_clones("avx2", "default"), NX_GCC_OPTIMIZE("fp-contract=off")]] void rowsums32(const double* a,
                                                                                       const double* rows, int kp,
                                                                                       int n, int c, int w,
                                                                                       double* H)
{
    lanes4 acc[8];
    const int nv = (w + 3) / 4;
    double tmp[32];
    // The lanes built from H's elements directly: a vector read of scalars just stored would
    // wait for them, which a short block (a panel of a few observations) would feel.
    const double* h = H + c;
    for (int v = 0; v < nv; ++v) {
        const int t = 4 * v;
        acc[v] = lanes4{h[t], t + 1 < w ? h[t + 1] : 0.0, t + 2 < w ? h[t + 2] : 0.0, t + 3 < w ? h[t + 3] : 0.0};
    }
    for (int r = 0; r < n; ++r) {
        const double ar = a[r];
        const lanes4 av = {ar, ar, ar, ar};
        const double* x = rows + static_cast<size_t>(r) * kp + c;
        for (int v = 0; v < nv; ++v) {
            lanes4 xv;
            std::memcpy(&xv, x + 4 * v, sizeof xv);
            acc[v] += av * xv;
        }
    }
    for (int v = 0; v < nv; ++v) std::memcpy(tmp + 4 * v, &acc[v], sizeof(lanes4));
    for (int t = 0; t < w; ++t) H[c + t] = tmp[t];
}

int brwrk(double* A, float* mins, float* maxs, int minmax, int mode, int centre)
{
    const int k = fv_parinfo_lnvar();
    const int ms = matsize;
    auto a = [&](int i, int j) -> double& { return A[static_cast<size_t>(i) * ms + j]; };
    for (int i = 0; i <= k; ++i) {
        if (poll_break()) return 1;
        for (int j = 0; j <= i; ++j) a(i, j) = 0;
        mins[i] = fltmis;
        maxs[i] = -fltmis;
    }
    const bool aw = weclause && wgttype == 1;
    double divisor = 1;
    if (aw) {
        double sum = 0, n = 0;
        if (use_fv && parinfo.fvtoc) {
            sum = parinfo.fvtoc->sum_w;
            n = parinfo.fvtoc->N;
        } else {
            row_reader rd(0, 1);
            while (int m = rd.fill()) {
                const double* w = rd.col(0);
                for (int b = 0; b < m; ++b) sum += w[b];
                n += m;
                if (poll_break_n(m)) return 1;
            }
        }
        {
            outlev_guard lev(1);
            sreforms("%12.4e", sum);
            std::string line = std::string("(sum of wgt is ") + outbuf + ")";
            spout21(line.c_str());
            newline();
        }
        if (sum == 0) return 0;
        divisor = sum / n;
    }
    std::vector<double> wx(blk);
    // A weight is normalised once, in the first pass that reads it: later passes read the
    // value written back.
    if (!centre) {
        row_reader rd(k, mode);
        while (int m = rd.fill()) {
            a(0, 0) += blockweights(rd, m, divisor, aw);
            crossblock(rd, k, m, A, ms, true, wx);
            if (poll_break_n(m)) return 1;
        }
    } else {
        // One pass: the products are taken about a shift, the mean of the first block (close to
        // the mean, so little cancels), and moved to the mean at the end:
        // sum w (x - m)(x' - m') = sum w (x - s)(x' - s') - D D' / W, D = sum w (x - s).
        std::vector<double> shift(k + 1, 0.0), D(k + 1, 0.0);
        double W = 0;
        bool first = true;
        row_reader rd(k, mode);
        while (int m = rd.fill()) {
            const double n0 = blockweights(rd, m, divisor, aw);
            a(0, 0) += n0;
            const double* w = rd.col(0);
            if (first) {
                // As the mean is computed, so a sample within one block is centred on its mean
                // exactly as a second pass would. The weighted mean of the block: aweights count
                // their observations in A(0,0), but the block's weights need not sum to its count,
                // and a shift away from the data would cancel in every product.
                const double sw = sum(w, m);
                for (int i = 1; i <= k; ++i)
                    shift[i] = sw != 0 ? dotv(w, rd.col(i), m) / sw : sum(rd.col(i), m) / m;
                first = false;
            }
            W += sum(w, m);
            for (int i = 1; i <= k; ++i) {
                double* x = rd.col(i);
                a(i, 0) += dotv(w, x, m);
                const double si = shift[i];
                for (int b = 0; b < m; ++b) x[b] -= si;
                D[i] += dotv(w, x, m);
            }
            crossblock(rd, k, m, A, ms, false, wx);
            if (poll_break_n(m)) return 1;
        }
        if (use_fv && parinfo.fvtoc) {
            fv_toc* toc = parinfo.fvtoc;
            a(0, 0) = weclause && wgttype != 1 ? toc->sum_w : toc->N;
            for (int i = 1; i <= k; ++i) a(i, 0) = fv_sum(toc, i - 1);
        }
        if (!(a(0, 0) > 0)) return 0;
        for (int i = 1; i <= k; ++i) a(0, i) = a(i, 0) / a(0, 0);
        if (W != 0)
            for (int i = 1; i <= k; ++i) {
                const double di = D[i] / W;
                for (int j = 1; j <= i; ++j) a(i, j) -= di * D[j];
            }
    }
    for (int i = 0; i <= k; ++i)
        for (int j = 0; j < i; ++j) a(j, i) = a(i, j);
    if (minmax) {
        std::vector<double> lo(k + 1, fltmis), hi(k + 1, -static_cast<double>(fltmis));
        row_reader rd(k, mode);
        while (int m = rd.fill()) {
            for (int i = 1; i <= k; ++i) {
                const double* x = rd.col(i);
                for (int b = 0; b < m; ++b) {
                    if (x[b] < lo[i]) lo[i] = x[b];
                    if (x[b] > hi[i]) hi[i] = x[b];
                }
            }
            if (poll_break_n(m)) return 1;
        }
        for (int i = 1; i <= k; ++i) {
            mins[i] = static_cast<float>(lo[i]);
            maxs[i] = static_cast<float>(hi[i]);
        }
    }
    return 0;
}

void txt(const char* s)
{
    c_outlev = 1;
    spout21(s);
}

void res(const char* fmt, double x)
{
    c_outlev = 0;
    reforms(fmt, x);
}

// The summary table of means, standard deviations, minima and maxima.
int summary_table(const double* A, const float* mins, const float* maxs, int format, int centre)
{
    const int k = fv_parinfo_lnvar();
    const int ms = matsize;
    outlev_guard keep;
    newline();
    c_outlev = 1;
    spoutvml("    Variable {c |}");
    char buf[128];
    std::snprintf(buf, sizeof buf, "%13s%13s%13s%13s", "Mean", "Std. Dev.", "Min", "Max");
    spout21(buf);
    newline();
    std::snprintf(buf, sizeof buf, "{hline 13}{c +}{hline %d}\n", 52);
    spoutvml(buf);
    const double N = A[0];
    for (int i = 1; i <= k; ++i) {
        const int v = varlist_vr[i - 1];
        std::snprintf(buf, sizeof buf, "%12s ", abvar(varlist[v - 1], 12));
        txt(buf);
        spoutvml("{c |} ");
        std::string fmt = "%9.0g";
        if (format) {
            char f[64];
            suform("%9.0g", fmtlist[v - 1], f);
            fmt = f;
        }
        const double mean = A[i] / N;
        const double aii = A[static_cast<size_t>(i) * ms + i];
        const double sd = centre ? nxsqrt(aii / (N - 1)) : nxsqrt(aii / (N - 1) - mean * mean * N / (N - 1));
        c_outlev = 0;
        dupblnk(3);
        res(fmt.c_str(), mean);
        dupblnk(4);
        res(fmt.c_str(), sd);
        dupblnk(4);
        res(fmt.c_str(), mins[i]);
        dupblnk(4);
        res(fmt.c_str(), maxs[i]);
        if (newline()) return 1;
    }
    return newline();
}

int bmwrk(int marker, double* A, int obsline, int summary, int format, int* centre, int extra, float* mins,
          float* maxs)
{
    const int k = fv_parinfo_lnvar();
    if (k > matsize - 1) return error(908);
    const bool iw = weclause && wgttype == 8;
    if (!(iw && !*centre)) anysumok = 0;
    A[0] = 0;
    if (int rc = setfa(marker, 3, 0, extra, 0)) return rc;
    if (int rc = buildraw(nullptr, A, mins, maxs, summary, 1, *centre)) return rc;
    if (!anysumok && !(A[0] > (iw ? 0 : 1))) {
        error(2000);
        return 2000;
    }
    if (!iw && A[0] > max_fit_nobs) return nobs_overflow(A[0]);
    if ((obsline || summary) && s_outlev <= 2) {
        const double n = iw ? A[0] : nxround(A[0], 1);
        sreforms("%12.0g", n);
        trimblnk(outbuf);
        std::string line = std::string("(obs=") + skipblnk(outbuf) + ")";
        outlev_guard lev(1);
        spout21(line.c_str());
        newline();
    }
    if (!summary || iw || anysumok) return 0;
    return summary_table(A, mins, maxs, format, *centre);
}

}  // namespace

void rowsums(const double* a, const double* rows, int kp, int n, int c, int w, double* H)
{
    for (int t = 0; t < w; t += 32) rowsums32(a, rows, kp, n, c + t, std::min(32, w - t), H);
}

int buildraw(int* count, double* A, float* mins, float* maxs, int minmax, int mode, int centre)
{
    (void)count;
    return brwrk(A, mins, maxs, minmax, mode, centre);
}

int buildmtx(int marker, double* A, int obsline, int summary, int format, int* centre, int extra)
{
    std::vector<float> mins(matsize + 1), maxs(matsize + 1);
    return bmwrk(marker, A, obsline, summary, format, centre, extra, mins.data(), maxs.data());
}

int buildrc(double* A, int summary, int format, int centre, int covariance, int keepsd)
{
    int raw = 0;
    if (int rc = buildmtx(1, A, 1, summary, format, &raw, 0)) return rc;
    const int k = fv_parinfo_lnvar();
    const int ms = matsize;
    auto a = [&](int i, int j) -> double& { return A[static_cast<size_t>(i) * ms + j]; };
    const double N = a(0, 0), f = N / (N - 1);
    for (int i = 1; i <= k; ++i) {
        const double mi = centre ? a(0, i) / N : 0;
        a(0, i) = mi;
        for (int j = 1; j <= i; ++j) {
            const double mj = a(0, j);
            a(i, j) = a(j, i) = (a(i, j) / N - mi * mj) * f;
        }
    }
    if (!covariance) {
        for (int i = 1; i <= k; ++i) {
            // a constant variable's variance can come out a rounding error below 0
            a(i, i) = a(i, i) > 0 ? std::sqrt(a(i, i)) : 0;
            for (int j = 1; j < i; ++j) {
                const double p = a(i, i) * a(j, j);
                a(i, j) = a(j, i) = p == 0 ? misval : a(i, j) / p;
            }
        }
        if (!keepsd)
            for (int i = 1; i <= k; ++i)
                if (a(i, i) != 0) a(i, i) = 1;
    }
    return poll_break() ? 1 : 0;
}
