// The object table: the two caches, release of pointer cycles, lookups of matrices and of
// ado-private functions, memory sums and what the engine sees of them (debug lumo, memory,
// program drop and discard).
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "engine/interp/interp.h"
#include "lumo/runtime/testlumo.h"
#include "tests/support/engine_fixture.h"

namespace {

class ObjTable : public LumoTest {
protected:
    static int storeblocks()
    {
        int n = 0;
        for (void* p = dmnext(nullptr, nullptr, mo_matrix_type, nullptr); p; p = dmnext(p, nullptr, mo_matrix_type, nullptr)) ++n;
        return n;
    }
    static lumo_function* fcn(const char* block, const char* name, bool adoprivate, uint64_t size = 16)
    {
        lumo_function* f = mo_allocfcn(block, size);
        std::snprintf(f->name, sizeof f->name, "%s", name);
        f->adoprivate = adoprivate;
        return f;
    }
};

TEST_F(ObjTable, ScalarTemporariesReuseCachedBlocksAndHeaders)
{
    std::vector<lumo_matrix*> xs;
    for (int i = 0; i < 300; ++i) xs.push_back(m_mktsmatsto(i));
    int blocks = storeblocks();
    for (auto* x : xs) mo_freemat(x);
    EXPECT_EQ(m_nscalfree, 250);
    EXPECT_EQ(m_nhdrfree, 300);
    EXPECT_EQ(mo_nextmat(nullptr), nullptr) << "parked headers are not live";
    std::set<void*> cached(m_scalfree, m_scalfree + 250);
    xs.clear();
    for (int i = 0; i < 250; ++i) {
        xs.push_back(m_mktsmatsto(i));
        EXPECT_TRUE(cached.count(xs.back()->data)) << i;
    }
    EXPECT_EQ(m_nscalfree, 0);
    EXPECT_EQ(m_nhdrfree, 50);
    EXPECT_EQ(storeblocks(), blocks) << "no store block was added";
    lumo_rpt r;
    mo_rpt(&r);
    EXPECT_EQ(r.scalars_total, 250);
    EXPECT_EQ(r.scalars_free, 0);
    for (auto* x : xs) mo_freemat(x);
    mo_reinit();
    EXPECT_EQ(storeblocks(), 0);
    EXPECT_EQ(m_nscalfree, 0);
}

TEST_F(ObjTable, StringSizeCountsTheTextBytes)
{
    lumo_matrix* s = strmat(2, 2, {"ab", "abc", "", ""});
    EXPECT_EQ(m_objsize(s), 37u);
    lumo_memsum sum;
    m_getsum(&sum);
    EXPECT_EQ(sum.Nm, 1);
    EXPECT_EQ(sum.Mm, 37);
    EXPECT_EQ(sum.Moh, 80);
    EXPECT_EQ(sum.Mtotal, 117);
    EXPECT_EQ(lumo_extra(), 37u);
    mo_freemat(s);
}

TEST_F(ObjTable, APointerCycleIsReleasedOnce)
{
    lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, 1, 2);
    lumo_matrix* t = m_mktsmatsto(1);
    pelreplace(pdata(p), 0, p);
    pelreplace(pdata(p), 1, t);
    EXPECT_EQ(p->cnt, 1);
    mo_subptrfree(p);
    EXPECT_EQ(p->cnt, 0) << "only its own reference to itself goes";
    EXPECT_EQ(m_nhdrfree, 1) << "the target went";
    pelinit(p);

    pelreplace(pdata(p), 0, p);
    p->cnt += 1;   // a holder besides itself
    mo_drop(p);
    EXPECT_TRUE(p->inuse) << "a cycle lives until it is released whole";
    mo_freemat(p);
    EXPECT_EQ(m_nhdrfree, 2);
    EXPECT_EQ(mo_nextmat(nullptr), nullptr);
}

