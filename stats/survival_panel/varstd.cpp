// stats/survival_panel/varstd.cpp: the delta-method sums of the VAR standard errors:
// _fevdstd (one horizon of the FEVD and its variance), _sfevdstd (structural FEVD) and
// _varfstd (forecast standard-error terms). The ado-files name every matrix; each command
// makes its work matrices under the names given and drops exactly those on every exit.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

// Option names of _fevdstd, in record order.
enum fevd_field {
    f_zp2a, f_zp2, f_et, f_phi, f_ftempa, f_sigu, f_mse, f_z3, f_gname, f_ftempb, f_ftempc, f_ftempd, f_dname,
    f_z6, f_worka, f_theta, f_omegas, f_omegab, f_z1name, f_z4name, f_zp0name, f_pname, f_ftempe, f_ftempf,
    f_ftempg, f_hname, f_littled, f_dbar, f_v2, f_sigsig, f_omegaerr, f_workb, f_workc, f_count
};

struct fevd_record {
    char nm[f_count][34];   // names and prefixes
    int n, s, p, q;         // eqs, im1, k2p, ksum
    unsigned char made[17]; // work matrices made by this call
};

enum sfevd_field {
    q_stdsfevdm, q_biga, q_svari, q_svarmid, q_tempa, q_bigj, q_tempb, q_v2, q_svarg, q_tempc, q_svarq4j,
    q_svarsighb, q_svarq4i, q_svarsig0, q_svarz, q_tempd, q_tempe, q_worka, q_workb, q_workc, q_count
};

struct sfevd_record {
    char nm[q_count][34];
    int n, s;
    unsigned char made[12];
};

enum varf_field { v_tempa, v_tempb, v_tempc, v_work, v_qt, v_zt, v_btp, v_theta, v_omh, v_v2, v_count };

struct varf_record {
    char nm[v_count][34];
    int touse;
    int constant, step, eqs, vcols;
    unsigned char made[6];
};

