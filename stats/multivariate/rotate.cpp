// stats/multivariate/rotate.cpp: rotation of factor loadings. rotate1 is the engine: varimax
// by the polar factor of the varimax gradient (planar sweeps for two factors), optionally
// followed by promax, optionally on row-normalised (horst) loadings. rotate_cmd8 rotates the
// loadings of the last factor analysis; _rotate_mat those of a user's matrix, with any
// class-5 matrices of an analysis set aside meanwhile.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/estimation/estimation_state.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/startup.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/multivariate/factor_internal.h"
#include "stats/multivariate/multivariate.h"

namespace factor {

namespace {

dense firstcols(const dense& x, int m)
{
    dense z(x.r, m);
    for (int i = 0; i < x.r; ++i)
        for (int j = 0; j < m; ++j) z(i, j) = x(i, j);
    return z;
}

// One planar sweep over the adjacent column pairs of L, updating M and L = Ld M.
void fixbadB(const dense& ld, dense& M, dense& L, int m)
{
    const int p = L.r;
    for (int j = 1; j < m; ++j) {
        double su = 0, sv = 0, suv = 0, s2 = 0;
        for (int r = 0; r < p; ++r) {
            const double x = L(r, j - 1), y = L(r, j);
            const double u = x * x - y * y, v = 2 * x * y;
            su += u;
            sv += v;
            suv += u * v;
            s2 += u * u - v * v;
        }
        const double den = s2 - (su * su - sv * sv) / p;
        const double num = 2 * suv - 2 * su * sv / p;
        double a;
        if (den != 0) {
            a = std::atan(num / den);
            if (den < 0) a -= std::numbers::pi;
        } else {
            a = num < 0 ? -std::numbers::pi : std::numbers::pi;
        }
        const double sn = std::sin(a / 4), cs = std::sqrt(1 - sn * sn);
        for (int r = 0; r < m; ++r) {
            const double x = M(r, j - 1), y = M(r, j);
            M(r, j - 1) = cs * x + sn * y;
            M(r, j) = cs * y - sn * x;
        }
        L = mul(ld, M);
    }
}

}  // namespace

int rotate1(factor_record* rec, int print)
{
    dense ld0;
    if (!get("Ld", &ld0)) return error(301);
    const int p = ld0.r, k = std::min(rec->nfactors, ld0.c);
    int m = std::max(1, std::min(rec->nrotated, k));
    // horst: rows scaled to unit length; a row without loadings keeps its scale
    std::vector<double> w(static_cast<size_t>(p), 1.0);
    dense ld = ld0;
    if (rec->horst)
        for (int i = 0; i < p; ++i) {
            double s = 0;
            for (int j = 0; j < k; ++j) s += ld(i, j) * ld(i, j);
            s = std::sqrt(s);
            if (s > 0) {
                w[static_cast<size_t>(i)] = s;
                for (int j = 0; j < k; ++j) ld(i, j) /= s;
            }
        }
    dense L, M, B, A, V;
    std::vector<double> vals;
    int brk = 0;
    for (;;) {
        M = identity(m);
        B = dense(m, m);
        const dense ldm = firstcols(ld, m);
        L = ldm;
        if (m < 2) break;
        double crit = 0, prev = -1;
        bool cannot = false;
        for (int it = 0;; ++it) {
            if (it > 2 && (crit - prev < crit * rec->ltolerance || it > 999)) break;
            if (poll_break()) {
                brk = 1;
                break;
            }
            search_event_now();
            std::vector<double> c(static_cast<size_t>(m), 0.0);
            for (int r = 0; r < p; ++r)
                for (int j = 0; j < m; ++j) c[static_cast<size_t>(j)] += L(r, j) * L(r, j);
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i) {
                    double s = 0;
                    for (int r = 0; r < p; ++r)
                        s += ldm(r, j) * L(r, i) * (L(r, i) * L(r, i) - c[static_cast<size_t>(i)] / p);
                    B(j, i) = s;
                }
            if (int rc = eigen(tmul(B, B), &vals, &A)) return rc;
            V = dense(1, m);
            V.a = vals;
            if (!(vals[0] > 0) || m <= 2) {
                fixbadB(ldm, M, L, m);
                if (m == 2) crit = prev = 1;
                continue;
            }
            std::vector<double> s(static_cast<size_t>(m));
            for (int j = 0; j < m; ++j) s[static_cast<size_t>(j)] = vals[static_cast<size_t>(j)] > 0 ? std::sqrt(vals[static_cast<size_t>(j)]) : 0;
            prev = crit;
            crit = 0;
            for (double x : s) crit += x;   // trace of (B'B)^1/2
            if (rec->trace) {
                {
                    outlev_guard lev(outlev_proc);
                    spout21("criterion = ");
                }
                outlev_guard lev(outlev_result);
                reforms("%12.7f", crit);
                newline();
            }
            if (!(vals[static_cast<size_t>(m - 1)] > 0)) {
                cannot = true;
                break;
            }
            dense inv(m, m);
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j) {
                    double t = 0;
                    for (int q = 0; q < m; ++q) t += A(i, q) * A(j, q) / s[static_cast<size_t>(q)];
                    inv(i, j) = t;
                }
            M = mul(B, inv);   // the polar factor of B: the new rotation
            L = mul(ldm, M);
            for (int j = 0; j < m; ++j) V(0, j) = 1 / s[static_cast<size_t>(j)];
            A = inv;
        }
        if (!cannot) break;
        --m;
        if (print) {
            outlev_guard lev(outlev_proc);
            spout21("cannot rotate");
            spout21("; attempting fewer factors\n");
            spoutflush();
        }
    }
    rec->nrotated = m;
    dense M2;
    if (rec->rotation == 2) {
        dense T = L;
        for (double& x : T.a) x = x * std::pow(std::fabs(x), rec->power - 1);
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < m; ++j) L(i, j) *= w[static_cast<size_t>(i)];
        dense ltl = tmul(L, L);
        if (luinv(&ltl)) return error(504);
        B = mul(ltl, tmul(L, T));   // U, the least-squares fit of the target
        dense utu = tmul(B, B);
        if (luinv(&utu)) return error(504);
        A = dense(m, m);
        for (int j = 0; j < m; ++j) A(j, j) = std::sqrt(utu(j, j));
        M2 = mul(B, A);
        L = mul(L, M2);
    } else {
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < m; ++j) L(i, j) *= w[static_cast<size_t>(i)];
    }
    rec->rotated = 1;
    if (put("L", L) || put("M", M) || put("B", B)) return 950;
    if (A.r > 0 && put("A", A)) return 950;
    if (V.r > 0 && put("V", V)) return 950;
    if (rec->rotation == 2 && put("M2", M2)) return 950;
    if (put("Ld", ld0)) return 950;
    if (!print) return brk;
    if (save_record(*rec)) return 950;
    {
        outlev_guard lev(outlev_proc);
        spout21("\n            (");
        spout21(rec->rotation == 2 ? "promax" : "varimax");
        spout21(" rotation)");
    }
    if (int rc = preval(*rec, 1)) return rc;
    return brk;
}

}  // namespace factor

