// stats/multivariate/matdissim.cpp: matrix dissimilarity: a named symmetric matrix of the
// similarities or dissimilarities between observations (over the varlist's variables) or
// between variables (over the observations), by any of the 24 measures, with the
// similarities optionally turned into dissimilarities (1 - s, or the standard
// sqrt(s_ii + s_jj - 2 s_ij)).
//
// The items' attribute vectors are read once, column by column, into an item-major array, so
// every pair reads two contiguous runs; each element still accumulates over the attributes in
// their order (variables in varlist order, observations in data order).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/build.h"
#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/cluster_internal.h"
#include "stats/multivariate/multivariate.h"

namespace {

// The work matrix: matsize x matsize doubles, element (i, j) counted from 1 at i*matsize + j.
struct workmat {
    double* w;
    int64_t stride;
    double& at(int64_t i, int64_t j) const { return w[i * stride + j]; }
};

// What builddis needs to know of the sample.
struct sample {
    std::vector<int> obs;   // observations in use, increasing
    bool byobs = true;      // items are observations (else variables)
    int n = 0, p = 0;       // items, attributes
    big_array<double> x;    // item-major values: item i's attribute t at i*p + t (huge pages)
};

// Reads the values record by record (the variables of one observation lie together), so the
// pass touches each record once whatever the mode.
int load(sample* s)
{
    const int nv = lnvar, no = static_cast<int>(s->obs.size());
    s->n = s->byobs ? no : nv;
    s->p = s->byobs ? nv : no;
    s->x = big_array_of<double>(static_cast<size_t>(s->n) * s->p);
    if (!s->x) return error(909);
    std::vector<var_cursor> c;
    for (int v = 0; v < nv; ++v) c.push_back(varcursor(varlist_vr[v]));
    for (int k = 0; k < no; ++k) {
        const int j = s->obs[k];
        for (int v = 0; v < nv; ++v) {
            const double val = nxget(c[v].type, c[v].at(j));
            if (s->byobs) s->x[static_cast<size_t>(k) * nv + v] = val;
            else s->x[static_cast<size_t>(v) * no + k] = val;
        }
    }
    return 0;
}

void initd(const workmat& m, int n, double off, double diag)
{
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) m.at(i, j) = i == j ? diag : off;
}

inline double square(double x)
{
    double r = x * x;
    return (r >= misval || std::isnan(r)) ? misval : r;
}

// The binary similarity of codes 1-14 from the counts and the margins sx = a+b, sy = a+c.
double simbin(int code, double a, double b, double c, double d, double sx, double sy, double p)
{
    switch (code) {
    case ms_kulczynski:
        if (sx + sy == 0) return 1;
        if (a == 0) return 0;
        return (a / sx + a / sy) / 2;
    case ms_anderberg:
        if (a + d == p) return 1;
        if (sx == 0 || sx == p || sy == 0 || sy == p) return 0;
        return (a / sx + a / sy + d / (p - sx) + d / (p - sy)) / 4;
    case ms_hamann:
    case ms_matching: return (a + d) / p;
    case ms_jaccard: return d == p ? 1 : a / (p - d);
    case ms_russell: return a / p;
    case ms_dice: return d == p ? 1 : 2 * a / (p + a - d);
    case ms_antidice: return d == p ? 1 : a / (2 * (p - d) - a);
    case ms_rogers: return (a + d) / (2 * p - (a + d));
    case ms_sneath: return 2 * (a + d) / (p + (a + d));
    case ms_ochiai:
        if (sx + sy == 0) return 1;
        if (a == 0) return 0;
        return a / nxsqrt(sx * sy);
    case ms_yule:
        if (b + c == 0) return 1;
        if (a + d == 0) return -1;
        if (a * d - b * c == 0) return 0;
        return (a * d - b * c) / (a * d + b * c);
    case ms_gower2:
        if (a + d == p) return 1;
        if (a * d == 0) return 0;
        return a * d / nxsqrt(sx * sy * (p - sy) * (p - sx));
    case ms_pearson:
        if (b + c == 0) return 1;
        if (a + d == 0) return -1;
        if (a * d - b * c == 0) return 0;
        return (a * d - b * c) / nxsqrt(sx * sy * (d + b) * (d + c));
    default: return misval;
    }
}

