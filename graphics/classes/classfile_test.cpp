// graphics/classes/classfile_test.cpp: class files loaded along the ado path.
#include <string>

#include "engine/output/output_state.h"
#include "graphics/classes/classes_testing.h"

namespace {
using clstest::printed;

class ClassFileTest : public clstest::Store {
protected:
    nxtest::scratch_dir dir{"nxcls"};
};

TEST_F(ClassFileTest, LoadsQuietlyAndRestoresTheOutputLevels)
{
    nxtest::spit(dir.file("pair.class"), "class {\ndouble first = 1\nstring second = \"two\"\n}, inherit(d_control)\n"
                                         "display \"not shown\"\n");
    nxtest::spit(dir.file("broken.class"), "class {\nstring s = 5\n}\n");
    c_outlev = 1;
    s_outlev = 0;
    cls_key k = nullkey;
    EXPECT_EQ(printed([&] { cls_findclasstype(&k, "pair"); }), "");
    ASSERT_NE(k, nullkey);
    EXPECT_EQ(c_outlev, 1);
    EXPECT_EQ(s_outlev, 0);
    EXPECT_EQ(cls_get_num(cls_keyofnm("pair.first")), 1);
    EXPECT_STREQ(cls_get_str(cls_keyofnm("pair.second")), "two");
    EXPECT_EQ(cls_get_num(cls_keyofnm("pair.hidden")), 0);   // from the super
    EXPECT_NE(pgmfind("pair", "", 1), nullptr);

    // Its errors say why it failed; nothing else it prints shows.
    EXPECT_EQ(printed([&] { cls_findclasstype(&k, "broken"); }),
              "incompatible types\n     may not assign double to string\n(error occurred while loading broken.class)\n");
    EXPECT_EQ(k, nullkey);
    EXPECT_EQ(c_outlev, 1);
    EXPECT_EQ(s_outlev, 0);
}

TEST_F(ClassFileTest, ByteOrderMarkBeforeTheFirstLine)
{
    nxtest::spit(dir.file("marked.class"), "\xEF\xBB\xBF" "class {\ndouble first = 3\n}\n");
    cls_key k = nullkey;
    EXPECT_EQ(printed([&] { cls_findclasstype(&k, "marked"); }), "");
    ASSERT_NE(k, nullkey);
    EXPECT_EQ(cls_get_num(cls_keyofnm("marked.first")), 3);
}

TEST_F(ClassFileTest, InvalidNamesAreNeverLookedFor)
{
    nxtest::spit(dir.file("a.b.class"), "display \"ran\"\n");
    EXPECT_EQ(printed([] { EXPECT_EQ(cls_autoload("a.b"), 199); }), "");
    EXPECT_EQ(cls_autoload("absent"), 199);
}

}  // namespace