using namespace factor;

namespace {

// Reads varimax / promax[(#)] / horst / ltolerance(#) / trace into the record.
void rotation_options(factor_record* rec, bool kaiser)
{
    double pw = misval;
    rec->rotation = 1;
    if (!findopt("varimax", 1, 0)) {
        double v;
        if (findoptv("promax", 1, &v, 1, 1) == 1) {
            rec->rotation = 2;
            pw = v;
        } else if (findopt("promax", 1, 0)) {
            rec->rotation = 2;
        }
    }
    if (pw >= misval) pw = 3;
    if (pw < 1) pw = 1;
    rec->power = pw;
    rec->horst = static_cast<unsigned char>(findopt("horst", 1, 0));
    if (kaiser && !rec->horst) rec->horst = static_cast<unsigned char>(findopt("kaiser", 4, 0));
}

void read_tolerance_trace(factor_record* rec)
{
    double v;
    rec->ltolerance = findoptv("ltolerance", 1, &v, 1, 0) == 1 ? v : 1e-8;
    rec->rotated = 0;
    rec->trace = static_cast<unsigned char>(findopt("trace", 1, 0));
}

}  // namespace

int rotatecmd()
{
    killus();
    if (int rc = parse_optsonly()) return rc;
    factor_record rec{};
    if (lastest != 7 || !load_record(&rec)) return error(301);
    if (rec.method == method_pc) {
        error(301);
        newline();
        outlev_guard lev(outlev_error);
        spoutvml("{p 3 4 4}(You previously estimated using -factor, pc-, but you probably\n"
                 "intended to use -factor, pcf-.  -factor, pc- means principal\n"
                 "component analysis and -factor, pcf- means principal component\n"
                 "FACTOR analysis.  You need to reestimate the model.){p_end}\n");
        return 301;
    }
    rotation_options(&rec, false);
    const int f = findopta("factors", 1, rec.nfactors);
    if (f <= 0) {
        outlev_guard lev(outlev_error);
        spoutvml("{p}factors() must be greater than 0{p_end}\n");
        return 198;
    }
    rec.nrotated = std::min(rec.nfactors, f);
    read_tolerance_trace(&rec);
    if (int rc = chkopt()) return rc;
    return rotate1(&rec, 1);
}

