// Matrix objects: counts and levels at creation, size limits, the checks, whole-object copies,
// views onto the dataset and string elements.
#include <climits>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "lumo/runtime/testlumo.h"

namespace {

class Matrix : public LumoTest {};

TEST_F(Matrix, CountAndLevelFollowNameAndDepth)
{
    struct {
        const char* name;
        int depth;
        int cnt, level;
    } cases[] = {
        {"A", 0, 1, -1},    // interactive variable: the name's reference
        {"A", -1, 1, -1},   // made outside any run
        {"A", 3, 0, -1},    // declared inside a function: the declaration sets its level
        {"", 0, 0, 0},      // temporaries belong to the depth that made them
        {"", 3, 0, 3},
    };
    for (auto& c : cases) {
        m_rt.depth = c.depth;
        lumo_matrix* x = m_mkmat(c.name, lumo_real, 2, 3);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->cnt, c.cnt) << c.name << " at " << c.depth;
        EXPECT_EQ(x->level, c.level) << c.name << " at " << c.depth;
        EXPECT_EQ(x->size, 48u);
        EXPECT_EQ(mo_type(x), mo_matrix_type);
        mo_freemat(x);
    }
}

TEST_F(Matrix, EmptyAndComplexSizes)
{
    lumo_matrix* e = m_mkmat(m_tname, lumo_real, 0, 3);
    lumo_matrix* c = m_mkmat(m_tname, lumo_complex, 2, 2);
    lumo_matrix* s = m_mkmat(m_tname, lumo_string_t, 2, 1);
    EXPECT_EQ(e->size, 0u);
    EXPECT_EQ(c->size, 64u);
    EXPECT_EQ(sdata(s)[0], nullptr);
    EXPECT_EQ(sdata(s)[1], nullptr);
    for (auto* x : {e, c, s}) mo_freemat(x);
}

TEST_F(Matrix, TooLargeIsOutOfMemoryNamingTheObject)
{
    struct {
        const char* name;
        int eltype;
        uint64_t rows, cols;
        const char* line;
    } cases[] = {
        // rows x cols x 8 past 64 bits
        {"", lumo_real, 1ull << 31, 1ull << 31, "unable to allocate real <tmp>[2147483648,2147483648]"},
        {"Z", lumo_complex, 1ull << 30, 1ull << 30, "unable to allocate complex Z[1073741824,1073741824]"},
        // a count that does not fit the record, even with nothing to store
        {"", lumo_string_t, 2147483648ull, 0, "unable to allocate string <tmp>[2147483648,0]"},
    };
    for (auto& c : cases) {
        m_xrc = m_xrc_first = 0;
        lumo_matrix* x = nullptr;
        std::string out = unwrap(printed([&] { x = m_mkmat(c.name, c.eltype, c.rows, c.cols); }));
        EXPECT_EQ(x, nullptr);
        EXPECT_EQ(m_xrc_first, 3900);
        EXPECT_EQ(m_xrc, 10001);   // the message is out already
        EXPECT_NE(out.find(std::string("3900  ") + c.line), std::string::npos) << out;
        EXPECT_EQ(mo_nextmat(nullptr), nullptr) << "no partial object survives";
    }
    lumo_matrix* x = m_mkmat(m_tname, lumo_real, 2, 2);
    EXPECT_EQ(m_remkmat(x, lumo_real, 0, 1ull << 31, 1), 1);
    EXPECT_EQ(m_xrc, 3900);
    EXPECT_EQ(x->size, 0u);
    mo_freemat(x);
}

