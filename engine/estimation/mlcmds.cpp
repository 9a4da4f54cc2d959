// engine/estimation/mlcmds.cpp: the commands that user-written likelihood evaluators call in
// every iteration: mleval (the linear index of an equation), mlsum, mlvecsum and mlmatsum (the
// log likelihood, a gradient row, a Hessian block). The model comes from the "ML_" globals.
// Each makes one pass over the data with all work storage allocated once per call.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/matrix/sweep.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

std::string mlmac(const char* name, int eq = 0)
{
    std::string key = name;
    if (eq) key += std::to_string(eq);
    std::vector<char> buf(macrolen);
    macuse(key.c_str(), buf.data());
    return buf.data();
}
bool mldefined(const char* name, int eq = 0)
{
    std::string key = name;
    if (eq) key += std::to_string(eq);
    int len = 0;
    return macfind(key.c_str(), &len) != nullptr;
}

bool readint(const std::string& s, int* out)
{
    char* end;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end) return false;
    *out = static_cast<int>(v);
    return true;
}

bool anyops()
{
    for (int p = 0; p < lnvar; ++p)
        if (varlist_rcp[p].rcp) return true;
    return false;
}

int model_missing(int rc) { return error(rc); }

int chkeqnum(int eq)
{
    if (!mldefined("ML_n")) return model_missing(304);
    int n;
    if (!readint(mlmac("ML_n"), &n)) return model_missing(305);
    if (!(eq > 0 && eq <= n && eq < 1000)) return errline(198, "equation " + std::to_string(eq) + " out of range");
    return 0;
}

int getcols(int* first, int* last, int eq, int columns)
{
    if (!readint(mlmac("ML_fp", eq), first) || !readint(mlmac("ML_lp", eq), last) || *first < 1 ||
        *first > *last || (columns >= 0 && *last > columns))
        return model_missing(304);
    return 0;
}

int findnamed(const std::string& name, int* v)
{
    *v = 0;
    if (name.empty()) return 0;
    const int r = nexum_findvar(name.c_str(), 1, 0);
    if (r < 0) return -r;
    *v = r;
    return 0;
}

int findsample(int* v)
{
    if (!mldefined("ML_samp")) return model_missing(304);
    if (int rc = findnamed(mlmac("ML_samp"), v)) return rc;
    if (typlist[*v - 1] != nx_byte) {
        error(109);
        return model_missing(305);
    }
    return 0;
}

int findweight(int* v) { return findnamed(mlmac("ML_w"), v); }

// Appends the regressors of equation eq to the parsed varlist, and the constant (variable 0)
// unless "ML_xc" is defined.
int setvarlist2(int eq)
{
    const int before = lnvar;
    const std::string text = mlmac("ML_x", eq);
    size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && text[p] == ' ') ++p;
        size_t e = p;
        while (e < text.size() && text[e] != ' ') ++e;
        if (e > p) {
            if (lnvar + 1 >= maxvrl) return error(103);
            ts_recipe r{};
            int v = 0;
            if (int rc = rcpfindvar(&r, &v, text.substr(p, e - p).c_str())) return rc;
            varlist_vr[lnvar] = v;
            varlist_rcp[lnvar] = {nullptr, v};
            if (int rc = rcpattach(&r, lnvar)) return rc;
            ++lnvar;
        }
        p = e;
    }
    if (!mldefined("ML_xc", eq)) {
        varlist_vr[lnvar] = 0;
        varlist_rcp[lnvar] = {nullptr, 0};
        ++lnvar;
    }
    return lnvar == before ? error(102) : 0;
}

// Reads the varlist elements from..to-1 at one observation; false when one is missing.
struct row_source {
    int from, to;
    std::vector<var_cursor> cur;
    std::vector<unsigned char> kind;   // 0 constant, 1 plain, 2 operators
    row_source(int f, int t) : from(f), to(t)
    {
        for (int p = f; p < t; ++p) {
            const int v = varlist_vr[p];
            kind.push_back(v == 0 ? 0 : varlist_rcp[p].rcp ? 2 : 1);
            cur.push_back(v > 0 ? varcursor(v) : var_cursor{});
        }
    }
    bool read(int j, double* x) const
    {
        for (int i = 0; i < to - from; ++i) {
            double v = kind[i] == 0 ? 1 : kind[i] == 1 ? nxget(cur[i].type, cur[i].at(j)) : rnexum_data(from + i, j);
            if (v >= misval) return false;
            x[i] = v;
        }
        return true;
    }
};

