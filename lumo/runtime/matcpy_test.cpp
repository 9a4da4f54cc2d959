// Block copies: type pairs, the missing-value rule of complex numbers, reference counts of shared
// pointer targets, structure instances and string elements.
#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "lumo/runtime/testlumo.h"

namespace {

class Matcpy : public LumoTest {};

const double dota = nxmissing(1);   // .a

TEST_F(Matcpy, TypePairs)
{
    lumo_matrix* r = realmat("", 1, 1, {1});
    lumo_matrix* c = m_mkmat(m_tname, lumo_complex, 1, 1);
    lumo_matrix* s = strmat(1, 1, {"x"});
    lumo_matrix* p = m_mkmat(m_tname, lumo_pointer, 1, 1);
    lumo_matrix* st = m_mkmat(m_tname, lumo_struct, 1, 1);
    lumo_matrix* raw = m_mktodd(8);
    struct {
        lumo_matrix *d, *s;
        int code;
    } cases[] = {
        {r, c, 3250},      // a real destination never takes complex
        {r, s, 3250}, {s, r, 3250}, {c, s, 3250}, {p, r, 3250}, {st, p, 3250},
        {raw, r, 3999},
        {c, r, 0}, {p, st, 0}, {r, r, 0},
    };
    for (auto& k : cases) {
        m_xrc = 0;
        EXPECT_EQ(matcpy_x_x(k.d, 0, 0, k.s, 0, 0, 1, 1), k.code ? 1 : 0) << k.d->eltype << " " << k.s->eltype;
        EXPECT_EQ(m_xrc, k.code);
    }
    for (auto* x : {r, c, s, p, st, raw}) mo_freemat(x);
}

TEST_F(Matcpy, RealIntoComplexKeepsMissingInBothParts)
{
    lumo_matrix* r = realmat("", 1, 3, {1, dota, 3});
    lumo_matrix* c = m_mkmat(m_tname, lumo_complex, 2, 3);
    for (int k = 0; k < 12; ++k) rdata(c)[k] = 9;
    ASSERT_EQ(matcpy_x_x(c, 1, 0, r, 0, 0, 1, 3), 0);
    double want[12] = {9, 9, 9, 1, dota, 3, 9, 9, 9, 0, dota, 0};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(rdata(c)[k], want[k]) << k;

    // imaginary parts from a real block: a missing one makes the real part missing too
    lumo_matrix* im = realmat("", 1, 3, {5, 6, misval});
    ASSERT_EQ(matcpy_cai_ra(c, 1, 0, im, 0, 0, 1, 3), 0);
    EXPECT_EQ(rdata(c)[9], 5);
    EXPECT_EQ(rdata(c)[10], dota) << "a missing real part wins";
    EXPECT_EQ(rdata(c)[5], misval);
    EXPECT_EQ(rdata(c)[11], misval);
    lumo_matrix* back = m_mkmat(m_tname, lumo_real, 1, 3);
    ASSERT_EQ(matcpy_ra_cai(back, 0, 0, c, 1, 0, 1, 3), 0);
    EXPECT_EQ(rdata(back)[0], 5);
    EXPECT_EQ(rdata(back)[1], dota);
    for (auto* x : {r, c, im, back}) mo_freemat(x);
}

TEST_F(Matcpy, ComplexIntoRealLeavesTheTargetAlone)
{
    lumo_matrix* d = realmat("D", 1, 2, {1, 2});
    lumo_matrix* c = m_mkmat(m_tname, lumo_complex, 1, 2);
    for (int k = 0; k < 4; ++k) rdata(c)[k] = 7;
    void* data = d->data;
    EXPECT_EQ(cpymat(d, c, 0), 0) << "a whole assignment takes the source's type";
    EXPECT_EQ(d->eltype, lumo_complex);
    lumo_matrix* e = realmat("E", 1, 2, {1, 2});
    data = e->data;
    m_xrc = 0;
    EXPECT_EQ(matcpy_x_x(e, 0, 0, c, 0, 0, 1, 2), 1);
    EXPECT_EQ(m_xrc, 3250);
    EXPECT_EQ(e->data, data);
    EXPECT_EQ(rdata(e)[0], 1);
    EXPECT_EQ(rdata(e)[1], 2);
    for (auto* x : {d, c, e}) mo_freemat(x);
}

TEST_F(Matcpy, PointerBlocksOverSharedTargetsKeepCounts)
{
    lumo_matrix* a = m_mktsmatsto(1);
    lumo_matrix* b = m_mktsmatsto(2);
    lumo_matrix* d = m_mkmat(m_tname, lumo_pointer, 1, 3);
    lumo_matrix* s = m_mkmat(m_tname, lumo_pointer, 1, 3);
    d->cnt = s->cnt = 1;
    pelreplace(pdata(d), 0, a);
    pelreplace(pdata(d), 1, b);   // b: held by d only; copied over, it goes
    pelreplace(pdata(s), 0, a);
    pelreplace(pdata(s), 1, a);
    EXPECT_EQ(a->cnt, 3);
    ASSERT_EQ(matcpy_x_x(d, 0, 0, s, 0, 0, 1, 3), 0);
    EXPECT_EQ(a->cnt, 4) << "two from each";
    EXPECT_EQ(pdata(d)[2], nullptr);
    EXPECT_EQ(mo_cnt(), 3) << "b was released";
    mo_drop(d);
    EXPECT_EQ(a->cnt, 2);
    mo_drop(s);
    EXPECT_EQ(mo_cnt(), 0);
}

TEST_F(Matcpy, StructCopiesAreDeepAndReuseTheInstance)
{
    // an instance of two members: a real and a pointer to a shared target
    lumo_matrix* shared = m_mktsmatsto(8);
    shared->cnt = 1;
    lumo_matrix* inst = m_mkmat(m_tname, lumo_pointer, 2, 1);
    lumo_matrix* m0 = realmat("", 1, 2, {1, 2});
    lumo_matrix* m1 = m_mkmat(m_tname, lumo_pointer, 1, 1);
    pelreplace(pdata(inst), 0, m0);
    pelreplace(pdata(inst), 1, m1);
    pelreplace(pdata(m1), 0, shared);
    lumo_matrix* src = m_mkmat(m_tname, lumo_struct, 1, 1);
    pelreplace(pdata(src), 0, inst);
    lumo_matrix* dst = m_mkmat(m_tname, lumo_struct, 1, 1);

    ASSERT_EQ(matcpy_x_x(dst, 0, 0, src, 0, 0, 1, 1), 0);
    lumo_matrix* copy = pdata(dst)[0];
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, inst);
    EXPECT_NE(pdata(copy)[0], m0) << "members are copied";
    EXPECT_EQ(rdata(pdata(copy)[0])[1], 2);
    EXPECT_EQ(pdata(pdata(copy)[1])[0], shared) << "pointer targets are shared";
    EXPECT_EQ(shared->cnt, 3);

