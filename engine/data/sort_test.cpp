// Sorting: the generator, the order of keys and missing values, ties and stable order, the
// order test, sort keys, degenerate seeds and inputs, and the index sorts.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/sortengine.h"
#include "engine/base/text.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/interp/settings.h"
#include "engine/parse/parse.h"

namespace {

int run(const char* line)
{
    static char buf[600];
    std::strcpy(buf, line);
    settok(buf);
    setcmd();
    return selreq();
}

// A dataset of n observations with a double x (values given) and a long id = 1..n.
void make(const std::vector<double>& xs, uint64_t bytes = 1 << 20)
{
    fresh_dataset(bytes);
    ASSERT_EQ(addvar("x", nx_double), 0);
    ASSERT_EQ(addvar("id", nx_long), 0);
    ASSERT_EQ(set_obs_u(static_cast<double>(xs.size())), 0);
    for (int j = 1; j <= nobs; ++j) {
        store(1, j, xs[j - 1]);
        store(2, j, j);
    }
    i_nvar = nvar;
}

std::vector<double> column(int v)
{
    std::vector<double> out;
    for (int j = 1; j <= nobs; ++j) out.push_back(nexum_data(v, j));
    return out;
}

void expect_sorted_by_x()
{
    for (int j = 2; j <= nobs; ++j) ASSERT_LE(nexum_data(1, j - 1), nexum_data(1, j)) << "obs " << j;
}

TEST(SortGenerator, StepsTheSeedAndDrawsInRange)
{
    setsortseed(1001);
    srndobs(1, 100);
    int r = rndobs();
    EXPECT_EQ(sortseed(), 69037969);
    EXPECT_EQ(r, static_cast<int>(69037969 / 2147483646.0 * 99 + 0.5) + 1);
    // The largest seed lies above the divisor; its draw must stay inside the range.
    setsortseed(-944788185);   // steps to 2^31 - 1
    srndobs(0, 2000000000);
    EXPECT_EQ(rndobs(), 2000000000);
    EXPECT_EQ(sortseed(), 2147483647);
    for (int seed : {1, 2147483647, -1, 0}) {
        setsortseed(seed);
        srndobs(5, 2000000005);
        for (int k = 0; k < 1000; ++k) {
            int d = rndobs();
            ASSERT_GE(d, 5);
            ASSERT_LE(d, 2000000005);
        }
    }
    setsortseed(1001);
}

TEST(Sort, MissingValuesLastAndStringsBytewise)
{
    make({3, misval, 1, nxmissing(1)});
    ASSERT_EQ(run("sort x"), 0);
    std::vector<double> want = {1, 3, misval, nxmissing(1)};
    EXPECT_EQ(column(1), want);
    EXPECT_EQ(srtlist[0], 1);
    EXPECT_EQ(srtlist[1], 0);

    fresh_dataset();
    ASSERT_EQ(addvar("s", 3), 0);
    ASSERT_EQ(set_obs_u(4), 0);
    const char* in[] = {"b", "", "B", "a"};
    for (int j = 1; j <= 4; ++j) sstore(1, j, in[j - 1]);
    ASSERT_EQ(run("sort s"), 0);
    char buf[8];
    std::string got;
    for (int j = 1; j <= 4; ++j) got += std::string("|") + snexum_data(1, j, buf);
    EXPECT_EQ(got, "||B|a|b");
}

TEST(Sort, NaNInDataSortsAsMissing)
{
    double nan = std::nan("");
    make({2, nan, 1, nan, 0});
    ASSERT_EQ(run("sort x"), 0);
    EXPECT_EQ(nexum_data(1, 1), 0);
    EXPECT_EQ(nexum_data(1, 2), 1);
    EXPECT_EQ(nexum_data(1, 3), 2);
}

TEST(Sort, OrderTestSparesSortedAndReversesDescendingWithoutDraws)
{
    struct {
        std::vector<double> x;
        std::vector<double> ids;   // id order after the sort
    } cases[] = {
        {{1, 2, 2, 3}, {1, 2, 3, 4}},   // ascending with a tie: untouched
        {{4, 3, 1, 0}, {4, 3, 2, 1}},   // descending: reversed
        {{5, 5, 5}, {1, 2, 3}},         // all equal
        {{7}, {1}},
    };
    for (auto& c : cases) {
        make(c.x);
        setsortseed(1001);
        ASSERT_EQ(run("sort x"), 0);
        EXPECT_EQ(column(2), c.ids);
        EXPECT_EQ(sortseed(), 1001) << "no draw expected";
        EXPECT_EQ(srtlist[0], 1);
    }
}

// The order test on a string key and a number: later keys decide within ties of the first,
// and data already in order (the second sort, reached through the permuted map) draws nothing.
TEST(Sort, OrderTestOnSeveralKeysLooksPastTheFirst)
{
    struct {
        std::vector<std::string> s;
        std::vector<double> x;
        std::vector<double> ids;
    } cases[] = {
        {{"a", "a", "b", "b"}, {1, 2, 1, 2}, {1, 2, 3, 4}},
        {{"a", "a", "b", "b"}, {2, 1, 1, 2}, {2, 1, 3, 4}},
        {{"b", "a", "a"}, {1, 5, misval}, {2, 3, 1}},
        {{"a", "a", "a"}, {3, 3, 3}, {1, 2, 3}},
    };
    for (auto& c : cases) {
        fresh_dataset(1 << 20);
        ASSERT_EQ(addvar("s", 2), 0);
        ASSERT_EQ(addvar("x", nx_double), 0);
        ASSERT_EQ(addvar("id", nx_long), 0);
        ASSERT_EQ(set_obs_u(static_cast<double>(c.x.size())), 0);
        for (int j = 1; j <= nobs; ++j) {
            sstore(1, j, c.s[j - 1].c_str());
            store(2, j, c.x[j - 1]);
            store(3, j, j);
        }
        ASSERT_EQ(run("sort s x"), 0);
        EXPECT_EQ(column(3), c.ids);
        const int seed = sortseed();
        ASSERT_EQ(run("sort s x"), 0);
        EXPECT_EQ(column(3), c.ids);
        EXPECT_EQ(sortseed(), seed) << "no draw expected";
        EXPECT_EQ(srtlist[0], 1);
        EXPECT_EQ(srtlist[1], 2);
    }
}

TEST(Sort, SortKeysOfInRangeAndEmptyDataset)
{
    make({5, 4, 3, 2, 1, 9, 0});
    srtlist[0] = 2;
    srtlist[1] = 0;
    ASSERT_EQ(run("sort x in 1/5"), 0);
    EXPECT_EQ(srtlist[0], 0);
    EXPECT_EQ(column(1), (std::vector<double>{1, 2, 3, 4, 5, 9, 0}));

    // All equal within the range: the keys stay as they were.
    make({1, 1, 1, 0});
    srtlist[0] = 2;
    srtlist[1] = 0;
    ASSERT_EQ(run("sort x in 1/3"), 0);
    EXPECT_EQ(srtlist[0], 2);

    make({});
    ASSERT_EQ(run("sort x id"), 0);
    EXPECT_EQ(srtlist[0], 1);
    EXPECT_EQ(srtlist[1], 2);
    EXPECT_EQ(srtlist[2], 0);
}

// With no variables _all names no keys: every observation compares equal, nothing is read.
TEST(Sort, AllWithoutVariablesHasNoKeys)
{
    for (const char* line : {"sort _all", "sort _all in 5/50", "sort _all, stable"}) {
        fresh_dataset();
        ASSERT_EQ(set_obs_u(100), 0);
        i_nvar = nvar;
        EXPECT_EQ(run(line), 0) << line;
        EXPECT_EQ(nvar, 0) << line;
        EXPECT_EQ(nobs, 100) << line;
        EXPECT_EQ(srtlist[0], 0) << line;
    }
}

TEST(Sort, TiesRepeatFromSameSeedAndStableKeepsPreviousOrder)
{
    std::mt19937 g(7);
    std::vector<double> xs(3000);
    for (auto& v : xs) v = static_cast<double>(g() % 20);
    make(xs);
    setsortseed(12345);
    ASSERT_EQ(run("sort x"), 0);
    auto first = column(2);
    expect_sorted_by_x();
    make(xs);
    setsortseed(12345);
    ASSERT_EQ(run("sort x"), 0);
    EXPECT_EQ(column(2), first);

    make(xs);
    int nv = nvar;
    ASSERT_EQ(run("sort x, stable"), 0);
    EXPECT_EQ(nvar, nv) << "work variable removed";
    expect_sorted_by_x();
    for (int j = 2; j <= nobs; ++j) {
        if (nexum_data(1, j) == nexum_data(1, j - 1)) {
            ASSERT_LT(nexum_data(2, j - 1), nexum_data(2, j));
        }
    }
    EXPECT_EQ(srtlist[0], 1);
    EXPECT_EQ(srtlist[1], 0) << "the work variable is not a key";
}

TEST(Sort, StableWithFullKeyListFails)
{
    make({2, 1});
    int saved = maxvrl;
    maxvrl = 2;
    EXPECT_EQ(run("sort x, stable"), 103);
    maxvrl = saved;
    EXPECT_EQ(column(1), (std::vector<double>{2, 1}));
    EXPECT_EQ(nvar, 2);
}

TEST(Sort, MixedKeysMatchReferenceOrder)
{
    std::mt19937 g(3);
    fresh_dataset(8 << 20);
    ASSERT_EQ(addvar("s", 2), 0);
    ASSERT_EQ(addvar("y", nx_float), 0);
    ASSERT_EQ(addvar("id", nx_long), 0);
    const int n = 20000;
    ASSERT_EQ(set_obs_u(n), 0);
    struct row {
        std::string s;
        double y;
        int id;
    };
    std::vector<row> rows;
    for (int j = 1; j <= n; ++j) {
        std::string s(1, static_cast<char>('a' + g() % 3));
        if (g() % 2) s += static_cast<char>('A' + g() % 2);
        double y = (g() % 10 == 0) ? misval : static_cast<double>(g() % 5);
        sstore(1, j, s.c_str());
        store(2, j, y);
        store(3, j, j);
        rows.push_back({s, y, j});
    }
    ASSERT_EQ(run("sort s y, stable"), 0);
    std::stable_sort(rows.begin(), rows.end(), [](const row& a, const row& b) {
        return a.s != b.s ? a.s < b.s : a.y < b.y;
    });
    for (int j = 1; j <= n; ++j) ASSERT_EQ(nexum_data(3, j), rows[j - 1].id) << j;
}

// Inputs that defeat a last-element pivot, under seeds whose shuffle does nothing or cycles
// quickly: the sort must still finish at n log n and be correct.
TEST(Sort, DegenerateSeedsAndInputs)
{
    const int n = 100000;
    std::vector<std::vector<double>> inputs;
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = i < n / 2 ? i : n - i;   // organ pipe
    inputs.push_back(v);
    for (int i = 0; i < n; ++i) v[i] = i % 1000;                // sawtooth
    inputs.push_back(v);
    for (int i = 0; i < n; ++i) v[i] = i;                       // sorted with the last out of place
    v[n - 1] = -1;
    inputs.push_back(v);
    for (int seed : {0, 1 << 30, 1001}) {
        for (auto& in : inputs) {
            make(in, 8 << 20);
            setsortseed(seed);
            ASSERT_EQ(run("sort x"), 0);
            expect_sorted_by_x();
        }
    }
    setsortseed(1001);
}

TEST(Sort, IndexOptionAndRestore)
{
    make({3, 1, 2});
    char name[16];
    ASSERT_EQ(mkidxvar(name), 0);
    int idx = nvar;
    i_nvar = nvar;
    ASSERT_EQ(run("sort x"), 0);
    EXPECT_EQ(column(1), (std::vector<double>{1, 2, 3}));
    // Back to the order the index held, then by id within it.
    std::string cmd = std::string("sort id, index(") + name + ")";
    ASSERT_EQ(run(cmd.c_str()), 0);
    EXPECT_EQ(column(1), (std::vector<double>{3, 1, 2}));
    EXPECT_EQ(column(idx), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(run("sort id, index(nosuch)"), 111);
    EXPECT_EQ(run(("sort id, stable index(" + std::string(name) + ")").c_str()), 198);
    EXPECT_EQ(run(("sort id in 1/2, index(" + std::string(name) + ")").c_str()), 198);
}

TEST(Sort, IndexVariableSorts)
{
    make({30, 10, 20, 10});
    ASSERT_EQ(addvar("ix", nx_long), 0);
    int idx = nvar;
    for (int j = 1; j <= 4; ++j) istore(idx, j, j);
    ASSERT_EQ(sortvar0(1, idx, 1, 4), 0);
    std::vector<double> xs;
    for (int s = 1; s <= 4; ++s) xs.push_back(nexum_data(1, idata(idx, s)));
    EXPECT_EQ(xs, (std::vector<double>{10, 10, 20, 30}));
    EXPECT_EQ(column(1), (std::vector<double>{30, 10, 20, 10})) << "the data do not move";

    // By x then id, descending id inside the slots first: a two-key index sort.
    for (int j = 1; j <= 4; ++j) istore(idx, j, 5 - j);
    int16_t keys[] = {1, 2, 0};
    ASSERT_EQ(sortvar1(keys, idx, 1, 4, 0), 0);
    std::vector<int> order;
    for (int s = 1; s <= 4; ++s) order.push_back(idata(idx, s));
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1}));

    // The first sort key: the caller's index is taken as already in order.
    srtlist[0] = 1;
    srtlist[1] = 0;
    for (int j = 1; j <= 4; ++j) istore(idx, j, 5 - j);
    ASSERT_EQ(sortvar0(1, idx, 1, 4), 0);
    EXPECT_EQ(idata(idx, 1), 4);
}

}  // namespace