// The observations used: the sample byte non-zero and the if clause.
struct obs_filter {
    var_cursor samp, wt;
    int wvar;
    obs_filter(int s, int w) : samp(varcursor(s)), wt(w ? varcursor(w) : var_cursor{}), wvar(w) {}
    bool use(int j) const { return nxget(samp.type, samp.at(j)) != 0 && selobs(j); }
    double weight(int j) const { return wvar ? nxget(wt.type, wt.at(j)) : 1; }
};

// The used observations of a block, each with its factor f = weight x exp and its regressors
// in a row (stride kp, a multiple of four): the observations of mlvecsum's and mlmatsum's sums,
// read in order. Plain variables are read a column at a time over the block; an observation
// with exp, the weight or a regressor missing sets the missing flag and is left out, as one
// at a time.
class block_rows {
public:
    static constexpr int blk = 256;
    block_rows(const obs_filter& of, int k) : of_(of), rs_(0, k), k_(k), kp_((k + 3) / 4 * 4)
    {
        rows_.assign(static_cast<size_t>(blk) * kp_ + 4, 0.0);   // a last vector may run 3 past a row
        cols_.assign(static_cast<size_t>(blk), 0.0);
        f_.assign(blk, 0.0);
    }
    // Observations j0.. (at most blk of them, to nobs): their count in the block (0 at the end).
    int fill(int j0, bool* missing)
    {
        const int m = std::min(blk, nobs - j0 + 1);
        if (m <= 0) return 0;
        // The observations used, in order, with exp and the weight present.
        n_ = 0;
        for (int b = 0; b < m; ++b) {
            const int j = j0 + b;
            if (!of_.use(j)) continue;
            const double v = xeq(&wepgm, j), wt = of_.weight(j);
            if (v >= misval || wt >= misval) {
                *missing = true;
                continue;
            }
            at_[n_] = b;
            f_[n_++] = wt * v;
        }
        if (n_ == 0) return m;
        // Their regressors a column at a time; a row with one missing is then left out.
        bool anybad = false;
        for (int i = 0; i < k_; ++i) {
            double* x = rows_.data() + i;
            const size_t kp = static_cast<size_t>(kp_);
            if (rs_.kind[i] == 0) {
                for (int r = 0; r < n_; ++r) x[r * kp] = 1;
            } else if (rs_.kind[i] == 1) {
                double* c = cols_.data();
                read_column(rs_.cur[i], j0, m, c);
                for (int r = 0; r < n_; ++r) {
                    const double xi = c[at_[r]];
                    anybad |= xi >= misval;
                    x[r * kp] = xi;
                }
            } else {
                for (int r = 0; r < n_; ++r) {
                    const double xi = rnexum_data(i, j0 + at_[r]);
                    anybad |= xi >= misval;
                    x[r * kp] = xi;
                }
            }
        }
        if (anybad) {
            int n = 0;
            for (int r = 0; r < n_; ++r) {
                const double* x = rows_.data() + static_cast<size_t>(r) * kp_;
                bool ok = true;
                for (int i = 0; i < k_; ++i) ok = ok && x[i] < misval;
                if (!ok) {
                    *missing = true;
                    continue;
                }
                if (n != r) {
                    std::memmove(rows_.data() + static_cast<size_t>(n) * kp_, x, sizeof(double) * kp_);
                    f_[n] = f_[r];
                }
                ++n;
            }
            n_ = n;
        }
        return m;
    }
    int used() const { return n_; }
    int stride() const { return kp_; }
    const double* rows() const { return rows_.data(); }
    const double* f() const { return f_.data(); }

private:
    const obs_filter& of_;
    const row_source rs_;
    int k_, kp_, n_ = 0;
    int at_[blk];   // the block position of each row
    std::vector<double> rows_, cols_, f_;
};

int setmissing(const char* scalar)
{
    const double m = misval;
    return sclrsv(scalar, &m);
}

