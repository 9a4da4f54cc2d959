// graphics/classes/lookup_test.cpp: dotted paths, and values: copies, clones, dynamic members,
// unlinking by name and temporary objects.
#include <string>

#include "engine/estimation/estimation.h"
#include "graphics/classes/classes_testing.h"

namespace {
using clstest::make_class;
using clstest::printed;

// An instance `o` of class `box` with dynamic members: array a = {"p", "q"}, number x = 5 and an
// instance obj; a top-level instance `top` with a member y; `o` is made active.
class LookupTest : public clstest::Store {
protected:
    cls_key o = nullkey, top = nullkey, obj = nullkey;
    void SetUp() override
    {
        clstest::Store::SetUp();
        make_class("box", {});
        ASSERT_EQ(cls_new_instance(&o, "o", "box", 0), 0);
        o = cls_follow(o);   // the key given back is the name's reference
        ASSERT_EQ(cls_declare_array(o, "a"), 0);
        cls_key a = cls_keyofnm_inclass(o, "a");
        cls_arr_push_str(a, "p");
        cls_arr_push_str(a, "q");
        ASSERT_EQ(cls_declare_num(o, "x", 5), 0);
        ASSERT_EQ(cls_declare_class(o, "obj", "box", &obj), 0);
        ASSERT_EQ(cls_new_instance(&top, "top", "box", 0), 0);
        ASSERT_EQ(cls_declare_num(top, "y", 9), 0);
        ASSERT_EQ(cls_set_active(o), 0);
    }
    void TearDown() override
    {
        cls_clear_active();
        clstest::Store::TearDown();
    }
    cls_key find(const char* path)
    {
        cls_key k = nullkey;
        int t = 0;
        cls_find(path, &t, &k);
        return k;
    }
};

TEST_F(LookupTest, IndicesAndMembers)
{
    EXPECT_STREQ(cls_get_str(find(".a[1]")), "p");
    EXPECT_STREQ(cls_get_str(find(".a[2.7]")), "q");   // the integer part
    EXPECT_EQ(find(".a[0]"), nullkey);
    EXPECT_EQ(find(".a[3]"), nullkey);
    EXPECT_EQ(find(".x[1]"), nullkey);                  // an index on a number
    EXPECT_EQ(cls_get_num(find(".x")), 5);
    EXPECT_EQ(find(".obj"), cls_follow(obj));
}

TEST_F(LookupTest, ScopesAndGlobal)
{
    EXPECT_EQ(find("top"), nullkey);   // a single name is looked up in the active object only
    EXPECT_EQ(cls_get_num(find("top.y")), 9);
    EXPECT_EQ(cls_get_num(find("Global.top.y")), 9);
    EXPECT_EQ(find("Global.Global.top"), cls_follow(top));
    EXPECT_EQ(cls_keyofnm_lscope("top"), nullkey);
    cls_clear_active();
    EXPECT_EQ(find("top"), cls_follow(top));
    EXPECT_EQ(find("top.nosuch"), nullkey);
}

TEST_F(LookupTest, PendingElementForAssignment)
{
    cls_key holder, key, ctype;
    int64_t index;
    int type = -1;
    cls_findref(".a[5]", &holder, &index, &key, &type, &ctype, 0);
    cls_key a = cls_keyofnm_inclass(o, "a");
    EXPECT_EQ(key, a);
    EXPECT_EQ(holder, a);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(type, 0);
    cls_findref(".a[5].b", &holder, &index, &key, &type, &ctype, 0);
    EXPECT_EQ(key, nullkey);
    EXPECT_EQ(lref_arr_target_key, nullkey);
    // An existing member: held by its reference; an instance gives its class type.
    cls_findref(".obj", &holder, &index, &key, &type, &ctype, 0);
    EXPECT_EQ(node_type(holder), cls_t_key);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(type, cls_t_class);
    EXPECT_EQ(ctype, cls_keyofnm("box"));
}

TEST_F(LookupTest, LastNameThatIsNoMemberIsTheRest)
{
    cls_key k = o;
    int t = 0;
    const char* rest = nullptr;
    void* d = find_below(".obj.draw", &t, nullptr, &k, node_data(o), &rest);
    EXPECT_NE(d, nullptr);
    EXPECT_EQ(k, cls_follow(obj));
    EXPECT_STREQ(rest, "draw");
    k = o;
    find_below(".a[2]", &t, nullptr, &k, node_data(o), &rest);
    EXPECT_STREQ(rest, "");
    EXPECT_EQ(t, cls_t_string);
    EXPECT_EQ(cls_keyofnm_findbelow(o, ""), nullkey);
    EXPECT_EQ(cls_keyofnm_findbelow(o, "x"), cls_keyofnm_inclass(o, "x"));
}

TEST_F(LookupTest, ReferenceTexts)
{
    cls_key x = cls_keyofnm_inclass(o, "x");
    char ref[40];
    key_to_ref(x, ref);
    EXPECT_EQ(find(ref), nullkey);   // not checked out: an ordinary name
    ASSERT_EQ(cls_check_out(cls_follow(obj)), 0);
    key_to_ref(cls_follow(obj), ref);
    EXPECT_EQ(find(ref), cls_follow(obj));
    EXPECT_EQ(cls_keyofnm((std::string(ref) + ".x").c_str()), nullkey);
}

// ---- values ----

class ValueTest : public clstest::Store {};

TEST_F(ValueTest, CopiesAreIndependentAndShareClassWideMembers)
{
    cls_key ct = make_class("vc", {{"n", 1}});
    cls_key cwval, cwref;
    cls_newnumber(&cwval, nullptr, 7);
    ASSERT_EQ(cls_addattrib(&cwref, ct, cwval, "cw", 1), 0);
    cls_key i1, i2;
    ASSERT_EQ(cls_newvalue(&i1, ct, 0), 0);
    ASSERT_EQ(cls_newvalue(&i2, ct, 0), 0);
    ASSERT_EQ(cls_set_num(cls_keyofnm_inclass(i1, "n"), 5), 0);
    EXPECT_EQ(cls_get_num(cls_keyofnm_inclass(i2, "n")), 1);
    EXPECT_EQ(cls_get_num(cls_keyofnm_inclass(ct, "n")), 1);
    ASSERT_EQ(cls_set_num(cls_keyofnm_inclass(i1, "cw"), 8), 0);
    EXPECT_EQ(cls_get_num(cls_keyofnm_inclass(i2, "cw")), 8);
    EXPECT_EQ(cls_get_num(cls_keyofnm_inclass(ct, "cw")), 8);
    // A clone shares the numbers themselves.
    cls_key c;
    ASSERT_EQ(cls_clonevalueref(&c, i1, 0), 0);
    EXPECT_EQ(cls_keyofnm_inclass(c, "n"), cls_keyofnm_inclass(i1, "n"));
    EXPECT_EQ(cls_refct(ct), 3);   // each instance but the prototype holds its class type
    cls_rem(c);
    cls_rem(i1);
    EXPECT_EQ(cls_refct(ct), 1);
}

TEST_F(ValueTest, ArrayCopiesKeepHoles)
{
    cls_key a, e0, e5, copy;
    cls_newarray(&a, nullptr, 10);
    cls_newnumber(&e0, nullptr, 1);
    cls_newstring(&e5, nullptr, "six");
    cls_add_to_array(a, 0, e0);
    cls_add_to_array(a, 5, e5);
    ASSERT_EQ(cls_newvalue(&copy, a, 0), 0);
    EXPECT_EQ(cls_arr_nels(copy), 5);
    EXPECT_EQ(cls_arr_key(copy, 3), nullkey);
    EXPECT_STREQ(cls_array_str(copy, 5), "six");
    EXPECT_NE(cls_arr_key(copy, 5), e5);
    EXPECT_STREQ(cls_array_str(copy, 0), "1");
    EXPECT_STREQ(cls_array_str(copy, 9), "");
    cls_key inner;
    cls_newarray(&inner, nullptr, 10);
    cls_add_to_array(copy, 1, inner);
    EXPECT_STREQ(cls_array_str(copy, 1), "");
    EXPECT_EQ(cls_find_str_in_array(copy, "six"), 5);
    EXPECT_EQ(cls_find_str_in_array(e0, "six"), -1);
}

TEST_F(ValueTest, RepeatedDynamicMemberBecomesAnArray)
{
    make_class("dyn", {{"inst", 0}});
    cls_key o;
    ASSERT_EQ(cls_new_instance(&o, "o", "dyn", 0), 0);
    o = cls_follow(o);
    auto add = [&](double v) {
        cls_key k;
        cls_newnumber(&k, nullptr, v);
        return cls_add_dynamic_attrib(o, k, "x", 1);
    };
    char rname[64];
    ASSERT_EQ(add(1), 0);
    EXPECT_EQ(cls_type(cls_keyofnm_inclass(o, "x")), cls_t_double);
    ASSERT_EQ(add(2), 0);
    retval_find("name");
    retval_get_as_string(rname, sizeof rname);
    EXPECT_STREQ(rname, "x[2]");
    ASSERT_EQ(add(3), 0);
    retval_find("name");
    retval_get_as_string(rname, sizeof rname);
    EXPECT_STREQ(rname, "x[3]");
    cls_key x = cls_keyofnm_inclass(o, "x");
    ASSERT_EQ(cls_type(x), cls_t_array);
    EXPECT_EQ(cls_get_num(cls_arr_key(x, 0)), 1);
    EXPECT_EQ(cls_get_num(cls_arr_key(x, 2)), 3);
    EXPECT_EQ(as_instance(o)->ndyn, 1);
    // A name the class declares is refused and nothing changes.
    cls_key v;
    cls_newnumber(&v, nullptr, 4);
    std::string msg = printed([&] { EXPECT_EQ(cls_add_dynamic_attrib(o, v, "inst", 0), 4017); });
    EXPECT_NE(msg.find("inst: name already declared in current class"), std::string::npos) << msg;
    EXPECT_EQ(as_instance(o)->ndyn, 1);
    EXPECT_EQ(cls_add_dynamic_attrib(cls_keyofnm("dyn"), nullkey, "z", 0), 4014);
}

TEST_F(ValueTest, UnlinkByNameAndTemporaries)
{
    make_class("t", {});
    cls_key o;
    ASSERT_EQ(cls_new_instance(&o, "a", "t", 0), 0);
    EXPECT_EQ(cls_unlink_name("a.b", 0), 4012);
    EXPECT_EQ(printed([] { cls_unlink_name("nosuch", 1); }), "nosuch name not found\n");
    EXPECT_EQ(cls_refct(cls_keyofnm("t")), 1);
    EXPECT_EQ(cls_unlink_name("a", 0), 0);
    EXPECT_EQ(cls_keyofnm("a"), nullkey);
    // The class type went with its last instance.
    EXPECT_EQ(cls_keyofnm("t"), nullkey);

    make_class("t", {});
    int from = tmpvctr;
    char name[16];
    mktmpvn(name);
    ASSERT_EQ(cls_new_instance(&o, name, "t", 0), 0);
    rmtmpclass(tmpvctr);
    EXPECT_NE(cls_keyofnm(name), nullkey);
    rmtmpclass(from);
    EXPECT_EQ(cls_keyofnm(name), nullkey);
    EXPECT_EQ(tmpvctr, from + 1);
}

TEST_F(ValueTest, UnlinkRefusesWhatItCannotFree)
{
    const struct {
        int type;
        int rc;
        const char* printed;
    } cases[] = {
        {cls_t_context, 4051, "attempt to cls_unlink() a context\nclass context out of range\n"},
        {cls_t_arraynode, 4051, "attempt to cls_unlink() an array node \nclass context out of range\n"},
        {14, 0, "attempt to cls_unlink() an object of unknown type\nclass context out of range\n"},
        {cls_t_code, 0, ""},
    };
    for (const auto& c : cases) {
        cls_key k;
        ASSERT_EQ(cls_store(c.type, nullptr, 8, nullptr, &k), 0);
        EXPECT_EQ(printed([&] { EXPECT_EQ(cls_unlink0(k), c.rc) << c.type; }), c.printed) << c.type;
        cls_dynrem(k);
    }
}

}  // namespace
