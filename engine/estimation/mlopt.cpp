// engine/estimation/mlopt.cpp: the Newton-Raphson maximizer of the built-in likelihood
// estimators (step halving, convergence on the coefficients, the criterion and the scaled
// gradient, the iteration log) and the reader of their maximization options.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/build.h"
#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "engine/matrix/matrix_state.h"
#include "engine/matrix/sweep.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"

namespace {

constexpr int max_halvings = 50;

struct conv_state {
    double tolerance, ltolerance, nrtolerance;
    int k, limit, iter = 0, status = 0, halvings = 0;
    bool trace = false, zeroconv = false;
    int kind = 0;
};

double& hel(double* H, int i, int j) { return H[static_cast<size_t>(i) * matsize + j]; }

double fixcrit(double f) { return std::isfinite(f) && f < misval ? f : misval; }

// Every coefficient moved by less than the tolerance (the step scaled by factor).
bool setconv1(const conv_state& s, const double* step, const double* b, double factor)
{
    for (int i = 0; i < s.k; ++i)
        if (std::fabs(factor * step[i]) / (std::fabs(b[i]) + 0.001) > s.tolerance) return false;
    return true;
}

int setconv(const conv_state& s, const double* step, const double* b, double fold, double f)
{
    if (s.zeroconv && f == 0) return 2;
    if (fold >= f && std::fabs(fold) * s.ltolerance >= fold - f) return 2;
    if (s.iter >= s.limit) return 3;
    if (s.halvings >= max_halvings) return 2;
    return setconv1(s, step, b, 1) ? 1 : 0;
}

int dispiter(const conv_state& s, const double* b, const char* crittype, double f)
{
    // The text at the text level (outlev_result), the value at the result level (outlev_proc).
    {
        outlev_guard lev(outlev_result);
        std::string head = "Iteration " + std::to_string(s.iter) + ":";
        head += std::string(head.size() < 15 ? 15 - head.size() : 1, ' ');
        spout21((head + crittype + " = ").c_str());
    }
    {
        outlev_guard lev(outlev_proc);
        reforms("%10.0g", f >= misval ? misval : -f);
    }
    outlev_guard lev(outlev_result);
    if (s.halvings > 5) spout21("  (backed up)");
    newline();
    if (s.trace) {
        outlev_guard numbers(outlev_proc);
        for (int i = 0; i < s.k; ++i) {
            spout21(i % 5 == 0 ? "            " : "  ");
            reforms("%9.0g", b[i]);
            if (i % 5 == 4) newline();
            if (poll_break()) return stopflag;
        }
        newline();
    }
    spoutflush();
    return 0;
}

// d = H^-1 g (H holds the inverse); returns g'H^-1 g.
double newton(int k, const double* H, const double* g, double* d)
{
    double q = 0;
    for (int i = 0; i < k; ++i) {
        const double* Hi = H + static_cast<size_t>(i) * matsize;
        double s = 0;
        for (int j = 0; j < k; ++j) s += Hi[j] * g[j];
        d[i] = s;
        q += g[i] * s;
    }
    return q;
}

int dooptwrk(int kind, ml_problem* pb, ml_evaluator eval, double* b, double* g, double* H, double* d, double* bold)
{
    conv_state s{pb->tolerance, pb->ltolerance, pb->nrtolerance, pb->k, pb->iterate};
    s.trace = pb->trace != 0;
    s.zeroconv = pb->zeroconv != 0;
    s.kind = kind;
    s.status = s.limit < 1 ? 3 : 0;
    const int k = s.k;
    double f = 0;
    if (int rc = eval(pb, b, &f, g, H, 1)) return rc;
    f = fixcrit(f);
    if (pb->log)
        if (int rc = dispiter(s, b, pb->crittype, f)) return rc;
    if (int rc = lclinv(kind, H, k)) return rc;
    while (s.status == 0) {
        const double fold = f;
        ++s.iter;
        s.halvings = 0;
        double q = newton(k, H, g, d);
        for (int i = 0; i < k; ++i) {
            bold[i] = b[i];
            b[i] -= d[i];
        }
        if (setconv1(s, d, b, 1) && (s.nrtolerance < 0 || q <= s.nrtolerance)) {
            s.status = 1;
            break;
        }
        if (int rc = eval(pb, b, &f, g, H, 1)) return rc;
        f = fixcrit(f);
        double factor = 1;
        while (f - fold > std::fabs(fold) * 1e-12) {
            if (++s.halvings > max_halvings) return 430;
            factor /= 2;
            for (int i = 0; i < k; ++i) b[i] = bold[i] - factor * d[i];
            if (int rc = eval(pb, b, &f, g, H, 1)) return rc;
            f = fixcrit(f);
            if (setconv1(s, d, b, factor)) break;
        }
        if (s.halvings)
            for (int i = 0; i < k; ++i) d[i] = bold[i] - b[i];
        if (f >= misval) {
            // The older build ends here without the report.
            if (older_build()) return 430;
            outlev_guard lev(outlev_error);
            spout21("flat region resulting in a missing likelihood");
            newline();
            spoutflush();
            return 430;
        }
        s.status = setconv(s, d, b, fold, f);
        if (int rc = lclinv(kind, H, k)) return rc;
        if ((s.status == 1 || s.status == 2) && s.nrtolerance >= 0) {
            q = newton(k, H, g, d);
            // A criterion that no longer moves while the gradient stays large would otherwise
            // iterate for ever: the limit ends the loop whatever the tests said.
            if (q > s.nrtolerance) s.status = s.iter >= s.limit ? 3 : 0;
        }
        if (pb->log)
            if (int rc = dispiter(s, b, pb->crittype, f)) return rc;
    }
    if (kind == 0 && matrin3flg) {
        s.status = 4;
        for (int i = 0; i < k; ++i) hel(H, i, i) = 0;
    }
    pb->iterations = s.iter;
    pb->status = static_cast<unsigned char>(s.status);
    pb->value = f >= misval ? misval : -f;
    return poll_break() ? stopflag : 0;
}

}  // namespace

