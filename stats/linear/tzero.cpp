// stats/linear/tzero.cpp: the Wald statistic that a set of coefficients is jointly zero, for the
// model tests of the estimators' headers. Dropped coefficients are found by a first sweep of V
// with the excluded rows forced first; the test then runs over the rows left, so a singular
// variance gives the test of its estimable part (or a missing statistic when a rank is expected).
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/poll.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/matrix/matrix.h"
#include "stats/linear/linear.h"

namespace {

// Zeroes row and column i of the full n x n block: the next sweep then drops the row.
void zerorow(double* V, int n, int i)
{
    const size_t ms = static_cast<size_t>(matsize);
    for (int j = 0; j < n; ++j) {
        V[i * ms + j] = 0;
        V[j * ms + i] = 0;
    }
}

}  // namespace

void tzero(int* df, double* chi2, int a, int n, const int* excluded, double* b, double* V)
{
    const size_t ms = static_cast<size_t>(matsize);
    *df = 0;
    *chi2 = misval;
    if (n <= 0) {
        *chi2 = a == 0 || a == -1 ? 0 : misval;
        return;
    }
    if (matrinf(V, 0, n - 1, excluded, -1)) return;
    bool dropped = false;
    for (int i = 0; i < n; ++i)
        if (V[i * ms + i] == 0) {
            b[i] = misval;
            dropped = true;
        }
    if (matload("VCE", V)) return;
    if (dropped)
        for (int i = 0; i < n; ++i) {
            if (poll_break()) return;
            if (b[i] >= misval) {
                b[i] = 0;
                zerorow(V, n, i);
            }
        }
    for (const int* f = excluded; f && *f >= 0; ++f)
        if (*f < n) {
            b[*f] = 0;
            zerorow(V, n, *f);
        }
    if (matrin(V, 0, n - 1, -1)) return;
    int rank = 0;
    for (int i = 0; i < n; ++i)
        if (V[i * ms + i] != 0) ++rank;
    *df = rank;
    int want = a;
    if (a == -1 && !dropped) want = rank;
    if (want == -1 || rank < want) return;
    double s = 0;
    for (int j = 0; j < n; ++j) {
        if (poll_break()) return;
        const double* Vj = V + j * ms;
        s += b[j] * b[j] * Vj[j];
        double off = 0;
        for (int m = 0; m < j; ++m) off += b[j] * b[m] * Vj[m];
        s += 2 * off;
    }
    *chi2 = s;
}

void tzerocons(int* df, double* chi2, int a, int n, int cons, double* b, double* V, const double* centre)
{
    if (centre && cons && n > 1) {
        // The drops are found in the frame of the centred regressors: far from zero the slopes'
        // variance given the raw constant is nearly singular, and its sweep would drop a slope
        // that the test itself (the slopes' block, the same in either frame) keeps.
        const std::vector<double> Vc = centred_bread(n, V, matsize, nullptr, centre);
        const size_t ms = static_cast<size_t>(matsize);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) V[i * ms + j] = Vc[static_cast<size_t>(i) * n + j];
    }
    const int last[2] = {n - 1, -1};
    static const int none[1] = {-1};
    tzero(df, chi2, a, n, cons && n > 0 ? last : none, b, V);
}