int binary(const workmat& m, const sample& s, int code, bool prop)
{
    const int n = s.n, p = s.p;
    const bool self = prop || code == ms_russell;   // the diagonal computed, not preset
    initd(m, n, 0, self ? 0 : 1);
    std::vector<unsigned char> on;
    if (!prop) {
        on.resize(static_cast<size_t>(n) * p);
        for (size_t k = 0; k < on.size(); ++k) on[k] = s.x[k] != 0;
    }
    for (int i = 0; i < n; ++i)
        for (int j = self ? i : i + 1; j < n; ++j) {
            if (poll_break()) return 1;
            double a, b, c, d, sx, sy;
            if (prop) {
                const double* x = &s.x[static_cast<size_t>(i) * p];
                const double* y = &s.x[static_cast<size_t>(j) * p];
                a = b = c = d = sx = sy = 0;
                for (int t = 0; t < p; ++t) {
                    a += x[t] * y[t];
                    b += x[t] * (1 - y[t]);
                    c += (1 - x[t]) * y[t];
                    d += (1 - x[t]) * (1 - y[t]);
                    sx += x[t];
                    sy += y[t];
                }
            } else {
                const unsigned char* x = &on[static_cast<size_t>(i) * p];
                const unsigned char* y = &on[static_cast<size_t>(j) * p];
                int ia = 0, ix = 0, iy = 0;
                for (int t = 0; t < p; ++t) {
                    ia += x[t] & y[t];
                    ix += x[t];
                    iy += y[t];
                }
                a = ia;
                b = ix - ia;
                c = iy - ia;
                d = p - ix - iy + ia;
                sx = ix;
                sy = iy;
            }
            m.at(i + 1, j + 1) = simbin(code, a, b, c, d, sx, sy, p);
        }
    if (code == ms_hamann)
        for (int i = 1; i <= n; ++i)
            for (int j = i; j <= n; ++j) m.at(i, j) = 2 * m.at(i, j) - 1;
    return 0;
}

// Adds term(x_k, y_k, c_i, c_j) over the attributes k, in their order, to element (i+1, j+1)
// of the work matrix for every pair of items i < j (c: a constant per item, or 0). The
// attributes go in chunks that stay in cache while every pair passes over them, and four pairs
// advance together so that their additions overlap; each element still receives its terms one
// at a time in attribute order, so the sums are those of the plain loop.
template <class Term>
int sweep(const workmat& m, const sample& s, const double* c, Term term)
{
    const int n = s.n, p = s.p;
    constexpr int chunk = 2048;
    for (int k0 = 0; k0 < p; k0 += chunk) {
        const int k1 = p < k0 + chunk ? p : k0 + chunk;
        for (int i = 0; i < n; ++i) {
            const double* x = &s.x[static_cast<size_t>(i) * p];
            const double ci = c ? c[i] : 0;
            double* row = &m.at(i + 1, 1);   // element (i+1, j+1) is row[j]
            int j = i + 1;
            for (; j + 4 <= n; j += 4) {
                if (poll_break()) return 1;
                const double* y0 = &s.x[static_cast<size_t>(j) * p];
                const double* y1 = y0 + p;
                const double* y2 = y1 + p;
                const double* y3 = y2 + p;
                const double c0 = c ? c[j] : 0, c1 = c ? c[j + 1] : 0, c2 = c ? c[j + 2] : 0, c3 = c ? c[j + 3] : 0;
                double a0 = row[j], a1 = row[j + 1], a2 = row[j + 2], a3 = row[j + 3];
                for (int k = k0; k < k1; ++k) {
                    a0 += term(x[k], y0[k], ci, c0);
                    a1 += term(x[k], y1[k], ci, c1);
                    a2 += term(x[k], y2[k], ci, c2);
                    a3 += term(x[k], y3[k], ci, c3);
                }
                row[j] = a0;
                row[j + 1] = a1;
                row[j + 2] = a2;
                row[j + 3] = a3;
            }
            for (; j < n; ++j) {
                if (poll_break()) return 1;
                const double* y = &s.x[static_cast<size_t>(j) * p];
                const double cj = c ? c[j] : 0;
                double a = row[j];
                for (int k = k0; k < k1; ++k) a += term(x[k], y[k], ci, cj);
                row[j] = a;
            }
        }
    }
    return 0;
}