TEST_F(ObjTable, MatricesFoundByNameAndLevel)
{
    m_rt.depth = 0;
    lumo_matrix* g = m_mkmat("A", lumo_real, 1, 1);
    m_rt.depth = 2;
    lumo_matrix* local = m_mkmat("B", lumo_real, 1, 1);
    local->level = 0;
    EXPECT_EQ(findglobalmat("A"), g);
    EXPECT_EQ(findglobalmat("B"), nullptr);
    EXPECT_EQ(findlvl0mat("B"), local);
    m_rt.depth = 0;
    EXPECT_EQ(emo_find("B", mo_matrix_type), local);
    m_setname(g, "C");
    EXPECT_EQ(findglobalmat("A"), nullptr);
    EXPECT_EQ(findglobalmat("C"), g);
    EXPECT_EQ(findglobalrs("B", -5), -5) << "not a global";
    rdata(g)[0] = 4;
    EXPECT_EQ(findglobalrs("C", -5), 4);
    m_rmglobalmat("C");
    EXPECT_EQ(findglobalmat("C"), nullptr);
    mo_freemat(local);
    EXPECT_EQ(findlvl0mat("B"), nullptr) << "a released header is no longer found";
}

TEST_F(ObjTable, PrivateFunctionsBesidePublicOnes)
{
    lumo_function* priv = fcn("p", "f", true);
    lumo_function* pub = fcn("f", "f", false);
    EXPECT_EQ(mo_findfcn("f", "p"), priv);
    EXPECT_EQ(mo_findfcn("f", ""), pub);
    EXPECT_EQ(mo_findfcn("f", "q"), pub);
    char full[66] = "";
    struct {
        const char* name;
        const char* pgmclass;
        bool avbl;
        const char* full;
    } cases[] = {
        {"f", "p", false, "p.f"},
        {"f", "", false, "f"},
        {"f", "q", true, ""},   // a public function does not block a private one
        {"g", "p", true, ""},
    };
    for (auto& c : cases) {
        full[0] = '\0';
        EXPECT_EQ(fcnnameavbl(c.name, c.pgmclass, full), c.avbl) << c.name << " " << c.pgmclass;
        EXPECT_STREQ(full, c.full);
    }
    m_rt.privlookup = 1;
    std::snprintf(sys_pgmclass, sizeof sys_pgmclass, "p");
    EXPECT_EQ(emo_find("f", mo_function_type), priv);
    m_rt.privlookup = 0;
    EXPECT_EQ(emo_find("f", mo_function_type), pub);
    sys_pgmclass[0] = '\0';

    EXPECT_EQ(lumo_has_any_memory(), 1);
    mo_freefcn(pub);
    m_mktsmatsto(1);
    mo_freemat(mo_nextmat(nullptr));
    EXPECT_EQ(m_nhdrfree, 1);
    EXPECT_EQ(lumo_has_any_memory(), 0) << "private functions alone do not count";
    EXPECT_EQ(m_nhdrfree, 0) << "and the caches were emptied";
    EXPECT_EQ(m_nscalfree, 0);
}

TEST_F(ObjTable, UnlinkedMatricesGoUnlessNested)
{
    m_rt.depth = 0;
    lumo_matrix* a = m_mkmat("A", lumo_real, 1, 1);
    lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, 1, 1);
    lumo_matrix* q = m_mkmat(m_tname, lumo_pointer, 1, 1);
    pelreplace(pdata(p), 0, q);
    pelreplace(pdata(q), 0, a);
    for (int i = 0; i < 20; ++i) m_mktsmatsto(i);
    lumo_xeq_depth = 2;
    m_freeunlinkedmats();
    EXPECT_EQ(mo_cnt(), 23);
    lumo_xeq_depth = 1;
    m_freeunlinkedmats();
    EXPECT_EQ(mo_cnt(), 1);
    EXPECT_EQ(mo_nextmat(nullptr), a);
    EXPECT_EQ(a->cnt, 1);

    // With the header cache full, released blocks leave the store; releasing p releases q, the
    // next block of the walk, which must not step onto it.
    lumo_xeq_depth = 0;
    mo_reinit();
    lumo_matrix* q2 = m_mktsmatsto(1);
    lumo_matrix* p2 = m_mkmat(m_tname, lumo_pointer, 1, 1);
    pelreplace(pdata(p2), 0, q2);
    EXPECT_EQ(mo_nextmat(p2), q2);
    std::vector<lumo_matrix*> xs;
    for (int i = 0; i < mo_nhdrcache; ++i) xs.push_back(m_mktsmatsto(i));
    for (auto* x : xs) mo_freemat(x);
    EXPECT_EQ(m_nhdrfree, mo_nhdrcache);
    m_freeunlinkedmats();
    EXPECT_EQ(mo_cnt(), 1);
}

