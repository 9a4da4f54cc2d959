// graphics/classes/store_test.cpp: the object store and arrays.
#include <string>
#include <vector>

#include "graphics/classes/classes_testing.h"

namespace {
using clstest::printed;
using clstest::top_number;

class StoreTest : public clstest::Store {};

cls_key find_top(const char* name)
{
    cls_key k;
    int t = 0;
    cls_find_type_at_top(name, &t, nullptr, &k);
    return k;
}

TEST_F(StoreTest, Hash)
{
    EXPECT_EQ(qad_hash("aa"), 3104);
    EXPECT_EQ(qad_hash("bb"), 3136);
}

TEST_F(StoreTest, NewerTopLevelNodeShadowsOlderUntilFreed)
{
    cls_key older = top_number("dup", 1), newer = top_number("dup", 2);
    EXPECT_EQ(find_top("dup"), newer);
    cls_dynrem(newer);
    EXPECT_EQ(find_top("dup"), older);
    cls_dynrem(older);
    EXPECT_EQ(find_top("dup"), nullkey);
}

TEST_F(StoreTest, NamesCompareOnTheirFirst32Characters)
{
    std::string base(32, 'n');
    cls_key k = top_number((base + "12345678").c_str(), 1);
    EXPECT_EQ(find_top((base + "abcdefgh").c_str()), k);
    EXPECT_EQ(find_top(base.c_str()), k);
    char name[33];
    cls_ptr(k, nullptr, nullptr, name);
    EXPECT_EQ(std::string(name), base);
    EXPECT_EQ(find_top(base.substr(0, 31).c_str()), nullkey);
}

TEST_F(StoreTest, ShortStringsTakeEightBytes)
{
    cls_key s;
    ASSERT_EQ(cls_newstring(&s, nullptr, "a"), 0);
    int type = 0, len = 0;
    EXPECT_STREQ(static_cast<const char*>(cls_ptr(s, &type, &len)), "a");
    EXPECT_EQ(type, cls_t_string);
    EXPECT_EQ(len, 8);
    cls_key longer;
    ASSERT_EQ(cls_newstring(&longer, nullptr, "abcdefghij"), 0);
    cls_ptr(longer, &type, &len);
    EXPECT_EQ(len, 11);
}

TEST_F(StoreTest, TemporaryNamesAndDepth)
{
    top_number("_x", 1);
    EXPECT_EQ(hastmp_class, 0);
    top_number("__x", 1);
    EXPECT_EQ(hastmp_class, 1);
    {
        depth_guard d(1);
        top_number("deep", 1);
    }
    EXPECT_EQ(find_top("deep"), nullkey);
}

TEST_F(StoreTest, NullkeyCountsZero)
{
    cls_incref(nullkey);
    EXPECT_EQ(cls_decref(nullkey), 0);
    EXPECT_EQ(cls_refct(nullkey), 0);
    int type = 9;
    EXPECT_EQ(cls_ptr(nullkey, &type), nullptr);
    EXPECT_EQ(type, 0);
}

TEST_F(StoreTest, ReferenceTextsNeedARegisteredKey)
{
    cls_key n;
    ASSERT_EQ(cls_newnumber(&n, nullptr, 4), 0);
    char text[40];
    key_to_ref(n, text);
    cls_key back = n;
    EXPECT_EQ(ref_to_key(&back, text), 4009);   // never checked out
    EXPECT_EQ(back, nullkey);
    ASSERT_EQ(cls_check_out(n), 0);
    EXPECT_EQ(ref_to_key(&back, (std::string("  ") + text).c_str()), 0);
    EXPECT_EQ(back, n);
    cls_unlink0(n);   // freeing takes the registration with it
    EXPECT_EQ(ref_to_key(&back, text), 4009);
    EXPECT_EQ(ref_to_key(&back, "__key()"), 4009);
    EXPECT_EQ(ref_to_key(&back, "key(12)"), 4009);
}

TEST_F(StoreTest, RekeyIntoShorterStringLeavesAReference)
{
    cls_key target, source;
    ASSERT_EQ(cls_newstring(&target, nullptr, "short"), 0);
    ASSERT_EQ(cls_newstring(&source, nullptr, "nineteen characters"), 0);
    ASSERT_EQ(cls_rekey(source, target), 0);
    EXPECT_EQ(node_type(target), cls_t_key);
    EXPECT_EQ(ref_target(target), source);
    EXPECT_EQ(cls_refct(source), 1);
    EXPECT_STREQ(cls_get_str(target), "nineteen characters");
}

TEST_F(StoreTest, RekeyInPlaceFreesTheSourceNode)
{
    cls_key target, source;
    ASSERT_EQ(cls_newstring(&target, nullptr, "a longer old text"), 0);
    ASSERT_EQ(cls_newstring(&source, nullptr, "new"), 0);
    ASSERT_EQ(cls_rekey(source, target), 0);
    EXPECT_EQ(node_type(target), cls_t_string);
    EXPECT_STREQ(cls_get_str(target), "new");
    // Blobs of another length never read with the old one.
    cls_key b1, b2;
    ASSERT_EQ(cls_newblob(&b1, nullptr, "abcdefghijkl", 12), 0);
    ASSERT_EQ(cls_newblob(&b2, nullptr, "xyz", 3), 0);
    ASSERT_EQ(cls_rekey(b2, b1), 0);
    EXPECT_EQ(node_type(b1), cls_t_key);
    int len = 0;
    cls_key k = b1;
    cls_ptr_drill(&k, nullptr, &len, nullptr);
    EXPECT_EQ(len, 3);
}

TEST_F(StoreTest, DiscardReleasesHeadsByRisingThreshold)
{
    // An instance held three times at the head of its chain, a number held once elsewhere.
    instance_record rec{0, 0, nullkey, nullkey, nullkey};
    cls_key three, one = top_number("one", 2);
    ASSERT_EQ(cls_store(cls_t_class, "three", sizeof rec, &rec, &three), 0);
    ASSERT_NE(qad_hash("three"), qad_hash("one"));
    cls_setref(three, 3);
    cls_setref(one, 1);
    EXPECT_FALSE(cls_discard_sweep(0));
    EXPECT_TRUE(cls_discard_sweep(1));
    EXPECT_EQ(find_top("one"), nullkey);
    EXPECT_EQ(find_top("three"), three);
    EXPECT_FALSE(cls_discard_sweep(2));
    EXPECT_TRUE(cls_discard_sweep(3));
    EXPECT_EQ(find_top("three"), nullkey);
    // A class type is never released by a sweep; the discard frees it at the end.
    cls_key ct;
    ASSERT_EQ(cls_newclasstype(&ct, "kept"), 0);
    EXPECT_FALSE(cls_discard_sweep(999999999));
    cls_discard();
    EXPECT_EQ(find_top("kept"), nullkey);
}

// ---- arrays ----

class ArrayTest : public clstest::Store {
protected:
    cls_key arr = nullkey;
    void SetUp() override
    {
        clstest::Store::SetUp();
        ASSERT_EQ(cls_newarray(&arr, nullptr, 10), 0);
    }
    cls_key number(double v)
    {
        cls_key k;
        EXPECT_EQ(cls_newnumber(&k, nullptr, v), 0);
        return k;
    }
    array_header* head() { return as_array(arr); }
};

TEST_F(ArrayTest, GrowsByLevelsKeepingElements)
{
    cls_key a = number(1), b = number(2);
    ASSERT_EQ(cls_add_to_array(arr, 0, a), 0);
    EXPECT_EQ(head()->capacity, 10);
    EXPECT_EQ(head()->maxdex, 0);
    ASSERT_EQ(cls_add_to_array(arr, 10, b), 0);
    EXPECT_EQ(head()->capacity, 100);
    EXPECT_EQ(*cls_array_valuekey(arr, 0), a);
    EXPECT_EQ(*cls_array_valuekey(arr, 10), b);
    EXPECT_EQ(*cls_array_valuekey(arr, 5), nullkey);
    EXPECT_EQ(cls_refct(a), 1);
    ASSERT_EQ(cls_add_to_array(arr, 999, number(3)), 0);
    EXPECT_EQ(head()->capacity, 1000);
    EXPECT_EQ(cls_get_num(*cls_array_valuekey(arr, 10)), 2);
}

TEST_F(ArrayTest, StoringNullkeyGrowsButNeverRaisesTheHighestIndex)
{
    ASSERT_EQ(cls_add_to_array(arr, 50, nullkey), 0);
    EXPECT_EQ(head()->capacity, 100);
    EXPECT_EQ(head()->maxdex, -1);
}

TEST_F(ArrayTest, PopAndDelete)
{
    cls_key a = number(1), b = number(2);
    cls_add_to_array(arr, 0, a);
    cls_add_to_array(arr, 3, b);
    cls_array_pop(arr);
    EXPECT_EQ(head()->maxdex, 2);   // no trimming past the empty slots
    EXPECT_EQ(*cls_array_valuekey(arr, 3), nullkey);
    cls_add_to_array(arr, 3, number(2));
    EXPECT_EQ(cls_array_delete_el(arr, 3), 0);
    EXPECT_EQ(head()->maxdex, 0);
    EXPECT_EQ(printed([&] { EXPECT_EQ(cls_array_delete_el(arr, 1), 0); }), "");   // above the highest index
    cls_add_to_array(arr, 2, number(5));
    EXPECT_EQ(printed([&] { EXPECT_EQ(cls_array_delete_el(arr, 1), 0); }), "HI -- nothing to do\n");
    EXPECT_EQ(head()->maxdex, 2);
}

TEST_F(ArrayTest, PushOntoOtherThingsFails)
{
    cls_key n = number(1), el = number(2);
    cls_incref(el);
    EXPECT_EQ(cls_array_push(n, el), 4020);
    EXPECT_EQ(cls_array_push(nullkey, el), 4010);
    EXPECT_EQ(cls_array_delete_el(n, 0), 4020);
    EXPECT_EQ(cls_unlink_els(n), 4303);
    EXPECT_EQ(cls_unlink_els(nullkey), 0);
    EXPECT_EQ(cls_array_push(arr, el), 0);
    EXPECT_EQ(cls_array_push(arr, el), 0);
    EXPECT_EQ(head()->maxdex, 1);
    EXPECT_EQ(cls_refct(el), 3);
}

TEST_F(ArrayTest, CopyAsKeysSharesElements)
{
    cls_key x = number(1), y = number(2), z = number(3), ref;
    cls_add_to_array(arr, 0, x);
    cls_add_to_array(arr, 1, y);
    ASSERT_EQ(make_named_keyref(&ref, z, "r"), 0);
    cls_add_to_array(arr, 2, ref);
    cls_key copy;
    ASSERT_EQ(cls_copy_array_askeys_fromptr(&copy, head(), 0), 0);
    EXPECT_EQ(cls_refct(x), 2);
    EXPECT_EQ(cls_refct(y), 2);
    EXPECT_EQ(*cls_array_valuekey(copy, 2), ref);
    cls_key deref;
    ASSERT_EQ(cls_copy_array_askeys_fromptr(&deref, head(), 1), 0);
    EXPECT_EQ(*cls_array_valuekey(deref, 2), z);
    EXPECT_EQ(cls_refct(z), 2);
    EXPECT_EQ(cls_rem_array(copy), 0);
    EXPECT_EQ(cls_rem_array(deref), 0);
    EXPECT_EQ(cls_refct(x), 1);
    EXPECT_EQ(cls_refct(z), 1);
}

TEST_F(ArrayTest, SearchByName)
{
    cls_key ref;
    ASSERT_EQ(make_named_keyref(&ref, number(1), "m"), 0);
    cls_add_to_array(arr, 0, number(0));
    cls_add_to_array(arr, 1, ref);
    int64_t ix = 7;
    EXPECT_EQ(*cls_find_name_in_array("m", arr, -1, &ix), ref);
    EXPECT_EQ(ix, 1);
    EXPECT_EQ(reference_key, arr);
    EXPECT_EQ(reference_dex, 1);
    EXPECT_EQ(*cls_find_name_in_array("", arr, -1, &ix), nullkey);
    EXPECT_EQ(ix, -1);
    EXPECT_EQ(*cls_find_name_in_array("m", arr, 1, &ix), nullkey);   // only the first element
}

// A long array is searched through its name index; whatever happens to its slots, the answer
// is the one a scan from the first slot gives.
TEST_F(ArrayTest, SearchOfALongArrayAgreesWithAScanThroughEveryChange)
{
    auto named = [&](const std::string& name) {
        cls_key ref;
        EXPECT_EQ(make_named_keyref(&ref, number(1), name.c_str()), 0);
        return ref;
    };
    auto scan = [&](const std::string& name, int64_t count) -> int64_t {
        if (count < 0) count = head() ? head()->maxdex + 1 : 0;
        for (int64_t i = 0; i < count; ++i)
            if (cls_key k = *cls_array_valuekey(arr, i); k && node_name_is(k, name.c_str())) return i;
        return -1;
    };
    const std::string long_name(40, 'z');
    std::vector<std::string> names = {"m0", "m99", "m150", "fresh", "again", long_name, long_name.substr(0, 32), "absent"};
    auto agree = [&](const char* after) {
        for (const std::string& n : names)
            for (int64_t count : {int64_t{-1}, int64_t{120}, int64_t{70}}) {
                int64_t ix = 7;
                cls_key* slot = cls_find_name_in_array(n.c_str(), arr, count, &ix);
                EXPECT_EQ(ix, scan(n, count)) << after << ": " << n << " in " << count;
                EXPECT_EQ(*slot, ix < 0 ? nullkey : *cls_array_valuekey(arr, ix)) << after << ": " << n;
            }
    };
    for (int i = 0; i < 200; ++i) cls_array_push(arr, named("m" + std::to_string(i)));
    agree("filled");
    cls_array_push(arr, named(long_name.substr(0, 32)));   // found by any name that begins with it
    cls_array_push(arr, named("m0"));            // a second of a name: the first still answers
    agree("appended");
    cls_add_to_array(arr, 99, named("fresh"));   // a slot replaced
    agree("replaced");
    cls_array_delete_el(arr, 0);
    agree("deleted");
    cls_array_pop(arr);
    cls_array_pop(arr);
    agree("popped");
    cls_add_to_array(arr, 80, nullkey);
    cls_add_to_array(arr, 150, named("again"));
    agree("emptied and refilled");
    cls_unlink_els(arr);
    agree("cleared");
    for (int i = 0; i < 100; ++i) cls_array_push(arr, named("m" + std::to_string(i * 3)));
    agree("filled again");
}

}  // namespace