// Names the stored user matrix from varlist elements.
int name_side(const char* mat, int columns, int from, int to)
{
    mstripe_element* s = declare_mstripe(mat, 9, columns, to - from);
    if (!s) return 950;
    return sysvarlist_to_mstripe(s, nullptr, from, to, 0);
}

int store_full(const char* mat, const std::vector<double>& H, int rows, int cols, int rfrom, int cfrom, bool sym,
               const char* rowprefix)
{
    const int saved = dynmattype;
    dynmattype = 9;
    killusermat(mat);
    matrix_block* blk = sym ? symatstor(mat, H.data(), 0, rows - 1)
                            : matstorx(mat, 1, H.data(), matsize, 0, rows - 1, 0, cols - 1);
    int rc = blk ? 0 : 950;
    if (!rc) {
        rc = rowprefix ? make_contig_mstripe(mat, 9, 0, rowprefix) : name_side(mat, 0, rfrom, rfrom + rows);
        if (!rc) rc = name_side(mat, 1, cfrom, cfrom + cols);
        if (rc) killusermat(mat);
    }
    dynmattype = saved;
    return rc;
}

int readname(char* out)
{
    const char* t = gettok(prsestd);
    if (!t || !*t) return error(198);
    if (int rc = chkname(t, 1)) return rc;
    std::snprintf(out, 34, "%s", t);
    return 0;
}

}  // namespace

int mleval()
{
    char newname[34], bname[34];
    if (int rc = readname(newname)) return rc;
    const char* t = gettok(prsestd);
    if (!t || std::strcmp(t, "=") != 0) return error(198);
    if (int rc = readname(bname)) return rc;
    if (int rc = parse_optsonly()) return rc;
    const int eq = findopta("equation", 2, 1);
    const bool scal = findopt("scalar", 3, 0) != 0;
    if (int rc = chkopt()) return rc;
    if (int rc = chkeqnum(eq)) return rc;
    const int saved = dynmattype;
    dynmattype = 9;
    matrix_handle h;
    matset(bname, &h);
    dynmattype = saved;
    if (!h.block) return errline(111, std::string("vector ") + bname + " not found");
    int first = 0, last = 0;
    if (int rc = getcols(&first, &last, eq, h.cols)) return rc;
    int off = 0, expo = 0;
    if (int rc = findnamed(mlmac("ML_xo", eq), &off)) return rc;
    if (!off)
        if (int rc = findnamed(mlmac("ML_xe", eq), &expo)) return rc;
    if (scal) {
        const std::string head = "mleval, scalar: eq(" + std::to_string(eq) + ")";
        if (mlmac("ML_ip", eq).rfind('1', 0) != 0) return errline(198, head + " not constant");
        if (off || expo) return errline(198, head + " may not have offset");
        const double v = matel(&h, 0, first - 1);
        return sclrsv(newname, &v);
    }
    int samp;
    if (int rc = findsample(&samp)) return rc;
    std::vector<double> b(h.cols);
    for (int c = 0; c < h.cols; ++c) b[c] = matel(&h, 0, c);
    // The equation's variables from bname's column names.
    int count = 0;
    dynmattype = 9;
    const mstripe_element* s = find_mstripe(bname, 9, 1, &count);
    dynmattype = saved;
    if (!s || count < last) return error(305);
    lnvar = 0;
    int hasops = 0;
    if (int rc = sysvarlist_from_mstripe(s + first - 1, last - first + 1, 0, &hasops)) return rc;
    if (hasops)
        if (anyops())
        if (int rc = rcpxeqinit()) return rc;
    if (int rc = addvar(newname, nx_double)) return rc;
    const int nv = nvar;
    const row_source rs(0, lnvar);
    const var_cursor sc = varcursor(samp), oc = off || expo ? varcursor(off ? off : expo) : var_cursor{};
    std::vector<double> x(lnvar);
    for (int j = 1; j <= nobs; ++j) {
        if (poll_break()) return 1;
        double xb = misval;
        if (nxget(sc.type, sc.at(j)) != 0 && rs.read(j, x.data())) {
            xb = 0;
            for (int i = 0; i < lnvar; ++i) xb += b[first - 1 + i] * x[i];
            if (off || expo) {
                double o = nxget(oc.type, oc.at(j));
                if (expo) o = o > 0 && o < misval ? std::log(o) : misval;
                xb = o >= misval ? misval : xb + o;
            }
        }
        store(nv, j, xb);
    }
    i_nvar_eq(nvar);
    return 0;
}