int lclinv(int kind, double* H, int k)
{
    if (k < 1) return 0;
    return kind == 1 ? matrin(H, 0, k - 1, -1) : matrin3(H, 0, k - 1, -1);
}

int doopt(int kind, ml_problem* pb, ml_evaluator eval, double* b, double* g, double* H)
{
    std::vector<double> d(matsize), bold(matsize);
    matrin3flg = 0;
    return dooptwrk(kind, pb, eval, b, g, H, d.data(), bold.data());
}

int tolopt(const char* name, int minlen, double* value, unsigned char* given, double dflt)
{
    double v;
    *value = dflt;
    *given = 0;
    const int n = findoptv(name, minlen, &v, 1, 0);
    if (n < 0) return -n;
    if (n == 0) {
        return 0;
    }
    if (!(v >= 0 && v <= 0.1))
        return errline(198, {name, " must be between ", "0", " and ", ".1"});
    *value = v;
    *given = 1;
    return 0;
}

int mlopts(ml_problem* pb, int iterate_min, int tol_min, int ltol_min, int trace_min, int log_min, int offset_min)
{
    pb->iterate = findopta("iterate", iterate_min, maxiter);
    if (int rc = chkrange("iterate()", pb->iterate, 0, 16000)) return rc;
    if (int rc = tolopt("tolerance", tol_min, &pb->tolerance, &pb->tol_given, 1e-4)) return rc;
    if (int rc = tolopt("ltolerance", ltol_min, &pb->ltolerance, &pb->ltol_given, 0)) return rc;
    if (takeopt("nonrtolerance", 7)) {
        pb->nrtolerance = -1;
    } else {
        unsigned char given;
        if (int rc = tolopt("nrtolerance", 5, &pb->nrtolerance, &given, 1e-5)) return rc;
    }
    pb->trace = findopt("trace", trace_min, 0) ? 1 : 0;
    pb->log = findopt("log", log_min, pb->log) ? 1 : 0;
    if (pb->trace) pb->log = 1;
    pb->offset = 0;
    if (offset_min > 0) {
        int32_t v[2] = {0, 0};
        const int n = findvlist("offset", offset_min, v, 2);
        if (n < 0) return -n;
        if (n > 0) pb->offset = v[0];
    }
    char buf[64];
    findargasis("crittype", 8, buf, sizeof buf);
    if (buf[0]) {
        if (std::strlen(buf) > 31) return error(198);
        std::snprintf(pb->crittype, sizeof pb->crittype, "%s", buf);
        pb->crittype_given = 1;
    } else {
        std::snprintf(pb->crittype, sizeof pb->crittype, "%s", "log likelihood");
        pb->crittype_given = 0;
    }
    return 0;
}
