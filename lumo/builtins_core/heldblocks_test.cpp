// lumo/builtins_core/heldblocks_test.cpp: held estimation-result blocks: the vectors of each raw
// kind, round trips through a put and a get, and the refusals of the put functions.
#include <cstring>
#include <string>
#include <vector>

#include "engine/estimation/estimation_state.h"
#include "engine/interp/store.h"
#include "lumo/builtins_core/bitest.h"

namespace {

constexpr double M = misval;
using V = std::vector<double>;

class Held : public BuiltinTest {
protected:
    static lumo_matrix* row(V v) { return mat(1, int(v.size()), v); }
    static lumo_matrix* srow(std::vector<std::string> v)
    {
        lumo_matrix* x = m_mkmat(m_tname, lumo_string_t, 1, v.size());
        for (size_t k = 0; k < v.size(); ++k) selreplace(sdata(x), int64_t(k), v[k].data(), int64_t(v[k].size()));
        return x;
    }
    static lumo_matrix* named(const char* name) { return mat(0, 0, {}, name); }
    int put(const char* fn, const char* name, V r, std::vector<std::string> s = {})
    {
        auto o = call(fn, {str(name), row(r), srow(s)});
        EXPECT_EQ(o.rc, 0) << fn << " " << name;
        return o.rc ? -1 : int(o.d());
    }
    // The vectors got for name; the return code into *rc.
    std::pair<V, std::vector<std::string>> get(const char* fn, const char* name, int* rc)
    {
        lumo_matrix *r = named("r_"), *s = named("s_");
        auto o = call(fn, {str(name), r, s});
        *rc = o.rc ? -1 : int(o.d());
        V rv(rdata(r), rdata(r) + nelem(r));
        std::vector<std::string> sv;
        for (int64_t k = 0; k < nelem(s); ++k) sv.push_back(sel(s, int(k)));
        EXPECT_EQ(r->eltype, lumo_real);
        EXPECT_EQ(s->eltype, lumo_string_t);
        m_rmglobalmat("r_");
        m_rmglobalmat("s_");
        return {rv, sv};
    }
};

TEST_F(Held, RawKindsRoundTrip)
{
    const struct {
        const char* name;
        V r;
        std::vector<std::string> s;
    } cases[] = {
        {"full", {1, 1, 1, M, 1, 0, 2, 3, 1, 2, 3, 4, 5, 6}, {}},
        {"sym", {1, 2, 1, M, 2, 0, 2, 2, 1, 2, 3}, {}},
        {"sparse", {1, 3, 1, M, 3, 2, 3, 3, 0, 0, 1.5, 2, 1, -2}, {}},
        {"names", {1, 2, 9, M}, {"a", std::string(32, 'b')}},
        {"text", {1, 3, 10, 3}, {std::string("a\0b", 3)}},
        {"shorts", {1, 4, 11, 4, -3, 32767}, {}},
        {"dbls", {1, 2, 12, 120, 0.5, -1}, {}},
        {"int", {1, 1, 13, 4, -7}, {}},
        {"rules", {1, 2, 17, M, 1.5, 3, 1, 0, 2, 4, 4, 2}, {"x", "", "z", "L2D"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(put("nx_sys_putusb", c.name, c.r, c.s), 0) << c.name;
        int rc = 0;
        auto got = get("nx_sys_getusb", c.name, &rc);
        EXPECT_EQ(rc, 0) << c.name;
        EXPECT_EQ(got.first, c.r) << c.name;
        EXPECT_EQ(got.second, c.s) << c.name;
        // nothing is replaced
        auto again = call("nx_sys_putusb", {str(c.name), row(c.r), srow(c.s)});
        EXPECT_EQ(again.d(), 110) << c.name;
    }
    // a stripe lives in class 49 whichever function made it
    EXPECT_EQ(put("nx_sys_putusb", "stripe", {1, 3, 15, M}, {"eq:x", "L.y", "_cons"}), 0);
    int rc = 0;
    auto got = get("nx_sys_getusbstripe", "stripe", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(got.second, (std::vector<std::string>{"eq:x", "L.y", "_cons"}));
    get("nx_sys_getusb", "stripe", &rc);
    EXPECT_EQ(rc, 111);
    // an e() matrix
    EXPECT_EQ(put("nx_sys_putematrix", "e(m)", {1, 1, 1, M, 1, 0, 1, 2, 7, 8}), 0);
    got = get("nx_sys_getematrix", "e(m)", &rc);
    EXPECT_EQ(got.first, (V{1, 1, 1, M, 1, 0, 1, 2, 7, 8}));
}

TEST_F(Held, PutsRefuse)
{
    const struct {
        const char* fn;
        V r;
        std::vector<std::string> s;
        int rc;
    } cases[] = {
        {"nx_sys_putusb", {1, 1, 13}, {}, 459},                      // three elements
        {"nx_sys_putusb", {2, 1, 13, 4, 5}, {}, 610},
        {"nx_sys_putusb", {M, 1, 13, 4, 5}, {}, 610},
        {"nx_sys_putusb", {0, 1, 13, 4, 5}, {}, 459},
        {"nx_sys_putusb", {1, 1, 0, M}, {}, 459},                   // no converter
        {"nx_sys_putusb", {1, 1, 18, M}, {}, 459},
        {"nx_sys_putusb", {1, 1, M, M}, {}, 459},
        {"nx_sys_putusb", {1, 1, 13, 4, M}, {}, 459},                // a missing integer field
        {"nx_sys_putusb", {1, 1, 13, 4, 4294967296.0}, {}, 459},     // beyond 32 bits
        {"nx_sys_putusb", {1, 2, 13, 4, 1}, {}, 459},
        {"nx_sys_putusb", {1, 1, 9, M}, {std::string(33, 'a')}, 459},
        {"nx_sys_putusb", {1, 2, 9, M}, {"a"}, 459},
        {"nx_sys_putusb", {1, 16, 12, 120, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}, 459},
        {"nx_sys_putusb", {1, 3, 11, 3, 1}, {}, 459},                // odd byte count
        {"nx_sys_putusb", {1, 2, 10, 2}, {"abc"}, 459},
        {"nx_sys_putusb", {1, 1, 1, M, 3, 1, 2, 2, 2, 0, 1}, {}, 459},   // sparse row outside the shape
        {"nx_sys_putusb", {1, 1, 1, M, 1, 0, 40000, 1}, {}, 459},       // rows beyond 16 bits
        {"nx_sys_putusb", {1, 1, 1, M, 2, 0, 2, 3, 1, 2, 3}, {}, 459},  // symmetric, not square
        {"nx_sys_putusb", {1, 1, 4, M, 102}, {}, 459},               // more outcomes than replay holds
        {"nx_sys_putusb", {1, 1, 7, M}, {}, 459},
        {"nx_sys_putusb", {2, 1, 17, 5}, {}, 610},                   // rules: the version first
        {"nx_sys_putusb", {1, 1, 17, M, 1, 1, 1, 1}, {std::string(33, 'a'), ""}, 459},
        {"nx_sys_putusb", {1, 1, 17, M, 1, 1, 1, 1}, {"a", std::string(20, 'L')}, 459},
        {"nx_sys_putusbstripe", {1, 1, 13, 4, 5}, {}, 459},          // only stripes there
        {"nx_sys_putusbstripe", {1, 1, 15, M}, {std::string(97, 'a')}, 459},
        {"nx_sys_putematrix", {1, 1, 13, 4, 5}, {}, 110},            // not e(name)
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        const char* name = std::strcmp(c.fn, "nx_sys_putematrix") == 0 ? "b" : "blk";
        auto o = call(c.fn, {str(name), row(c.r), srow(c.s)});
        ASSERT_EQ(o.rc, 0) << k;
        EXPECT_EQ(o.d(), c.rc) << k;
        EXPECT_EQ(dmfind0("blk", 5), nullptr) << k;
        EXPECT_EQ(dmfind0("blk", 49), nullptr) << k;
    }
}

TEST_F(Held, ArgumentChecksInOrder)
{
    lumo_matrix* r = named("r_");
    const struct {
        const char* fn;
        std::vector<lumo_matrix*> args;
        int rc;
    } cases[] = {
        {"nx_sys_getusb", {s(1), named("a_"), named("b_")}, 3254},
        {"nx_sys_getusb", {str("x"), r, r}, 3002},
        {"nx_sys_getusb", {str(std::string(33, 'a').c_str()), named("c_"), named("d_")}, 3300},
        {"nx_sys_putusb", {str("x"), mat(2, 4), srow({})}, 3202},
        {"nx_sys_putusb", {str("x"), srow({"a", "b", "c", "d"}), srow({})}, 3253},
        {"nx_sys_putusb", {str("x"), row({1, 1, 1, 1}), row({1})}, 3254},
        {"nx_sys_lastest", {srow({"regress", "t"}), mat(1, 2)}, 3204},
        {"nx_sys_lastest", {row({1, 2}), s(1)}, 3254},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        auto o = call(cases[k].fn, cases[k].args);
        EXPECT_EQ(o.rc, cases[k].rc) << k;
    }
}

TEST_F(Held, LastEstimationByWord)
{
    lastest = 0;
    lastest_op = 0;
    auto none = call("nx_sys_lastest", {});
    EXPECT_EQ(none.s(0), "");
    EXPECT_EQ(none.s(1), "");
    const struct {
        std::vector<std::string> pair;
        double doit;
        double valid;
        int code;
        int op;
    } cases[] = {
        {{"regress", "x"}, 1, 0, 0, 0},
        {{"regress", "t"}, 0, 1, 0, 0},     // valid, nothing changed
        {{"regress", "t"}, M, 1, 1, 1},     // a missing doit counts as not 0
        {{"manova", "false"}, 1, 1, 25, 0},
        {{"user1"}, 1, 0, 25, 0},
        {{"", "t"}, 1, 0, 25, 0},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        auto o = call("nx_sys_lastest", {srow(cases[k].pair), s(cases[k].doit)});
        EXPECT_EQ(o.d(), cases[k].valid) << k;
        EXPECT_EQ(lastest, cases[k].code) << k;
        EXPECT_EQ(lastest_op, cases[k].op) << k;
    }
    lastest = 11;   // also written "regress"
    lastest_op = 1;
    auto both = call("nx_sys_lastest", {});
    EXPECT_EQ(both.s(0), "regress");
    EXPECT_EQ(both.s(1), "t");
    lastest = 0;
    lastest_op = 0;
}

}  // namespace