TEST_F(ObjTable, DebugLumoListsObjectsAndFreeCounts)
{
    lumo_function* f = fcn("f", "f", false, 12);
    f->rows = 3;
    lumo_matrix* a = m_mkmat("A", lumo_real, 2, 3);
    mo_freemat(m_mktsmatsto(1));
    std::string out = unwrap(nxtest::output_of("debug lumo"));
    std::istringstream in(out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    ASSERT_EQ(lines.size(), 7u) << out;
    EXPECT_EQ(lines[0], std::string(74, '-') + " Lumo");
    EXPECT_EQ(lines[1], "al      key     ukey  name               len typ lvl     u1     u2 cu2 cu3  lc");
    std::regex obj(R"( 1 +[0-9a-f]+ +[0-9a-f]+ (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[2], m, obj)) << lines[2];
    EXPECT_EQ(m[1].str(), "'f'                  12  44  -1      3      0   0   0   1");
    ASSERT_TRUE(std::regex_match(lines[3], m, obj)) << lines[3];
    EXPECT_EQ(m[1].str(), "'A'                  48  43  -1      2      3   0   0   1");
    EXPECT_EQ(lines[4], "1 scalars free");
    EXPECT_EQ(lines[5], "1 headers free");
    EXPECT_EQ(lines[6], "m_albytes = 0 verified");

    f->viewkind = 1;   // autoloaded, but never counted
    out = nxtest::output_of("debug lumo");
    EXPECT_NE(out.find("m_albytes = 0  actual = 12; reset"), std::string::npos) << out;
    EXPECT_EQ(m_albytes, 12);
    mo_freefcn(f);
    EXPECT_EQ(m_albytes, 0);
    mo_freemat(a);
}

TEST_F(ObjTable, MemoryCountsLumoObjectsInTheStoreTotal)
{
    auto mdm = [] {
        EXPECT_EQ(nxtest::run_line("quietly memory"), 0);
        return std::atof(nxtest::output_of("display %20.0f r(M_dm)").c_str());
    };
    lumo_matrix* a = m_mkmat("A", lumo_real, 1000, 1);
    double with = mdm();
    mo_freemat(a);   // the header stays in the store, parked
    double without = mdm();
    EXPECT_EQ(with - without, 8000);
}

TEST_F(ObjTable, DroppingAProgramFreesItsPrivateFunctions)
{
    for (const char* how : {"program drop p", "discard"}) {
        ASSERT_EQ(pgmdefine("p", 0, 0, 0, "", "{ }"), 0);
        pgmfind("p", "", 1)->ldstamp = 1;   // as if autoloaded, which discard drops
        fcn("p", "f", true);
        fcn("p", "g", true);
        lumo_function* pub = fcn("p", "p", false);
        lumo_function* other = fcn("q", "f", true);
        EXPECT_EQ(nxtest::run_line(how), 0) << how;
        EXPECT_EQ(mo_findfcn("f", "p"), nullptr) << how;
        EXPECT_EQ(mo_findfcn("g", "p"), nullptr) << how;
        EXPECT_EQ(mo_findfcn("p", "p"), pub) << how << ": a public function of that name stays";
        EXPECT_EQ(mo_findfcn("f", "q"), other) << how;
        mo_freefcn(pub);
        mo_freefcn(other);
    }
}

TEST_F(ObjTable, ResizingTheDataAreaWaitsForLumo)
{
    // The store moves when the data area is resized: no Lumo object, and no parked header, may stay.
    lumo_matrix* a = m_mkmat("A", lumo_real, 1, 1);
    std::string out;
    EXPECT_EQ(nxtest::run_line("set memory 2m", &out), 4);
    EXPECT_NE(out.find("no; Lumo has not been cleared\n(type -clear lumo- to clear Lumo)"), std::string::npos) << out;
    mo_freemat(a);
    lumo_xeq_depth = 1;
    EXPECT_EQ(nxtest::run_line("set memory 2m", &out), 4);
    EXPECT_NE(out.find("no; Lumo is running"), std::string::npos) << out;
    lumo_xeq_depth = 0;
    EXPECT_EQ(m_nhdrfree, 1);
    EXPECT_EQ(nxtest::run_line("set memory 2m"), 0);
    EXPECT_EQ(m_nhdrfree, 0);
    EXPECT_EQ(m_nscalfree, 0);
    EXPECT_NE(m_mktsmatsto(1), nullptr);
}

}  // namespace