TEST_F(Matrix, Checks)
{
    struct {
        int64_t rows, cols;
        int rc;
    } randc[] = {{-1, 2, 1}, {2147483647, 2147483647, 0}, {2147483648, 0, 1}, {0, -1, 1}, {0, 0, 0}};
    for (auto& c : randc) {
        m_xrc = 0;
        EXPECT_EQ(m_checkrandc(c.rows, c.cols), c.rc) << c.rows << " " << c.cols;
        EXPECT_EQ(m_xrc, c.rc ? 3300 : 0);
    }
    uint64_t p;
    EXPECT_EQ(m_canmultiply(&p, 1ull << 32, 1ull << 32), 1);
    EXPECT_EQ(m_canmultiply(&p, 0, 1ull << 63), 0);
    EXPECT_EQ(p, 0u);
    int64_t s = 7;
    EXPECT_EQ(m_canadd(&s, INT64_MAX, 1), 1);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(m_canadd(&s, INT64_MAX, -1), 0);

    lumo_matrix* v10 = m_mkmat(m_tname, lumo_real, 1, 0);
    lumo_matrix* m23 = m_mkmat(m_tname, lumo_real, 2, 3);
    lumo_matrix* s11 = m_mkmat(m_tname, lumo_string_t, 1, 1);
    EXPECT_EQ(notvector(v10), 1);
    m_xrc = 0;
    EXPECT_EQ(notvector(m23), -1);
    EXPECT_EQ(m_xrc, 3200);
    struct {
        int (*fn)(const lumo_matrix*);
        lumo_matrix* x;
        int code;
    } tests[] = {{notreal, s11, 3253}, {notstr, m23, 3254}, {notscalar, m23, 3204}, {notscalarorvoid, v10, 3204},
                 {notreal, m23, 0}, {notstr, s11, 0}, {notscalar, s11, 0}};
    for (auto& t : tests) {
        m_xrc = 0;
        EXPECT_EQ(t.fn(t.x), t.code ? -1 : 0);
        EXPECT_EQ(m_xrc, t.code);
    }
    EXPECT_TRUE(iscconformable(2, 3, s11));
    EXPECT_FALSE(iscconformable(2, 4, m23));
    EXPECT_EQ(cconformidx(2, 3, 1, 2, m23), 5);
    for (auto* x : {v10, m23, s11}) mo_freemat(x);
}

TEST_F(Matrix, HasMissing)
{
    lumo_matrix* e = m_mkmat(m_tname, lumo_real, 0, 3);
    lumo_matrix* r = realmat("", 1, 2, {1, 2});
    lumo_matrix* m = realmat("", 1, 2, {1, misval_z});
    lumo_matrix* s = strmat(1, 1, {"a"});
    struct {
        lumo_matrix* x;
        int allowempty, want;
    } cases[] = {{e, 0, 1}, {e, 1, 0}, {r, 0, 0}, {m, 0, 1}, {s, 1, 1}};
    for (auto& c : cases) EXPECT_EQ(hasmissing(c.x, c.allowempty), c.want);
    for (auto* x : {e, r, m, s}) mo_freemat(x);
}