int mlsum()
{
    char scalar[34];
    if (int rc = readname(scalar)) return rc;
    vable = 3;
    oable = 3;
    wable = 1;
    wprogtype = 0;
    opable = 0;
    if (int rc = parse()) return rc;
    const bool useweight = findopt("weight", 3, 1) != 0;
    if (int rc = chkopt()) return rc;
    int samp, w = 0;
    if (int rc = findsample(&samp)) return rc;
    if (useweight)
        if (int rc = findweight(&w)) return rc;
    const obs_filter of(samp, w);
    bool whole = true;
    if (w && ifclause && mldefined("ML_wtyp")) {
        for (int j = 1; j <= nobs; ++j)
            if (nxget(of.samp.type, of.samp.at(j)) != 0 && !selobs(j)) {
                errline(499, "mlsum must be over entire estimation sample when weights");
                return errline(499, "are specified");
            }
        whole = false;
    }
    compsum sum;
    bool missing = false;
    nx_fpeerror = 0;
    for (int j = 1; j <= nobs; ++j) {
        if (poll_break()) return 1;
        if (nxget(of.samp.type, of.samp.at(j)) == 0) continue;
        if (whole && !selobs(j)) continue;
        const double v = xeq(&wepgm, j), wt = of.weight(j);
        if (v >= misval || wt >= misval) {
            missing = true;
            break;
        }
        sum.add(wt * v);
    }
    double total = sum.value();
    if (missing || !std::isfinite(total) || nx_fpeerror) total = misval;
    return sclrsv(scalar, &total);
}

namespace {

// The common start of mlvecsum and mlmatsum: names, the expression, equations, sample, weight.
struct sum_setup {
    char scalar[34], mat[34];
    int e1 = 1, e2 = 1, samp = 0, w = 0;
};

int read_sum(sum_setup& s, bool two)
{
    if (int rc = readname(s.scalar)) return rc;
    if (int rc = readname(s.mat)) return rc;
    vable = 3;
    oable = 3;
    wable = 1;
    wprogtype = 0;
    opable = 0;
    if (int rc = parse()) return rc;
    if (two) {
        double v[2];
        const int n = findoptv("equations", 2, v, 2, 0);
        if (n >= 1) s.e1 = s.e2 = static_cast<int>(v[0]);
        if (n == 2) s.e2 = static_cast<int>(v[1]);
    } else {
        s.e1 = s.e2 = findopta("equation", 2, 1);
    }
    if (int rc = chkopt()) return rc;
    if (int rc = chkeqnum(s.e1)) return rc;
    if (s.e2 != s.e1)
        if (int rc = chkeqnum(s.e2)) return rc;
    if (int rc = findsample(&s.samp)) return rc;
    return findweight(&s.w);
}

}  // namespace

int mlvecsum()
{
    sum_setup s;
    if (int rc = read_sum(s, false)) return rc;
    lnvar = 0;
    if (int rc = setvarlist2(s.e1)) return rc;
    const int k = lnvar;
    if (k >= matsize) return error(908);
    if (anyops())
        if (int rc = rcpxeqinit()) return rc;
    const obs_filter of(s.samp, s.w);
    block_rows rd(of, k);
    std::vector<double> g(k, 0.0);
    bool missing = false;
    // g(i) += f x_i, one observation after another: over a block, each sum in the same order.
    for (int j0 = 1; int m = rd.fill(j0, &missing); j0 += m) {
        if (poll_break_n(m)) return 1;
        rowsums(rd.f(), rd.rows(), rd.stride(), rd.used(), 0, k, g.data());
    }
    std::vector<double> G(static_cast<size_t>(matsize), 0.0);
    for (int i = 0; i < k; ++i) G[i] = g[i];
    if (int rc = store_full(s.mat, G, 1, k, 0, 0, false, "r")) return rc;
    return missing ? setmissing(s.scalar) : 0;
}