// Correlation (centred) or angle; the mean is a sum of value/p, as each term is divided first.
int cosine(const workmat& m, const sample& s, bool centred)
{
    const int n = s.n, p = s.p;
    initd(m, n, 0, 1);
    std::vector<double> mean(n, 0.0), ss(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const double* x = &s.x[static_cast<size_t>(i) * p];
        if (centred) {
            double t = 0;
            for (int k = 0; k < p; ++k) t += x[k] / p;
            mean[i] = t;
        }
        double q = 0;
        for (int k = 0; k < p; ++k) q += (x[k] - mean[i]) * (x[k] - mean[i]);
        ss[i] = q;
    }
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) m.at(i, j) = 0;
    if (int rc = sweep(m, s, mean.data(), [](double x, double y, double ci, double cj) { return (y - cj) * (x - ci); }))
        return rc;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double cross = m.at(i + 1, j + 1);
            double v;
            if (ss[i] != 0 || ss[j] != 0) {
                const double prod = ss[i] * ss[j];
                v = prod != 0 ? cross / nxsqrt(prod) : 0;
            } else {
                v = 1;
            }
            m.at(i + 1, j + 1) = v;
        }
    return 0;
}

int distances(const workmat& m, const sample& s, int code, double power)
{
    if ((code == ms_lroot || code == ms_lpower) && power < 1)
        return errline(198, {"L() argument must be >= 1"});
    const int n = s.n, p = s.p;
    initd(m, n, 0, 0);
    if (code == ms_l1)
        return sweep(m, s, nullptr, [](double x, double y, double, double) { return std::fabs(x - y); });
    if (code == ms_l2 || code == ms_l2squared) {
        // Plain squares; a sum that overflowed is summed again with nxpow's missing squares.
        if (int rc = sweep(m, s, nullptr, [](double x, double y, double, double) { return (x - y) * (x - y); }))
            return rc;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                double& v = m.at(i + 1, j + 1);
                if (!(v < misval)) {
                    const double* x = &s.x[static_cast<size_t>(i) * p];
                    const double* y = &s.x[static_cast<size_t>(j) * p];
                    v = 0;
                    for (int k = 0; k < p; ++k) v += square(x[k] - y[k]);
                }
                if (code == ms_l2) v = nxsqrt(v);
            }
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        const double* x = &s.x[static_cast<size_t>(i) * p];
        for (int j = i + 1; j < n; ++j) {
            if (poll_break()) return 1;
            const double* y = &s.x[static_cast<size_t>(j) * p];
            double v = 0;
            switch (code) {
            case ms_lroot:
            case ms_lpower:
                for (int k = 0; k < p; ++k) v += nxpow(std::fabs(x[k] - y[k]), power);
                if (code == ms_lroot) v = nxpow(v, 1 / power);
                break;
            case ms_linfinity:
                for (int k = 0; k < p; ++k) {
                    const double e = std::fabs(x[k] - y[k]);
                    if (e > v) v = e;
                }
                break;
            default:   // Canberra
                for (int k = 0; k < p; ++k)
                    if (x[k] != y[k]) v += std::fabs(x[k] - y[k]) / (std::fabs(x[k]) + std::fabs(y[k]));
            }
            m.at(i + 1, j + 1) = v;
        }
    }
    return 0;
}

// Gower: binary variables (non-missing values all 0 or 1) count mismatches, others the
// difference over a range; pairs skip what is missing at either item.
int gower(const workmat& m, const sample& s)
{
    const int n = s.n, p = s.p, nv = lnvar, no = static_cast<int>(s.obs.size());
    initd(m, n, 0, 0);
    // value of variable v at list entry k
    auto val = [&](int v, int k) {
        return s.byobs ? s.x[static_cast<size_t>(k) * nv + v] : s.x[static_cast<size_t>(v) * no + k];
    };
    std::vector<unsigned char> bin(nv, 1);
    for (int v = 0; v < nv; ++v)
        for (int k = 0; k < no; ++k) {
            const double e = val(v, k);
            if (e < misval && e != 0 && e != 1) {
                bin[v] = 0;
                break;
            }
        }
    // ranges: per variable (observations mode) or per observation (variables mode)
    const int nr = s.byobs ? nv : no;
    std::vector<double> range(nr, misval);
    for (int r = 0; r < nr; ++r) {
        double lo = misval, hi = -misval;
        bool any = false;
        const int cnt = s.byobs ? no : nv;
        for (int q = 0; q < cnt; ++q) {
            const double e = s.byobs ? val(r, q) : val(q, r);
            if (e >= misval) continue;
            any = true;
            if (e < lo) lo = e;
            if (e > hi) hi = e;
        }
        if (any) range[r] = hi - lo;
    }
    for (int i = 0; i < n; ++i) {
        const double* x = &s.x[static_cast<size_t>(i) * p];
        for (int j = i + 1; j < n; ++j) {
            if (poll_break()) return 1;
            const double* y = &s.x[static_cast<size_t>(j) * p];
            double sum = 0, cnt = 0;
            if (s.byobs) {
                for (int v = 0; v < p; ++v) {
                    if (x[v] >= misval || y[v] >= misval) continue;
                    cnt += 1;
                    if (bin[v]) {
                        if (x[v] != y[v]) sum += 1;
                    } else if (range[v] != 0) {
                        sum += std::fabs(y[v] - x[v]) / range[v];
                    }
                }
            } else {
                const bool both = bin[i] && bin[j];
                for (int k = 0; k < p; ++k) {
                    if (x[k] >= misval || y[k] >= misval) continue;
                    cnt += 1;
                    if (both) {
                        if (x[k] != y[k]) sum += 1;
                    } else if (range[k] != 0) {
                        sum += std::fabs(y[k] - x[k]) / range[k];
                    }
                }
            }
            m.at(i + 1, j + 1) = cnt == 0 ? misval : sum / cnt;
        }
    }
    return 0;
}