TEST_F(Matrix, FillWithMissing)
{
    lumo_matrix* c = m_mkmat(m_tname, lumo_complex, 2, 2);
    EXPECT_EQ(fillwithmissing(c), 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(rdata(c)[k], misval);
    lumo_matrix* s = strmat(1, 2, {"ab", "c"});
    EXPECT_EQ(fillwithmissing(s), 0);
    EXPECT_EQ(sdata(s)[0], nullptr);
    EXPECT_EQ(m_objsize(s), 16u);
    lumo_matrix* raw = m_mktodd(16);
    EXPECT_EQ(fillwithmissing(raw), 1);
    EXPECT_EQ(m_xrc, 3999);
    for (auto* x : {c, s, raw}) mo_freemat(x);
}

TEST_F(Matrix, CpymatStealsFromAnUnsharedTemporary)
{
    lumo_matrix* d = realmat("D", 1, 1, {5});
    lumo_matrix* t = realmat("", 2, 2, {1, 2, 3, 4});
    t->cnt = 1;   // only the value stack holds it
    void* dold = d->data;
    void* told = t->data;
    ASSERT_EQ(cpymat(d, t, 1), 0);
    EXPECT_EQ(d->data, told);
    EXPECT_EQ(d->rows, 2);
    EXPECT_EQ(t->data, dold);
    EXPECT_EQ(t->rows, 1);
    EXPECT_STREQ(d->name, "D");
    mo_drop(t);

    // shared: copied, not stolen
    lumo_matrix* u = realmat("", 1, 3, {7, 8, 9});
    u->cnt = 2;
    ASSERT_EQ(cpymat(d, u, 1), 0);
    EXPECT_NE(d->data, u->data);
    EXPECT_EQ(rdata(d)[2], 9);
    EXPECT_EQ(d->cols, 3);
    u->cnt = 0;
    mo_freemat(u);
    mo_freemat(d);
}

class Views : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        ASSERT_EQ(addvar("x", nx_double), 0);
        ASSERT_EQ(addvar("s", 3), 0);
        nobs = 3;
        for (int j = 1; j <= 3; ++j) {
            store(1, j, j * 10.0);
            safe_sstore(2, j, std::string(1, char('a' + j - 1)).c_str());
        }
        updata = 0;
    }
    // A kind-1 view of variable var from observation first on.
    static lumo_matrix* view1(int eltype, int var, int first, int rows)
    {
        lumo_matrix* v = m_mktview(eltype, 1, rows, 1);
        vvars(v)[0] = var;
        vobs(v)[0] = first;
        return v;
    }
};

TEST_F(Views, PastTheDataReadsMissingAndIgnoresStores)
{
    lumo_matrix* v = view1(lumo_real, 1, 2, 4);   // observations 2..5 of 3
    EXPECT_EQ(v->size, 8u);
    double want[] = {20, 30, misval, misval};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v_el(v, i, 0), want[i]) << i;
    v_sto_el(v, 3, 0, 1);
    EXPECT_EQ(updata, 0) << "a store outside the data changes nothing";
    v_sto_el(v, 0, 0, -1);
    EXPECT_EQ(nexum_data(1, 2), -1);
    EXPECT_NE(updata, 0) << "a store through a view marks the data changed";

    lumo_matrix* s = view1(lumo_string_t, 2, 3, 2);
    char buf[256];
    EXPECT_STREQ(v_sel(s, 0, 0, buf), "c");
    EXPECT_STREQ(v_sel(s, 1, 0, buf), "");
    v_sto_sel(s, 1, 0, "zz");
    v_sto_sel(s, 0, 0, "toolong");
    EXPECT_STREQ(snexum_data(2, 3, buf), "too");
    char exbuf[300];
    auto* ex = reinterpret_cast<lumo_string*>(exbuf);
    v_exsel(s, 1, 0, ex);
    EXPECT_EQ(ex->len, 0);
    v_exsel(s, 0, 0, ex);
    EXPECT_EQ(ex->len, 4);
    mo_freemat(v);
    mo_freemat(s);
}

TEST_F(Views, CpymatOfAViewOntoItselfMakesAnArray)
{
    lumo_matrix* v = m_mktview(lumo_real, 2, 2, 1);   // kind 2: listed observations 3, 1
    vvars(v)[0] = 1;
    vobs(v)[0] = 3;
    vobs(v)[1] = 1;
    ASSERT_EQ(cpymat(v, v, 1), 0);
    EXPECT_EQ(v->viewkind, 0);
    EXPECT_EQ(v->size, 16u);
    EXPECT_EQ(rdata(v)[0], 30);
    EXPECT_EQ(rdata(v)[1], 10);

    lumo_matrix* s = view1(lumo_string_t, 2, 2, 3);
    ASSERT_EQ(cpymat(s, s, 0), 0);
    EXPECT_EQ(sel(s, 0), "b");
    EXPECT_EQ(sel(s, 1), "c");
    EXPECT_EQ(sdata(s)[2], nullptr);

    // a view copied into an array and an array into a view
    lumo_matrix* d = m_dupmat(view1(lumo_real, 1, 1, 3));
    EXPECT_EQ(rdata(d)[2], 30);
    lumo_matrix* w = view1(lumo_real, 1, 1, 2);
    lumo_matrix* src = realmat("", 2, 1, {-1, -2});
    EXPECT_EQ(matcpy_x_x(w, 0, 0, src, 0, 0, 2, 1), 0);
    EXPECT_EQ(nexum_data(1, 2), -2);
    for (auto* x : {v, s, d, w, src}) mo_freemat(x);
    m_freeunlinkedmats();   // the view m_dupmat read from
}