namespace {

// Sets a command's record pointer for the call.
template <class T>
struct record_scope {
    T*& g;
    record_scope(T*& ptr, T* rec) : g(ptr) { g = rec; }
    ~record_scope() { g = nullptr; }
};

// A dimension past what a matrix can hold becomes one the store refuses (950).
int dimclamp(long long d) { return d > INT_MAX ? INT_MAX : static_cast<int>(d); }

std::string numbered(const char* prefix, int i) { return std::string(prefix) + std::to_string(i); }

int openmat(const std::string& name, matrix_handle* h)
{
    dynmattype = mt_user;
    return ismatname(name.c_str(), h);
}

// Work matrices of one call: made in order, reopened once all exist, dropped at the end.
struct workmats {
    struct entry {
        std::string name;
        matrix_handle* h;
        bool made = false;
    };
    std::vector<entry> list;
    ~workmats()
    {
        dynmattype = mt_user;
        for (const entry& e : list)
            if (e.made) killusermat(e.name.c_str());
    }
    int make(const char* name, matrix_handle* h, int rows, int cols)
    {
        list.push_back({name, h});
        dynmattype = mt_user;
        if (int rc = makeusermat(h, name, mk_full, rows, cols)) return rc;
        list.back().made = true;
        return 0;
    }
    int reopen()
    {
        for (entry& e : list)
            if (int rc = openmat(e.name, e.h)) return rc;
        return 0;
    }
};

// Contents of the output matrices as they were before the call, put back when it fails.
struct snapshots {
    struct saved {
        unsigned char* at;
        std::vector<unsigned char> bytes;
    };
    std::vector<saved> list;
    void take(const matrix_handle* h)
    {
        if (!h->block) return;
        size_t n = dm_header(h->block)->size;
        auto* p = reinterpret_cast<unsigned char*>(h->block);
        list.push_back({p, std::vector<unsigned char>(p, p + n)});
    }
    void restore()
    {
        for (auto it = list.rbegin(); it != list.rend(); ++it) std::memcpy(it->at, it->bytes.data(), it->bytes.size());
    }
};

// Reads the options of a table: a name (at most 32 characters) or an integer, all required.
struct optspec {
    const char* name;
    int minlen;
    char* namedst;   // null for an integer
    int* intdst;
};

int readopts(const std::vector<optspec>& specs)
{
    for (const optspec& o : specs) {
        if (o.namedst) {
            char buf[200];
            findargn(o.name, o.minlen, buf, sizeof buf, 1);
            if (!buf[0] || std::strlen(buf) > 32) return error(198);
            std::snprintf(o.namedst, 34, "%s", buf);
        } else {
            double v;
            if (findoptv(o.name, o.minlen, &v, 1, 0) != 1 || v != static_cast<int>(v)) return error(198);
            *o.intdst = static_cast<int>(v);
        }
    }
    return 0;
}

const char fevd_prefix[] = "internal _fevdstd error:";

// A dimension test of _fevdstd: label is a format taking the prefix.
int fchk(const matrix_handle* h, int rows, int cols, const char* label)
{
    if (h->rows == rows && h->cols == cols) return 0;
    char buf[200];
    std::snprintf(buf, sizeof buf, label, fevd_prefix);
    return dim_error(buf);
}

int fgmat(const matrix_handle* h, const char* label)
{
    if (h->kind == mk_full) return 0;
    char buf[200];
    std::snprintf(buf, sizeof buf, label, fevd_prefix);
    return notgmat_error(buf);
}

inline void addel(matrix_handle* h, int i, int j, double v) { matstel(h, i, j, matel(h, i, j) + v); }

int fevdstd_u(fevd_record* f, snapshots& snap)
{
    const int n = f->n, s = f->s, p = f->p, q = f->q;
    const int n2 = dimclamp(static_cast<long long>(n) * n);
    auto nm = [&](fevd_field k) { return f->nm[k]; };
    matrix_handle zp2a, zp2, ftempa, ftempb, ftempc, ftempd, worka, z1, z4, zp0, ftempe, ftempf, ftempg, littled, dbar,
        workb, workc;
    workmats wm;
    const struct {
        fevd_field k;
        matrix_handle* h;
        int r, c;
    } works[] = {
        {f_zp2a, &zp2a, 1, n},     {f_zp2, &zp2, 1, n},         {f_ftempa, &ftempa, 1, n2}, {f_ftempb, &ftempb, 1, p},
        {f_ftempc, &ftempc, 1, n2}, {f_ftempd, &ftempd, 1, q},  {f_worka, &worka, n, 1},    {f_z1name, &z1, 1, p},
        {f_z4name, &z4, 1, q},     {f_zp0name, &zp0, 1, n},     {f_ftempe, &ftempe, 1, n},  {f_ftempf, &ftempf, 1, n2},
        {f_ftempg, &ftempg, 1, p}, {f_littled, &littled, 1, p}, {f_dbar, &dbar, 1, q},      {f_workb, &workb, p, 1},
        {f_workc, &workc, q, 1},
    };
    int idx = 0;
    for (const auto& w : works) {
        if (int rc = wm.make(nm(w.k), w.h, w.r, w.c)) return rc;
        f->made[idx++] = 1;
    }
    if (int rc = wm.reopen()) return rc;

    matrix_handle phis, sigu, mse, gs, D, thetas, omegas, omegab, P, H, V2, sigsig, omegaerr;
    if (int rc = openmat(numbered(nm(f_phi), s), &phis)) return rc;
    if (int rc = fchk(&phis, n, n, "%s phi_im1")) return rc;
    if (int rc = openmat(nm(f_sigu), &sigu)) return rc;
    if (int rc = fchk(&sigu, n, n, "%s sigu")) return rc;
    if (int rc = openmat(nm(f_mse), &mse)) return rc;
    if (int rc = fchk(&mse, n, 1, "%s mse matrix")) return rc;
    if (int rc = openmat(numbered(nm(f_gname), s), &gs)) return rc;
    if (int rc = fchk(&gs, n2, p, "%s g_im1")) return rc;
    if (int rc = openmat(nm(f_dname), &D)) return rc;
    if (int rc = fchk(&D, gs.rows, q, "%s D")) return rc;
    if (int rc = openmat(numbered(nm(f_theta), s), &thetas)) return rc;
    if (int rc = fchk(&thetas, n, n, "%s theta_im1")) return rc;
    if (int rc = openmat(nm(f_omegas), &omegas)) return rc;
    if (int rc = fchk(&omegas, n, n, "%s omega_s")) return rc;
    if (int rc = fgmat(&omegas, "%s omega_s")) return rc;
    if (int rc = openmat(nm(f_omegab), &omegab)) return rc;
    if (int rc = fchk(&omegab, n, n, "%s omega")) return rc;
    if (int rc = fgmat(&omegab, "%s omega")) return rc;
    if (int rc = openmat(nm(f_pname), &P)) return rc;
    if (int rc = fchk(&P, n, n, "%s P matrix")) return rc;
    if (int rc = openmat(nm(f_hname), &H)) return rc;
    if (int rc = fchk(&H, gs.rows, q, "%s H matrix")) return rc;
    if (int rc = openmat(nm(f_v2), &V2)) return rc;
    if (int rc = fchk(&V2, p, p, "%s V2 matrix")) return rc;
    if (int rc = openmat(nm(f_sigsig), &sigsig)) return rc;
    if (int rc = fchk(&sigsig, q, q, "%s sigisg matrix")) return rc;
    if (int rc = openmat(nm(f_omegaerr), &omegaerr)) return rc;
    if (int rc = fchk(&omegaerr, n, n, "%s omegaerr  matrix")) return rc;
    if (int rc = fgmat(&omegaerr, "%s omegaerr  matrix")) return rc;
    for (const matrix_handle* h : {&mse, &omegas, &omegab, &omegaerr}) snap.take(h);

    for (int j = 1; j <= n; ++j) {
        matrix_handle ej, z3j, z6j;
        if (int rc = openmat(numbered(nm(f_et), j), &ej)) return rc;
        if (int rc = fchk(&ej, 1, n, "%s et_j3")) return rc;
        if (int rc = openmat(numbered(nm(f_z3), j), &z3j)) return rc;
        if (int rc = fchk(&z3j, 1, p, "%s z3_j3")) return rc;
        if (int rc = openmat(numbered(nm(f_z6), j), &z6j)) return rc;
        if (int rc = fchk(&z6j, 1, q, "%s z6_j3")) return rc;
        snap.take(&z3j);
        snap.take(&z6j);
        double m;
        if (int rc = mprod(&ej, &phis, &zp2a)) return rc;
        if (int rc = mprod(&zp2a, &sigu, &zp2)) return rc;
        if (int rc = iprod(&zp2, &zp2a, &m)) return rc;
        addel(&mse, j - 1, 0, m);
        if (int rc = kron(&zp2, &ej, &ftempa)) return rc;
        if (int rc = mprod(&ftempa, &gs, &ftempb)) return rc;
        if (int rc = madd2(&z3j, &ftempb)) return rc;
        if (int rc = kron(&zp2a, &zp2a, &ftempc)) return rc;
        if (int rc = mprod(&ftempc, &D, &ftempd)) return rc;
        if (int rc = madd2(&z6j, &ftempd)) return rc;
        for (int k = 1; k <= n; ++k) {
            matrix_handle ek;
            if (int rc = openmat(numbered(nm(f_et), k), &ek)) return rc;
            if (int rc = fchk(&ek, 1, n, "%s et_i3")) return rc;
            double t;
            if (int rc = oprods2(&ej, &thetas, &ek, &t, &worka)) return rc;
            addel(&omegas, j - 1, k - 1, t * t);
            const double M = matel(&mse, j - 1, 0);
            if (!(M > 0)) {
                outlev_guard lev(outlev_error);
                std::snprintf(outbuf, sizeof outbuf, "%s mse is not greater than zero\n", fevd_prefix);
                spout21o();
                spoutflush();
                return 498;
            }
            matstel(&omegab, j - 1, k - 1, matel(&omegas, j - 1, k - 1) / M);
            initm(&z1, 0);
            initm(&z4, 0);
            double T = 0;
            for (int i = 0; i <= s; ++i) {
                matrix_handle phii, gi;
                if (int rc = openmat(numbered(nm(f_phi), i), &phii)) return rc;
                if (int rc = openmat(numbered(nm(f_gname), i), &gi)) return rc;
                double th;
                if (int rc = mprod(&ej, &phii, &zp0)) return rc;
                if (int rc = oprods2(&zp0, &P, &ek, &th, &worka)) return rc;
                if (int rc = mprodt(&ek, &P, &ftempe)) return rc;
                if (int rc = kron(&ftempe, &ej, &ftempf)) return rc;
                smprod(&ftempf, th);
                if (int rc = mprod(&ftempf, &gi, &ftempg)) return rc;
                if (int rc = madd2(&z1, &ftempg)) return rc;
                if (int rc = kron(&ek, &zp0, &ftempf)) return rc;
                smprod(&ftempf, th);
                if (int rc = mprod(&ftempf, &H, &ftempd)) return rc;
                if (int rc = madd2(&z4, &ftempd)) return rc;
                T += th * th;
            }
            smprod(&z1, M);
            if (int rc = smprod2(&z3j, &ftempg, T)) return rc;
            if (int rc = msub(&z1, &ftempg, &littled)) return rc;
            smprod(&littled, 2 / (M * M));
            smprod(&z4, 2 * M);
            if (int rc = smprod2(&z6j, &ftempd, T)) return rc;
            if (int rc = msub(&z4, &ftempd, &dbar)) return rc;
            smprod(&dbar, 1 / (M * M));
            double a, b;
            if (int rc = oprods2(&littled, &V2, &littled, &a, &workb)) return rc;
            if (int rc = oprods2(&dbar, &sigsig, &dbar, &b, &workc)) return rc;
            matstel(&omegaerr, j - 1, k - 1, a + b);
        }
    }
    return 0;
}

int sfevdstd_u(sfevd_record* f)
{
    const int n = f->n, s = f->s;
    auto nm = [&](sfevd_field k) { return f->nm[k]; };
    matrix_handle J, S, V2, sig0, a0, g0, zz0, out;
    if (int rc = openmat(nm(q_bigj), &J)) return rc;
    if (int rc = openmat(nm(q_svari), &S)) return rc;
    if (int rc = openmat(nm(q_v2), &V2)) return rc;
    if (int rc = openmat(nm(q_svarsig0), &sig0)) return rc;
    if (int rc = openmat(numbered(nm(q_biga), 0), &a0)) return rc;
    if (int rc = openmat(numbered(nm(q_svarg), 0), &g0)) return rc;
    if (int rc = openmat(numbered(nm(q_svarz), 0), &zz0)) return rc;
    if (int rc = openmat(nm(q_stdsfevdm), &out)) return rc;
    // The output receives element (j, i) for i, j up to n: only n x n in full or symmetric storage.
    if (out.rows != n || out.cols != n || out.kind == mk_sparse) return dim_error("stdsfevdm matrix");
    initm(&out, 0);
    const int r = J.rows, a = S.rows, b = S.cols, g = g0.rows;
    matrix_handle tempa, worka, tempb, q4i, q4j, mid, tempc, workb, tempd, workc, sighb, tempe;
    workmats wm;
    int idx = 0;
    auto make = [&](sfevd_field k, matrix_handle* h, long long rows, long long cols) {
        int rc = wm.make(nm(k), h, dimclamp(rows), dimclamp(cols));
        if (!rc) f->made[idx++] = 1;
        return rc;
    };
    if (int rc = make(q_tempa, &tempa, r, r)) return rc;
    if (int rc = make(q_worka, &worka, a0.rows, r)) return rc;
    if (int rc = make(q_tempb, &tempb, r, r)) return rc;
    const long long t = static_cast<long long>(a) * r, u = static_cast<long long>(b) * r;
    if (t < 1 || u < 1) return misalloc_error("svarq4i", 0, 0, 0, 0);
    if (int rc = make(q_svarq4i, &q4i, t, u)) return rc;
    if (int rc = make(q_svarq4j, &q4j, t, u)) return rc;
    if (int rc = make(q_svarmid, &mid, static_cast<long long>(n) * n, 1)) return rc;
    if (int rc = make(q_tempc, &tempc, g, g)) return rc;
    if (int rc = make(q_workb, &workb, V2.rows, g)) return rc;
    if (int rc = make(q_tempd, &tempd, t, t)) return rc;
    if (int rc = make(q_workc, &workc, sig0.rows, t)) return rc;
    if (int rc = make(q_svarsighb, &sighb, t, t)) return rc;
    if (g != t) {
        outlev_guard lev(outlev_error);
        std::snprintf(outbuf, sizeof outbuf, "svarq4j has different number of rows than svargi\n");
        spout21o();
        spoutflush();
        return error(503);
    }
    if (int rc = make(q_tempe, &tempe, g, 1)) return rc;
    if (int rc = wm.reopen()) return rc;
    // Reopen the inputs: making the work matrices may have replaced one of the same name.
    if (int rc = openmat(nm(q_bigj), &J)) return rc;
    if (int rc = openmat(nm(q_svari), &S)) return rc;
    if (int rc = openmat(nm(q_v2), &V2)) return rc;
    if (int rc = openmat(nm(q_svarsig0), &sig0)) return rc;
    if (int rc = openmat(nm(q_stdsfevdm), &out)) return rc;
    if (out.rows != n || out.cols != n || out.kind == mk_sparse) return dim_error("stdsfevdm matrix");
    int id = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            ++id;
            for (int m = 0; m <= s; ++m) {
                matrix_handle am, gm, zm;
                if (int rc = openmat(numbered(nm(q_biga), m), &am)) return rc;
                if (int rc = openmat(numbered(nm(q_svarg), m), &gm)) return rc;
                if (int rc = oprods(&J, &am, &J, &tempa, &worka)) return rc;
                if (int rc = kron(&S, &tempa, &q4i)) return rc;
                initm(&mid, 0);
                for (int k = 0; k <= s; ++k) {
                    matrix_handle ak, gk, zk;
                    if (int rc = openmat(numbered(nm(q_biga), k), &ak)) return rc;
                    if (int rc = openmat(numbered(nm(q_svarg), k), &gk)) return rc;
                    if (int rc = oprods(&J, &ak, &J, &tempb, &worka)) return rc;
                    if (int rc = kron(&S, &tempb, &q4j)) return rc;
                    if (int rc = oprods(&gm, &V2, &gk, &tempc, &workb)) return rc;
                    if (int rc = oprods(&q4i, &sig0, &q4j, &tempd, &workc)) return rc;
                    if (int rc = madd(&tempc, &tempd, &sighb)) return rc;
                    if (int rc = openmat(numbered(nm(q_svarz), k), &zk)) return rc;
                    if (int rc = miprod2(&sighb, &zk, id, &tempe)) return rc;
                    if (int rc = madd2(&mid, &tempe)) return rc;
                }
                if (int rc = openmat(numbered(nm(q_svarz), m), &zm)) return rc;
                double v;
                if (int rc = miprod(&zm, &mid, id, &v)) return rc;
                addel(&out, j - 1, i - 1, v);
            }
        }
    return 0;
}