namespace {
// Distinct keys take a library sort; the generator must still move as the shuffle moves it.
TEST(Sort, DistinctKeysStepTheSeedAsTheShuffleWould)
{
    std::mt19937 g(11);
    std::vector<double> xs(1000);
    for (size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<double>(i);
    std::shuffle(xs.begin(), xs.end(), g);
    make(xs);
    setsortseed(777);
    ASSERT_EQ(run("sort x"), 0);
    expect_sorted_by_x();
    int after = sortseed();
    setsortseed(777);
    srndobs(1, 1000);
    for (int k = 0; k < 2000; ++k) rndobs();
    EXPECT_EQ(after, sortseed());
    setsortseed(1001);
}
}  // namespace

namespace {
// Skipping k draws leaves the seed where k draws leave it, for any seed (negative ones too).
TEST(SortGenerator, SkipEqualsDrawing)
{
    struct {
        int seed;
        int64_t k;
    } cases[] = {{1001, 0}, {1001, 1}, {1001, 2}, {1001, 1999}, {-944788185, 3}, {-1, 100000},
                 {0, 17}, {2147483647, 65536}, {123456789, 1234567}};
    for (auto& c : cases) {
        setsortseed(c.seed);
        srndobs(1, 10);
        for (int64_t i = 0; i < c.k; ++i) rndobs();
        const int want = sortseed();
        setsortseed(c.seed);
        skiprndobs(c.k);
        EXPECT_EQ(sortseed(), want) << c.seed << " " << c.k;
    }
    setsortseed(1001);
}

// The plain exchange sequence, written out step by step as a reference for the sorts, which
// reach the same order by faster means: the draws one by one, each exchange done as drawn,
// then the partitioning sort with its recursion.
template <class E, class C>
void plain_partition(std::vector<E>& a, int lo, int hi, const C& cmp)
{
    for (;;) {
        if (lo >= hi) return;
        const E piv = a[static_cast<size_t>(hi)];
        int i = lo - 1, j = hi, r = 0;
        for (;;) {
            do {
                ++i;
                r = cmp(a[static_cast<size_t>(i)], piv);
            } while (r < 0);
            do {
                --j;
            } while (j > i && cmp(a[static_cast<size_t>(j)], piv) > 0);
            if (j > i) std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
            else break;
        }
        if (r != 0 || i == hi) {
            std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(hi)]);
            plain_partition(a, lo, i - 1, cmp);
            lo = i + 1;
        } else {
            int k = i + 1;
            while (k < hi && cmp(a[static_cast<size_t>(k)], piv) == 0) ++k;
            std::swap(a[static_cast<size_t>(k)], a[static_cast<size_t>(hi)]);
            plain_partition(a, k + 1, hi, cmp);
            int m = i - 1;
            while (m > lo && cmp(a[static_cast<size_t>(m)], a[static_cast<size_t>(i)]) == 0) --m;
            hi = m;
        }
    }
}

