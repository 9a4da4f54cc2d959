// Dropping and keeping variables and observations; characteristics and notes of a using
// dataset held while it is combined with the data in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data/testdata.h"
#include "engine/parse/parse.h"
#include "tests/support/engine_fixture.h"

namespace {

class DropKeep : public ::testing::Test {
protected:
    void SetUp() override
    {
        fresh_dataset();
        dmzap(17);
        dmzap(6);
        dmzap(41);
        dmzap(42);
    }
    void addvars(std::initializer_list<const char*> names)
    {
        for (const char* n : names) {
            sysflag = n[0] == '(';
            ASSERT_EQ(addvar(n, nx_float), 0) << n;
            sysflag = 0;
        }
        i_nvar = nvar;
    }
    void listvars(std::initializer_list<const char*> names)
    {
        lnvar = 0;
        for (const char* n : names) {
            varlist_vr[lnvar] = sysfindvar(n);
            varlist_rcp[lnvar].rcp = nullptr;
            ++lnvar;
        }
    }
    std::string names() const
    {
        std::string s;
        for (int v = 1; v <= nvar; ++v) s += std::string(s.empty() ? "" : " ") + varlist[v - 1];
        return s;
    }
    std::string chartext(const char* owner, const char* name)
    {
        char o[34], n[34];
        for (const char* t = charnextptr(nullptr, owner, o, n); t; t = charnextptr(t, owner, o, n))
            if (std::strcmp(n, name) == 0) return t;
        return "(none)";
    }
};

TEST_F(DropKeep, EstimationSampleGoesOnlyWithEverythingElse)
{
    struct {
        std::initializer_list<const char*> vars, list;
        int keep;
        const char* left;
    } cases[] = {
        {{"x", "y", "(e)"}, {"x"}, 1, "x (e)"},
        {{"x", "y", "z", "(e)"}, {"y", "z"}, 0, "x (e)"},
        {{"x", "(e)"}, {"x"}, 0, ""},
        {{"x", "y", "z"}, {"x", "x"}, 0, "y z"},
        {{"x", "y"}, {"x", "y"}, 1, "x y"},
    };
    for (auto& c : cases) {
        fresh_dataset();
        addvars(c.vars);
        listvars(c.list);
        ASSERT_EQ(drop2(c.keep), 0);
        EXPECT_EQ(names(), c.left);
        EXPECT_EQ(i_nvar, nvar);
    }
}

TEST_F(DropKeep, ValuesLabelsAndSortKeysFollowTheKeptVariables)
{
    addvars({"a", "b", "c"});
    ASSERT_EQ(set_obs_u(3), 0);
    for (int j = 1; j <= 3; ++j) {
        store(1, j, j);
        store(3, j, 10 * j);
    }
    putvarlab(2, "b's label");
    charsave("b", "note1", "about b");
    putvarlab(3, "c's label");
    srtlist[0] = 3;
    srtlist[1] = 1;
    srtlist[2] = 0;
    listvars({"b"});
    ASSERT_EQ(drop2(0), 0);
    EXPECT_EQ(names(), "a c");
    EXPECT_EQ(nexum_data(2, 3), 30);
    EXPECT_EQ(srtlist[0], 2);
    EXPECT_EQ(srtlist[1], 1);
    EXPECT_EQ(srtlist[2], 0);
    EXPECT_EQ(ptrvarlab("b"), nullptr);
    EXPECT_EQ(chartext("b", "note1"), "(none)");
    EXPECT_STREQ(ptrvarlab("c"), "c's label");
    // The first sort key dropped: the data are no longer sorted.
    listvars({"c"});
    ASSERT_EQ(drop2(0), 0);
    EXPECT_EQ(srtlist[0], 0);
}

TEST_F(DropKeep, CompactingKeepsTheOrderOfTheKeptObservations)
{
    addvars({"x"});
    ASSERT_EQ(set_obs_u(8), 0);
    int w = addwrkvar(nx_long, 1);
    ASSERT_GT(w, 0);
    const int marks[8] = {1, 0, 1, 1, 0, 0, 1, 0};
    for (int j = 1; j <= 8; ++j) {
        store(1, j, j);
        istore(w, j, marks[j - 1]);
    }
    dropobsifmarked(w);
    ASSERT_EQ(nobs, 4);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(idata(w, j), 0);
    const double want[4] = {2, 5, 6, 8};
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(nexum_data(1, j), want[j - 1]);
}

// keep/drop with an in range alone move only the slots concerned; the kept observations come
// first in their former order, the count line as always, and the map ends as the identity.
TEST_F(DropKeep, InRangeKeepsTheRightObservations)
{
    struct {
        const char* line;
        std::vector<double> want;
        const char* said;
    } cases[] = {
        {"keep in 1/3", {1, 2, 3}, "(7 observations deleted)\n"},
        {"keep in 8/10", {8, 9, 10}, "(7 observations deleted)\n"},      // block apart from the front
        {"keep in 3/8", {3, 4, 5, 6, 7, 8}, "(4 observations deleted)\n"},  // overlapping the front
        {"keep in 1/10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "(0 observations deleted)\n"},
        {"drop in 1/1", {2, 3, 4, 5, 6, 7, 8, 9, 10}, "(1 observation deleted)\n"},
        {"drop in 4/6", {1, 2, 3, 7, 8, 9, 10}, "(3 observations deleted)\n"},
        {"drop in 9/10", {1, 2, 3, 4, 5, 6, 7, 8}, "(2 observations deleted)\n"},
        {"drop in 1/10", {}, "(10 observations deleted)\n"},
    };
    for (auto& c : cases) {
        SetUp();
        addvars({"x"});
        ASSERT_EQ(set_obs_u(10), 0);
        for (int j = 1; j <= 10; ++j) store(1, j, j);
        exch(2, 9);   // a permuted map to start from: obs 2 and 9 trade records
        store(1, 2, 2);
        store(1, 9, 9);
        const int nv = nvar;
        std::string out;
        EXPECT_EQ(nxtest::run_line(c.line, &out), 0) << c.line;
        EXPECT_EQ(out, c.said) << c.line;
        std::vector<double> got;
        for (int j = 1; j <= nobs; ++j) got.push_back(nexum_data(1, j));
        EXPECT_EQ(got, c.want) << c.line;
        EXPECT_EQ(nvar, nv) << c.line;
        for (int i = 0; i < tmaxobs; ++i) ASSERT_EQ(mapj[i], i) << c.line;
    }
}

// Clearing always starts the next dataset on the identity map, whatever set virtual says:
// a permuted map left behind would make every later pass a random walk.
TEST_F(DropKeep, ClearingResetsTheMap)
{
    for (int flag : {0, 1}) {
        SetUp();
        addvars({"x"});
        ASSERT_EQ(set_obs_u(4), 0);
        exch(1, 4);
        virtualflg = static_cast<unsigned char>(flag);
        drop_all(0);
        virtualflg = 0;
        EXPECT_EQ(nvar, 0);
        EXPECT_EQ(nobs, 0);
        EXPECT_EQ(mapj[0], 0) << flag;
        EXPECT_EQ(mapj[3], 3) << flag;
        EXPECT_EQ(mapj[tmaxobs - 1], tmaxobs - 1);
    }
}

TEST_F(DropKeep, UsingNotesAreAddedWithoutRepeats)
{
    struct {
        std::vector<const char*> master, held;
        int notes;
        std::vector<const char*> want;   // the master's notes afterwards, note0 first
    } cases[] = {
        {{"2", "P", "Q"}, {"2", "Q", "R"}, 1, {"3", "P", "Q", "R"}},
        {{"2", "P", "Q"}, {"2", "Q", "R"}, 0, {"2", "P", "Q"}},
        {{"1", "P"}, {"2", "R", "R"}, 1, {"3", "P", "R", "R"}},
        {{}, {"1", "x"}, 1, {"1", "x"}},
        {{"1", "P"}, {"x", "R"}, 1, {"1", "P"}},
    };
    for (auto& c : cases) {
        SetUp();
        for (size_t i = 0; i < c.master.size(); ++i)
            charsave("_dta", ("note" + std::to_string(i)).c_str(), c.master[i]);
        for (size_t i = 0; i < c.held.size(); ++i)
            charpreproc("_dta", ("note" + std::to_string(i)).c_str(), c.held[i], 1);
        charspostproc(0, c.notes);
        for (size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(chartext("_dta", ("note" + std::to_string(i)).c_str()), c.want[i]) << i;
        EXPECT_EQ(chartext("_dta", ("note" + std::to_string(c.want.size())).c_str()), "(none)");
        EXPECT_EQ(dmfind0("_dta", 41), nullptr);
    }
}

TEST_F(DropKeep, MastersCharacteristicsWinAndFailureDiscards)
{
    addvars({"x"});
    charsave("x", "tag", "master");
    charpreproc("x", "tag", "using", 1);
    charpreproc("x", "other", "from using", 1);
    charpreproc("nosuch", "tag", "dropped", 1);
    charpreproc("_dta", "note1", "a note", 0);
    EXPECT_EQ(dmfind0("_dta", 41), nullptr);
    charspostproc(0, 1);
    EXPECT_EQ(chartext("x", "tag"), "master");
    EXPECT_EQ(chartext("x", "other"), "from using");
    EXPECT_EQ(dmfind0("nosuch", 17), nullptr);

    charpreproc("x", "more", "held", 1);
    charpreproc("_dta", "note0", "1", 1);
    charpreproc("_dta", "note1", "held note", 1);
    charspostproc(1, 1);
    EXPECT_EQ(chartext("x", "more"), "(none)");
    EXPECT_EQ(chartext("_dta", "note1"), "(none)");
    EXPECT_EQ(dmfind0("x", 42), nullptr);
    EXPECT_EQ(dmfind0("_dta", 41), nullptr);
}

TEST(NoteNames, OnlyNoteAndAnInteger)
{
    struct { const char* name; bool want; } cases[] = {
        {"note0", true}, {"note9999", true}, {"note10000", false}, {"note", false},
        {"note1a", false}, {"notes1", false}, {"Note1", false}, {"note-1", false},
    };
    for (auto& c : cases) EXPECT_EQ(isnoterelated(c.name), c.want) << c.name;
}

}  // namespace
