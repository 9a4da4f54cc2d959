// Variable labels and value-label tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/output/output.h"

namespace {

const int32_t* offs(const value_label_table* t) { return reinterpret_cast<const int32_t*>(t + 1); }
const int32_t* vals(const value_label_table* t) { return offs(t) + t->n; }
const char* texts(const value_label_table* t) { return reinterpret_cast<const char*>(vals(t) + t->n); }
std::string bytes(const value_label_table* t)
{
    return std::string(reinterpret_cast<const char*>(t), 8 + 8 * static_cast<size_t>(t->n) + t->txtlen);
}

// Inserts each value at its binary-search insertion point, one entry at a time.
value_label_table* define(const char* name, std::vector<std::pair<double, const char*>> entries)
{
    dmrm(dmfind0(name, 1));
    value_label_table* t = vlallocate(name, 0, 0);
    for (auto& e : entries) {
        int pos = vlfindval(t, e.first, nullptr, 0);
        EXPECT_LT(pos, 0);
        t = vladdlab(t, -pos - 1, e.second, e.first);
    }
    return t;
}

TEST(ValueLabels, InsertKeepsValuesSortedAndTextsInArrivalOrder)
{
    value_label_table* t = define("t", {{3, "three"}, {1, "one"}, {2, "two"}});
    ASSERT_EQ(t->n, 3);
    EXPECT_EQ(vals(t)[0], 1);
    EXPECT_EQ(vals(t)[2], 3);
    EXPECT_EQ(std::string(texts(t), 14), std::string("three\0one\0two\0", 14));
    EXPECT_EQ(t, vlfind("t"));
    EXPECT_EQ(vlgetcount("t"), 3);
    EXPECT_EQ(vlgetcount("nosuch"), -1);
    EXPECT_EQ(vlgetcount(""), -1);
    char buf[64];
    EXPECT_EQ(vlfindval(t, 2, buf, 64), 1);
    EXPECT_STREQ(buf, "two");
    EXPECT_EQ(vlfindval(t, 3, buf, 3), 2);
    EXPECT_STREQ(buf, "th");
    EXPECT_EQ(vlmaxlen(t), 5);
}

TEST(ValueLabels, SearchAndRemove)
{
    value_label_table* t = define("r", {{1, "a"}, {3, "b"}, {7, "c"}});
    EXPECT_EQ(vlfindval(t, 5, nullptr, 0), -3);
    EXPECT_EQ(vlfindval(nullptr, 5, nullptr, 0), -1);
    t = vlrmlab(t, 0);  // its text lies first in the text area
    ASSERT_EQ(t->n, 2);
    EXPECT_EQ(t->txtlen, 4);
    EXPECT_EQ(offs(t)[0], 0);
    EXPECT_EQ(offs(t)[1], 2);
    EXPECT_EQ(vals(t)[0], 3);
    t = vlrmlab(t, 1);
    t = vlrmlab(t, 0);
    ASSERT_NE(vlfind("r"), nullptr);
    EXPECT_EQ(t->n, 0);
    EXPECT_EQ(t->txtlen, 0);
    EXPECT_EQ(vlrmlab(nullptr, 0), nullptr);
    EXPECT_EQ(vlrc, 9270);
}

TEST(ValueLabels, MissingCodesAndInfo)
{
    const double a = nxmissing(1), b = nxmissing(2);
    value_label_table* t = define("m", {{b, "B"}, {5, "five"}, {1, "one"}, {a, "A"}});
    EXPECT_EQ(vals(t)[3], 2147483623);
    EXPECT_EQ(vals(t)[1], 5);
    double mn, mx;
    int he, k;
    define("m3", {{1, "x"}, {5, "y"}, {a, "z"}});
    vlinfo(vlfind("m3"), &mn, &mx, &he, &k);
    EXPECT_EQ(mn, 1);
    EXPECT_EQ(mx, 5);
    EXPECT_EQ(he, 1);
    EXPECT_EQ(k, 3);
    vlinfo(define("m2", {{a, "x"}, {b, "y"}}), &mn, &mx, &he, &k);
    EXPECT_EQ(mn, misval);
    EXPECT_EQ(mx, misval);
    EXPECT_EQ(he, 1);
    vlinfo(nullptr, &mn, &mx, &he, &k);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(he, 0);
    double v;
    char buf[32];
    vlgetmapping(vlfind("m"), 3, &v, buf, sizeof buf);
    EXPECT_EQ(std::memcmp(&v, &b, 8), 0);
    EXPECT_STREQ(buf, "B");
    vlgetofz(vlfind("m"), 3, buf, sizeof buf, &v);
    EXPECT_EQ(v, 2147483623.0);
    vlgetmapping(vlfind("m"), 9, &v, buf, sizeof buf);
    EXPECT_EQ(v, misval);
    EXPECT_STREQ(buf, "");
}

TEST(ValueLabels, WhatCanCarryALabel)
{
    struct { double v; int rc; } cases[] = {
        {misval, 198}, {2.5, 198}, {3e9, 198}, {-2147483647.0, 0}, {2147483620.0, 0},
        {-2147483648.0, 198}, {2147483621.0, 198}, {misval_z, 0}, {0, 0},
    };
    for (auto& c : cases) EXPECT_EQ(vlable(0, c.v), c.rc) << c.v;
    value_label_table* t = define("z", {{2, "two"}});
    char buf[8];
    EXPECT_EQ(vlfindzval(t, 2, buf, 8), 1);
    EXPECT_EQ(vlfindzval(t, 2.5, buf, 8), 0);  // would truncate to 2, but cannot carry a label
}

TEST(ValueLabels, TextLookup)
{
    value_label_table* t = define("s", {{4, "same"}, {2, "same"}, {9, "other"}});
    double v = 0;
    EXPECT_EQ(vlfindtxt(t, "same", &v), 0);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(vlfindtxt(t, "none", &v), 1);
    EXPECT_EQ(vlsearch(t, "other"), 9);
    EXPECT_EQ(vlsearch(t, "none"), misval);
    EXPECT_EQ(vlfindtxt(nullptr, "same", &v), 1);
}

TEST(ValueLabels, NewCodes)
{
    dmrm(dmfind0("c", 1));
    EXPECT_EQ(vladdcode("c", "first"), 1);
    EXPECT_EQ(vladdcode("c", "second"), 2);
    EXPECT_EQ(vladdcode("", "x"), 0);
    EXPECT_EQ(vlrc, 0);
    value_label_table* t = vlfind("c");
    int pos = vlfindval(t, nxmissing(1), nullptr, 0);
    t = vladdlab(t, -pos - 1, "dot-a", nxmissing(1));
    // After an extended missing value the next code still goes below it.
    EXPECT_EQ(vladdcode("c", "third"), 3);
    t = vlfind("c");
    ASSERT_EQ(t->n, 4);
    for (int i = 1; i < t->n; ++i) EXPECT_LT(vals(t)[i - 1], vals(t)[i]);
    define("neg", {{-5, "x"}});
    EXPECT_EQ(vladdcode("neg", "y"), 1);
}

TEST(ValueLabels, LimitsAndBulkBuilding)
{
    std::vector<vlentry> e;
    std::vector<std::string> txt(65536);
    for (int i = 0; i < 65536; ++i) {
        txt[i] = std::to_string(i);
        e.push_back(vlentry{static_cast<double>(65536 - i), txt[i].c_str()});
    }
    dmrm(dmfind0("big", 1));
    value_label_table* t = vlbuild("big", nullptr, e.data(), 65536);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(vlgetcount("big"), 65536);
    EXPECT_EQ(vladdlab(t, 0, "more", -1), nullptr);
    EXPECT_EQ(vlrc, 134);
    EXPECT_EQ(vlallocate("huge", 65537, 0), nullptr);
    EXPECT_EQ(vlrc, 134);

    // The bulk route gives the bytes of the one-at-a-time route.
    value_label_table* one = define("one", {{3, "c"}, {1, "a"}, {nxmissing(2), "b"}, {2, "dd"}});
    std::string want = bytes(one);
    vlentry add[] = {{3, "c"}, {1, "a"}, {nxmissing(2), "b"}, {2, "dd"}};
    dmrm(dmfind0("bulk", 1));
    value_label_table* bulk = vlbuild("bulk", nullptr, add, 4);
    EXPECT_EQ(bytes(bulk), want);
    vlentry dup[] = {{1, "x"}, {1, "y"}};
    EXPECT_EQ(vlbuild("dup", nullptr, dup, 2), nullptr);
}

TEST(ValueLabels, OldFormatAndByteOrder)
{
    const int16_t v[] = {2, 1, 2};
    const char texts8[] = "b\0\0\0\0\0\0\0a\0\0\0\0\0\0\0c\0\0\0\0\0\0\0";
    ASSERT_EQ(vloldvlab("old", 3, v, texts8), 0);
    value_label_table* t = vlfind("old");
    ASSERT_EQ(t->n, 2);
    char buf[16];
    EXPECT_EQ(vlfindval(t, 1, buf, 16), 0);
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(vlfindval(t, 2, buf, 16), 1);
    EXPECT_STREQ(buf, "b");
    const char full8[] = "abcdefgh";
    const int16_t w[] = {7};
    ASSERT_EQ(vloldvlab("old8", 1, w, full8), 0);
    EXPECT_EQ(vlfindval(vlfind("old8"), 7, buf, 16), 0);
    EXPECT_STREQ(buf, "abcdefgh");

    // A table as written in the other byte order comes back to this machine's.
    std::string before = bytes(t);
    std::string foreign = before;
    auto* f = reinterpret_cast<value_label_table*>(foreign.data());
    for (int i = 0; i < 2 * t->n; ++i) revbytes(foreign.data() + 8 + 4 * i, 4);
    revbytes(&f->n, 4);
    revbytes(&f->txtlen, 4);
    EXPECT_EQ(f->n, 2 << 24);
    vlrevbytes(f);
    EXPECT_EQ(foreign, before);
}

TEST(VariableLabels, PutGetAndDrop)
{
    fresh_dataset();
    ASSERT_EQ(addvar("price", nx_float), 0);
    putvarlab(1, "Price in dollars");
    char buf[100];
    getvarlab(1, buf);
    EXPECT_STREQ(buf, "Price in dollars");
    EXPECT_STREQ(getvarlabshort(1, buf, 5), "Pric");
    EXPECT_STREQ(ptrvarlab("price"), "Price in dollars");
    putvarlab(1, "");
    EXPECT_EQ(ptrvarlab("price"), nullptr);
    getvarlab(1, buf);
    EXPECT_STREQ(buf, "");
    putvarlab(1, "old label");
    fresh_dataset();
    ASSERT_EQ(addvar("price", nx_float), 0);  // a new variable has no label
    EXPECT_EQ(ptrvarlab("price"), nullptr);
}

}  // namespace

namespace {
TEST(ValueLabels, RefusalMessage)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(vlable(1, 2.5), 198);
    spoutflush();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("may not label 2.5"), std::string::npos) << out;
}
}  // namespace