// The observation order (ids) the plain sequence gives for rows whose keys compare by cmp,
// observations first..first+n-1 with `shuffles` exchanges; when the rows are all equal or
// already ascending nothing moves.
template <class E, class C>
std::vector<int> plain_sort(std::vector<E> a, const C& cmp, int first, int64_t shuffles)
{
    const int n = static_cast<int>(a.size());
    int i = 0, d = 0;
    for (; i + 1 < n && d == 0; ++i) d = cmp(a[static_cast<size_t>(i)], a[static_cast<size_t>(i + 1)]);
    bool monotone = true;
    for (int j = i; j + 1 < n && monotone; ++j) {
        const int e = cmp(a[static_cast<size_t>(j)], a[static_cast<size_t>(j + 1)]);
        monotone = e == 0 || e == d;
    }
    if (d != 0 && monotone && d > 0) std::reverse(a.begin(), a.end());
    if (d != 0 && !monotone) {
        srndobs(first, first + n - 1);
        for (int64_t s = 0; s < shuffles; ++s) {
            const int x = rndobs() - first;
            const int y = rndobs() - first;
            std::swap(a[static_cast<size_t>(x)], a[static_cast<size_t>(y)]);
        }
        plain_partition(a, 0, n - 1, cmp);
    }
    std::vector<int> ids;
    for (const E& e : a) ids.push_back(e.id);
    return ids;
}

