// lumo/builtins_core/sysquery_test.cpp: the Break switches and the slots of the file, buffer,
// path and system-query built-ins.
#include <gtest/gtest.h>

#include "engine/base/poll.h"
#include "engine/interp/reqloop.h"
#include "lumo/builtins_core/bitest.h"
#include "lumo/builtins_core/builtins_core.h"
#include "tests/support/engine_fixture.h"

namespace {

using SysQuery = BuiltinTest;

TEST_F(SysQuery, EveryNameReachesItsHandler)
{
    const struct {
        const char* name;
        lumo_builtin_fn* fn;
    } rows[] = {
        {"fopen", bifopen},           {"_fopen", bi_fopen},       {"fget", bifget},
        {"_fgetmatrix", bi_fgetmatrix}, {"fautoclose", bifautoclose}, {"tmpfilename", bitmpfilename},
        {"bufput", bibufput},         {"bufget", bibufget},       {"bufbfmtisnum", bibufbfmtisnum},
        {"pathjoin", bipathjoin},     {"adosubdir", biadosubdir}, {"dir", bidir},
        {"_rmdir", bi_rmdir},         {"pwd", bipwd},             {"crexternal", bicrexternal},
        {"valofexternal", biconof},   {"setbreakintr", bisetbreak}, {"sys_memory", bisys_memory},
    };
    for (auto& r : rows) {
        const int row = m_findbuiltin(r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(cbilist[size_t(bis[row].slot)], r.fn) << r.name;
    }
}

TEST_F(SysQuery, BreakParkedWhileOffFiresWhenSwitchedOn)
{
    setbreak(1);
    stopflag = altstopflag = 0;
    {
        outcome o = call("setbreakintr", {s(0)});
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(o.v(), std::vector<double>{1});
    }
    EXPECT_EQ(call("querybreakintr", {}).v(), std::vector<double>{0});
    EXPECT_EQ(call("breakkey", {}).v(), std::vector<double>{0});
    altstopflag = 1;   // a Break pressed while processing is off is parked
    EXPECT_EQ(call("breakkey", {}).v(), std::vector<double>{1});
    EXPECT_EQ(call("setbreakintr", {s(1)}).rc, 1);
    EXPECT_EQ(call("querybreakintr", {}).v(), std::vector<double>{1});
    stopflag = altstopflag = 0;
    // breakkeyreset clears both the flag and a parked request.
    setbreak(0);
    altstopflag = 1;
    EXPECT_EQ(call("breakkeyreset", {}).rc, 0);
    EXPECT_EQ(call("breakkey", {}).v(), std::vector<double>{0});
    setbreak(1);
    EXPECT_EQ(stopflag, 0);
}

}  // namespace
