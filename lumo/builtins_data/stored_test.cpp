// lumo/builtins_data/stored_test.cpp: result names, the names that cannot be written, and the
// matrices, scalars and macros of the command language read and written from Lumo.
#include <string>
#include <vector>

#include "engine/interp/macros.h"
#include "engine/matrix/matrix.h"
#include "lumo/builtins_data/bidata_internal.h"
#include "lumo/builtins_data/bidata_testing.h"
#include "lumo/builtins_data/builtins_data.h"

namespace {

class Stored : public DataBuiltinTest {
protected:
    // An n x 2 string matrix of (equation, name) rows given row by row.
    static lumo_matrix* strmat2(std::vector<std::string> v)
    {
        lumo_matrix* x = strrow(v);
        x->rows = x->cols / 2;
        x->cols = 2;
        return x;
    }
};

TEST_F(Stored, ResultNames)
{
    num("x", nx_double, {1});
    const struct {
        const char* text;
        int kind;   // 0: invalid (3300)
        const char* name;
        const char* owner;
    } cases[] = {
        {"A", bidata::id_user, "A", ""},
        {"  A  ", bidata::id_user, "A", ""},
        {"r(N)", bidata::id_r, "N", ""},
        {"e(cmd  )  ", bidata::id_e, "cmd", ""},   // blanks before the parenthesis dropped
        {"e( cmd)", 0, "", ""},                    // blanks after the parenthesis are not
        {"s(x)", bidata::id_s, "x", ""},
        {"c(N)", bidata::id_c, "N", ""},
        {"e(sample)", 0, "", ""},
        {"q(x)", 0, "", ""},
        {"r()", 0, "", ""},
        {"r(x", 0, "", ""},
        {"", 0, "", ""},
        {"   ", 0, "", ""},
        {"1a", 0, "", ""},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", bidata::id_user, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", ""},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, "", ""},
        {"x[note]", bidata::id_char, "note", "x"},
        {" _dta [ n ] ", bidata::id_char, "n", "_dta"},
        {"A[note]", 0, "", ""},   // no such variable
        {"x[note] y", 0, "", ""},
        {"x[]", 0, "", ""},
        {"x note]", 0, "", ""},
    };
    for (const auto& c : cases) {
        bidata::idinfo id;
        m_xrc = 0;
        bool ok = false;
        printed([&] { ok = bidata::setidinfo(&id, c.text); });
        EXPECT_EQ(ok, c.kind != 0) << c.text;
        if (!ok) {
            EXPECT_EQ(m_xrc, 3300) << c.text;
            continue;
        }
        EXPECT_EQ(id.kind, c.kind) << c.text;
        EXPECT_STREQ(id.name, c.name) << c.text;
        EXPECT_STREQ(id.owner, c.owner) << c.text;
    }
    m_xrc = 0;
}

TEST_F(Stored, NamesThatCannotBeWritten)
{
    const struct {
        const char* text;
        int what;   // 0 macros, 1 scalars, 2 matrices
        bool refused;
    } cases[] = {
        {"e(b)", 2, true},  {"e(V)", 0, true},  {"e(x)", 2, false}, {"c(x)", 0, true},
        {"s(x)", 0, false}, {"s(x)", 1, true},  {"s(x)", 2, true},  {"r(x)", 1, false},
        {"x", 2, false},
    };
    for (const auto& c : cases) {
        bidata::idinfo id;
        ASSERT_TRUE(bidata::setidinfo(&id, c.text)) << c.text;
        m_xrc = 0;
        EXPECT_EQ(bidata::notputable(c.what, id), c.refused) << c.text << " " << c.what;
        EXPECT_EQ(m_xrc, c.refused ? 3300 : 0) << c.text;
    }
    m_xrc = 0;
}

TEST_F(Stored, ArgumentChecksInOrder)
{
    const struct {
        const char* fn;
        std::vector<lumo_matrix*> args;
        int rc;
    } cases[] = {
        {"nx_matrix", {s(1)}, 3254},
        {"nx_matrix", {strrow({"a", "b"})}, 3204},
        {"nx_matrix", {str1("A"), str1("x")}, 3253},
        {"nx_matrix", {str1("A"), mat(1, 40000)}, 3300},   // rows and columns are 16-bit in the store
        {"nx_matrix", {str1("x[n]"), s(1)}, 3300},
        {"nx_replacematrix", {str1("c(x)"), s(1)}, 3300},
        {"nx_matrixrowstripe", {str1("A"), strrow({"a", "b", "c"})}, 3200},
        {"nx_numscalar", {str1("x"), mat(1, 2)}, 3204},
        {"nx_numscalar", {str1("x"), str1("a")}, 3253},
        {"nx_strscalar", {str1("x"), s(1)}, 3254},
        {"nx_strscalar", {str1("e(x)"), str1("a")}, 3300},
        {"nx_global", {str1("x"), s(1)}, 3254},
        {"nx_global", {str1("c(x)"), str1("a")}, 3300},
        {"nx_local", {str1(""), str1("a")}, 3300},
        {"nexum", {s(1)}, 3254},
        {"nexum", {str1("display 1"), mat(1, 2)}, 3204},
        {"_nexum", {str1("display 1"), s(0), str1("a")}, 3253},
        {"nx_dir", {str1("global"), str1("matrix"), s(1)}, 3254},
        {"nx_dir", {str1("global"), str1("matrix"), str1("*"), str1("a")}, 3253},
        {"nx_dir", {str1("global"), str1("Matrix"), str1("*")}, 3300},
        {"nx_dir", {str1("char"), str1("a b"), str1("*")}, 3300},
        {"nx_tempname", {s(-0.6)}, 3300},
        {"nx_tempfilename", {str1("1")}, 3253},
        {"c", {s(1)}, 3254},
    };
    std::string longline(200000, 'a');
    EXPECT_EQ(call("nexum", {str1(longline.c_str())}).rc, 3300);
    for (const auto& c : cases) {
        auto o = call(c.fn, c.args);
        EXPECT_EQ(o.rc, c.rc) << c.fn;
        EXPECT_EQ(o.errid, std::string(c.fn) + "()") << c.fn;
    }
}

