// stats/anova/anovacmd.cpp: the anova and manova commands up to their fit: parse, build,
// levels, the level report and the renumbering into term order. The fit is still to come.
#include <memory>
#include <new>
#include <vector>

#include "engine/estimation/estimation.h"
#include "engine/interp/interp_state.h"
#include "engine/interp/reqloop.h"
#include "engine/output/output.h"
#include "stats/anova/anova.h"
#include "stats/anova/anova_internal.h"

namespace {

// The matsize x matsize work matrix, or null when memory runs out.
std::unique_ptr<double[]> workmatrix()
{
    const size_t n = static_cast<size_t>(matsize) * static_cast<size_t>(matsize);
    std::unique_ptr<double[]> A(new (std::nothrow) double[n]);
    if (A) std::fill(A.get(), A.get() + n, 0.0);
    return A;
}

int buildfail(int rc)
{
    if (rc == 2000 || rc == 2001) error(rc);
    return ret2000(rc);
}

// Build, levels, optional report and renumbering of a new model of either command.
template <class Design, class BuildFn>
int newdesign(Design* d, const anova_options& o, bool manova, BuildFn buildfn)
{
    auto A = workmatrix();
    if (!A) return error(909);
    double N = 0;
    if (int rc = buildfn(d, A.get(), &N)) return buildfail(rc);
    if (int rc = anonumb(d)) return rc;
    if (o.detail)
        if (int rc = anorptlv(d, manova, false)) return rc;
    return anormat(d, A.get());
}

}  // namespace

int anova()
{
    if (int rc = dclestcmd()) return rc;
    anova_options o;
    anova_struct* raw = nullptr;
    bool replay = false;
    const int prc = anoprse(&raw, &o, &replay);
    std::unique_ptr<anova_struct, void (*)(anova_struct*)> d(raw, qfree_anova_struct);
    if (prc) return prc;
    if (!d) return error(909);
    if (replay) {
        if (o.detail)
            if (int rc = anorptlv(d.get(), false, true)) return rc;
    } else {
        int rc = newdesign(d.get(), o, false, [&](anova_struct* x, double* A, double* N) {
            return anobuild(x, &o, A, N);
        });
        if (rc) return rc;
    }
    return not_yet_implemented("anova");
}

int manova()
{
    if (int rc = dclestcmd()) return rc;
    anova_options o;
    manova_struct* raw = nullptr;
    bool replay = false;
    const int prc = manoprse(&raw, &o, &replay);
    std::unique_ptr<manova_struct, void (*)(manova_struct*)> d(raw, qfree_manova_struct);
    if (prc) return prc;
    if (!d) return error(909);
    if (replay) {
        if (o.detail)
            if (int rc = anorptlv(d.get(), true, true)) return rc;
    } else {
        int rc = newdesign(d.get(), o, true, [](manova_struct* x, double* A, double* N) { return manobuild(x, A, N); });
        if (rc) return rc;
    }
    return not_yet_implemented("manova");
}
