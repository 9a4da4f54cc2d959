// lumo/builtins_core/bitest.h: the harness of the built-in tests of Lumo's libraries: arguments
// made and pushed, a built-in called by its Lumo name through its registry slot with a count,
// and the result or the status read back. Each test starts with a fresh registry and cbilist.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lumo/compiler/compiler_state.h"
#include "lumo/compiler/registry.h"
#include "lumo/runtime/lumoasm.h"
#include "lumo/runtime/opcodes.h"
#include "lumo/runtime/testlumo.h"

class BuiltinTest : public LumoTest {
protected:
    void SetUp() override
    {
        LumoTest::SetUp();
        lumostakinit();
        ASSERT_EQ(init_bis(), 0);
        init_cbilist();
        base = m_stak;
    }
    void TearDown() override
    {
        while (m_stak > base) m_pop();
        free_bis();
        cbilist.clear();
        LumoTest::TearDown();
    }

    // ---- arguments: temporaries unless named ----
    static lumo_matrix* mat(int rows, int cols, std::vector<double> v = {}, const char* name = m_tname)
    {
        lumo_matrix* x = m_mkmat(name, lumo_real, uint64_t(rows), uint64_t(cols));
        for (size_t k = 0; k < v.size(); ++k) rdata(x)[k] = v[k];
        return x;
    }
    static lumo_matrix* s(double v) { return mat(1, 1, {v}); }
    // A complex matrix from its real and imaginary parts, row by row.
    static lumo_matrix* cx(int rows, int cols, std::vector<double> re, std::vector<double> im, const char* name = m_tname)
    {
        lumo_matrix* x = m_mkmat(name, lumo_complex, uint64_t(rows), uint64_t(cols));
        int64_t n = nelem(x);
        for (int64_t k = 0; k < n; ++k) {
            rdata(x)[k] = re[size_t(k)];
            rdata(x)[n + k] = im[size_t(k)];
        }
        return x;
    }
    static lumo_matrix* str(const char* text) { return strmat(1, 1, {text}); }
    // A kind-1 real view of variable var (from 1) from observation first (from 1) on.
    static lumo_matrix* view(int var, int first, int rows)
    {
        lumo_matrix* v = m_mktview(lumo_real, 1, rows, 1);
        vvars(v)[0] = var;
        vobs(v)[0] = first;
        return v;
    }

    // ---- the call ----
    struct outcome {
        int rc = 0;
        int first = 0;             // m_xrc_first after the call
        std::string printed;
        std::string errid;         // m_xeqerrid after the call ("" when cleared)
        lumo_matrix* r = nullptr;  // the result, holding one reference of its own
        outcome() = default;
        outcome(const outcome&) = delete;
        outcome(outcome&& o) noexcept : rc(o.rc), first(o.first), printed(std::move(o.printed)), errid(std::move(o.errid)), r(o.r) { o.r = nullptr; }
        outcome& operator=(outcome&& o) noexcept
        {
            if (this != &o) {
                if (r) mo_drop(r);
                rc = o.rc;
                first = o.first;
                printed = std::move(o.printed);
                errid = std::move(o.errid);
                r = o.r;
                o.r = nullptr;
            }
            return *this;
        }
        ~outcome()
        {
            if (r) mo_drop(r);
        }
        int rows() const { return r ? r->rows : -1; }
        int cols() const { return r ? r->cols : -1; }
        bool isvoid() const { return r && r->eltype == lumo_real && r->rows == 0 && r->cols == 0; }
        double d(int64_t k = 0) const { return rdata(r)[k]; }
        double im(int64_t k = 0) const { return rdata(r)[nelem(r) + k]; }
        std::string s(int64_t k = 0) const { return sel(r, int(k)); }
        std::vector<double> v() const { return std::vector<double>(rdata(r), rdata(r) + nelem(r)); }
    };
    // Calls the built-in name with args pushed in order. On success exactly one result must
    // replace them; on failure the arguments must still be there, in order.
    outcome call(const char* name, std::vector<lumo_matrix*> args)
    {
        int row = m_findbuiltin(name);
        EXPECT_GE(row, 0) << name;
        outcome o;
        if (row < 0) return o;
        int argc = int(args.size());
        EXPECT_TRUE(argc >= bis[row].minargs && argc <= bis[row].maxargs) << name;
        for (lumo_matrix* a : args) m_push(a);
        m_xrc = 0;
        m_xrc_first = 0;
        m_xeqerrid = nullptr;
        o.printed = printed([&] { cbilist[size_t(bis[row].slot)](argc); });
        o.rc = m_xrc;
        o.first = m_xrc_first;
        o.errid = m_xeqerrid ? m_xeqerrid : "";
        m_xrc = 0;
        if (o.rc) {
            EXPECT_EQ(m_stak, base + argc) << name;
            for (int k = 0; k < argc && m_stak == base + argc; ++k) EXPECT_EQ(base[k + 1], args[size_t(k)]) << name;
        } else {
            EXPECT_EQ(m_stak, base + 1) << name;
            if (m_stak == base + 1) {
                o.r = *m_stak;   // the stack's reference passes to the outcome
                *m_stak-- = nullptr;
            }
        }
        while (m_stak > base) m_pop();
        return o;
    }

    // Runs name(args) as the interactive statement, the arguments literal numbers or texts:
    // the return code and the lines printed.
    struct literal {
        bool text;
        double v;
        std::string s;
        literal(double d) : text(false), v(d) {}
        literal(const char* t) : text(true), v(0), s(t) {}
    };
    std::pair<int, std::string> statement(const char* name, std::vector<literal> args)
    {
        int row = m_findbuiltin(name);
        EXPECT_GE(row, 0) << name;
        lumoasm a;
        for (auto& l : args) {
            if (l.text) a.str(l.s);
            else a.dbl(l.v);
        }
        a.w({lumo_op::opbiltin, int32_t(bis[row].slot), int32_t(args.size()), lumo_op::oppop});
        lumo_function* f = a.build("<istmt1>");
        int rc = 0;
        std::string out = printed([&] { rc = m_xeqstmt(f); });
        mo_freefcn(f);
        EXPECT_EQ(m_stak, base);
        return {rc, unwrap(out)};
    }

    lumo_matrix** base = nullptr;
};