int fail_conform()
{
    outlev_guard lev(outlev_error);
    std::snprintf(outbuf, sizeof outbuf, "matrices not conformable, matrix product cannot be computed\n");
    spout21o();
    spoutflush();
    return error(503);
}

// _varfstd's sum, on dense copies of the matrices once the first sample observation has
// passed every test the per-observation algebra makes.
int varfstd_u(varf_record* f, int nreg)
{
    auto nm = [&](varf_field k) { return f->nm[k]; };
    const int k = nreg + (f->constant == 1 ? 1 : 0), E = f->eqs, VC = f->vcols, L = f->step;
    matrix_handle tempa, tempb, tempc, work, zt, qt, V, omh;
    workmats wm;
    const struct {
        varf_field f;
        matrix_handle* h;
        int r, c;
    } works[] = {{v_tempa, &tempa, 1, k}, {v_tempb, &tempb, E, VC}, {v_tempc, &tempc, E, E},
                 {v_work, &work, VC, E},  {v_zt, &zt, 1, k},        {v_qt, &qt, E, VC}};
    int idx = 0;
    for (const auto& w : works) {
        if (int rc = wm.make(nm(w.f), w.h, w.r, w.c)) return rc;
        f->made[idx++] = 1;
    }
    if (int rc = wm.reopen()) return rc;
    if (int rc = openmat(nm(v_v2), &V)) return rc;
    if (int rc = openmat(nm(v_omh), &omh)) return rc;
    if (omh.kind != mk_full && omh.kind != mk_sym) return notgmat_error("(internal _varfstd error) matrix OMh");
    initm(&omh, 0);

    std::vector<std::vector<double>> B(L), Th(L);
    std::vector<double> Vd, sum(static_cast<size_t>(E) * E, 0.0);
    int w = 0;
    bool checked = false;
    // The tests of the first sample observation, in the order the algebra meets them.
    auto check = [&]() -> int {
        for (int l = 0; l < L; ++l) {
            matrix_handle bh, th;
            if (int rc = openmat(numbered(nm(v_btp), L - 1 - l), &bh)) return rc;
            if (int rc = openmat(numbered(nm(v_theta), l), &th)) return rc;
            if (bh.rows != k) return fail_conform();
            if (bh.cols != k) return dim_error("output of matrix product");
            if (th.rows != E || static_cast<long long>(th.cols) * bh.cols != VC) return dim_error("tempb matrix");
            w = th.cols;
            B[l].resize(static_cast<size_t>(k) * k);
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j) B[l][static_cast<size_t>(i) * k + j] = matel(&bh, i, j);
            Th[l].resize(static_cast<size_t>(E) * w);
            for (int i = 0; i < E; ++i)
                for (int j = 0; j < w; ++j) Th[l][static_cast<size_t>(i) * w + j] = matel(&th, i, j);
        }
        if (V.rows != VC || V.cols != VC) return dim_error("weight matrix in quadradic form");
        if (omh.rows != E || omh.cols != E) return dim_error("second matrix");
        Vd.resize(static_cast<size_t>(VC) * VC);
        for (int i = 0; i < VC; ++i)
            for (int j = 0; j < VC; ++j) Vd[static_cast<size_t>(i) * VC + j] = matel(&V, i, j);
        return 0;
    };

    std::vector<double> z(k), a(k), Q(static_cast<size_t>(E) * VC), Wk(static_cast<size_t>(VC) * E);
    for (int obs = 1; obs <= nobs; ++obs) {
        double tu = nexum_data(f->touse, obs);
        if (tu == 0) continue;
        if (!checked) {
            if (int rc = check()) return rc;
            checked = true;
        }
        int c0 = 0;
        if (f->constant == 1) z[c0++] = 1;
        for (int i = 0; i < nreg; ++i) {
            double x = nexum_data(varlist_vr[i], obs);
            z[c0 + i] = x < misval ? x : 0;
        }
        std::fill(Q.begin(), Q.end(), 0.0);
        for (int l = 0; l < L; ++l) {
            const double* b = B[l].data();
            for (int j = 0; j < k; ++j) {
                double s = 0;
                for (int m = 0; m < k; ++m) s += z[m] * b[static_cast<size_t>(m) * k + j];
                a[j] = s;
            }
            const double* th = Th[l].data();
            for (int r = 0; r < E; ++r) {
                double* qr = Q.data() + static_cast<size_t>(r) * VC;
                const double* tr = th + static_cast<size_t>(r) * w;
                for (int c = 0; c < k; ++c)
                    for (int s2 = 0; s2 < w; ++s2) qr[c * w + s2] += a[c] * tr[s2];
            }
        }
        // work = V Q', then Q work.
        for (int i = 0; i < VC; ++i) {
            const double* vr = Vd.data() + static_cast<size_t>(i) * VC;
            for (int j = 0; j < E; ++j) {
                const double* qj = Q.data() + static_cast<size_t>(j) * VC;
                double s = 0;
                for (int m = 0; m < VC; ++m) s += vr[m] * qj[m];
                Wk[static_cast<size_t>(i) * E + j] = s;
            }
        }
        for (int i = 0; i < E; ++i) {
            const double* qi = Q.data() + static_cast<size_t>(i) * VC;
            for (int j = 0; j < E; ++j) {
                double s = 0;
                for (int m = 0; m < VC; ++m) s += qi[m] * Wk[static_cast<size_t>(m) * E + j];
                sum[static_cast<size_t>(i) * E + j] += s;
            }
        }
    }
    for (int i = 0; i < E; ++i)
        for (int j = 0; j < (omh.kind == mk_sym ? i + 1 : E); ++j) matstel(&omh, i, j, sum[static_cast<size_t>(i) * E + j]);
    (void)tempa, (void)tempb, (void)tempc, (void)work, (void)zt, (void)qt;
    return 0;
}

}  // namespace

