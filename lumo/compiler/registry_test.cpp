// lumo/compiler/registry_test.cpp: the built-in registry's rows, its version-gated lookup, and
// the dispatch table's fixed slots and stand-ins.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/base/build.h"
#include "engine/interp/interp_state.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/lumoasm.h"
#include "lumo/runtime/runtime_state.h"
#include "lumo/runtime/testlumo.h"

namespace {

class RegistryTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        saved_vernum = vernum;
        ASSERT_EQ(init_bis(), 0);
    }
    void TearDown() override
    {
        vernum = saved_vernum;
        free_bis();
        cbilist.clear();
        cbiargs.clear();
        LumoTest::TearDown();
    }
    int saved_vernum = 0;
};

std::string golden_path()
{
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/testdata/registry.golden";
}

// The registry's rows are part of the compiled-code format: every name, slot, result type and
// argument range is frozen in the golden file (index name slot eltype org min max).
TEST_F(RegistryTest, RowsMatchTheGoldenDump)
{
    std::ostringstream dump;
    int n = 0;
    for (; bis[n].name[0]; ++n) {
        const bis_entry& r = bis[n];
        dump << n << ' ' << r.name << ' ' << r.slot << ' ' << int(r.eltype) << ' ' << int(r.org) << ' '
             << r.minargs << ' ' << r.maxargs << '\n';
    }
    EXPECT_EQ(n, bis_nrows);
    const bis_entry& end = bis[n];
    EXPECT_EQ(end.slot | end.eltype | end.org | end.minargs | end.maxargs, 0);
    std::ifstream in(golden_path());
    ASSERT_TRUE(in) << golden_path();
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(dump.str(), want.str());
}

TEST_F(RegistryTest, EverySlotButTheNamelessOnesHasARow)
{
    std::set<int> slots;
    for (int i = 0; bis[i].name[0]; ++i) {
        EXPECT_LT(std::strlen(bis[i].name), 33u);
        EXPECT_LE(bis[i].minargs, bis[i].maxargs) << bis[i].name;
        slots.insert(bis[i].slot);
    }
    for (int s = 0; s < bis_nslots; ++s) {
        bool nameless = s == 0 || s == 4 || s == 229 || s == 230;
        EXPECT_EQ(slots.count(s), nameless ? 0u : 1u) << s;
    }
}

TEST_F(RegistryTest, LookupByVersion)
{
    struct {
        const char* name;
        int vernum;
        int slot;   // -1: not a built-in
    } cases[] = {
        {"ln", 1010, 14},
        {"log", 1010, 14},
        {"uniform", 1010, 16},
        {"runiform", 1010, 16},
        {"uniformseed", 1010, 109},
        {"rseed", 1010, 109},
        {"year", 1010, 332},
        {"yofd", 1010, 332},
        {"date", 920, 324},
        {"date", 999, 324},
        {"date", 1000, 368},
        {"date", 1100, 368},
        {"Binomial", 920, 179},
        {"Binomial", 1000, 179},
        {"Binomial", 1010, -1},
        {"binomial", 1010, 396},
        {"C", 1010, 68},
        {"c", 1010, 274},
        {"J", 1010, 8},
        {"j", 1010, -1},
        {"nbinomialp", 1010, 459},
        {"_svy", 1010, 318},
        {"invpoissontail", 1010, 469},
        {"", 1010, -1},
        {"sum ", 1010, -1},
        {"nosuchfunction", 1010, -1},
        {"abcdefghijklmnopqrstuvwxyzabcdefg", 1010, -1},   // 33 characters
    };
    for (auto& c : cases) {
        vernum = c.vernum;
        int i = m_findbuiltin(c.name);
        EXPECT_EQ(i < 0 ? -1 : bis[i].slot, c.slot) << c.name << " under " << c.vernum;
        if (i >= 0) {
            EXPECT_STREQ(bis[i].name, c.name);
        }
    }
}

TEST_F(RegistryTest, SignaturesTheCompilerChecks)
{
    struct {
        const char* name;
        int eltype, org, minargs, maxargs;
    } cases[] = {
        {"printf", et_transmorphic, org_matrix, 1, 200},
        {"exit", et_transmorphic, org_matrix, 0, 1},
        {"opcount", et_real, org_colvector, 0, 0},
        {"date", et_real, org_matrix, 2, 3},
        {"findexternal", et_pointer, org_scalar, 1, 1},
        {"C", et_complex, org_matrix, 1, 2},
        {"sum", et_numeric, org_scalar, 1, 2},
        {"_svy", et_transmorphic, org_matrix, 29, 29},
        {"rhypergeometric", et_real, org_matrix, 5, 5},
        {"rdiscrete", et_real, org_matrix, 3, 3},
    };
    vernum = 1010;
    for (auto& c : cases) {
        int i = m_findbuiltin(c.name);
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(bis[i].eltype, c.eltype) << c.name;
        EXPECT_EQ(bis[i].org, c.org) << c.name;
        EXPECT_EQ(bis[i].minargs, c.minargs) << c.name;
        EXPECT_EQ(bis[i].maxargs, c.maxargs) << c.name;
    }
}

