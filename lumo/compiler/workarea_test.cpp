// lumo/compiler/workarea_test.cpp: the work area: emission, fix-ups, tags, symbols, literal
// pools and the literal section, and the limit of each table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/interp/store.h"
#include "engine/output/output.h"
#include "lumo/compiler/cc.h"
#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/workarea.h"
#include "lumo/runtime/opcodes.h"

namespace {

using namespace lumo_op;

class WorkAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = std::make_unique<lumo_compile_area>();
        ASSERT_EQ(initpgm(*area), 0);
    }
    void TearDown() override { dmzap(45); }
    // The message a step abandons the compilation with, or "" when it does not.
    static std::string abandons(const std::function<void()>& fn)
    {
        testing::internal::CaptureStdout();
        bool thrown = false;
        try {
            fn();
        } catch (const cc_error&) {
            thrown = true;
        }
        spoutflush();
        std::string out = testing::internal::GetCapturedStdout();
        return thrown ? out : "(not abandoned) " + out;
    }
    static int32_t* code() { return m_pgm->code; }
    static int here() { return m_pgm->nwords; }
    // A string literal as the tokenizer leaves it: a nameless type-45 block.
    static char* block(const char* text)
    {
        size_t n = std::strlen(text) + 1;
        char* b = static_cast<char*>(dmadd("", 45, int(n), n));
        std::memcpy(b, text, n);
        return b;
    }
    std::unique_ptr<lumo_compile_area> area;
};

TEST_F(WorkAreaTest, InitpgmClearsAndPointsAtTheArea)
{
    EXPECT_EQ(m_symtab, &area->sym);
    EXPECT_EQ(m_typtab, &area->typ);
    EXPECT_EQ(m_pgm->firstopt, -1);
    EXPECT_EQ(here(), 0);
    EXPECT_EQ(m_tagtab->conttag, cc_notag);
    EXPECT_EQ(m_tagtab->brktag, cc_notag);
    EXPECT_EQ(m_linenum, 1);
    const mtyp_entry& r = m_typtab->e[m_pgm->rettype];
    EXPECT_EQ(r.eltype, et_transmorphic);
    EXPECT_EQ(r.org, org_matrix);
    EXPECT_EQ(r.fcn, 1);
}

TEST_F(WorkAreaTest, StringsTakeWholeZeroPaddedWords)
{
    struct {
        const char* text;
        int words;   // after the count word
    } cases[] = {{"", 1}, {"abc", 1}, {"abcd", 2}, {"abcdefg", 2}, {"abcdefgh", 3}};
    for (auto& c : cases) {
        int at = here();
        code()[at + 1 + c.words - 1] = -1;   // the padding must be written, not left
        mop_add_str(c.text);
        EXPECT_EQ(here() - at, 1 + c.words) << c.text;
        EXPECT_EQ(code()[at], c.words) << c.text;
        EXPECT_STREQ(reinterpret_cast<const char*>(code() + at + 1), c.text);
        const char* bytes = reinterpret_cast<const char*>(code() + at + 1);
        for (size_t k = std::strlen(c.text); k < size_t(4 * c.words); ++k) EXPECT_EQ(bytes[k], 0) << c.text;
    }
}

TEST_F(WorkAreaTest, ProgramTooLong)
{
    m_pgm->nwords = cc_maxpgmsize() - 1;
    EXPECT_EQ(mop_add(7), cc_maxpgmsize() - 1);
    EXPECT_EQ(abandons([] { mop_add(7); }), "program too long\n");
    m_pgm->nwords = cc_maxpgmsize() - 2;
    EXPECT_EQ(abandons([] { mop_add_str("12345678"); }), "program too long\n");   // needs 4 words
    m_pgm->nwords = cc_maxpgmsize() - 2;
    EXPECT_EQ(abandons([] { mop_sto("1234", 4); }), "(not abandoned) ");
    m_pgm->nwords = cc_maxpgmsize() - 1;
    EXPECT_EQ(abandons([] { mop_sto("12345", 5); }), "program too long\n");
}

TEST_F(WorkAreaTest, FixupTableFull)
{
    for (int i = 0; i < cc_maxfixups; ++i) fu_refadr();
    EXPECT_EQ(abandons([] { fu_refadr(); }), "fixup table full\n");
}

