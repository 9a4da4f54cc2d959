// stats/tables/summarize.cpp: summarize: one line per variable (observations, mean, standard
// deviation, extremes) or the detailed report with percentiles, extremes and moments.
// Sums of weights, values and squared deviations are compensated (accumerr).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/compiler.h"
#include "engine/base/text.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"
#include "stats/tables/tables_internal.h"

namespace {

void txt(const char* s)
{
    c_outlev = 1;
    spout21(s);
}

void blanks(int n)
{
    if (n > 0) dupblnk(n);
}

// A number at the result level.
void num(const char* fmt, double x)
{
    c_outlev = 0;
    reforms(fmt, x);
}

// The first pass: compensated sums of weights and of weighted values, extremes and the count.
struct pass1_sums {
    compsum sw, sx;
    double mn = misval, mx = -misval;
    long long count = 0;
};

// The values (and weights, when weighted) that the first pass used, in its order: the second
// pass reads them here instead of the records, which hold every variable of the observation.
// Scratch blocks: a second summarize reuses the pages the first one faulted in. Narrow records
// (under a cache line) are read again instead unless a block is held: the copy would write
// and read nearly as many bytes, and fresh pages cost more to clear than such records take to
// read, so there a first summarize costs what a later one does.
constexpr int64_t copy_stride_min = 64;
struct used_values {
    big_array<double> x, w;
    size_t n = 0;
    bool taken = false;
};

// The first pass where the pairs are not kept: the sums, extremes and count of one scan. Wgt:
// the weighted sums (without weights x is added as it is); Copy: each value (and weight) also
// goes to cx (and cw).
template <bool Wgt, bool Copy>
struct first_sums {
    static constexpr bool both_read = Wgt;
    compsum sw, sx;
    double mn = misval, mx = -misval;
    long long count = 0;
    double *cx = nullptr, *cw = nullptr;
    size_t n = 0;
    int operator()(int, double x, double w)
    {
        if constexpr (Wgt) {
            sw.add(w);
            sx.add(w * x);
        } else {
            sx.add(x);
        }
        if (x < mn) mn = x;
        if (x > mx) mx = x;
        ++count;
        if constexpr (Copy) {
            cx[n] = x;
            if constexpr (Wgt) cw[n] = w;
            ++n;
        }
        return 0;
    }
};

template <bool Wgt, bool Copy>
int pass1_sums_of(int v, pass1_sums* out, double* cx, double* cw, size_t* pn)
{
    first_sums<Wgt, Copy> f;
    f.cx = cx;
    f.cw = cw;
    const int rc = usedscan(v, f);
    out->sw = f.sw;
    out->sx = f.sx;
    out->mn = f.mn;
    out->mx = f.mx;
    out->count = f.count;
    *pn = f.n;
    return rc;
}

int pass1(int v, pass1_sums* out, kept_values* keep, used_values* copy = nullptr)
{
    const bool wgt = weclause != 0;
    // Locals, not *out: the data are read through char pointers, which may alias anything.
    pass1_sums s;
    double *cx = nullptr, *cw = nullptr;
    size_t n = 0;
    if (copy && nobs2 >= nobs1) {
        // without a block for a copy, the second pass reads the records again
        const size_t range = static_cast<size_t>(nobs2 - nobs1) + 1;
        const bool fresh = recstride >= copy_stride_min;
        copy->x = fresh ? big_array_of<double>(range) : held_array_of<double>(range);
        if (wgt && copy->x) copy->w = fresh ? big_array_of<double>(range) : held_array_of<double>(range);
        cx = copy->x.get();
        cw = copy->w.get();
        if (!cx || (wgt && !cw)) cx = nullptr;
    }
    int rc;
    if (keep) {
        auto add = [&](int, double x, double w) -> int {
            if (wgt) s.sw.add(w);
            s.sx.add(w * x);
            if (x < s.mn) s.mn = x;
            if (x > s.mx) s.mx = x;
            ++s.count;
            keep->add(x, w, wgt);
            return 0;
        };
        auto f = std::ref(add);
        rc = usedscan(v, f);
    } else if (wgt) {
        rc = cx ? pass1_sums_of<true, true>(v, &s, cx, cw, &n) : pass1_sums_of<true, false>(v, &s, cx, cw, &n);
    } else {
        rc = cx ? pass1_sums_of<false, true>(v, &s, cx, cw, &n) : pass1_sums_of<false, false>(v, &s, cx, cw, &n);
    }
    *out = s;
    if (cx && rc == 0) {
        copy->n = n;
        copy->taken = true;
    }
    return rc;
}

// The second pass's sums: the compensated sum of w (x - mean)^2 and the plain sum of
// w (x - mean). The mean is the rounded quotient of the first pass's sums; with values far from
// zero beside their spread its rounding error can outweigh the spread itself (1e15 + 1..10:
// an error of one unit in the last place, 0.125, beside a standard deviation of 3), and the
// squares about it then hold W times that error squared. The sum of deviations measures the
// error, and corrected() takes that part out.
struct squares {
    compsum s2;
    double d = 0;
    // The sum of squares about the mean the values have, not about the rounded one.
    double corrected(double W) const
    {
        const double s = s2.value();
        if (d == 0 || !(W > 0) || !std::isfinite(s)) return s;   // overflowed squares stay so
        // a constant's squares can come out a rounding below 0; negative importance weights
        // may make them negative in earnest
        const double c = s - d * d / W;
        return c < 0 && s >= 0 ? 0 : c;
    }
};

// The second pass over the records (w of 1 without weights).
template <bool Wgt>
struct second_sum {
    static constexpr bool both_read = Wgt;
    squares t;
    double mean;
    int operator()(int, double x, double w)
    {
        const double d = x - mean;
        if constexpr (Wgt) {
            t.s2.add(w * (d * d));
            t.d += w * d;
        } else {
            t.s2.add(d * d);
            t.d += d;
        }
        return 0;
    }
};

template <bool Wgt>
int pass2_sum_of(int v, double mean, squares* out)
{
    second_sum<Wgt> f{squares{}, mean};
    const int rc = usedscan(v, f);
    *out = f.t;
    return rc;
}

// The second pass's sums over x[0..n) added to *s (w null: weights of 1), in locals with no
// call in the loop, so that the sums stay in registers (and not packed in a vector, as in
// usedscan's loop).
[[gnu::noinline, NX_GCC_OPTIMIZE("no-tree-slp-vectorize")]] void add_squares(squares* s, const double* x,
                                                                          const double* w, size_t n, double mean)
{
    compsum t = s->s2;
    double dsum = s->d;
    for (size_t j = 0; j < n; ++j) {
        const double d = x[j] - mean, wj = w ? w[j] : 1.0;
        t.add(wj * (d * d));
        dsum += wj * d;
    }
    s->s2 = t;
    s->d = dsum;
}

// The second pass, over the first pass's copy when it has one (the same values in the same
// order, so the same sums).
int pass2(int v, double mean, squares* out, const used_values* copy = nullptr)
{
    if (copy && copy->taken) {
        squares s;
        constexpr size_t chunk = 8192;
        const size_t n = copy->n;
        const double* x = copy->x.get();
        const double* w = copy->w.get();
        for (size_t j0 = 0; j0 < n; j0 += chunk) {
            const size_t je = std::min(n, j0 + chunk);
            add_squares(&s, x + j0, w ? w + j0 : nullptr, je - j0, mean);
            if (poll_break_n(static_cast<int>(je - j0))) return 1;
        }
        *out = s;
        return 0;
    }
    return weclause ? pass2_sum_of<true>(v, mean, out) : pass2_sum_of<false>(v, mean, out);
}

double reported_n(const pass1_sums& s)
{
    if (wgttype == 2 && weclause) return nxround(s.sw.value(), 1);
    return static_cast<double>(s.count);
}

void save(const char* name, double x, int slot)
{
    retval_set_scalar(name, x);
    if (slot) usresult[slot] = x;
}

void divline(int sep, int i, bool weighted)
{
    if ((sep != 0 && i % sep == 0) || (sep == 0 && i == 0)) {
        c_outlev = 1;
        spoutvmllev(weighted ? "{hline 13}{c +}{hline 65}" : "{hline 13}{c +}{hline 56}");
        newline();
    }
}

// The statistics' format: "%9.0g", or with the format option the variable's own (suform).
std::string statfmt(int v, int format)
{
    char buf[64];
    if (!format) return "%9.0g";
    suform("%9.0g", fmtlist[v - 1], buf);
    return buf;
}

// For a "%d" format: the blanks that pad x's text to 9 columns (the format falls back to "%d"
// when it is wider).
int dpad(std::string* fmt, double x)
{
    if (fmt->compare(0, 2, "%d") != 0) return 0;
    sreforms(fmt->c_str(), x);
    const int len = static_cast<int>(std::strlen(outbuf));
    if (len <= 9) return 9 - len;
    *fmt = "%d";
    return 0;
}

// The mean of values whose (weighted) sum passes the largest storable value: the sum again with
// each term scaled by 2^-64, the quotient scaled back. A sum that stays within range gives the
// same mean; the mean of storable values is storable, so only its last rounding is at stake.
struct scaled_sums {
    static constexpr bool both_read = true;
    compsum sx;
    int operator()(int, double x, double w)
    {
        sx.add(w * 0x1p-64 * x);
        return 0;
    }
};
// False when the values' scaled sum is not finite either (an infinity or a NaN among the data):
// the mean is then what the plain sums give.
bool scaled_mean(int v, double sw, double* mean)
{
    scaled_sums f;
    if (usedscan(v, f)) return false;
    const double m = f.sx.value() / sw * 0x1p64;
    if (!std::isfinite(f.sx.value()) || !std::isfinite(m)) return false;
    *mean = std::fabs(m) < misval ? m : misval;
    return true;
}
// Whether the first pass's sum left the range of storable values while the values are finite:
// *mean is then the scaled mean.
bool out_of_range_mean(int v, const pass1_sums& s, double* mean)
{
    const double W = s.sw.sum + s.sw.err;
    const double t = s.sx.sum + s.sx.err;
    if (std::isfinite(t) && std::fabs(t) < misval) return false;
    return W > 0 && std::isfinite(W) && scaled_mean(v, W, mean);
}

// The underlying variable of varlist element i (the operated one for a time-series element).
int basevar(int i) { return varlist_rcp[i].rcp ? varlist_rcp[i].var : varlist_vr[i]; }

int doavar(int i, int format, int meanonly, int sep)
{
    const int v = varlist_vr[i];
    const bool weighted = weclause && (wgttype == 1 || wgttype == 8);
    pass1_sums s;
    // meanonly makes no second pass, so takes no copy
    used_values copy;
    if (int rc = pass1(v, &s, nullptr, meanonly ? nullptr : &copy)) return rc;
    const double n = reported_n(s);
    if (!weclause) s.sw = compsum{static_cast<double>(s.count), 0};
    const bool show = s_outlev <= 2 && !meanonly;
    if (show) {
        if (i == 0) {
            newline();
            c_outlev = 1;
            spoutvmllev("    Variable {c |}     ");
            spout21(weighted ? "Obs      Weight        Mean   Std. Dev.       Min        Max"
                             : "  Obs        Mean    Std. Dev.       Min        Max");
            newline();
        }
        divline(sep, i, weighted);
        divarstub(nullptr, i, lnvar, 14);
        num(weighted ? "%8.0g" : "%10.0g", n);
        if (weighted) {
            blanks(1);
            num("%11.0g", fixnan(s.sw.value()));
        }
    }
    double mean = misval, var = misval, sd = misval;
    if (s.count != 0 && !out_of_range_mean(v, s, &mean)) {
        const double t = fixnan(s.sx.sum + s.sx.err);
        mean = t >= misval ? misval : fixnan(t / (s.sw.sum + s.sw.err));
    }
    if (!meanonly && mean < misval) {
        squares s2;
        if (int rc = pass2(v, mean, &s2, &copy)) return rc;
        if (n > 1) {
            const double S2 = s2.corrected(s.sw.value());
            if (!weclause) var = S2 / (s.sw.value() - 1);
            else if (wgttype == 1) var = n / (n - 1) * S2 / s.sw.value();
            else {
                const double d = s.sw.value() - 1;
                var = d == 0 ? misval : fixnan(S2 / d);
            }
            var = fixnan(var);
            sd = var >= misval ? misval : nxsqrt(var);
        }
    }
    killus();
    if (!meanonly && s.count != 0) {
        save("N", n, 1);
        save("sum_w", fixnan(s.sw.value()), 2);
        save("mean", mean, 3);
        save("Var", var, 4);
        save("sd", sd, 0);
        save("min", s.mn, 5);
        save("max", s.mx, 6);
        save("sum", fixnan(s.sx.value()), 18);
    } else {
        save("N", n, 1);
        save("sum_w", fixnan(s.sw.value()), 2);
        save("sum", fixnan(s.sx.value()), 18);
        if (s.count != 0) {
            save("mean", mean, 3);
            save("min", s.mn, 5);
            save("max", s.mx, 6);
        }
    }
    if (show) {
        if (s.count != 0) {
            std::string fmt = statfmt(basevar(i), format);
            const int e = dpad(&fmt, mean);
            const bool dfmt = fmt.compare(0, 2, "%d") == 0;
            blanks(weighted ? 3 : 3);
            blanks(e);
            num(fmt.c_str(), mean);
            blanks(weighted ? 2 : 3);
            num(dfmt ? "%9.0g" : fmt.c_str(), sd);
            blanks(2 + e);
            num(fmt.c_str(), s.mn);
            blanks(2 + e);
            num(fmt.c_str(), s.mx);
        }
        if (newline()) return 1;
    }
    return 0;
}

// One line of the detailed report: label, then p and (when given) q.
void rptpcn(const char* label, const char* fmt, double p, const double* q, int e)
{
    txt(label);
    blanks(e + 4);
    num(fmt, p);
    blanks(e + 6);
    if (q) num(fmt, *q);
}

int dovar(int i, int format)
{
    const int v = varlist_vr[i];
    const int bv = basevar(i);
    const bool wgt = weclause != 0;
    kept_values kept(wgt);
    pass1_sums s;
    if (int rc = pass1(v, &s, &kept)) return rc;
    const double n = reported_n(s);
    if (!weclause) s.sw = compsum{static_cast<double>(s.count), 0};
    const bool show = s_outlev <= 2;
    if (show) {
        newline();
        auto centred = [](const std::string& t) {
            blanks((61 - static_cast<int>(t.size())) / 2);
            txt(t.c_str());
            newline();
        };
        char lab[400];
        getvarlab(bv, lab);
        std::string title = lab;
        if (varlist_rcp[i].rcp) centred(std::string(rcpstr(varlist_rcp[i].rcp, 1)) + varlist[bv - 1]);
        else if (title.empty()) title = varlist[bv - 1];
        for (int k = 1;; ++k) {
            std::string p = stringpiece(k, 50, title.c_str(), 0);
            if (p.empty()) break;
            centred(p);
        }
        c_outlev = 1;
        spoutvmllev("{hline 61}");
        if (newline()) return 1;
    }
    if (s.count == 0) {
        killus();
        save("N", n, 1);
        save("sum_w", fixnan(s.sw.value()), 2);
        save("sum", fixnan(s.sx.value()), 18);
        if (show) noobsnoerr();
        return 0;
    }
    const double W = s.sw.sum + s.sw.err;
    double mean = (s.sx.sum + s.sx.err) / W;
    out_of_range_mean(v, s, &mean);
    squares S2;
    double S3 = 0, S4 = 0;
    const int cnt = static_cast<int>(kept.n);
    const double *xs = kept.x.get(), *ws = kept.w.get();
    for (int k = 0; k < cnt; ++k) {
        const double w = wgt ? ws[k] : 1.0;
        const double d = xs[k] - mean, t = d * w * d;
        S2.s2.add(t);
        S2.d += w * d;
        S3 += t * d;
        S4 += t * d * d;
    }
    if (poll_break_n(static_cast<int>(std::min(cnt, 1 << 30)))) return 1;
    // The higher moments moved from the rounded mean to the values' own, as corrected() moves
    // the squares: with e = D / W, the sums of (d - e)^3 and (d - e)^4.
    if (S2.d != 0 && W > 0 && std::isfinite(S2.s2.value())) {
        const double e = S2.d / W, S2r = S2.s2.value();
        S4 = S4 - 4 * e * S3 + 6 * e * e * S2r - 3 * e * e * e * S2.d;
        S3 = S3 - 3 * e * S2r + 2 * e * e * S2.d;
    }
    double var = misval, sd = misval, skew = misval, kurt = misval;
    if (n > 1 && mean < misval) {
        const double m2 = S2.corrected(W) / W;
        // Sums that overflow give the missing value, never an infinity or a NaN in r().
        var = fixnan(n / (n - 1) * m2);
        sd = var >= misval ? misval : nxsqrt(var);
        if (m2 > 0) {
            skew = fixnan((S3 / W) / nxsqrt(m2 * m2 * m2));
            kurt = fixnan((S4 / W) / (m2 * m2));
        }
    }
    sort_kept(&kept, wgt);
    if (poll_break_n(1 << 20)) return 1;
    xs = kept.x.get();
    ws = kept.w.get();
    auto xk = [&](int r) { return r >= 1 && r <= cnt ? xs[static_cast<size_t>(r - 1)] : misval; };
    double small[4], large[4];
    for (int k = 0; k < 4; ++k) {
        small[k] = xk(k + 1);
        large[k] = xk(cnt - k);
    }
    double p[9] = {1, 5, 10, 25, 50, 75, 90, 95, 99};
    if (int rc = setpctile(xs, wgt ? ws : nullptr, cnt, 0, 9, p, 100, W)) return rc;
    if (show) {
        std::string fmt = statfmt(bv, format);
        const int e = dpad(&fmt, p[0]);
        const char* f = fmt.c_str();
        const char* mf = fmt.compare(0, 2, "%d") == 0 ? "%9.0g" : f;
        blanks(6);
        txt("Percentiles");
        blanks(6);
        txt("Smallest");
        newline();
        rptpcn(" 1%", f, p[0], &small[0], e);
        newline();
        rptpcn(" 5%", f, p[1], &small[1], e);
        newline();
        rptpcn("10%", f, p[2], &small[2], e);
        blanks(7);
        txt("Obs");
        blanks(9);
        num("%11.0g", n);
        newline();
        rptpcn("25%", f, p[3], &small[3], e);
        blanks(7);
        txt("Sum of Wgt.");
        blanks(1);
        num("%11.0g", W);
        newline();
        newline();
        rptpcn("50%", f, p[4], nullptr, e);
        blanks(16 - e);
        txt("Mean");
        blanks(e + 10);
        num(f, mean);
        newline();
        blanks(24);
        txt("Largest");
        blanks(7);
        txt("Std. Dev.");
        blanks(5);
        num(mf, sd);
        newline();
        rptpcn("75%", f, p[5], &large[3], e);
        newline();
        rptpcn("90%", f, p[6], &large[2], e);
        blanks(7);
        txt("Variance");
        blanks(6);
        num(mf, var);
        newline();
        rptpcn("95%", f, p[7], &large[1], e);
        blanks(7);
        txt("Skewness");
        blanks(6);
        num(mf, skew);
        newline();
        rptpcn("99%", f, p[8], &large[0], e);
        blanks(7);
        txt("Kurtosis");
        blanks(6);
        num(mf, kurt);
        if (newline()) return stopflag;
    }
    killus();
    save("N", n, 1);
    save("sum_w", W, 2);
    save("mean", mean, 3);
    save("Var", var, 4);
    save("sd", sd, 0);
    save("skewness", skew, 14);
    save("kurtosis", kurt, 15);
    save("sum", fixnan(s.sx.value()), 18);
    save("min", small[0], 5);
    save("max", large[0], 6);
    static const char* const pn[9] = {"p1", "p5", "p10", "p25", "p50", "p75", "p90", "p95", "p99"};
    static const int ps[9] = {16, 7, 8, 9, 10, 11, 12, 13, 17};
    for (int k = 0; k < 9; ++k) save(pn[k], p[k], ps[k]);
    return 0;
}

}  // namespace

