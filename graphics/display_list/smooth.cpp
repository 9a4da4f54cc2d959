// graphics/display_list/smooth.cpp: natural cubic splines and median bands, and the serset
// subcommands create_cspline and create_xmedians that store them as new sersets.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "graphics/display_list/display_list_state.h"
#include "graphics/display_list/serset_internal.h"

void cubnatspline(int n, const double* x, const double* y, double* b, double* c, double* d)
{
    double h[ser_maxknots], s[ser_maxknots], r[ser_maxknots], q[ser_maxknots], D[ser_maxknots],
        sig[ser_maxknots];
    for (int i = 0; i <= n - 2; ++i) {
        h[i] = x[i + 1] - x[i];
        s[i] = (y[i + 1] - y[i]) / h[i];
    }
    r[0] = r[n - 1] = 0;
    for (int i = 1; i <= n - 2; ++i) r[i] = s[i] - s[i - 1];
    q[0] = 0;
    for (int i = 1; i <= n - 2; ++i) {
        r[i] = r[i] + q[i - 1] * r[i - 1];
        D[i] = 2 * (x[i - 1] - x[i + 1]) - q[i - 1] * h[i - 1];
        q[i] = h[i] / D[i];
    }
    sig[n - 1] = 0;
    for (int i = n - 2; i >= 1; --i) sig[i] = (h[i] * sig[i + 1] - r[i]) / D[i];
    sig[0] = 0;
    for (int i = 0; i <= n - 2; ++i) {
        b[i] = s[i] - h[i] * (2 * sig[i] + sig[i + 1]);
        c[i] = 3 * sig[i];
        d[i] = (sig[i + 1] - sig[i]) / h[i];
    }
}

namespace {

// The weighted median of the accepted observations at positions first..last of the long
// variable pos, of their x (want_x) or y value; target t is half their total weight.
double getmed(int pos, int first, int last, bool want_x, double t, band_use use, void* user)
{
    double S = 0, vp = misval, wp = 0;
    for (int p = first; p <= last; ++p) {
        band_point pt;
        if (!use(idata(pos, p), &pt, user)) continue;
        const double v = want_x ? pt.x : pt.y;
        if (S == t && wp > 0) return (pt.w * v + wp * vp) / (pt.w + wp);
        S += pt.w;
        if (S > t) return v;
        vp = v;
        wp = pt.w;
    }
    return vp;
}

}  // namespace

int ser_bands(const band_spec& sp, band_use use, void* user, double* mx, double* my, int* m)
{
    *m = 0;
    double xmin = sp.xmin, xmax = sp.xmax;
    const int B = sp.bands;
    if (sp.first > sp.last || sp.order <= 0) return 0;
    if (sp.oldgraph) {
        if (sp.last - sp.first + 1 < 3 || xmin == xmax || B <= 1) return 0;
    } else if (xmin >= misval || xmax >= misval || B <= 0) {
        return 0;
    }
    if (xmin > xmax) std::swap(xmin, xmax);
    if (sp.logx) {
        if (xmin <= 0) return 0;
        xmin = std::log(xmin);
        xmax = std::log(xmax);
    }
    const double slope = B / (xmax - xmin);
    const double intercept = 1 - slope * xmin;

    auto close = [&](int bfirst, int blast) {
        if (*m >= ser_maxknots) return;
        double W = 0;
        int j = 0;
        for (int p = bfirst; p <= blast; ++p) {
            band_point pt;
            const int obs = idata(sp.order, p);
            if (!use(obs, &pt, user)) continue;
            W += pt.w;
            istore(sp.work, ++j, obs);
        }
        if (j == 0) return;
        const double x = getmed(sp.order, bfirst, blast, true, W / 2, use, user);
        // The band's observations by y; the dataset's own sort key is set aside so that the
        // index sort does not take the data for sorted already.
        const int16_t key0 = srtlist[0];
        srtlist[0] = 0;
        const int rc = sortvar0(sp.yvar, sp.work, 1, j);
        srtlist[0] = key0;
        if (rc) return;
        mx[*m] = x;
        my[*m] = getmed(sp.work, 1, j, false, W / 2, use, user);
        ++*m;
    };

    bool open = false;
    int band = 0, bfirst = 0, blast = 0;
    for (int p = sp.first; p <= sp.last; ++p) {
        if (poll_break()) return 1;
        band_point pt;
        if (!use(idata(sp.order, p), &pt, user)) continue;
        const double at = slope * pt.x + intercept;
        int b = !(at >= 1) ? 1 : at >= B ? B : static_cast<int>(at);
        if (!open) {
            open = true;
            band = b;
            bfirst = blast = p;
        } else if (b == band) {
            blast = p;
        } else {
            close(bfirst, blast);
            band = b;
            bfirst = blast = p;
        }
    }
    if (open) close(bfirst, blast);
    return stopflag ? 1 : 0;
}