// Many tied keys of every kind, sizes on both sides of where the sort changes method (long
// partitions, the library sort, ranks read straight from small integers): the order of ties
// and the seed afterwards are the plain sequence's, bit for bit.
TEST(Sort, TiesFollowThePlainExchangeSequence)
{
    struct row {
        double a, b;
        std::string s;
        int id;
        double c;
    };
    struct bykeys {
        const char* keys;   // the key variables in order: a, b, c, s or i (id)
        bool stable;        // the observation numbers break the ties
        int operator()(const row& x, const row& y) const
        {
            for (const char* k = keys; *k; ++k) {
                if (*k == 's') {
                    const int c = std::strcmp(x.s.c_str(), y.s.c_str());
                    if (c) return c < 0 ? -1 : 1;
                } else {
                    auto num = [k](const row& r) { return *k == 'a' ? r.a : *k == 'b' ? r.b : *k == 'c' ? r.c : r.id; };
                    if (num(x) != num(y)) return num(x) < num(y) ? -1 : 1;
                }
            }
            if (stable && x.id != y.id) return x.id < y.id ? -1 : 1;
            return 0;
        }
    };
    struct kind {
        const char* what;
        int type;          // storage type of a (or of s when str)
        bool str;
        const char* line;  // the sort command
        const char* keys;  // its keys
    };
    const kind kinds[] = {
        {"double with missing", nx_double, false, "sort a", "a"},
        {"long", nx_long, false, "sort a", "a"},
        {"int", nx_int, false, "sort a", "a"},
        {"byte", nx_byte, false, "sort a", "a"},
        {"float", nx_float, false, "sort a", "a"},
        {"two numeric keys", nx_double, false, "sort a b", "ab"},
        {"string", 3, true, "sort s", "s"},
        {"strings of 20", 20, true, "sort s", "s"},
        {"string and number", 3, true, "sort s b", "sb"},
        {"string and two numbers", 3, true, "sort s b a", "sba"},
        {"three keys, double with missing first", nx_double, false, "sort a b s", "abs"},
        {"three keys, int first", nx_int, false, "sort a b s", "abs"},
        {"three numeric keys", nx_byte, false, "sort b a c", "bac"},
        {"three numeric keys, the last distinct", nx_int, false, "sort c a id", "cai"},
        {"three whole-number keys, every triple distinct", nx_int, false, "sort a b id", "abi"},
        {"three numeric keys, double with missing first", nx_double, false, "sort a b c", "abc"},
        {"three numeric keys, the first distinct", nx_long, false, "sort id a b", "iab"},
        {"a number then a string, the first distinct", nx_double, false, "sort id s", "is"},
        {"two numbers, the first distinct", nx_double, false, "sort id a", "ia"},
        {"two numbers, the first distinct at the wide spreads", nx_long, false, "sort a b", "ab"},
        {"a string of few values then an int", nx_int, false, "sort s a", "sa"},
        {"a string of few values then distinct numbers", 3, true, "sort s id", "si"},
        {"a double then two numbers, the first distinct at the wide spreads", nx_double, false, "sort a c b", "acb"},
        {"four keys", nx_float, false, "sort c s a b", "csab"},
        {"three keys in a range", nx_long, false, "sort a s b in 7/-3", "asb"},
        {"range", nx_double, false, "sort a in 7/-3", "a"},
        {"stable, double with missing", nx_double, false, "sort a, stable", "a"},
        {"stable, two keys", nx_double, false, "sort a b, stable", "ab"},
        {"stable, two whole-number keys", nx_long, false, "sort a b, stable", "ab"},
        {"stable, float and double", nx_float, false, "sort a b, stable", "ab"},
        {"stable, string and number", 3, true, "sort s b, stable", "sb"},
        {"stable, strings of 20", 20, true, "sort s b, stable", "sb"},
        {"stable, range", nx_int, false, "sort a b in 7/-3, stable", "ab"},
    };
    std::mt19937_64 g(20261217);
    const int sizes[] = {2, 3, 17, 255, 511, 512, 513, 600, 1023, 1030, 2048, 4095, 4096, 4097, 9000, 40000};
    for (const kind& k : kinds) {
        for (int n : sizes) {
            if (std::strstr(k.line, " in ") && n < 12) continue;
            for (int rep = 0; rep < 5; ++rep) {
                // Distinct values: a handful, about n/10, about n/2, about 2n (ties still likely),
                // about 1000n (a few ties among keys of their own, most ranges free of them).
                const uint64_t spread[] = {3, static_cast<uint64_t>(n / 10 + 1), static_cast<uint64_t>(n / 2 + 1),
                                           static_cast<uint64_t>(2 * n), static_cast<uint64_t>(1000) * n};
                const uint64_t m = spread[rep];
                fresh_dataset(16 << 20);
                ASSERT_EQ(addvar("a", k.str ? nx_double : k.type), 0);
                ASSERT_EQ(addvar("b", nx_double), 0);
                ASSERT_EQ(addvar("s", k.str ? k.type : 3), 0);
                ASSERT_EQ(addvar("id", nx_long), 0);
                ASSERT_EQ(addvar("c", nx_double), 0);
                ASSERT_EQ(set_obs_u(n), 0);
                i_nvar = nvar;
                std::vector<row> rows;
                for (int j = 1; j <= n; ++j) {
                    const uint64_t u = g();
                    double a = static_cast<double>(u % m) - static_cast<double>(m / 3);
                    if (k.type == nx_byte) a = static_cast<double>(u % m % 200) - 100;
                    if (k.type == nx_double) {
                        if (rep % 2) a *= 0.5;   // halves need ranks from a sort; integers have them at once
                        if (u % 53 == 0) a = misval;
                        else if (u % 59 == 0) a = nxmissing(1 + static_cast<int>((u >> 20) % 26));
                        else if (a == 0 && (u >> 40) % 2) a = -0.0;
                    } else if (k.type == nx_float) {
                        a *= 0.25;
                    } else if (u % 61 == 0) {
                        a = misval;
                    }
                    const double b = static_cast<double>((u >> 32) % 3);
                    std::string s = std::to_string(u % m % 17);
                    if ((u >> 24) % 5 == 0) s = "";
                    // Long strings differ in their first byte and past their eighth.
                    else if (k.str && k.type > 8) s = std::string(1, static_cast<char>('a' + (u >> 48) % 2)) + std::string(12, 'x') + s;
                    store(1, j, a);
                    store(2, j, b);
                    sstore(3, j, s.c_str());
                    store(4, j, j);
                    store(5, j, static_cast<double>((u >> 44) % 2));
                    rows.push_back({nexum_data(1, j), b, s, j, nexum_data(5, j)});
                }
                int first = 1, last = n;
                if (std::strstr(k.line, " in ")) first = 7, last = n - 2;
                const int seed = static_cast<int>(g() & 0x7FFFFFFF);
                setsortseed(seed);
                std::vector<row> part(rows.begin() + (first - 1), rows.begin() + last);
                const bool stable = std::strstr(k.line, "stable") != nullptr;
                std::vector<int> want = plain_sort(part, bykeys{k.keys, stable}, first, last - first + 1);
                for (int j = 1; j < first; ++j) want.insert(want.begin() + (j - 1), j);
                for (int j = last + 1; j <= n; ++j) want.push_back(j);
                const int after = sortseed();
                setsortseed(seed);
                ASSERT_EQ(run(k.line), 0) << k.what;
                ASSERT_EQ(sortseed(), after) << k.what << " n " << n << " spread " << m;
                for (int j = 1; j <= n; ++j)
                    ASSERT_EQ(nexum_data(4, j), want[static_cast<size_t>(j - 1)])
                        << k.what << " n " << n << " spread " << m << " obs " << j;
            }
        }
    }
    setsortseed(1001);
}