namespace {

const char* const internal_names[] = {"Ld", "L", "V", "M", "M2", "A", "B"};
const char* const hold_names[] = {"LdHoldMat", "LHoldMat", "VHoldMat", "MHoldMat", "M2HoldMat", "AHoldMat", "BHoldMat"};

// Sets aside an analysis's class-5 matrices under the internal names and puts them back.
class setaside {
public:
    setaside()
    {
        dynmattype = mt_saved;
        for (int i = 0; i < 7; ++i) held_[i] = mat_rename(internal_names[i], hold_names[i]) == 0;
    }
    ~setaside()
    {
        for (const char* n : internal_names) dmrm(dmfind0(n, mt_saved));
        dynmattype = mt_saved;
        for (int i = 0; i < 7; ++i)
            if (held_[i]) mat_rename(hold_names[i], internal_names[i]);
    }
    setaside(const setaside&) = delete;
    setaside& operator=(const setaside&) = delete;

private:
    bool held_[7] = {};
};

// The class-5 matrix internal becomes the user matrix name with standard stripes.
int getMorL(const char* name, const char* internal)
{
    void* p = dmfind0(internal, mt_saved);
    if (!p) return error(950);
    killusermat(name);
    dmrename(p, name);
    dmretype(p, mt_user);
    dynmattype = mt_user;
    if (int rc = make_std_mstripe(name, mt_user)) {
        killusermat(name);
        return rc;
    }
    return 0;
}

}  // namespace

int rotmat()
{
    dynmattype = mt_user;
    char in[33], out1[33], out2[33];
    matrix_handle h;
    if (int rc = getmatname(in, &h)) return rc;
    if (h.cols >= matsize || h.rows >= matsize) return error(908);
    if (h.cols > h.rows) return error(503);
    if (int rc = umatnotmiss(&h, 0, "_rotate_mat")) return rc;
    if (int rc = getmatname(out1, nullptr)) return rc;
    if (int rc = chkreserved(out1)) return rc;
    if (int rc = getmatname(out2, nullptr)) return rc;
    if (int rc = chkreserved(out2)) return rc;
    if (!std::strcmp(in, out1) || !std::strcmp(in, out2) || !std::strcmp(out1, out2)) return error(198);
    if (int rc = parse_optsonly()) return rc;
    factor_record rec{};
    rotation_options(&rec, true);
    read_tolerance_trace(&rec);
    if (int rc = chkopt()) return rc;
    dense x(h.rows, h.cols);
    for (int i = 0; i < h.rows; ++i) {
        if (poll_break()) return 1;
        for (int j = 0; j < h.cols; ++j) x(i, j) = matel(&h, i, j);
    }
    rec.nvars = h.rows;
    rec.nfactors = rec.nrotated = h.cols;
    setaside guard;
    if (put("Ld", x)) return error(950);
    if (int rc = rotate1(&rec, 0)) return rc;
    if (!rec.rotated) return 198;
    if (int rc = getMorL(out2, "M")) return rc;
    if (int rc = getMorL(out1, "L")) {
        killusermat(out2);
        return rc;
    }
    return 0;
}
