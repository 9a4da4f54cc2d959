// graphics/classes/clsrtn_test.cpp: the value a class program leaves, read back in each form, and
// what `class exit` posts for each kind of text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/interp/interp.h"
#include "engine/interp/interp_state.h"
#include "graphics/classes/classes.h"
#include "graphics/classes/classes_state.h"
#include "tests/support/engine_fixture.h"

namespace {

class ClsrtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nxtest::fresh_store();
        nexum_clsrtn = {0, 0.0, nullptr, nullptr};
    }
    void TearDown() override
    {
        clsrtn_clear();
        runprog = sys_is_cls = exitflg = 0;
    }
};

TEST_F(ClsrtnTest, ReadBackInEachForm)
{
    EXPECT_STREQ(clsrtn_str(), "");
    EXPECT_EQ(clsrtn_z(), misval);
    clsrtn_post_z(3);
    EXPECT_STREQ(clsrtn_str(), "3");
    EXPECT_EQ(clsrtn_z(), 3);
    nexum_dpc = 1;
    clsrtn_post_z(0.5);
    EXPECT_STREQ(clsrtn_str(), ".5");
    nexum_dpc = 0;
    std::string text = "a text";
    EXPECT_EQ(clsrtn_post_s(text.data(), text.data() + text.size()), 0);
    EXPECT_STREQ(clsrtn_str(), "a text");
    EXPECT_EQ(clsrtn_z(), misval);
    EXPECT_EQ(clsrtn_ckey(), nullkey);
    // A text inside the posted block must fill it exactly.
    const char* in = clsrtn_str();
    EXPECT_EQ(clsrtn_post_s(in + 1, in + 6), 1);
    EXPECT_EQ(clsrtn_post_s(in, in + 6), 0);
    EXPECT_EQ(clsrtn_post_s(nullptr, in), 0);
    EXPECT_STREQ(clsrtn_str(), "a text");
    clsrtn_clear();
    EXPECT_EQ(nexum_clsrtn.rtn_kind, 0);
    EXPECT_EQ(dmfind0("cret", 39), nullptr);
}

TEST_F(ClsrtnTest, ClassExitPostsByKindOfText)
{
    runprog = sys_is_cls = 1;
    struct row {
        const char* text;
        int kind;
        const char* value;
    } rows[] = {
        {"\"quoted, text\"", 2, "quoted, text"},
        {"`\"compound \"inner\"\"'", 2, "compound \"inner\""},
        {"1 + 2", 1, "3"},
        {"= 1 + 2", 1, "3"},
        {"=\"a\" + \"b\"", 2, "ab"},
        {"\"a\" + \"b\"", 2, "ab"},
        {"", 0, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        std::string line = r.text;
        settok(line.data());
        exitflg = 0;
        EXPECT_EQ(cexitcmd(), 0);
        EXPECT_EQ(exitflg, 1);
        EXPECT_EQ(nexum_clsrtn.rtn_kind, r.kind);
        EXPECT_STREQ(clsrtn_str(), r.value);
    }
    std::string out;
    EXPECT_EQ(nxtest::run_line("class exit \"open", &out), 198);
    EXPECT_EQ(out, "quotes unbalanced\n");
}

TEST_F(ClsrtnTest, ClassExitOutsideAClassProgram)
{
    std::string out;
    EXPECT_EQ(nxtest::run_line("class exit 1", &out), 198);
    EXPECT_NE(out.find("command -class exit- can only be used in a class program"), std::string::npos);
    EXPECT_EQ(nexum_clsrtn.rtn_kind, 0);
}

}  // namespace