int fevdstd()
{
    fevd_record f{};
    record_scope<fevd_record> scope(fevd_g, &f);
    if (int rc = parse_optsonly()) return rc;
    auto N = [&](const char* name, fevd_field k) { return optspec{name, static_cast<int>(std::strlen(name)), f.nm[k], nullptr}; };
    auto I = [&](const char* name, int* dst) { return optspec{name, static_cast<int>(std::strlen(name)), nullptr, dst}; };
    std::vector<optspec> specs = {
        N("zp2a", f_zp2a),     N("et", f_et),         N("phi", f_phi),       N("ftempa", f_ftempa), I("eqs", &f.n),
        I("im1", &f.s),        N("zp2", f_zp2),       N("sigu", f_sigu),     N("mse", f_mse),       N("z3", f_z3),
        N("gname", f_gname),   I("k2p", &f.p),        N("ftempb", f_ftempb), N("ftempc", f_ftempc), N("ftempd", f_ftempd),
        I("ksum", &f.q),       N("dname", f_dname),   N("z6", f_z6),         N("worka", f_worka),   N("theta", f_theta),
        N("omegas", f_omegas), N("omegab", f_omegab), N("z1name", f_z1name), N("z4name", f_z4name), N("zp0name", f_zp0name),
        N("pname", f_pname),   N("ftempe", f_ftempe), N("ftempf", f_ftempf), N("ftempg", f_ftempg), N("hname", f_hname),
        N("littled", f_littled), N("dbar", f_dbar),   N("v2", f_v2),         N("sigsig", f_sigsig), N("omegaerr", f_omegaerr),
        N("workb", f_workb),   N("workc", f_workc),
    };
    if (int rc = readopts(specs)) return rc;
    if (f.n <= 0 || f.p <= 0 || f.q <= 0 || f.s < 0) return error(198);
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    dynmattype = mt_user;
    snapshots snap;
    int rc = fevdstd_u(&f, snap);
    if (rc) snap.restore();
    return rc;
}