// The index sorts share the sequence, with their own count of exchanges and the slots read
// through the observation map: ties in the index come out as the plain sequence puts them.
TEST(Sort, IndexSortTiesFollowThePlainExchangeSequence)
{
    struct row {
        double a, b;
        int id;
    };
    struct bykeys {
        int nkeys;
        int operator()(const row& x, const row& y) const
        {
            if (x.a != y.a) return x.a < y.a ? -1 : 1;
            if (nkeys > 1 && x.b != y.b) return x.b < y.b ? -1 : 1;
            return 0;
        }
    };
    std::mt19937_64 g(99);
    for (int n : {40, 700, 5000}) {
        for (bool halves : {false, true}) {
            for (int nkeys : {1, 2}) {
                fresh_dataset(8 << 20);
                ASSERT_EQ(addvar("a", nx_double), 0);
                ASSERT_EQ(addvar("b", nx_double), 0);
                ASSERT_EQ(addvar("ix", nx_long), 0);
                ASSERT_EQ(set_obs_u(n), 0);
                std::vector<row> rows;
                for (int j = 1; j <= n; ++j) {
                    const uint64_t u = g();
                    double a = static_cast<double>(u % static_cast<uint64_t>(n / 8 + 1));
                    if (halves) a /= 2;
                    if (u % 31 == 0) a = nxmissing(static_cast<int>((u >> 8) % 27));
                    store(1, j, a);
                    store(2, j, static_cast<double>((u >> 32) % 2));
                }
                // Slots first..last list the observations in a scrambled order.
                const int first = 3, last = n - 2;
                std::vector<int> obs;
                for (int j = 1; j <= n; ++j) obs.push_back(j);
                std::shuffle(obs.begin(), obs.end(), g);
                for (int s = 1; s <= n; ++s) istore(3, s, obs[static_cast<size_t>(s - 1)]);
                for (int s = first; s <= last; ++s) {
                    const int j = obs[static_cast<size_t>(s - 1)];
                    rows.push_back({nexum_data(1, j), nexum_data(2, j), j});
                }
                const int seed = 4711 + n;
                setsortseed(seed);
                const int64_t shuffles = nkeys == 1 ? (last - first + 1) / 2 : (last - first) / 2;
                std::vector<int> want = plain_sort(rows, bykeys{nkeys}, first, shuffles);
                const int after = sortseed();
                setsortseed(seed);
                int16_t keys[] = {1, 2, 0};
                if (nkeys == 1) {
                    ASSERT_EQ(sortvar0(1, 3, first, last), 0);
                } else {
                    ASSERT_EQ(sortvar1(keys, 3, first, last, 0), 0);
                }
                EXPECT_EQ(sortseed(), after) << n << " " << nkeys;
                for (int s = first; s <= last; ++s)
                    ASSERT_EQ(idata(3, s), want[static_cast<size_t>(s - first)]) << n << " " << nkeys << " slot " << s;
            }
        }
    }
    setsortseed(1001);
}