TEST_F(WorkAreaTest, TagMessages)
{
    struct {
        std::function<void()> steps;
        const char* says;
    } cases[] = {
        {[] { fu_crtag("abcdefg"); }, "(not abandoned) "},
        {[] { fu_crtag("abcdefgh"); }, "abcdefgh:  tag name too long\n"},
        {[] { fu_settagadr(fu_crtag("lbl")), fu_settagadr(findtag("lbl")); }, "lbl:  tag multiply defined\n"},
        {[] { fu_settagadr(fu_crtag(nullptr)), fu_settagadr(0); }, "system failure:  redefined tag\n"},
        {[] { fu_reftag(), mop_add(fu_find_or_cr_tag("lbl")), fu_fixtags(); }, "lbl undefined tag\n"},
        {[] { fu_reftag(), mop_add(fu_crtag(nullptr)), fu_fixtags(); }, "system error:  UDpaddr\n"},
        {[] {
             for (int i = 0; i < cc_maxtags; ++i) fu_crtag(nullptr);
             fu_crtag(nullptr);
         },
         "too many branch points\n"},
    };
    for (auto& c : cases) {
        ASSERT_EQ(initpgm(*area), 0);
        EXPECT_EQ(abandons(c.steps), c.says);
    }
}

TEST_F(WorkAreaTest, TagsResolveToAddresses)
{
    int back = fu_crtag("top");
    EXPECT_EQ(findtag("top"), back);
    EXPECT_EQ(findtag(nullptr), cc_notag);
    EXPECT_EQ(findtag("nosuch"), cc_notag);
    mop_add(opnoop);
    fu_settagadr(back);                       // at word 1
    mop_add(opjump);
    fu_reftag();
    int fwd_at = mop_add(fu_find_or_cr_tag("done"));
    mop_add(opjump);
    fu_reftag();
    int back_at = mop_add(back);
    fu_settagadr(findtag("done"));            // at word 5
    fu_fixtags();
    EXPECT_EQ(code()[fwd_at], 5);
    EXPECT_EQ(code()[back_at], 1);
    EXPECT_EQ(m_fixup->kind[0], fu_paddr);
    EXPECT_TRUE(hasgotopt(5, 6));
    EXPECT_TRUE(hasgotopt(0, 2));
    EXPECT_FALSE(hasgotopt(2, 5));
}

TEST_F(WorkAreaTest, SymbolsFindAddAndFlag)
{
    int x = st_add("x", sym_variable, sym_local);
    EXPECT_EQ(abandons([] { st_add("x", sym_variable, sym_local); }), "symbol x multiply defined\n");
    EXPECT_EQ(st_find("x", sym_variable), x);
    EXPECT_EQ(symfindu("x", sym_function), -1);
    int f = st_add("x", sym_function, sym_implicit);   // another kind: another symbol
    EXPECT_NE(f, x);
    // A name declared external is found by an ordinary use.
    int e = st_add("g", sym_external, sym_implicit);
    EXPECT_EQ(st_find("g", sym_variable), e);
    // A variable only read so far becomes the outside one when asked for as external.
    int r = st_findoradd("r", sym_variable, 2);
    EXPECT_EQ(m_symtab->s[r].usedbeforeset, 1);
    EXPECT_EQ(m_symtab->s[r].used, 1);
    EXPECT_EQ(st_find("r", sym_external), r);
    EXPECT_EQ(m_symtab->s[r].kind, sym_external);
    // An assigned one stays a variable.
    int a = st_findoradd("a", sym_variable, 1);
    symiscr(a);
    EXPECT_EQ(st_find("a", sym_external), a);
    EXPECT_EQ(m_symtab->s[a].kind, sym_variable);
    EXPECT_EQ(m_symtab->s[a].set, 1);
    st_findoradd("a", sym_variable, 2);
    EXPECT_EQ(m_symtab->s[a].usedbeforeset, 0);
    EXPECT_EQ(m_symtab->s[a].scope, sym_implicit);
    EXPECT_EQ(m_typtab->e[m_symtab->s[a].type].eltype, et_transmorphic);
}

TEST_F(WorkAreaTest, NoRoomForA201stSymbol)
{
    char name[8];
    for (int i = 0; i < cc_maxsyms; ++i) {
        std::snprintf(name, sizeof name, "v%d", i);
        EXPECT_EQ(st_add(name, sym_variable, sym_local), i);
    }
    EXPECT_EQ(abandons([] { st_add("last", sym_variable, sym_local); }), "no room to add more symbols\n");
}

TEST_F(WorkAreaTest, DoubleLiteralsShareAndStopAt100)
{
    EXPECT_EQ(m_litaddd(1), 0);
    EXPECT_EQ(m_litaddd(2.5), 1);
    EXPECT_EQ(m_litaddd(1.0), 0);
    EXPECT_EQ(m_litaddd(2.5), 1);
    for (int i = 2; i < cc_maxdlits; ++i) EXPECT_EQ(m_litaddd(100 + i), i);
    EXPECT_EQ(m_litaddd(1), 0);   // a repeat still fits
    EXPECT_EQ(abandons([] { m_litaddd(-1); }), "no room to add more double literals\n");
}