TEST_F(RegistryTest, NoRegistryNoBuiltins)
{
    free_bis();
    EXPECT_EQ(bis, nullptr);
    EXPECT_EQ(m_findbuiltin("sum"), -1);
    free_bis();
    EXPECT_EQ(init_bis(), 0);
    EXPECT_GE(m_findbuiltin("sum"), 0);
}

TEST_F(RegistryTest, TheOlderEditionDiffersOnlyInItsList)
{
    EXPECT_EQ(bis_older.lacks.size(), 39u);
    for (const char* name : bis_older.lacks) EXPECT_GE(m_findbuiltin(name), 0) << name;
    EXPECT_EQ(bis_older.nslots, 433);
    EXPECT_FALSE(bis_older.binomial_gate);
    EXPECT_TRUE(bis_current.lacks.empty());
    EXPECT_EQ(bis_current.nslots, bis_nslots);
}

TEST_F(RegistryTest, TheOlderBuildsDispatchTableEndsAtSlot432)
{
    set_older_build(true);
    init_cbilist();
    EXPECT_EQ(cbilist.size(), 433u);
    EXPECT_EQ(cbiargs.size(), 433u);
    // A call past the end fails as an unallocated built-in, never reads past the table.
    lumostakinit();
    lumo_matrix** base = m_stak;
    lumoasm a;
    a.w({lumo_op::opbiltin, 440, 0});
    lumo_function* f = a.build("<istmt1>");
    int rc = 0;
    printed([&] { rc = m_xeqstmt(f); });
    mo_freefcn(f);
    EXPECT_EQ(rc, 3996);
    while (m_stak > base) m_pop();
    m_xrc = 0;
    set_older_build(false);
    init_cbilist();
    EXPECT_EQ(cbilist.size(), size_t(bis_nslots));
}

// Fixed slots, and what a stand-in says, seen through the built-in call instruction. Other
// folders fill their own slots, so the stand-ins are called as bi_standin gives them.
TEST_F(RegistryTest, DispatchTableSlots)
{
    init_cbilist();
    ASSERT_EQ(cbilist.size(), size_t(bis_nslots));
    for (int s = 0; s < bis_nslots; ++s) EXPECT_NE(cbilist[size_t(s)], nullptr) << s;
    lumostakinit();
    lumo_matrix** base = m_stak;
    struct {
        int slot;
        bool standin;
        int rc;
        const char* says;   // in the error line
    } cases[] = {
        {4, false, 3995, "null():  3995  unallocated function"},
        {229, false, 3995, "null():  3995  unallocated function"},
        {230, false, 3995, "null():  3995  unallocated function"},
        {1, true, 3996, "rows():  3996  built-in unallocated"},
        {14, true, 3996, "log():  3996  built-in unallocated"},
        {179, true, 3996, "Binomial():  3996  built-in unallocated"},
        {368, true, 3996, "date():  3996  built-in unallocated"},
        {469, true, 3996, "invpoissontail():  3996  built-in unallocated"},
    };
    for (auto& c : cases) {
        lumo_builtin_fn* installed = cbilist[size_t(c.slot)];
        if (c.standin) cbilist[size_t(c.slot)] = bi_standin(c.slot);
        lumoasm a;
        a.w({lumo_op::opld1, lumo_op::opbiltin, c.slot, 1, lumo_op::oppop});
        lumo_function* f = a.build("<istmt1>");
        int rc = 0;
        std::string out = unwrap(printed([&] { rc = m_xeqstmt(f); }));
        mo_freefcn(f);
        EXPECT_EQ(rc, c.rc) << c.slot;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.slot << ": " << out;
        while (m_stak > base) m_pop();
        cbilist[size_t(c.slot)] = installed;
    }
    // Slot 0 does nothing; slot 273 is the machine's opcount.
    EXPECT_EQ(cbilist[273], &biopcount);
    m_xrc = 0;
    cbilist[0](0);
    EXPECT_EQ(m_xrc, 0);
    EXPECT_EQ(m_stak, base);
}

TEST_F(RegistryTest, ArgumentCountsBySlotForTheLoader)
{
    init_cbilist();
    ASSERT_EQ(cbiargs.size(), size_t(bis_nslots));
    struct {
        int slot, fewest, most;
    } cases[] = {
        {12, 1, 1},            // abs
        {14, 1, 1},            // log and ln share the slot
        {23, 1, 200},          // printf
        {318, 29, 29},         // _svy
        {4, 0, INT32_MAX},     // no rows: the handler reads no argument
        {0, 0, INT32_MAX},
    };
    for (auto& c : cases) {
        EXPECT_EQ(cbiargs[size_t(c.slot)].fewest, c.fewest) << c.slot;
        EXPECT_EQ(cbiargs[size_t(c.slot)].most, c.most) << c.slot;
    }
}

void fake_rows(int) { m_xrc = 1234; }
const lumo_builtin_slot fake_slots[] = {{1, fake_rows}};

TEST_F(RegistryTest, RegistrarsFillTheirSlots)
{
    {
        lumo_builtin_registrar reg(fake_slots);
        init_cbilist();
        EXPECT_EQ(cbilist[1], &fake_rows);
        {
            lumo_builtin_registrar gone(fake_slots);
        }
        init_cbilist();
        EXPECT_EQ(cbilist[1], &fake_rows);   // reg still stands
    }
    init_cbilist();
    EXPECT_NE(cbilist[1], &fake_rows);
}

}  // namespace