namespace {

struct serset_use {
    int xv, yv, wv;
    bool logx, logy;
};

// A value of the loaded data, logged when asked; missing when it has no logarithm.
double gdta(int v, int obs, bool lg)
{
    double d = nexum_data(v, obs);
    if (d >= misval) return misval;
    if (lg) return d > 0 ? std::log(d) : misval;
    return d;
}

bool touse(int obs, band_point* pt, void* user)
{
    const auto* u = static_cast<const serset_use*>(user);
    pt->x = gdta(u->xv, obs, u->logx);
    pt->y = gdta(u->yv, obs, u->logy);
    if (pt->x >= misval || pt->y >= misval) return false;
    pt->w = 1;
    if (u->wv) {
        const double w = nexum_data(u->wv, obs);
        if (!(w > 0 && w < misval)) return false;
        pt->w = w;
    }
    return true;
}

// Reads "yvar xvar [wvar]"; the rest of the line stays for the options.
int readvars(int* js, int maxn, int* n)
{
    *n = 0;
    for (;;) {
        char* t = gettok(prsestd);
        if (!*t || !std::strcmp(t, ",")) {
            if (*t) ungettok();
            break;
        }
        if (*n == maxn) return error(198);
        const int j = serset_varnum(t, 1);
        if (j < 0) return -j;
        js[(*n)++] = j;
    }
    if (*n < 2) return error(198);
    if (int rc = readoptions()) return rc < 0 ? error(198) : rc;
    return 0;
}

// Starts the result serset: two floats named like the source's y and x.
int begin_result(const std::string& yname, const std::string& xname)
{
    serinit_begin();
    serinit_addvar(yname.c_str(), "%9.0g", nx_float);
    serinit_addvar(xname.c_str(), "%9.0g", nx_float);
    return serinit_finish_addvar();
}

int add_point(double y, double x)
{
    char* rec = addobs();
    if (!rec) return serset_ioerr() ? serset_ioerr() : 693;
    ser_store(rec, 0, std::isfinite(y) ? y : misval);
    ser_store(rec, 1, std::isfinite(x) ? x : misval);
    return 0;
}

int finish_result(int rc)
{
    if (rc) {
        abortcur();
        return rc == 1 ? 1 : error(rc);
    }
    serinit_finish();
    serinit_set_retvals();
    return 0;
}

}  // namespace

int ser_create_cspline()
{
    retval_clear();
    if (int rc = chk_inuse()) return rc;
    int js[2], n;
    if (int rc = readvars(js, 2, &n)) return rc;
    double steps = 5;
    if (findoptv("n", 1, &steps, 1, 0) == 1 && steps != std::floor(steps)) return error(198);
    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("n", static_cast<int>(steps), 1, 300)) return rc;
    if (serhdr.N > ser_maxknots) return errline(134, "too many knots");
    std::vector<double> x, y;
    for (int i = 0; i < serhdr.N; ++i) {
        const double yi = serset_data(js[0], i), xi = serset_data(js[1], i);
        if (xi < misval && yi < misval) {
            x.push_back(xi);
            y.push_back(yi);
        }
    }
    if (serset_ioerr()) return error(serset_ioerr());
    if (int rc = begin_result(serhdr.names[js[0]], serhdr.names[js[1]])) return rc;
    const int rc = spline_points(static_cast<int>(x.size()), x.data(), y.data(), static_cast<int>(steps),
                                 [](double yy, double xx) { return add_point(yy, xx); });
    return finish_result(rc);
}

int ser_create_xmedians()
{
    retval_clear();
    if (int rc = chk_inuse()) return rc;
    int js[3], n;
    if (int rc = readvars(js, 3, &n)) return rc;
    const bool logx = findopt("logx", 4, 0) == 1, logy = findopt("logy", 4, 0) == 1;
    double xmin = serhdr.mins[js[1]], xmax = serhdr.maxs[js[1]], bands = 200;
    findoptv("xmin", 4, &xmin, 1, 0);
    findoptv("xmax", 4, &xmax, 1, 0);
    if (findoptv("bands", 5, &bands, 1, 0) == 1 && bands != std::floor(bands)) return error(198);
    if (int rc = chkopt()) return rc;
    if (int rc = chkrange("bands", static_cast<int>(bands), 1, 200)) return rc;
    const std::string yname = serhdr.names[js[0]], xname = serhdr.names[js[1]];

    double mx[ser_maxknots], my[ser_maxknots];
    int m = 0;
    {
        side_load loaded;
        std::vector<int> which(js, js + n);
        if (int rc = loaded.load(which)) return rc;
        const int N = serhdr.N;
        const int order = addwrkvar(nx_long, 1);
        if (order < 0) return error(-order);
        const int work = addwrkvar(nx_long, 1);
        if (work < 0) return error(-work);
        for (int i = 1; i <= N; ++i) istore(order, i, i);
        const int16_t keys[3] = {static_cast<int16_t>(loaded.var(js[1])), static_cast<int16_t>(loaded.var(js[0])),
                                 0};
        if (N > 0)
            if (int rc = sortvar1(keys, order, 1, N, 0)) return rc;
        serset_use u{loaded.var(js[1]), loaded.var(js[0]), n == 3 ? loaded.var(js[2]) : 0, logx, logy};
        band_spec sp{order, work, loaded.var(js[0]), 1, N, xmin, xmax, static_cast<int>(bands), logx, false};
        if (int rc = ser_bands(sp, touse, &u, mx, my, &m)) return rc;
    }
    if (int rc = begin_result(yname, xname)) return rc;
    int rc = 0;
    for (int b = 0; b < m && !rc; ++b) rc = add_point(my[b], mx[b]);
    return finish_result(rc);
}