TEST_F(Matrix, ExstrcmpRanksNullAndPrefixesFirst)
{
    lumo_matrix* s = strmat(1, 4, {"ab", "abc", "", "b"});
    lumo_string** e = sdata(s);
    struct {
        int a, b, sign;
    } cases[] = {{0, 1, -1}, {1, 0, 1}, {2, 2, 0}, {2, 0, -1}, {0, 2, 1}, {1, 3, -1}, {0, 0, 0}};
    for (auto& c : cases) {
        int r = exstrcmp(e[c.a], e[c.b]);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
    mo_freemat(s);
}

TEST_F(Matrix, StringElementsKeepTheirLengthWord)
{
    lumo_matrix* s = m_mkmat(m_tname, lumo_string_t, 1, 2);
    ASSERT_EQ(selreplace(sdata(s), 0, "a\0b", 3), 0);   // the length word, not the NUL, counts
    EXPECT_EQ(sdata(s)[0]->len, 4);
    lumo_string* kept = sdata(s)[0];
    ASSERT_EQ(selreplace(sdata(s), 0, "xyz", 3), 0);
    EXPECT_EQ(sdata(s)[0], kept) << "a buffer of the right length is reused";
    ASSERT_EQ(selreplace(sdata(s), 0, "xyz", 0), 0);
    EXPECT_EQ(sdata(s)[0], nullptr);
    selreplace(sdata(s), 1, "q", 1);
    lumo_string* taken = selexch(sdata(s), 1);
    EXPECT_EQ(sdata(s)[1], nullptr);
    std::free(taken);
    mo_freemat(s);
}

TEST_F(Matrix, AllocationFailuresLeaveNothingHalfMade)
{
    // m_mkmat: the data block fails; no live object stays, the message names it
    mo_fail_alloc_at = 1;
    lumo_matrix* x = nullptr;
    std::string out = unwrap(printed([&] { x = m_mkmat("Q", lumo_real, 2, 2); }));
    EXPECT_EQ(x, nullptr);
    EXPECT_NE(out.find("3900  unable to allocate real Q[2,2]"), std::string::npos) << out;
    EXPECT_EQ(mo_cnt(), 0);
    EXPECT_EQ(findglobalmat("Q"), nullptr);

    // m_dupmat of strings: the second string fails, the partial copy goes
    lumo_matrix* s = strmat(1, 3, {"a", "bb", "ccc"});
    m_xrc = m_xrc_first = 0;
    mo_fail_alloc_at = 3;   // the copy's block, its first string, then its second
    out = printed([&] { EXPECT_EQ(m_dupmat(s), nullptr); });
    EXPECT_NE(out.find("3900  unable to allocate string"), std::string::npos) << out;
    EXPECT_EQ(m_xrc_first, 3900);
    EXPECT_EQ(mo_cnt(), 1);

    // a failed reshape leaves an empty object that releases normally
    mo_fail_alloc_at = 1;
    EXPECT_EQ(m_remkmat(s, lumo_real, 0, 4, 4), 1);
    EXPECT_EQ(m_xrc, 3900);
    EXPECT_EQ(s->size, 0u);
    EXPECT_EQ(s->rows * s->cols, 0);
    mo_freemat(s);

    mo_fail_alloc_at = 1;
    printed([] { EXPECT_EQ(m_malloc(100), nullptr); });
    EXPECT_EQ(mo_cnt(), 0);
}

}  // namespace