int builddis(const workmat& m, const sample& s, int code, bool prop, double power, bool oneminus, bool standard)
{
    int rc;
    if (code <= ms_pearson) rc = binary(m, s, code, prop);
    else if (code == ms_correlation || code == ms_angle) rc = cosine(m, s, code == ms_correlation);
    else if (code == ms_gower) rc = gower(m, s);
    else rc = distances(m, s, code, power);
    if (rc) return rc;
    const int n = s.n;
    if (oneminus) {
        for (int i = 1; i <= n; ++i)
            for (int j = i; j <= n; ++j) m.at(i, j) = 1 - m.at(i, j);
    } else if (standard) {
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j) m.at(i, j) = nxsqrt(m.at(i, i) + m.at(j, j) - 2 * m.at(i, j));
        for (int i = 1; i <= n; ++i) m.at(i, i) = 0;
    }
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) m.at(j, i) = m.at(i, j);
    return stopflag ? 1 : 0;
}

// The conversion word of dissim() or s2d(): 0 none, 1 oneminus, 2 standard, -1 invalid.
int conversion(const char* word)
{
    if (!word[0]) return 0;
    if (std::strcmp(word, "oneminus") == 0) return 1;
    if (cmdcmp(word, "standard", 2)) return 2;
    return -1;
}

int attachnames(const char* matname, int columns, const sample& s, int namevar, const std::vector<std::string>& varnames)
{
    const int count = s.byobs ? static_cast<int>(s.obs.size()) : lnvar;
    mstripe_element* st = declare_mstripe(matname, mt_user, columns, count);
    if (!st) return 950;
    for (int k = 0; k < count; ++k) {
        if (!s.byobs) {
            const std::string& full = varnames[k];
            const size_t dot = full.rfind('.');
            if (dot == std::string::npos) put_simple_mstripe(st, k, "", "", full.c_str());
            else put_simple_mstripe(st, k, "", full.substr(0, dot).c_str(), full.substr(dot + 1).c_str());
            continue;
        }
        if (poll_break()) return 1;
        char buf[300];
        if (namevar) {
            snexum_data(namevar, s.obs[k], buf);
            fixname(buf);
        } else {
            std::snprintf(buf, sizeof buf, "obs%d", s.obs[k]);
        }
        put_simple_mstripe(st, k, "", "", buf);
    }
    return 0;
}