int stats1(int format, int meanonly, int separator)
{
    for (int i = 0; i < lnvar; ++i) {
        const int saved = nvar;
        int rc = 0;
        if (varlist_rcp[i].rcp) rc = rcpfixvarlistvar(i);
        if (!rc) rc = doavar(i, format, meanonly, separator);
        nvar = saved;
        if (rc) {
            killus();
            return rc;
        }
    }
    return 0;
}

int univar(int format)
{
    if (weclause && wgttype == 8) return notalow("iweights");
    const int start = i_nvar;
    for (int i = 0; i < lnvar; ++i) {
        int rc = 0;
        if (varlist_rcp[i].rcp) rc = rcpfixvarlistvar(i);
        if (!rc) rc = dovar(i, format);
        nvar = std::max(start, std::min(nvar, start));
        if (rc) {
            killus();
            return rc;
        }
    }
    return stopflag;
}

int summariz()
{
    byable = 0;
    opable = 0;
    wgtable = 0;
    wgtallowt = 1 | 2 | 8;
    parinfo.tsok = 0;
    if (int rc = parse()) return rc;
    if (byvar) resetopt();
    const int format = findopt("format", 1, 0);
    const int sep = findopta("separator", 3, 5);
    findscal(1, 2);
    const int detail = findopt("detail", 1, 0);
    const int meanonly = detail ? 0 : findopt("meanonly", 4, 0);
    if (int rc = chkopt()) return rc;
    if (detail) return univar(format);
    return stats1(format, meanonly, sep);
}