// More distinct strings than a table of values takes: the ranks come from the radix passes over
// the strings' bytes (those past the eighth deciding some), distinct strings in their one order
// with the generator stepped as the shuffle would, ties as the plain sequence and a stable sort
// put them.
TEST(Sort, ManyDistinctStringsTakeTheRadixPasses)
{
    struct row {
        std::string s;
        int id;
    };
    const auto bys = [](const row& x, const row& y) {
        const int c = std::strcmp(x.s.c_str(), y.s.c_str());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    std::mt19937 g(77);
    for (int kind = 0; kind < 3; ++kind) {
        const int n = kind == 0 ? 70000 : 140000;
        fresh_dataset(64 << 20);
        ASSERT_EQ(addvar("s", 20), 0);
        ASSERT_EQ(addvar("id", nx_long), 0);
        ASSERT_EQ(set_obs_u(n), 0);
        i_nvar = nvar;
        std::vector<int> perm(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) perm[static_cast<size_t>(j)] = j;
        std::shuffle(perm.begin(), perm.end(), g);
        std::vector<row> rows;
        for (int j = 1; j <= n; ++j) {
            const int v = kind == 0 ? perm[static_cast<size_t>(j - 1)] : perm[static_cast<size_t>(j - 1)] % 100000;
            const std::string s = (v % 2 ? "abcdefgh" : "") + std::to_string(v);
            sstore(1, j, s.c_str());
            store(2, j, j);
            rows.push_back({s, j});
        }
        const int seed = 4242 + kind;
        setsortseed(seed);
        std::vector<int> want;
        if (kind == 2) {
            std::stable_sort(rows.begin(), rows.end(), [&](const row& x, const row& y) { return bys(x, y) < 0; });
            for (const row& r : rows) want.push_back(r.id);
        } else {
            want = plain_sort(rows, bys, 1, n);
        }
        const int after = sortseed();
        setsortseed(seed);
        ASSERT_EQ(run(kind == 2 ? "sort s, stable" : "sort s"), 0);
        if (kind != 2) {
            EXPECT_EQ(sortseed(), after) << kind;
        }
        for (int j = 1; j <= n; ++j) ASSERT_EQ(nexum_data(2, j), want[static_cast<size_t>(j - 1)]) << kind << " obs " << j;
    }
    setsortseed(1001);
}

// Two numeric keys with distinct pairs: the radix path must give the one sorted order, with
// -0 and +0 one value of the first key and missing values last.
TEST(Sort, TwoNumericKeysMatchReferenceOrder)
{
    std::mt19937 g(9);
    fresh_dataset(8 << 20);
    ASSERT_EQ(addvar("a", nx_double), 0);
    ASSERT_EQ(addvar("b", nx_double), 0);
    ASSERT_EQ(addvar("id", nx_long), 0);
    const int n = 20000;
    ASSERT_EQ(set_obs_u(n), 0);
    const double firsts[] = {-0.0, 0.0, -1.5, 3, misval, nxmissing(2), 1e300, -1e-300};
    struct row {
        double a, b;
        int id;
    };
    std::vector<row> rows;
    for (int j = 1; j <= n; ++j) {
        double a = g() % 3 ? firsts[g() % 8] : static_cast<double>(g() % 1000);
        double b = static_cast<double>(n - j);   // distinct, so every pair is distinct
        store(1, j, a);
        store(2, j, b);
        store(3, j, j);
        rows.push_back({a, b, j});
    }
    ASSERT_EQ(run("sort a b"), 0);
    std::sort(rows.begin(), rows.end(), [](const row& x, const row& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    for (int j = 1; j <= n; ++j) ASSERT_EQ(nexum_data(3, j), rows[static_cast<size_t>(j - 1)].id) << j;
    EXPECT_EQ(srtlist[0], 1);
    EXPECT_EQ(srtlist[1], 2);
}

// After a sort the records are in sorted order: the map is the identity and nothing is
// left to move; values stay with their observations.
TEST(Sort, RecordsFollowTheSort)
{
    std::mt19937 g(21);
    std::vector<double> xs(30000);
    for (auto& v : xs) v = static_cast<double>(g() % 1000);
    for (const char* line : {"sort x", "sort x id", "sort id", "sort x in 100/20000"}) {
        make(xs, 8 << 20);
        ASSERT_EQ(run(line), 0);
        EXPECT_EQ(mapdirty, 0) << line;
        for (int i = 0; i < tmaxobs; ++i) ASSERT_EQ(mapj[i], i) << line;
        std::vector<int> seen(xs.size() + 1, 0);
        for (int j = 1; j <= nobs; ++j) {
            const int id = static_cast<int>(nexum_data(2, j));
            ASSERT_EQ(nexum_data(1, j), xs[static_cast<size_t>(id - 1)]) << line;
            ++seen[static_cast<size_t>(id)];
        }
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), static_cast<long>(xs.size())) << line;
    }
}

// Data in the recorded sort order are not read again: no draw, no work variable, the keys
// recorded anew. A changed key cuts the record, so the data are then really sorted; an `in`
// range is never taken on trust.
TEST(Sort, RecordedOrderIsTrustedOverEveryObservation)
{
    struct {
        const char* before[2];
        const char* line;
        std::vector<int16_t> keys;   // srtlist after, without its 0
        bool draws;                  // whether the generator must have moved
        bool changed;                // whether the data count as changed by the line
    } cases[] = {
        {{"sort x id", nullptr}, "sort x", {1}, false, true},
        {{"sort x", nullptr}, "sort x", {1}, false, false},
        {{"sort x", nullptr}, "sort x, stable", {1}, false, false},
        {{"sort x", "replace x = mod(x*7, 5)"}, "sort x", {1}, true, true},
        {{"sort x", nullptr}, "sort x in 1/4", {}, false, true},
    };
    for (auto& c : cases) {
        make({3, 1, 2, 1, 3, 0, 2, 1});
        for (const char* b : c.before) {
            if (b) {
                ASSERT_EQ(run(b), 0) << b;
            }
        }
        const auto ids = column(2);
        const int nv = nvar, seed = sortseed(), up = updata;
        ASSERT_EQ(run(c.line), 0) << c.line;
        EXPECT_EQ(nvar, nv) << c.line;
        expect_sorted_by_x();
        if (!c.draws) {
            EXPECT_EQ(column(2), ids) << c.line;
        }
        EXPECT_EQ(sortseed() != seed, c.draws) << c.line;
        EXPECT_EQ(updata != up, c.changed) << c.line;
        std::vector<int16_t> keys;
        for (int k = 0; srtlist[k]; ++k) keys.push_back(srtlist[k]);
        EXPECT_EQ(keys, c.keys) << c.line;
    }
}
}  // namespace

