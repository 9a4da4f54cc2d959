// stats/survival_panel/kalman.cpp: _kalman1, the Kalman filter of a state-space model with one
// observed series, run over the observations in time order.
//
// Model: Xi(t+1) = F Xi(t) + v(t+1), var(v) = Q; y(t) = A x(t) + H' Xi(t) + w(t), var(w) = R.
// The nine matrices are copied into work matrices "m01".."m09" (type 19) and the recursion runs
// on those copies and three scratch matrices made before the loop; Xi and P replace the inputs
// only when the whole range has run, so a failure or Break leaves them as they were.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/matrix/matrix.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/survival_panel/survival_panel.h"
#include "stats/survival_panel/survival_panel_internal.h"
#include "stats/survival_panel/survival_panel_state.h"

namespace {

// A work matrix: a contiguous row-major array inside a type-19 named object.
struct kmat {
    double* a = nullptr;
    int rows = 0, cols = 0;
};

// Removes every temporary matrix on every exit of the command.
struct temp_zap {
    ~temp_zap() { dmzap(mt_temp); }
};

// Z (m x p) = X (m x n) Y (n x p).
void m_mult(double* Z, const double* X, int m, int n, const double* Y, int p)
{
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < p; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += X[i * n + k] * Y[k * p + j];
            Z[i * p + j] = s;
        }
}

// Z (a x b) = X' Y with X m x a and Y m x b.
void m_mult_tp1(double* Z, const double* X, int a, const double* Y, int m, int b)
{
    for (int i = 0; i < a; ++i)
        for (int j = 0; j < b; ++j) {
            double s = 0;
            for (int k = 0; k < m; ++k) s += X[k * a + i] * Y[k * b + j];
            Z[i * b + j] = s;
        }
}

// Z (m x p) = X (m x n) Y' with Y p x n.
void m_mult_tp2(double* Z, const double* X, int m, int n, const double* Y, int p)
{
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < p; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += X[i * n + k] * Y[j * n + k];
            Z[i * p + j] = s;
        }
}

void m_add_ip(double* X, const double* Y, int m, int n)
{
    for (int i = 0; i < m * n; ++i) X[i] += Y[i];
}

void m_subtract_ip(double* X, const double* Y, int m, int n)
{
    for (int i = 0; i < m * n; ++i) X[i] -= Y[i];
}

void m_symetricize(double* X, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) X[i * n + j] = X[j * n + i] = (X[i * n + j] + X[j * n + i]) / 2;
}

// The sweep of a single value, with the tolerances of the sweep operator: a value at or below
// its tolerance inverts to 0, so the update leaves the state as predicted.
double invert1(double v)
{
    if (!(v > 0)) return 0;
    double tol = v * matrind_tol1;
    if (tol < matrind_tol0) tol = matrind_tol0;
    return tol > v ? 0 : 1 / v;
}

int alloc_matrix(kmat* m, int rows, int cols)
{
    char name[16];
    std::snprintf(name, sizeof name, "m%02d", ++mat_num);
    dynmattype = mt_temp;
    matrix_handle h;
    matrix_block* b = matdcl(&h, name, mk_full, rows, cols);
    dynmattype = mt_user;
    if (!b) {
        dmzap(mt_temp);
        return 950;
    }
    m->a = reinterpret_cast<double*>(h.data);
    m->rows = rows;
    m->cols = cols;
    return 0;
}

// Reads a matrix name and copies the matrix into the next work matrix.
int get_matrix(kmat* m, char* name, int* kind)
{
    dynmattype = mt_user;
    matrix_handle h;
    if (int rc = getmatname(name, &h)) {
        dmzap(mt_temp);
        return rc;
    }
    if (int rc = alloc_matrix(m, h.rows, h.cols)) return rc;
    dynmattype = mt_user;
    matset(name, &h);
    matloadmatasvec(&h, m->a);
    *kind = h.kind;
    return 0;
}

int read_var(int* v)
{
    char* t = gettok(prsestd);
    if (!*t) return error(198);
    if (int rc = chkname(t, 1)) return rc;
    int k = nexum_findvar(t, 1, !nexum_varabbrev);
    if (k < 0) return 110;
    *v = k;
    return 0;
}

bool is1x1(const kmat& m) { return m.rows == 1 && m.cols == 1; }

int conform_mult(const char* l1, const char* l2, int mode, const kmat& m1, const kmat& m2)
{
    bool ok;
    const char* fmt;
    switch (mode) {
    case 0: ok = m1.cols == m2.rows; fmt = "(%s)(%s)"; break;
    case 1: ok = m1.rows == m2.rows; fmt = "(%s')(%s)"; break;
    case 2: ok = m1.cols == m2.cols; fmt = "(%s)(%s')"; break;
    default: return 9828;
    }
    if (ok) return 0;
    char buf[80];
    std::snprintf(buf, sizeof buf, fmt, l1, l2);
    {
        outlev_guard lev(outlev_error);
        spout21(buf);
        newline();
        if (is1x1(m1)) {
            spout21("matrix 1 wants to be a scalar");
            newline();
            return 503;
        }
        if (is1x1(m2)) {
            spout21("matrix 2 wants to be a scalar");
            newline();
            return 503;
        }
    }
    return error(503);
}

int conform_add(int r1, int c1, int r2, int c2, const char* l1, const char* l2)
{
    if (r1 == r2 && c1 == c2) return 0;
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s + %s", l1, l2);
    outlev_guard lev(outlev_error);
    spout21(buf);
    newline();
    return 503;
}

}  // namespace

