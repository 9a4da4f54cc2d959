// The LAPACK hooks: the engine's parameter-error reporter, the library's messages, the Break
// layer over BLAS (exported by the test program exactly as by nexum) and the jump back.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/numerics/lapack.h"
#include "engine/numerics/numerics.h"
#include "build_paths.h"

extern "C" double ddot_(const int* n, const double* x, const int* ix, const double* y, const int* iy);

namespace {

// Catches what the hooks print at the error level while it lives.
struct captured_errors {
    static std::string text;
    void (*line)(const char*) = numerics_errline;
    void (*part)(const char*) = numerics_errtext;
    captured_errors()
    {
        text.clear();
        numerics_errline = [](const char* t) { text += std::string(t) + "\n"; };
        numerics_errtext = [](const char* t) { text += t; };
    }
    ~captured_errors()
    {
        numerics_errline = line;
        numerics_errtext = part;
    }
};
std::string captured_errors::text;

// dgeev of a, column-major n x n: the eigenvalues, the status and info.
struct eigen_run {
    std::vector<double> wr, wi;
    int status = 0, info = 0;
};
eigen_run eigenvalues(std::vector<double> a, int n)
{
    eigen_run r;
    r.wr.assign(n, 0);
    r.wi.assign(n, 0);
    std::vector<double> work(5 * static_cast<size_t>(n));
    double none = 0;
    r.status = lapack_dgeev('N', 'N', n, a.data(), n, r.wr.data(), r.wi.data(), &none, n, &none, n, work.data(),
                            5 * n, &r.info);
    return r;
}

std::vector<double> random_matrix(int n, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> a(static_cast<size_t>(n) * n);
    for (double& x : a) x = u(gen);
    return a;
}

TEST(Lapack, RotationHasTheConjugatePair)
{
    // Column-major (0 1 \ -1 0): the pair +-i, the positive imaginary part first.
    eigen_run r = eigenvalues({0, -1, 1, 0}, 2);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.info, 0);
    EXPECT_EQ(r.wr, (std::vector<double>{0, 0}));
    EXPECT_EQ(r.wi, (std::vector<double>{1, -1}));
}

TEST(Lapack, BadArgumentReturnsNegativeInfo)
{
    // The library's own reporter would stop the process; the engine's prints and returns.
    captured_errors err;
    int info = 0;
    double x[8] = {};
    int status = lapack_dgeev('N', 'N', -1, x, 1, x, x, x, 1, x, 1, x, 8, &info);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(info, -3);
    EXPECT_EQ(err.text, " ** On entry to DGEEV parameter number  3 had an illegal value\n");
    // Another position and a two-digit one keep the library's layout.
    captured_errors err2;
    int pos = 13;
    xerbla_("DGEEV ", &pos, 6);
    EXPECT_EQ(err2.text, " ** On entry to DGEEV parameter number 13 had an illegal value\n");
}

TEST(Lapack, MessagesLineByLine)
{
    struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"warning:  the value EMIN may be incorrect:\n", "lapack: warning:  the value EMIN may be incorrect:\n"},
        {"one\ntwo\n", "lapack: one\ntwo\n"},
        {"one\ntail", "lapack: one\ntail"},
        {"", "lapack: "},
    };
    for (auto& c : cases) {
        captured_errors err;
        lapack_msg(c.text);
        EXPECT_EQ(err.text, c.shown) << c.text;
    }
    captured_errors err;
    lapack_msg(nullptr);
    EXPECT_EQ(err.text, "");
    error_in_lib = 0;
    lapack_failure(9505, "warning\n");
    EXPECT_EQ(err.text, "lapack: warning\n");
    EXPECT_EQ(error_in_lib, 9505);
    error_in_lib = 0;
}

// Every BLAS routine the library imports resolves, in this program, to the engine's layer.
TEST(Lapack, LayerIsExported)
{
    std::ifstream list(std::string(NEXUM_SOURCE_SYSDIR) + "/../engine/numerics/blasguard.dynlist");
    ASSERT_TRUE(list.good());
    Dl_info self{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&lapack_call), &self), 0);
    int names = 0;
    for (std::string w; list >> w;) {
        if (w.size() < 3 || w.back() != ';' || w[w.size() - 2] != '_') continue;
        std::string name = w.substr(0, w.size() - 1);
        ++names;
        void* p = dlsym(RTLD_DEFAULT, name.c_str());
        ASSERT_NE(p, nullptr) << name;
        Dl_info where{};
        ASSERT_NE(dladdr(p, &where), 0) << name;
        EXPECT_STREQ(where.dli_fname, self.dli_fname) << name;
    }
    EXPECT_EQ(names, 67);   // xerbla_ and 66 routines
}

TEST(Lapack, BreakJumpsBackAtOnce)
{
    const int n = 120;
    const std::vector<double> a = random_matrix(n, 7);
    long before = blas_guard_calls;
    eigen_run whole = eigenvalues(a, n);
    ASSERT_EQ(whole.status, 0);
    long calls = blas_guard_calls - before;
    ASSERT_GT(calls, 100);
    for (long at : {1L, calls / 2, calls}) {
        before = blas_guard_calls;
        lapack_break_at(at);
        eigen_run r = eigenvalues(a, n);
        EXPECT_EQ(r.status, 1) << at;
        EXPECT_NE(stopflag, 0) << at;
        // No BLAS routine runs once the Break is seen.
        EXPECT_EQ(blas_guard_calls - before, at) << at;
        stopflag = 0;
    }
    // The hooks are clean afterwards: the same call gives the same values.
    eigen_run again = eigenvalues(a, n);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.wr, whole.wr);
    EXPECT_EQ(again.wi, whole.wi);
    // Outside lapack_call a set Break does not jump: the routine simply runs.
    stopflag = 1;
    int one = 1;
    double x = 2, y = 3;
    EXPECT_EQ(ddot_(&one, &x, &one, &y, &one), 6);
    stopflag = 0;
}

}  // namespace