namespace {
// The process's address space now, in bytes.
uint64_t address_space()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long pages = 0;
    const int got = std::fscanf(f, "%lu", &pages);
    std::fclose(f);
    return got == 1 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}
}  // namespace

// A data area sized to hold the data and next to no memory beyond it (a process limit that
// leaves less than the sort's order array needs): every sort still runs, on the map itself,
// and gives the order and the seed afterwards of a sort with room.
TEST(Sort, WithNoRoomBeyondTheDataTheOrderIsTheSame)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
#endif
    const int n = 500000;
    auto fill = [&]() {
        fresh_dataset(64 << 20);
        ASSERT_EQ(addvar("x", nx_double), 0);
        ASSERT_EQ(addvar("g", nx_long), 0);
        ASSERT_EQ(addvar("s", 5), 0);
        ASSERT_EQ(addvar("id", nx_long), 0);
        ASSERT_EQ(set_obs_u(n), 0);
        std::mt19937_64 gen(99);
        for (int j = 1; j <= n; ++j) {
            const uint64_t u = gen();
            store(1, j, static_cast<double>(u % 100000) / 8);
            store(2, j, static_cast<double>(u >> 40) == 0 ? misval : static_cast<double>((u >> 20) % 30));
            sstore(3, j, std::to_string((u >> 8) % 700).c_str());
            store(4, j, j);
        }
        i_nvar = nvar;
    };
    for (const char* line : {"sort x", "sort g", "sort g x", "sort g, stable", "sort g x, stable", "sort s g, stable"}) {
        fill();
        setsortseed(4242);
        ASSERT_EQ(run(line), 0) << line;
        const std::vector<double> want = column(4);
        const int seed = sortseed();

        fill();
        setsortseed(4242);
        scratch_trim();
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
        rlimit tight = old;
        tight.rlim_cur = address_space() + (1u << 20);
        ASSERT_LT(tight.rlim_cur, old.rlim_cur);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
        const int rc = run(line);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &old), 0);
        ASSERT_EQ(rc, 0) << line;
        EXPECT_EQ(sortseed(), seed) << line;
        EXPECT_EQ(column(4), want) << line;
    }
    setsortseed(1001);
}
