// _exact_msa replaces the dataset by its enumeration: every failure, the n-th allocation of the
// run included, leaves the user's dataset as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/data/data_state.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

// Allocation failure on purpose: the allocation that brings alloc_fail_at to 0 throws
// std::bad_alloc, as a refused system allocation would.
static int alloc_fail_at = 0;
static bool alloc_fault_fired = false;

void* operator new(std::size_t n)
{
    if (alloc_fail_at > 0 && --alloc_fail_at == 0) {
        alloc_fault_fired = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The no-throw form (temporary buffers, nothrow new) counts and frees as the form above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"   // the pair above is malloc-based
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

std::string user_data()
{
    fresh_dataset();
    nxtest::run_line("set obs 6");
    nxtest::run_line("generate y = mod(_n, 2)");
    nxtest::run_line("generate x = _n");
    nxtest::run_line("generate str4 s = \"s\" + string(_n)");
    return nxtest::output_of("list");
}

}  // namespace

TEST(ExactMsa, FailuresKeepTheDataset)
{
    // Names refused for the result.
    for (const char* line : {"_exact_msa y x, f(1bad) nolog", "_exact_msa y x, f(x) nolog",
                             "_exact_msa y x, f(_cons) nolog"}) {
        const std::string before = user_data();
        EXPECT_NE(nxtest::run_line(line), 0) << line;
        EXPECT_EQ(nxtest::output_of("list"), before) << line;
    }
    // Each allocation in turn fails, until a run makes fewer than n.
    int failures = 0;
    for (int n = 1;; ++n) {
        const std::string before = user_data();
        std::snprintf(console, conslen, "%s", "_exact_msa y x, f(freq) nolog");
        settok(console);
        testing::internal::CaptureStdout();
        alloc_fault_fired = false;
        alloc_fail_at = n;
        doreq();
        alloc_fail_at = 0;
        spoutflush();
        testing::internal::GetCapturedStdout();
        int rc = globalrc;
        if (!alloc_fault_fired) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(nvar, 2);   // freq and the totals of x
            break;
        }
        ++failures;
        EXPECT_NE(rc, 0) << "allocation " << n;
        EXPECT_EQ(nxtest::output_of("list"), before) << "allocation " << n;
    }
    EXPECT_GT(failures, 0);
}