int sfevdstd()
{
    sfevd_record f{};
    record_scope<sfevd_record> scope(qf_g, &f);
    if (int rc = parse_optsonly()) return rc;
    auto N = [&](const char* name, sfevd_field k) { return optspec{name, static_cast<int>(std::strlen(name)), f.nm[k], nullptr}; };
    auto I = [&](const char* name, int* dst) { return optspec{name, static_cast<int>(std::strlen(name)), nullptr, dst}; };
    std::vector<optspec> specs = {
        N("stdsfevdm", q_stdsfevdm), N("biga", q_biga),       N("svari", q_svari),     N("svarmid", q_svarmid),
        N("tempa", q_tempa),         N("bigj", q_bigj),       N("tempb", q_tempb),     N("v2", q_v2),
        N("svarg", q_svarg),         N("tempc", q_tempc),     N("svarq4j", q_svarq4j), N("svarsighb", q_svarsighb),
        N("svarq4i", q_svarq4i),     N("svarsig0", q_svarsig0), N("svarz", q_svarz),   N("tempd", q_tempd),
        N("tempe", q_tempe),         N("worka", q_worka),     N("workb", q_workb),     N("workc", q_workc),
        I("eqs", &f.n),              I("im1", &f.s),
    };
    if (int rc = readopts(specs)) return rc;
    if (f.n <= 0 || f.s < 0) return error(198);
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    return sfevdstd_u(&f);
}