int mlmatsum()
{
    sum_setup s;
    if (int rc = read_sum(s, true)) return rc;
    lnvar = 0;
    if (int rc = setvarlist2(s.e1)) return rc;
    const int k1 = lnvar;
    if (k1 >= matsize) return error(908);
    int k2 = k1;
    if (s.e2 != s.e1) {
        if (int rc = setvarlist2(s.e2)) return rc;
        k2 = lnvar - k1;
        if (k2 >= matsize) return error(908);
    }
    if (anyops())
        if (int rc = rcpxeqinit()) return rc;
    const bool same = s.e1 == s.e2;
    const obs_filter of(s.samp, s.w);
    block_rows rd(of, lnvar);
    std::vector<double> H(static_cast<size_t>(matsize) * matsize, 0.0), fi(block_rows::blk);
    bool missing = false;
    const int ms = matsize;
    // H(i, m) += (f x_i) x_m, one observation after another: over a block, each element's sum
    // in the same order, row i against the regressors m of its triangle (or of e2).
    for (int j0 = 1; int m = rd.fill(j0, &missing); j0 += m) {
        if (poll_break_n(m)) return 1;
        const int n = rd.used(), kp = rd.stride();
        const double* rows = rd.rows();
        for (int i = 0; i < k1; ++i) {
            for (int r = 0; r < n; ++r) fi[r] = rd.f()[r] * rows[static_cast<size_t>(r) * kp + i];
            double* Hi = H.data() + static_cast<size_t>(i) * ms;
            if (same) rowsums(fi.data(), rows, kp, n, 0, i + 1, Hi);
            else rowsums(fi.data(), rows, kp, n, k1, k2, Hi - k1);
        }
    }
    if (same)
        for (int i = 0; i < k1; ++i)
            for (int m = 0; m < i; ++m) H[static_cast<size_t>(m) * ms + i] = H[static_cast<size_t>(i) * ms + m];
    if (int rc = store_full(s.mat, H, k1, k2, 0, same ? 0 : k1, same, nullptr)) return rc;
    return missing ? setmissing(s.scalar) : 0;
}

namespace {

// The panel Hessian block: within each run of equal by() values, S1 = sum b x1, S2 = sum c x2
// (S2 = S1 when the equations agree) and B = sum a w; H += B S1 S2' at the end of each run.
int matbysum_u(const char* scalar, const char* mat, int e1, int e2, int byv, int av, int bv, int cv)
{
    int samp, w;
    if (int rc = findsample(&samp)) return rc;
    if (int rc = findweight(&w)) return rc;
    lnvar = 0;
    if (int rc = setvarlist2(e1)) return rc;
    const int k1 = lnvar;
    if (k1 >= matsize) return error(908);
    int k2 = k1;
    const bool same = e1 == e2;
    if (!same) {
        if (int rc = setvarlist2(e2)) return rc;
        k2 = lnvar - k1;
        if (k2 >= matsize) return error(908);
    }
    if (anyops())
        if (int rc = rcpxeqinit()) return rc;
    const obs_filter of(samp, w);
    const row_source rs(0, lnvar);
    const var_cursor byc = varcursor(byv), ac = varcursor(av), bc = varcursor(bv),
                     cc = cv ? varcursor(cv) : var_cursor{};
    const int ms = matsize;
    std::vector<double> x(lnvar), S1(k1), S2(k2), H(static_cast<size_t>(ms) * ms, 0.0);
    bool missing = false, data = false;
    double B = 0;
    auto reset = [&] {
        std::fill(S1.begin(), S1.end(), 0.0);
        std::fill(S2.begin(), S2.end(), 0.0);
        B = 0;
        data = false;
    };
    for (int j = 1; j <= nobs; ++j) {
        if (poll_break()) return 1;
        if (of.use(j)) {
            const double bj = nxget(bc.type, bc.at(j)), cj = cv ? nxget(cc.type, cc.at(j)) : 0;
            double aj = nxget(ac.type, ac.at(j));
            const double wt = of.weight(j);
            if (bj >= misval || cj >= misval || wt >= misval || !rs.read(j, x.data())) {
                missing = true;
            } else {
                if (aj >= misval) aj = 0;
                for (int i = 0; i < k1; ++i) S1[i] += bj * x[i];
                if (!same)
                    for (int i = 0; i < k2; ++i) S2[i] += cj * x[k1 + i];
                B += aj * wt;
                data = true;
            }
        }
        if (j == nobs || nxget(byc.type, byc.at(j)) != nxget(byc.type, byc.at(j + 1))) {
            if (data) {
                const std::vector<double>& T = same ? S1 : S2;
                for (int i = 0; i < k1; ++i) {
                    const double bi = B * S1[i];
                    double* Hi = H.data() + static_cast<size_t>(i) * ms;
                    for (int m = 0; m < (same ? i + 1 : k2); ++m) Hi[m] += bi * T[m];
                }
            }
            reset();
        }
    }
    if (same)
        for (int i = 0; i < k1; ++i)
            for (int m = 0; m < i; ++m) H[static_cast<size_t>(m) * ms + i] = H[static_cast<size_t>(i) * ms + m];
    if (int rc = store_full(mat, H, k1, k2, 0, same ? 0 : k1, same, nullptr)) return rc;
    return missing ? setmissing(scalar) : 0;
}

int byvar_of(const char* word, int* v)
{
    int32_t arr[2] = {0, 0};
    const int n = findvlist("by", 2, arr, 2);
    if (n < 1) return errline(198, std::string(word) + ": option -by()- required");
    *v = arr[0];
    if (isstrtype(typlist[*v - 1]))
        return errline(109, std::string(word) + ": string variable not allowed in -by()- option");
    return 0;
}

void read_eqs(int* e1, int* e2)
{
    double v[2];
    const int n = findoptv("equations", 2, v, 2, 0);
    *e1 = *e2 = 1;
    if (n >= 1) *e1 = *e2 = static_cast<int>(v[0]);
    if (n == 2) *e2 = static_cast<int>(v[1]);
}

}  // namespace

