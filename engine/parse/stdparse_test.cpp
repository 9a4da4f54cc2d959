// The standard parser's clauses and rule flags, and the option requests.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/parse/parse.h"

namespace {

class StdParse : public ::testing::Test {
protected:
    char line[600];
    void SetUp() override
    {
        fresh_dataset();
        ASSERT_EQ(addvar("x", nx_double), 0);
        ASSERT_EQ(addvar("w", nx_double), 0);
        ASSERT_EQ(set_obs_u(10), 0);
        i_nvar = nvar;
        byvar = 0;
    }
    int p(const char* text)
    {
        resetparse();
        std::strcpy(line, text);
        settok(line);
        return parse();
    }
};

TEST_F(StdParse, InRanges)
{
    struct { const char* text; int rc, a, b; } cases[] = {
        {"in 3", 0, 3, 3},   {"in -1", 0, 10, 10}, {"in f/l", 0, 1, 10}, {"in 2/4", 0, 2, 4},
        {"in 0/3", 198, 0, 0}, {"in 3/2", 198, 0, 0}, {"in 5/11", 198, 0, 0}, {"in z", 198, 0, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(p(c.text), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(nobs1, c.a) << c.text;
            EXPECT_EQ(nobs2, c.b) << c.text;
        }
    }
    resetparse();
    oable = 2;
    std::strcpy(line, "in 5/1000");
    settok(line);
    EXPECT_EQ(parse(), 0);
    EXPECT_EQ(nobs2, 1000);
}

TEST_F(StdParse, WeightsAndClauses)
{
    EXPECT_EQ(p("x [aw=w]"), 101);    // weights not allowed by default
    EXPECT_EQ(p("x []"), 0);          // an empty pair is no weight
    resetparse();
    wgtable = 0;
    std::strcpy(line, "x [fw=w] if x > 1, detail");
    settok(line);
    opable = 0;
    EXPECT_EQ(parse(), 0);
    EXPECT_EQ(wgttype, 2);
    EXPECT_EQ(ifclause, 1);
    EXPECT_EQ(noptn, 1);
    EXPECT_EQ(findopt("detail", 1, 0), 1);
    EXPECT_EQ(chkopt(), 0);

    resetparse();
    wgtable = 0;
    wgtallowt = 1;
    std::strcpy(line, "x [fw=w]");
    settok(line);
    EXPECT_EQ(parse(), 101);
    EXPECT_EQ(p("x if x>1 if x>2"), 198);
    EXPECT_EQ(p("x, detail"), 101);   // options not allowed
    EXPECT_EQ(p("x junk"), 111);      // not a variable
    EXPECT_EQ(p("x in 1 )"), 198);    // text left over
    EXPECT_EQ(p("x using"), 101);
}

TEST_F(StdParse, Options)
{
    resetparse();
    opable = 0;
    std::strcpy(line, ", a(b(c)) d max(2.5) lev nodetail detailed");
    settok(line);
    ASSERT_EQ(parse(), 0);
    EXPECT_EQ(noptn, 6);
    char buf[100];
    findargasis("a", 1, buf, sizeof buf);
    EXPECT_STREQ(buf, "b(c)");
    EXPECT_EQ(findopt("d", 1, 5), 1);
    EXPECT_EQ(findopta("max", 3, 7), 7);
    EXPECT_EQ(findopt("detail", 1, 9), 0);
    EXPECT_EQ(findlevel(3), 0);
    EXPECT_EQ(chkopt(), 198);   // max(2.5) incorrectly specified comes first

    resetparse();
    opable = 0;
    std::strcpy(line, ", a(\")\")");
    settok(line);
    EXPECT_EQ(parse(), 0);
    EXPECT_EQ(noptn, 1);
    EXPECT_EQ(p(", a(b"), 101);
    resetparse();
    opable = 0;
    std::strcpy(line, ", a(b");
    settok(line);
    EXPECT_EQ(parse(), 100);
}

}  // namespace
