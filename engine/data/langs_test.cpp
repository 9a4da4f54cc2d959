// Label languages: the limit on languages and value labels in use in other languages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/data/testdata.h"
#include "engine/output/output.h"
#include "tests/support/engine_fixture.h"

using nxtest::run_line;

TEST(LabelLanguages, AHundredAtMost)
{
    fresh_dataset();
    dmzap(17);
    ASSERT_EQ(run_line("set obs 1"), 0);
    ASSERT_EQ(run_line("generate x = 1"), 0);
    for (int i = 2; i <= 100; ++i) ASSERT_EQ(run_line("_label language l" + std::to_string(i) + ", new"), 0) << i;
    EXPECT_EQ(run_line("_label language l101, new"), 1000);
    EXPECT_EQ(run_line("_label language"), 0);
    EXPECT_EQ(run_line("_label language l2"), 0);
    EXPECT_EQ(run_line("_label language l101"), 111);
    drop_all(1);
}

TEST(LabelLanguages, ValueLabelsInUseInAnyLanguage)
{
    fresh_dataset();
    dmzap(17);
    ASSERT_EQ(run_line("set obs 1"), 0);
    ASSERT_EQ(run_line("generate x = 1"), 0);
    ASSERT_EQ(run_line("_label values x live"), 0);
    EXPECT_TRUE(vallabinuse("live"));
    EXPECT_FALSE(vallabinuse("parked"));
    // A stray attachment is only looked at while there are two languages or more.
    charsave("x", "_lang_l_other", "parked");
    EXPECT_FALSE(vallabinuse("parked"));
    ASSERT_EQ(run_line("_label language other2, new"), 0);
    ASSERT_EQ(run_line("_label values x parked2"), 0);
    ASSERT_EQ(run_line("_label language default"), 0);
    EXPECT_TRUE(vallabinuse("parked"));
    EXPECT_TRUE(vallabinuse("parked2"));
    EXPECT_TRUE(vallabinuse("live"));
    EXPECT_FALSE(vallabinuse("par"));
    drop_all(1);
}