TEST_F(Stored, TheLumoClockRestartsAtTwoAfterItsLastValue)
{
    m_sysclock = 2147483645;
    EXPECT_EQ(call("nexum", {str1("local x 1")}).rc, 0);
    EXPECT_EQ(m_sysclock, 2147483646);
    EXPECT_EQ(call("nexum", {str1("local x 1")}).rc, 0);
    EXPECT_EQ(m_sysclock, 2);
}

TEST_F(Stored, SymmetricMatricesAreStoredPacked)
{
    EXPECT_EQ(call("nx_matrix", {str1("S"), mat(2, 2, {1, 2, 2, 3})}).rc, 0);
    EXPECT_EQ(call("nx_matrix", {str1("F"), mat(2, 2, {1, 2, 5, 3})}).rc, 0);
    EXPECT_EQ(call("nx_matrix", {str1("W"), mat(1, 2, {1, 2})}).rc, 0);
    dynmattype = mt_user;
    matrix_handle h;
    matset("S", &h);
    EXPECT_EQ(h.kind, mk_sym);
    matset("F", &h);
    EXPECT_EQ(h.kind, mk_full);
    auto o = call("nx_matrix", {str1("S")});
    EXPECT_EQ(o.v(), (std::vector<double>{1, 2, 2, 3}));
    auto c = call("nx_matrixcolstripe", {str1("W")});
    EXPECT_EQ(strings(c), (std::vector<std::string>{"", "c1", "", "c2"}));
    // an empty X only removes; a scalar of the name goes with a matrix stored under it
    EXPECT_EQ(call("nx_numscalar", {str1("W"), s(3)}).rc, 0);
    EXPECT_EQ(call("nx_matrix", {str1("W")}).rows(), 0);
    EXPECT_EQ(call("nx_matrix", {str1("S"), mat(0, 0)}).rc, 0);
    EXPECT_EQ(call("nx_matrix", {str1("S")}).rows(), 0);
}

TEST_F(Stored, StripeWritesLeaveTheOldStripeOnFailure)
{
    EXPECT_EQ(call("nx_matrix", {str1("A"), mat(2, 1, {1, 2})}).rc, 0);
    EXPECT_EQ(call("nx_matrixrowstripe", {str1("A"), strmat2({"e", "a", "", "L.b"})}).rc, 0);
    EXPECT_EQ(call("nx_matrixrowstripe", {str1("A"), strmat2({"", "x", "", ""})}).rc, 3300);
    EXPECT_EQ(call("nx_matrixrowstripe", {str1("A"), strmat2({"", "x", "", std::string(504, 'b')})}).rc, 3300);
    auto o = call("nx_matrixrowstripe", {str1("A")});
    EXPECT_EQ(strings(o), (std::vector<std::string>{"e", "a", "", "L.b"}));
    EXPECT_EQ(call("nx_matrixrowstripe", {str1("A"), m_mkmat(m_tname, lumo_string_t, 0, 2)}).rc, 0);
    EXPECT_EQ(strings(call("nx_matrixrowstripe", {str1("A")})), (std::vector<std::string>{"", "r1", "", "r2"}));
}

TEST_F(Stored, TextsAreCut)
{
    EXPECT_EQ(call("nx_strscalar", {str1("t"), str1(std::string(300, 'x').c_str())}).rc, 0);
    EXPECT_EQ(call("nx_strscalar", {str1("t")}).s().size(), 244u);
    EXPECT_EQ(call("nx_local", {str1(std::string(32, 'a').c_str())}).s(), "");
    EXPECT_EQ(call("nx_global", {str1("g"), str1("text")}).rc, 0);
    EXPECT_STREQ(macptr("g"), "text");
    EXPECT_EQ(call("nx_global", {str1("g"), str1("")}).rc, 0);
    EXPECT_EQ(macptr("g"), nullptr);
}

}  // namespace