    lumo_matrix* oldmember = pdata(copy)[0];
    rdata(m0)[1] = 5;
    copy->cnt += 1;   // someone else holds the instance
    ASSERT_EQ(matcpy_x_x(dst, 0, 0, src, 0, 0, 1, 1), 0);
    EXPECT_EQ(pdata(dst)[0], copy) << "the same instance takes the new members";
    EXPECT_NE(pdata(copy)[0], oldmember);
    EXPECT_EQ(rdata(pdata(copy)[0])[1], 5);
    EXPECT_EQ(shared->cnt, 3) << "the old member's reference went";

    ASSERT_EQ(copyastruct(pdata(dst), nullptr), 0);
    EXPECT_EQ(copy->cnt, 1);
    mo_drop(copy);
    mo_freemat(dst);
    mo_freemat(src);
    EXPECT_EQ(shared->cnt, 1);
    mo_drop(shared);
    EXPECT_EQ(mo_cnt(), 0);
}

TEST_F(Matcpy, StringBlocks)
{
    lumo_matrix* s = strmat(2, 2, {"a", "", "ccc", "dd"});
    lumo_matrix* d = strmat(2, 3, {"x", "y", "z", "u", "v", "w"});
    ASSERT_EQ(matcpy_x_x(d, 0, 1, s, 0, 0, 2, 2), 0);
    const char* want[] = {"x", "a", "", "u", "ccc", "dd"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(sel(d, k), want[k]) << k;
    EXPECT_EQ(sdata(d)[2], nullptr) << "a null element copies as the empty string";
    lumo_matrix* dup = m_dupmat(d);
    EXPECT_EQ(sel(dup, 4), "ccc");
    EXPECT_NE(sdata(dup)[4], sdata(d)[4]);
    for (auto* x : {s, d, dup}) mo_freemat(x);
}

}  // namespace