int mlmatbysum2()
{
    char scalar[34], mat[34];
    if (int rc = readname(scalar)) return rc;
    if (int rc = readname(mat)) return rc;
    vable = 1;
    wable = 3;
    oable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    int byv;
    if (int rc = byvar_of("mlmatbysum", &byv)) return rc;
    if (var_in_sort(byv) != 0) return errline(5, "mlmatbysum: data not sorted");
    if (lnvar < 2) return error(102);
    if (lnvar > 3) return error(103);
    int e1, e2;
    read_eqs(&e1, &e2);
    if (int rc = chkopt()) return rc;
    if (e1 == e2 && lnvar == 3)
        return errline(103, "mlmatbysum: only two variables allowed when equation numbers are equal");
    if (e1 != e2 && lnvar == 2)
        return errline(102, "mlmatbysum: three variables required when equation numbers are not equal");
    if (int rc = chkeqnum(e1)) return rc;
    if (int rc = chkeqnum(e2)) return rc;
    const int av = varlist_vr[0], bv = varlist_vr[1], cv = lnvar == 3 ? varlist_vr[2] : 0;
    return matbysum_u(scalar, mat, e1, e2, byv, av, bv, cv);
}

int mlmatbysum()
{
    char scalar[34], mat[34];
    if (int rc = readname(scalar)) return rc;
    if (int rc = readname(mat)) return rc;
    vable = 3;
    wable = 3;
    oable = 3;
    opable = 0;
    if (int rc = parse()) return rc;
    int byv;
    if (int rc = byvar_of("_mlmatbysum", &byv)) return rc;
    int32_t a[2] = {0, 0}, b[2] = {0, 0}, c[2] = {0, 0};
    findvlist("a", 1, a, 2);
    findvlist("b", 1, b, 2);
    findvlist("c", 1, c, 2);
    int e1, e2;
    read_eqs(&e1, &e2);
    if (int rc = chkopt()) return rc;
    if (e1 == e2 && c[0]) return errline(198, "_mlmatbysum: option c() not allowed when equation numbers equal");
    // a() and b() are needed, and c() when the equations differ.
    if (!a[0] || !b[0] || (e1 != e2 && !c[0])) return error(198);
    if (int rc = chkeqnum(e1)) return rc;
    if (int rc = chkeqnum(e2)) return rc;
    return matbysum_u(scalar, mat, e1, e2, byv, a[0], b[0], c[0]);
}
