// Variables kept in columns apart from the records: every command that reorders, removes,
// retypes or copies data sees the same values as when every variable lies in the records.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "tests/support/engine_fixture.h"

namespace {

// The values of every variable, observation by observation, as text.
std::vector<std::string> snapshot()
{
    std::vector<std::string> rows;
    char buf[256];
    for (int j = 1; j <= nobs; ++j) {
        std::string row;
        for (int v = 1; v <= nvar; ++v) {
            if (isstrtype(typlist[v - 1])) row += snexum_data(v, j, buf);
            else {
                std::snprintf(buf, sizeof buf, "%.17g", nexum_data(v, j));
                row += buf;
            }
            row += '|';
        }
        rows.push_back(row);
    }
    return rows;
}

class Annex : public ::testing::Test {
protected:
    // Two variables in the records, then four added past the stride with observations there
    // (kept apart), the map permuted so that records and observations differ.
    void build(bool apart)
    {
        fresh_dataset();
        const char* lines[] = {
            "set obs 40",
            "generate double a = mod(_n * 7, 40)",
            "generate double b = _n",
            "generate byte c = mod(_n, 3)",
            "generate str5 s = string(mod(_n * 11, 17))",
            "generate long d = cond(mod(_n, 9) == 0, .b, _n * 1000)",
            "generate float e = _n / 8",
        };
        for (const char* l : lines) {
            ASSERT_EQ(nxtest::run_line(l), 0) << l;
            if (!apart) fold_annex();
        }
        for (int j = 1; j <= 10; ++j) exch(j, 41 - j);
        for (int v = 1; v <= nvar; ++v) s_updata(v);
    }
};

TEST_F(Annex, CommandsSeeTheSameDataAsWithEveryVariableInTheRecords)
{
    struct step {
        const char* what;
        std::vector<const char*> lines;
    };
    const std::vector<step> steps = {
        {"sort by a variable apart", {"sort d b"}},
        {"sort by two, one apart", {"sort c a"}},
        {"index sorts inside a command", {"summarize e d, detail"}},
        {"by-groups", {"bysort c (b): generate r = sum(e)"}},
        {"drop the last", {"drop e"}},
        {"drop one in the middle of those apart", {"drop s"}},
        {"drop one in the records", {"drop a"}},
        {"order", {"order e c"}},
        {"promote by replace", {"replace c = c + 1000"}},
        {"compress: in the records and apart", {"compress"}},
        {"keep if", {"keep if mod(b, 3) != 0"}},
        {"drop in", {"drop in 5/12"}},
        {"expand", {"expand 2 if c == 1"}},
        {"set obs grows", {"set obs 60", "replace c = 7 in 41/60"}},
        {"add after dropping back", {"drop e", "generate double f = b * 2", "generate byte g = 1"}},
        {"save and use", {"save annex_t, replace", "use annex_t, clear"}},
        {"preserve and restore", {"preserve", "drop in 1/5", "restore"}},
        {"append", {"save annex_t, replace", "append using annex_t"}},
        {"anova marks its sample", {"anova b c"}},
        {"predict", {"_regress b a e", "_predict double p, xb", "_predict double r, residuals"}},
    };
    for (const step& s : steps) {
        std::vector<std::vector<std::string>> seen;
        std::vector<std::string> said;
        for (bool apart : {false, true}) {
            std::remove("annex_t.dta");
            build(apart);
            if (HasFatalFailure()) return;
            if (apart) EXPECT_LE(annex_lo, nvar - 3) << s.what;   // four variables really are apart
            else EXPECT_GT(annex_lo, nvar) << s.what;
            std::string all;
            for (const char* l : s.lines) {
                std::string out;
                const int rc = nxtest::run_line(l, &out);
                EXPECT_EQ(rc, 0) << s.what << ": " << l << "\n" << out;
                all += out;
            }
            said.push_back(all);
            seen.push_back(snapshot());
            fold_annex();
            EXPECT_EQ(snapshot(), seen.back()) << s.what << ": folding changes nothing";
        }
        EXPECT_EQ(seen[0], seen[1]) << s.what;
        EXPECT_EQ(said[0], said[1]) << s.what;
    }
    std::remove("annex_t.dta");
}

// Variables removed from the end leave their columns behind; the next variable added in their
// place starts clean, and clearing the dataset gives every column up.
TEST_F(Annex, ColumnsOfRemovedVariablesDoNotLeak)
{
    build(true);
    ASSERT_FALSE(HasFatalFailure());
    const int first = annex_lo;
    ASSERT_LE(first, nvar);
    nvar = first - 1;   // a command's work variables dropped by truncation
    ASSERT_EQ(nxtest::run_line("generate long z = _n"), 0);
    for (int j = 1; j <= nobs; ++j) ASSERT_EQ(nexum_data(nvar, j), j);
    ASSERT_EQ(nxtest::run_line("sort z"), 0);
    for (int j = 1; j <= nobs; ++j) ASSERT_EQ(nexum_data(nvar, j), j);
    ASSERT_EQ(nxtest::run_line("clear"), 0);
    EXPECT_GT(annex_lo, nvar);
    ASSERT_EQ(nxtest::run_line("set obs 3"), 0);
    ASSERT_EQ(nxtest::run_line("generate x = _n"), 0);
    EXPECT_EQ(nexum_data(1, 3), 3);
}

}  // namespace