TEST_F(WorkAreaTest, StringLiteralsShareAndStopAt499)
{
    char* a = block("abc");
    EXPECT_EQ(m_litadds(a), 0);
    EXPECT_EQ(a, nullptr);   // the pool owns it now
    char* again = block("abc");
    EXPECT_EQ(m_litadds(again), 0);
    EXPECT_NE(again, nullptr);   // still the token's
    char name[8];
    for (int i = 1; i < cc_maxslits; ++i) {
        std::snprintf(name, sizeof name, "s%d", i);
        char* b = block(name);
        EXPECT_EQ(m_litadds(b), i);
    }
    char* last = block("one more");
    EXPECT_EQ(abandons([&] { m_litadds(last); }), "too many string literals\n");
}

// Literal operands end up holding the code index of their literal; doubles start on an even
// word, behind opcode-82 padding when needed.
TEST_F(WorkAreaTest, LiteralSection)
{
    for (int pad : {0, 1}) {
        ASSERT_EQ(initpgm(*area), 0);
        if (pad) mop_add(opnoop);
        mop_add(opldlit);
        fu_refdlit();
        int d1 = mop_add(m_litaddd(2.5));
        mop_add(opldstr);
        fu_refslit();
        char* s = block("hello");
        int s1 = mop_add(m_litadds(s));
        mop_add(opldlit);
        fu_refdlit();
        int d2 = mop_add(m_litaddd(2.5));
        mop_add(opldlit);
        fu_refdlit();
        int d3 = mop_add(m_litaddd(-1));
        mop_add(opstop);
        int end = here();
        insert_literals();
        int at = end;
        if (end % 2) {
            EXPECT_EQ(code()[at++], opnoop_pad);
        }
        EXPECT_EQ(code()[at], opnoop_dbl);
        EXPECT_EQ(code()[at + 1], 2);
        int first = at + 2;
        EXPECT_EQ(first % 2, 0);
        EXPECT_EQ(code()[d1], first);
        EXPECT_EQ(code()[d2], first);
        EXPECT_EQ(code()[d3], first + 2);
        double v;
        std::memcpy(&v, code() + first, 8);
        EXPECT_EQ(v, 2.5);
        std::memcpy(&v, code() + first + 2, 8);
        EXPECT_EQ(v, -1);
        EXPECT_EQ(code()[first + 4], opnoop_str);
        EXPECT_EQ(code()[first + 5], 1);
        EXPECT_EQ(code()[s1], first + 6);
        EXPECT_EQ(code()[first + 6], 2);   // "hello": 6 bytes in 2 words
        EXPECT_STREQ(reinterpret_cast<const char*>(code() + first + 7), "hello");
        EXPECT_EQ(here(), first + 9);
        for (int i = 0; i < m_fixup->n; ++i) EXPECT_EQ(m_fixup->kind[i], fu_litdone);
    }
}

TEST_F(WorkAreaTest, AddressServices)
{
    mop_add(opjump);
    fu_refadr();
    mop_add(3);
    fu_refadr();
    mop_add(3);
    EXPECT_EQ(ldadr(0), 3);
    stoadr(0, 4);
    EXPECT_EQ(code()[1], 4);
    mop_fix_paddr(2, 9);
    EXPECT_EQ(code()[2], 9);
    m_fixup->pos[1] = 1;   // the same operand listed twice
    EXPECT_FALSE(last(0, 1));
    EXPECT_TRUE(last(1, 1));
    struct {
        int pos, start, end, target, want;
    } cases[] = {
        // [10, 20) moved before 30: later block closes up
        {5, 10, 20, 30, 5}, {10, 10, 20, 30, 20}, {19, 10, 20, 30, 29}, {20, 10, 20, 30, 10},
        {29, 10, 20, 30, 19}, {30, 10, 20, 30, 30},
        // [10, 20) moved before 4
        {3, 10, 20, 4, 3}, {4, 10, 20, 4, 14}, {9, 10, 20, 4, 19}, {10, 10, 20, 4, 4},
        {19, 10, 20, 4, 13}, {20, 10, 20, 4, 20},
    };
    for (auto& c : cases)
        EXPECT_EQ(newadr(c.pos, c.start, c.end, c.target), c.want) << c.pos << " " << c.target;
}

// The optimizer fuses a load with the member access after it even when a removed instruction
// stood between them: here a jump to the next word, dropped in the same walk. The fused
// instruction's words must end up side by side, and the jump's removal must not leave a landing.
TEST_F(WorkAreaTest, OptimizerFusesAcrossARemovedInstruction)
{
    mop_add(1010);
    mop_add(0);
    mop_add(opldloc);
    mop_add(3);
    mop_add(opjump);
    fu_refadr();
    mop_add(6);
    mop_add(opdrill);
    mop_add(1);
    mop_add(opret);
    cc_optimize();
    std::vector<int32_t> got(code(), code() + here());
    std::vector<int32_t> want = {1010, 0, opldmatd, 3, 1, opret};
    EXPECT_EQ(got, want);
}

}  // namespace
