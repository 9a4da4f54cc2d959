// graphics/classes/iface_test.cpp: the interface compiled code uses, and the built-in classes.
#include <string>

#include "engine/base/codes.h"
#include "graphics/classes/classes_testing.h"

namespace {
using clstest::make_class;
using clstest::printed;

class IfaceTest : public clstest::Store {};

TEST_F(IfaceTest, GettersFollowReferences)
{
    cls_key n, r1, r2, s;
    cls_newnumber(&n, nullptr, 2.5);
    ASSERT_EQ(make_named_keyref(&r1, n, "r1"), 0);
    ASSERT_EQ(make_named_keyref(&r2, r1, "r2"), 0);
    cls_newstring(&s, nullptr, "text");
    EXPECT_EQ(cls_get_num(r2), 2.5);
    EXPECT_EQ(cls_type(r2), cls_t_double);
    EXPECT_EQ(cls_get_num(s), misval);
    EXPECT_EQ(cls_get_str(r2), nullptr);
    EXPECT_EQ(cls_set_num(r2, 4), 0);
    EXPECT_EQ(cls_get_num(n), 4);
    EXPECT_EQ(cls_set_num(s, 1), 4005);
    EXPECT_EQ(cls_set_str(n, "x"), 4005);
    EXPECT_EQ(cls_get_blob(s), nullptr);
    EXPECT_EQ(cls_type(nullkey), 0);
}

TEST_F(IfaceTest, SetStrInPlaceOrThroughRekey)
{
    cls_key s;
    cls_newstring(&s, nullptr, "");
    ASSERT_EQ(cls_set_str(s, "seven77"), 0);
    EXPECT_EQ(node_type(s), cls_t_string);
    EXPECT_STREQ(cls_get_str(s), "seven77");
    ASSERT_EQ(cls_set_str(s, "eight888"), 0);
    EXPECT_EQ(node_type(s), cls_t_key);
    EXPECT_STREQ(cls_get_str(s), "eight888");
    ASSERT_EQ(cls_set_str(s, nullptr), 0);
    EXPECT_STREQ(cls_get_str(s), "");
}

TEST_F(IfaceTest, LookupsByName)
{
    make_class("pt", {{"x", 1}});
    cls_key p, other;
    ASSERT_EQ(cls_new_instance(&p, "p", "pt", 0), 0);
    ASSERT_EQ(cls_new_instance(&other, "lonely", "pt", 0), 0);
    ASSERT_EQ(cls_declare_str(p, "label", "hello"), 0);
    EXPECT_EQ(cls_get_num(cls_keyofnm("p.x")), 1);
    EXPECT_EQ(cls_keyofnm("p.nosuch"), nullkey);
    EXPECT_STREQ(get_str(p, "label"), "hello");
    EXPECT_STREQ(get_str(p, "x"), "");
    EXPECT_STREQ(get_str(p, "nosuch"), "");
    EXPECT_EQ(cls_keyofnm_inclass(p, "instancemv"), cls_instance_arr(p));
    ASSERT_EQ(cls_set_active(cls_follow(p)), 0);
    EXPECT_EQ(cls_get_num(cls_keyofnm_lscope("x")), 1);
    EXPECT_EQ(cls_keyofnm_lscope("lonely"), nullkey);   // top-level, but not a member
    EXPECT_NE(cls_keyofnm_lscope("lonely.x"), nullkey);
    cls_clear_active();
    EXPECT_EQ(cls_keyofnm_findbelow(p, ""), nullkey);
    char buf[33];
    EXPECT_STREQ(cls_classnm(p, buf), "pt");
    EXPECT_STREQ(cls_classnm(cls_keyofnm("p.x"), buf), "");
    EXPECT_EQ(cls_isofclass(p, "pt"), 1);
    EXPECT_EQ(cls_isofclass(p, "lonely"), 1);   // an instance stands for its class
    EXPECT_EQ(cls_isofclass(p, "nosuch"), 0);
}

TEST_F(IfaceTest, Arrays)
{
    make_class("holder", {});
    cls_key h;
    ASSERT_EQ(cls_new_instance(&h, "h", "holder", 0), 0);
    ASSERT_EQ(cls_declare_array(h, "list"), 0);
    cls_key list = cls_keyofnm_inclass(h, "list");
    ASSERT_EQ(cls_type(list), cls_t_array);
    EXPECT_EQ(cls_arr_push_str(list, "a"), 0);
    EXPECT_EQ(cls_arr_push_str(list, "b"), 0);
    EXPECT_EQ(cls_arr_push_str(cls_keyofnm("h"), "c"), 4020);
    EXPECT_EQ(cls_arr_push_str(nullkey, "c"), 4010);
    EXPECT_EQ(cls_arr_setstr(list, 0, "first"), 0);
    EXPECT_EQ(cls_arr_setstr(list, 3, "fourth"), 0);
    EXPECT_EQ(cls_arr_nels(list), 3);
    EXPECT_STREQ(cls_get_str(cls_arr_key(list, 0)), "first");
    EXPECT_EQ(cls_arr_key(list, 2), nullkey);
    EXPECT_EQ(cls_arrindexof(list, "fourth"), 3);
    EXPECT_EQ(cls_arrindexof(list, "none"), -1);
    // The count and setter take the array key itself, not a reference to it.
    cls_key ref;
    ASSERT_EQ(make_named_keyref(&ref, list, "r"), 0);
    EXPECT_EQ(cls_arr_nels(ref), -1);
    EXPECT_STREQ(cls_get_str(cls_arr_key(ref, 1)), "b");
    EXPECT_EQ(cls_arr_setstr(ref, 0, "x"), 4020);
}

TEST_F(IfaceTest, DeclarationsAndInstances)
{
    cls_key ct = make_class("pt", {{"x", 1}});
    std::string msg = printed([&] { EXPECT_EQ(cls_declare_num(ct, "n", 1), 4005); });
    EXPECT_EQ(msg, "invalid type usage\n");
    EXPECT_EQ(printed([] { EXPECT_EQ(cls_declare_num(nullkey, "n", 1), 4010); }), "class key not found\n");
    cls_key p;
    ASSERT_EQ(cls_new_instance(&p, "p", "pt", 0), 0);
    cls_key again = nullkey;
    EXPECT_EQ(printed([&] { EXPECT_EQ(cls_new_instance(&again, "p", "pt", 0), 4031); }), "p already exists\n");
    EXPECT_EQ(again, nullkey);
    cls_key shadow;
    ASSERT_EQ(cls_new_instance(&shadow, "p", "pt", 1), 0);
    EXPECT_EQ(cls_keyofnm("p"), cls_follow(shadow));
    EXPECT_EQ(printed([&] { EXPECT_EQ(cls_new_instance(&again, "q", "nosuchclass", 0), 4018); }),
              "nosuchclass class type not found\n");

    unsigned char b[3] = {1, 2, 3};
    ASSERT_EQ(cls_declare_blob(shadow, "bytes", b, 3), 0);
    EXPECT_EQ(static_cast<const unsigned char*>(cls_get_blob(cls_keyofnm("p.bytes")))[2], 3);
    cls_key inner;
    ASSERT_EQ(cls_declare_class(shadow, "inner", "pt", &inner), 0);
    EXPECT_EQ(cls_get_num(cls_keyofnm("p.inner.x")), 1);
    ASSERT_EQ(cls_nullout_attrib(shadow, "inner"), 0);
    EXPECT_EQ(cls_keyofnm("p.inner"), nullkey);
    EXPECT_EQ(printed([&] { EXPECT_EQ(cls_nullout_attrib(shadow, "nosuch"), 4012); }), "nosuch name not found\n");

    cls_key anon;
    ASSERT_EQ(cls_create_noname("pt", &anon), 0);
    EXPECT_EQ(cls_refct(anon), 0);
    EXPECT_EQ(cls_get_num(cls_keyofnm_inclass(anon, "x")), 1);
    cls_unlink0(anon);

    cls_key got;
    ASSERT_EQ(cls_get_instance(&got, "p", "pt", 0), 0);
    EXPECT_EQ(got, cls_follow(shadow));
    char newname[33] = "renamed";
    ASSERT_EQ(cls_rename_top(newname, "p"), 0);
    EXPECT_EQ(cls_keyofnm("renamed"), got);
}

TEST_F(IfaceTest, InheritanceMergesMembersAndRefusesCycles)
{
    cls_key a = make_class("a", {{"m", 1}, {"onlya", 2}});
    cls_key b = make_class("b", {{"m", 3}, {"onlyb", 4}});
    cls_key c = make_class("c", {{"own", 5}});
    ASSERT_EQ(add_supers("a b", c, 0), 0);
    EXPECT_EQ(as_instance(as_classtype(c)->prototype)->ninst, 4);
    EXPECT_EQ(cls_get_num(cls_keyofnm("c.m")), 1);   // the first super listed wins
    EXPECT_EQ(cls_get_num(cls_keyofnm("c.onlyb")), 4);
    EXPECT_TRUE(cls_type_is_of_type(c, b));
    EXPECT_FALSE(cls_type_is_of_type(a, c));
    EXPECT_EQ(cls_addsuper(a, c), 4313);
    EXPECT_EQ(cls_addsuper(a, a), 4313);
    EXPECT_EQ(as_classtype(a)->nsupers, 0);
    EXPECT_EQ(printed([&] { EXPECT_EQ(add_supers("a nosuch", c, 1), 4018); }), "nosuch class type not found\n");
}

// ---- built-in classes ----

class BuiltinTest : public clstest::Store {};

std::string member_names(cls_key ctype)
{
    std::string out;
    instance_record* p = as_instance(as_classtype(ctype)->prototype);
    char nm[33];
    for (int i = 0; i < p->ninst; ++i) out += std::string(out.empty() ? "" : " ") + node_name(cls_arr_key(p->inst, i), nm);
    return out;
}

TEST_F(BuiltinTest, ClassesAreBuiltWithTheirSupers)
{
    EXPECT_EQ(cls_createinternalclass("d_checkbox"), -1);
    cls_key box = cls_keyofnm("d_checkbox"), control = cls_keyofnm("d_control");
    ASSERT_NE(control, nullkey);
    EXPECT_EQ(member_names(box), "value disabled hidden");
    EXPECT_EQ(cls_get_num(cls_keyofnm("d_checkbox.value")), misval);
    EXPECT_TRUE(cls_type_is_of_type(box, control));
    EXPECT_NE(pgmfind("d_checkbox", "", 1), nullptr);

    EXPECT_EQ(cls_createinternalclass("d_pboolean"), -1);
    for (const char* n : {"d_persistent", "d_boolean", "d_property"}) EXPECT_NE(cls_keyofnm(n), nullkey) << n;
    EXPECT_EQ(member_names(cls_keyofnm("d_pboolean")), "value");
    EXPECT_EQ(cls_get_num(cls_keyofnm("d_pboolean.value")), 0);

    cls_key proto = as_classtype(box)->prototype;
    EXPECT_EQ(cls_createinternalclass("d_checkbox"), -1);
    EXPECT_EQ(cls_keyofnm("d_checkbox"), box);
    EXPECT_EQ(as_classtype(box)->prototype, proto);
    EXPECT_EQ(as_instance(proto)->ninst, 3);

    for (const char* n : {"dx_other", "odbc_info", "grid"}) EXPECT_EQ(cls_createinternalclass(n), 0) << n;
    EXPECT_EQ(cls_createinternalclass("d_psvector"), -1);
    EXPECT_EQ(member_names(cls_keyofnm("d_psvector")), "values size position");
    EXPECT_EQ(cls_createinternalclass("odbc__info"), -1);
    EXPECT_EQ(member_names(cls_keyofnm("odbc__info")), "TABLE VARIABLES");
}

TEST_F(BuiltinTest, FindClassTypeBuildsOnDemand)
{
    cls_key k;
    EXPECT_EQ(cls_findclasstype(&k, "d_edit"), 0);
    EXPECT_STREQ(cls_get_str(cls_keyofnm("d_edit.value")), "");
    EXPECT_EQ(cls_findclasstype(&k, "no_such_class_anywhere"), 0);
    EXPECT_EQ(k, nullkey);
}

}  // namespace
