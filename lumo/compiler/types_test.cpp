// lumo/compiler/types_test.cpp: sharing and limits of the compiler's type table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/output/output.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/types.h"

namespace {

class LumoTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_typtab = &table_;
        mtyp_clear(*m_typtab);
    }
    void TearDown() override { m_typtab = nullptr; }
    mtyp_table table_;
    // The message a step abandons the compilation with, or "" when it does not.
    template <class F>
    static std::string abandons(F fn)
    {
        testing::internal::CaptureStdout();
        bool thrown = false;
        try {
            fn();
        } catch (const cc_error&) {
            thrown = true;
        }
        spoutflush();
        std::string out = testing::internal::GetCapturedStdout();
        return thrown ? out : "";
    }
};

TEST_F(LumoTypesTest, EqualTypesShareButPointersDoNot)
{
    int r1 = mtyp_add(et_real, org_scalar, 0);
    int r2 = mtyp_add(et_real, org_scalar, 0);
    EXPECT_EQ(r1, r2);
    EXPECT_NE(mtyp_add(et_real, org_scalar, 1), r1);
    EXPECT_NE(mtyp_add(et_real, org_matrix, 0), r1);
    int p1 = mtyp_add(et_pointer, org_scalar, 0);
    int p2 = mtyp_add(et_pointer, org_scalar, 0);
    EXPECT_NE(p1, p2);
    // Both point at transmorphic matrix, which is one entry.
    EXPECT_EQ(m_typtab->e[p1].target, m_typtab->e[p2].target);
    EXPECT_EQ(mtyp_add_ptrtotm(org_scalar, 0), p1);
    EXPECT_TRUE(mtyp_isequal(p1, p2, true));
    mtyp_replto(p2, r1);
    EXPECT_FALSE(mtyp_isequal(p1, p2, true));
    EXPECT_EQ(mtyp_add_ptrtotidx(org_scalar, 0, r1), p2);
    int s1 = mtyp_addstruct("pair", org_scalar, 0);
    EXPECT_EQ(mtyp_addany(et_struct, "pair", org_scalar, 0), s1);
    int s2 = mtyp_addstruct("pair", org_matrix, 0);
    EXPECT_NE(s1, s2);
    EXPECT_EQ(m_typtab->e[s1].name, m_typtab->e[s2].name);
    EXPECT_TRUE(mtyp_isequal(s1, s2, false));
    EXPECT_FALSE(mtyp_isequal(s1, s2, true));
    EXPECT_FALSE(mtyp_isequal(s1, mtyp_addstruct("other", org_scalar, 0), false));
    int f = mtyp_refcn(r1);
    EXPECT_EQ(m_typtab->e[f].fcn, 1);
    EXPECT_FALSE(mtyp_isequal(f, r1, true));
    EXPECT_TRUE(mtyp_isequal(f, r1, false));
}

TEST_F(LumoTypesTest, LimitsAbandonTheCompilation)
{
    // Transmorphic matrix, then pointers up to the 500th entry.
    for (int i = 0; i < mtyp_max - 1; ++i) ASSERT_EQ(abandons([] { mtyp_add(et_pointer, org_scalar, 0); }), "");
    EXPECT_EQ(m_typtab->n, mtyp_max);
    EXPECT_EQ(mtyp_add(et_transmorphic, org_matrix, 0), 0);   // an existing type still found
    EXPECT_EQ(abandons([] { mtyp_add(et_real, org_scalar, 0); }), "no room to add more types\n");

    // 32-character names take 33 bytes each: 121 fit below 4000 bytes.
    mtyp_clear(*m_typtab);
    auto name = [](int i) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "s%031d", i);
        return std::string(buf);
    };
    for (int i = 0; i < 121; ++i)
        ASSERT_EQ(abandons([&] { mtyp_addstruct(name(i).c_str(), org_scalar, 0); }), "") << i;
    EXPECT_EQ(abandons([&] { mtyp_addstruct(name(5).c_str(), org_matrix, 0); }), "");
    EXPECT_EQ(abandons([&] { mtyp_addstruct(name(121).c_str(), org_scalar, 0); }),
              "no room to record more structure names\n");
}

}  // namespace
