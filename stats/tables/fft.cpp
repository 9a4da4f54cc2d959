// stats/tables/fft.cpp: fft, the discrete Fourier transform of a time series (a real
// variable, or a real and an imaginary one) over one contiguous block of tsset data, into two
// new double variables. Every coefficient is the direct sum over the observations, with
// cosine and sine tables and the input folded about the middle, so any length works. No
// scaling in either direction.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frontend.h"
#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"

namespace {

int getnames(const char* text, std::string* first, std::string* second)
{
    std::vector<std::string> words;
    const char* p = text;
    while (*p) {
        while (*p == ' ') ++p;
        const char* b = p;
        while (*p && *p != ' ') ++p;
        if (p > b) words.emplace_back(b, static_cast<size_t>(p - b));
    }
    if (words.size() > 2) return error(198);
    for (const auto& w : words)
        if (int rc = chkname(w.c_str(), 1)) return rc;
    if (words.size() < 2) return chkname("", 1) ? 198 : error(198);
    *first = words[0];
    *second = words[1];
    return 0;
}

int fail459(const char* text) { return errline(459, text); }

// The selected observations of the range as one block o..o+N-1.
int reset_nobs(int* o, int* N)
{
    int first = 0, last = 0;
    for (int j = nobs1; j <= nobs2; ++j) {
        if (!selobs(j)) {
            if (first && !last) last = j - 1;
            continue;
        }
        if (!first) first = j;
        else if (last) return fail459("contiguous sample required");
    }
    if (first && !last) last = nobs2;
    *o = first;
    *N = first ? last - first + 1 : 0;
    return 0;
}

int verify_dense(int o, int N)
{
    if (rcp_ivar) {
        const double p = nexum_data(rcp_ivar, o);
        for (int j = o + 1; j < o + N; ++j)
            if (nexum_data(rcp_ivar, j) != p) return fail459("sample includes multiple panels");
    }
    const double step = nexum_data(rcp_tvar, o + 1) - nexum_data(rcp_tvar, o);
    for (int j = o + 1; j < o + N; ++j)
        if (nexum_data(rcp_tvar, j) - nexum_data(rcp_tvar, j - 1) != step) return fail459("time series may not have gaps");
    return 0;
}

}  // namespace

int fft()
{
    vable = 0;
    opable = 0;
    wgtable = 3;
    byable = 3;
    if (int rc = parse()) return rc;
    if (lnvar < 1 || lnvar > 2) return error(102);
    const double sgn = findopt("idft", 4, 0) ? 1 : -1;
    const int nopt = findopta("n", 1, -1);
    char buf[300];
    std::string gen = findargn("generate", 3, buf, 200, 100);
    if (gen.empty()) return required("generate()");
    if (int rc = chkopt()) return rc;
    std::string re_name, im_name;
    if (int rc = getnames(gen.c_str(), &re_name, &im_name)) return rc;
    if (int rc = rcpxeqinit()) return rc;
    int o = 0, N = 0;
    if (int rc = reset_nobs(&o, &N)) return rc;
    if (N == 0) {
        error(2000);   // the message of 2000 answers 0; an empty block is this command's failure
        return 2000;
    }
    if (N == 1) return error(2001);
    if (int rc = verify_dense(o, N)) return rc;
    const int vx = varlist_vr[0], vy = lnvar == 2 ? varlist_vr[1] : 0;
    std::vector<double> x(static_cast<size_t>(N)), y(vy ? static_cast<size_t>(N) : 0);
    for (int m = 0; m < N; ++m) {
        x[static_cast<size_t>(m)] = nexum_data(vx, o + m);
        if (vy) y[static_cast<size_t>(m)] = nexum_data(vy, o + m);
        if (x[static_cast<size_t>(m)] >= misval || (vy && y[static_cast<size_t>(m)] >= misval))
            return fail459("missing values encountered");
    }
    const int n = nopt == -1 ? N : nopt;
    if (n < 1) return errline(198, "n() invalid");
    const int np = std::min(n, N);

    // Work storage (the cosine and sine tables, the folded inputs), then the outputs.
    const int half = N / 2;
    std::vector<double> C(static_cast<size_t>(N)), S(static_cast<size_t>(N)), A(static_cast<size_t>(N)),
        B(vy ? static_cast<size_t>(N) : 0);
    const double step = 2.0 * M_PI / N;
    C[0] = 1;
    S[0] = 0;
    for (int m = 1; m <= half; ++m) {
        if (poll_break()) return 1;
        const double angle = m * step;
        C[static_cast<size_t>(m)] = nxcos(angle);
        S[static_cast<size_t>(m)] = sgn * nxsin(angle);
        C[static_cast<size_t>(N - m)] = C[static_cast<size_t>(m)];
        S[static_cast<size_t>(N - m)] = -S[static_cast<size_t>(m)];
    }
    if (N % 2 == 0) S[static_cast<size_t>(half)] = -S[static_cast<size_t>(half)];
    auto fold = [&](const std::vector<double>& in, std::vector<double>& out) {
        out[0] = in[0];
        for (int m = 1; m <= half; ++m) {
            out[static_cast<size_t>(N - m)] = in[static_cast<size_t>(m)] - in[static_cast<size_t>(N - m)];
            out[static_cast<size_t>(m)] = in[static_cast<size_t>(m)] + in[static_cast<size_t>(N - m)];
        }
    };
    fold(x, A);
    if (vy) fold(y, B);
    const int F = !vy && np > half + 1 ? half + 1 : np;
    std::vector<double> re(static_cast<size_t>(np)), im(static_cast<size_t>(np));
    for (int f = 0; f < F; ++f) {
        double r = A[0], i = vy ? B[0] : 0, cs = 1;
        int idx = 0;
        for (int m = 1; m <= half; ++m) {
            if (++poll_counter >= poll_rate_rarely) search_event();
            if (stopflag) return 1;
            idx += f;
            while (idx >= N) idx -= N;
            cs = C[static_cast<size_t>(idx)];
            const double sn = S[static_cast<size_t>(idx)];
            if (!vy) {
                r += cs * A[static_cast<size_t>(m)];
                i += sn * A[static_cast<size_t>(N - m)];
            } else {
                r += A[static_cast<size_t>(m)] * cs - B[static_cast<size_t>(N - m)] * sn;
                i += B[static_cast<size_t>(m)] * cs + sn * A[static_cast<size_t>(N - m)];
            }
        }
        if (N % 2 == 0) {   // the middle term was counted twice
            r -= x[static_cast<size_t>(half)] * cs;
            if (vy) i -= y[static_cast<size_t>(half)] * cs;
        }
        re[static_cast<size_t>(f)] = r;
        im[static_cast<size_t>(f)] = i;
    }
    for (int f = F; f < np; ++f) {   // one real variable: the conjugate mirror
        re[static_cast<size_t>(f)] = re[static_cast<size_t>(N - f)];
        im[static_cast<size_t>(f)] = -im[static_cast<size_t>(N - f)];
    }

    // Nothing is created until the result is complete; rows of the block beyond n' are missing.
    const int first = nvar + 1;
    if (int rc = addvar(re_name.c_str(), nx_double)) return rc;
    if (int rc = addvar(im_name.c_str(), nx_double)) {
        nvar = first - 1;
        return rc;
    }
    for (int j = 1; j <= nobs; ++j) {
        const int f = j - o;
        const bool in = f >= 0 && f < np;
        store(first, j, in ? re[static_cast<size_t>(f)] : misval);
        store(first + 1, j, in ? im[static_cast<size_t>(f)] : misval);
    }
    bump_updata();
    i_nvar_eq(nvar);
    return 0;
}