int matdissim_work(const workmat& m)
{
    char name[33];
    if (int rc = getmatname(name, nullptr)) return rc;
    if (int rc = chkreserved(name)) return rc;
    if (int rc = gtokis('=')) return rc;
    opable = 0;
    parinfo.tsok = 0;
    dynmattype = mt_saved;
    int rc = parse();
    dynmattype = mt_user;
    if (rc) return rc;

    const bool vars = findopt("variables", 3, 0) == 1;
    if (vars && findopt("observations", 3, 0) == 1) return error(198);
    sample s;
    s.byobs = !vars;
    int namevar = 0;
    if (s.byobs) {
        int32_t arr[2];
        if (findvlist("names", 4, arr, 1) == 1) namevar = arr[0];
    }
    const bool allbinary = findopt("allbinary", 4, 0) == 1;
    const bool prop = !allbinary && findopt("proportions", 4, 0) == 1;
    char dbuf[64], sbuf[64];
    findargn("dissim", 6, dbuf, sizeof dbuf, 1);
    int conv = conversion(dbuf);
    if (conv < 0) return errline(198, {"invalid dissim() argument"});
    // The older build has no s2d(): the option check refuses it.
    sbuf[0] = '\0';
    if (!older_build()) findargn("s2d", 3, sbuf, sizeof sbuf, 1);
    if (dbuf[0] && sbuf[0]) return errline(198, {"dissim() and s2d() may not be specified together"});
    if (sbuf[0]) {
        conv = conversion(sbuf);
        if (conv < 0) return errline(198, {"invalid s2d() argument"});
    }
    int code;
    double power;
    unsigned char dissim;
    if ((rc = prsedist(&code, &power, 0, s.byobs, &dissim))) return rc;
    if (code == ms_gower && allbinary) return errline(198, {"allbinary not allowed with Gower"});
    if (code == ms_gower && prop) return errline(198, {"proportions not allowed with Gower"});
    if (dissim) conv = 0;
    if ((rc = chkopt())) return rc;
    if (namevar) {
        const int t = typlist[namevar - 1];
        if (!isstrtype(t)) return errline(459, {"only string variables allowed in name()"});
        if (t > 32) return errline(459, {"strings too long in name() variable"});
    }

    if (s.byobs) {
        if (lnvar == 0) return error(102);
    } else {
        if (lnvar < 2) return error(102);
        if (lnvar + 1 > matsize) return error(908);
    }
    if ((rc = rcpfixvarlist())) return rc;
    std::vector<std::string> varnames;
    if (!s.byobs && code != ms_gower) {
        // Variables missing at a selected observation go, the list closing up behind them;
        // one pass over the records finds them all.
        std::vector<var_cursor> c;
        for (int pos = 0; pos < lnvar; ++pos) c.push_back(varcursor(varlist_vr[pos]));
        std::vector<unsigned char> miss(lnvar, 0);
        for (int j = nobs1; j <= nobs2; ++j) {
            if (poll_break()) return 1;
            if (!selobs(j)) continue;
            for (int pos = 0; pos < lnvar; ++pos)
                if (!miss[pos] && nxget(c[pos].type, c[pos].at(j)) >= misval) miss[pos] = 1;
        }
        for (int pos = lnvar - 1; pos >= 0; --pos) {
            if (miss[pos]) {
                for (int q = pos; q + 1 < lnvar; ++q) {
                    varlist_vr[q] = varlist_vr[q + 1];
                    varlist_rcp[q] = varlist_rcp[q + 1];
                }
                --lnvar;
            }
        }
        if (lnvar < 2) return error(102);
    }
    if (!s.byobs)
        for (int pos = 0; pos < lnvar; ++pos) varnames.push_back(realopvarname(pos));

    for (int j = nobs1; j <= nobs2; ++j) {
        if (poll_break()) return 1;
        if (!selobs(j)) continue;
        if (s.byobs && code != ms_gower) {
            bool missing = false;
            for (int v = 0; v < lnvar && !missing; ++v) missing = nexum_data(varlist_vr[v], j) >= misval;
            if (missing) continue;
        }
        s.obs.push_back(j);
    }
    const int count = static_cast<int>(s.obs.size());
    if (count == 0) {
        error(2000);   // prints "no observations" and answers 0
        return 2000;
    }
    if (s.byobs) {
        if (count < 2) return error(2001);
        if (count + 1 > matsize) return error(908);
    }
    if ((rc = load(&s))) return rc;
    if (prop || allbinary) {
        for (size_t k = 0; k < static_cast<size_t>(s.n) * s.p; ++k) {
            const double v = s.x[k];
            if (prop && !(v >= 0 && v <= 1)) return errline(459, {"values must be between 0 and 1 inclusive"});
            if (allbinary && v != 0 && v != 1) return errline(459, {"values must be 0 or 1"});
        }
    }
    if ((rc = builddis(m, s, code, prop, power, conv == 1, conv == 2))) return rc;
    dynmattype = mt_user;
    if (!matstor("<mat1>", mk_sym, m.w, 1, s.n, 1, s.n)) return 950;
    if ((rc = attachnames("<mat1>", 0, s, namevar, varnames))) return rc;
    if ((rc = attachnames("<mat1>", 1, s, namevar, varnames))) return rc;
    mtxfix(name, "<mat1>");
    return poll_break() ? 1 : 0;
}

}  // namespace

char* fixname(char* text)
{
    for (int k = 0; k < 32 && text[k]; ++k) {
        if (text[k] == ' ') text[k] = '_';
        else if (text[k] == '.') text[k] = ',';
        else if (text[k] == ':') text[k] = ';';
    }
    return text;
}

int matdissim()
{
    const size_t cells = static_cast<size_t>(matsize) * static_cast<size_t>(matsize);
    std::unique_ptr<double[]> w(new (std::nothrow) double[cells]);
    if (!w) return error(909);
    return matdissim_work(workmat{w.get(), matsize});
}