int kalman1()
{
    if (int rc = rcpxeqinit()) return rc;
    const int tvar = rcp_tvar;
    mat_num = 0;
    dynmattype = mt_user;
    int yv = 0, mv = 0, lv = 0, dv = 0;
    if (int rc = read_var(&yv)) return rc;
    if (int rc = read_var(&mv)) return rc;
    if (int rc = read_var(&lv)) return rc;
    if (int rc = gtokis(':')) return rc;
    if (int rc = read_var(&dv)) return rc;

    temp_zap zap;
    kmat F, M2, Q, A, H, Xi, M7, R, P;
    kmat* mats[9] = {&F, &M2, &Q, &A, &H, &Xi, &M7, &R, &P};
    char names[9][33];
    int kinds[9];
    for (int i = 0; i < 9; ++i)
        if (int rc = get_matrix(mats[i], names[i], &kinds[i])) return rc;

    vable = 3;
    ifable = 0;
    oable = 0;
    opable = 0;
    if (int rc = parse()) return rc;
    const bool stateonly = findopt("stateonly", 1, 0) != 0;
    const bool p0 = findopt("p0", 1, 0) != 0;
    double primeiter = 0;
    if (findoptv("primeiter", 5, &primeiter, 1, 0) != 1) primeiter = 0;
    if (int rc = chkopt()) return rc;

    const int r = Q.rows, n = R.rows;
    if (int rc = conform_mult("H", "Xi", 1, H, Xi)) return rc;
    if (int rc = conform_mult("P", "H", 0, P, H)) return rc;
    if (int rc = conform_mult("P", "H", 1, H, P)) return rc;
    if (int rc = conform_mult("F", "P", 0, F, P)) return rc;
    if (int rc = conform_mult("F", "Xi", 0, F, Xi)) return rc;
    if (int rc = conform_add(R.rows, R.cols, H.cols, H.cols, "H", "R")) return rc;
    if (int rc = conform_add(Q.rows, Q.cols, F.cols, F.cols, "F", "Q")) return rc;
    // The recursion reads r rows of F and treats the observation as a scalar.
    if (F.rows < r || n != 1 || r < 1) return error(503);

    dynmattype = mt_user;
    if (A.rows != 1) return error(503);
    const int k = A.cols;
    if (k > matsize) return error(908);
    recipeheap_next = 0;
    lnvar = 0;
    int cnt = 0, hasops = 0;
    const mstripe_element* stripe = find_mstripe(names[3], mt_user, 1, &cnt);
    if (k > 0)
        if (int rc = sysvarlist_from_mstripe(stripe, cnt < k ? cnt : k, 0, &hasops)) return rc;
    if (lnvar != k) return error(503);

    kmat W1, W2, V;
    const int mx = r > n ? r : n;
    if (int rc = alloc_matrix(&W1, mx, mx)) return rc;
    if (int rc = alloc_matrix(&W2, mx, mx)) return rc;
    if (int rc = alloc_matrix(&V, n, n)) return rc;
    const double ln2pi = std::log(2 * 3.141592653589793238462643383279502884);

    double* xi = Xi.a;
    double* pp = P.a;
    bool flag = true;
    double T = 0;
    for (int i = nobs1; i <= nobs2; ++i) {
        if (poll_break()) return 1;
        if (!selobs(i)) continue;
        const double t = nexum_data(tvar, i);
        if (!(t < misval) || !std::isfinite(t)) return error(451);
        if (flag) T = p0 ? t - primeiter : t - 1 - primeiter;
        double prev = T - 1;
        while (t > T) {
            if (T == prev) return error(451);
            prev = T;
            std::memcpy(W2.a, xi, sizeof(double) * r);
            m_mult(xi, F.a, r, r, W2.a, 1);
            m_mult(W1.a, F.a, r, r, pp, r);
            m_mult_tp2(pp, W1.a, r, r, F.a, r);
            m_add_ip(pp, Q.a, r, r);
            if (poll_break()) return 1;
            T += 1;
        }
        double s = 0;
        for (int j = 0; j < k; ++j) {
            if (varlist_vr[j] == 0) {
                s += A.a[j];
                continue;
            }
            double x = rnexum_data(j, i);
            if (!(x < misval)) {
                s = misval;
                break;
            }
            s += x * A.a[j];
        }
        m_mult_tp1(W1.a, H.a, n, xi, r, 1);
        const double yhat = s < misval ? s + W1.a[0] : misval;
        store(yv, i, yhat);
        m_mult_tp1(W1.a, H.a, n, pp, r, r);
        m_mult(V.a, W1.a, n, r, H.a, n);
        m_add_ip(V.a, R.a, n, n);
        const double mse = V.a[0];
        store(mv, i, mse);
        const double y = nexum_data(dv, i);
        T = t;
        flag = false;
        if (!(yhat < misval && y < misval)) {
            store(lv, i, 0);
            continue;
        }
        const double e = y - yhat;
        store(lv, i, -(std::log(mse) + ln2pi + e * e / mse) / 2);
        if (stateonly) continue;
        m_symetricize(V.a, n);
        V.a[0] = invert1(V.a[0]);
        m_mult(W1.a, pp, r, r, H.a, n);
        m_mult(W2.a, W1.a, r, n, V.a, n);
        for (int j = 0; j < r; ++j) xi[j] += e * W2.a[j];
        m_mult_tp2(W1.a, W2.a, r, n, H.a, r);
        m_mult(W2.a, W1.a, r, r, pp, r);
        m_subtract_ip(pp, W2.a, r, r);
    }

    dynmattype = mt_user;
    bool bad = !matstorx(names[5], kinds[5], xi, 1, 0, r - 1, 0, 0);
    dynmattype = mt_user;
    bad = !matstorx(names[8], kinds[8], pp, r, 0, r - 1, 0, r - 1) || bad;
    return bad ? 950 : 0;
}