int varfstd()
{
    varf_record f{};
    record_scope<varf_record> scope(vf_g, &f);
    vable = 1;
    ifable = 3;
    oable = 3;
    opable = 0;
    parinfo.tsok = 0;
    if (int rc = parse()) return rc;
    auto N = [&](const char* name, int len, varf_field k) { return optspec{name, len, f.nm[k], nullptr}; };
    std::vector<optspec> specs = {
        N("qt", 2, v_qt),       N("zt", 2, v_zt),       N("btp", 3, v_btp),     N("theta", 5, v_theta), N("omh", 3, v_omh),
        N("v2", 2, v_v2),       N("tempa", 5, v_tempa), N("tempb", 5, v_tempb), N("tempc", 5, v_tempc), N("work", 4, v_work),
    };
    if (int rc = readopts(specs)) return rc;
    char tv[34];
    if (int rc = readopts({optspec{"touse", 5, tv, nullptr}})) return rc;
    f.touse = nexum_findvar(tv, 1, !nexum_varabbrev);
    if (f.touse < 0) return -f.touse;
    if (int rc = readopts({optspec{"constant", 8, nullptr, &f.constant}, optspec{"step", 4, nullptr, &f.step},
                           optspec{"eqs", 3, nullptr, &f.eqs}, optspec{"vcols", 4, nullptr, &f.vcols}}))
        return rc;
    if (f.constant < 0 || f.step <= 0 || f.eqs <= 0 || f.vcols <= 0) return error(198);
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    return varfstd_u(&f, lnvar);
}
