// lumo/builtins_core/strings_test.cpp: the string built-ins: substrings, search, bytes, the
// in-place overwrites, case, trims and the conversions between numbers and text; the common
// ones also against golden values made by testdata/strings.py.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/base/codes.h"
#include "engine/data/data.h"
#include "engine/interp/interp_state.h"
#include "lumo/builtins_core/bitest.h"
#include "lumo/builtins_core/builtins_core.h"
#include "tests/support/engine_fixture.h"

namespace {

using Strings = BuiltinTest;
constexpr double M = misval;
using V = std::vector<double>;

V values(lumo_matrix* x) { return V(rdata(x), rdata(x) + nelem(x)); }

// A string matrix from bytes that may hold NULs.
lumo_matrix* bytes(const std::string& b)
{
    lumo_matrix* x = m_mkmat(m_tname, lumo_string_t, 1, 1);
    selreplace(sdata(x), 0, b.data(), int64_t(b.size()));
    return x;
}

std::string unhex(const std::string& h)
{
    if (h == "-") return "";
    std::string out;
    for (size_t k = 0; k + 1 < h.size(); k += 2) out.push_back(char(std::stoi(h.substr(k, 2), nullptr, 16)));
    return out;
}

// The golden cases of one function: each line's fields after the name.
std::vector<std::vector<std::string>> golden(const char* fn)
{
    std::ifstream in(nxtest::testdata(__FILE__, "strings.golden"));
    EXPECT_TRUE(in.good());
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string x;
        while (std::getline(ss, x, '\t')) f.push_back(x);
        if (!f.empty() && f[0] == fn) rows.emplace_back(f.begin() + 1, f.end());
    }
    EXPECT_FALSE(rows.empty()) << fn;
    return rows;
}
double num(const std::string& s) { return s == "." ? M : std::stod(s); }

TEST_F(Strings, EveryNameReachesItsHandler)
{
    const struct {
        const char* name;
        lumo_builtin_fn* fn;
    } rows[] = {
        {"substr", bisubstr}, {"_substr", bi_substr}, {"bufsub", bibufsub}, {"strlen", bistrlen},
        {"strpos", bistrpos}, {"indexnot", biindexnot}, {"strreverse", bireverse}, {"ascii", biascii},
        {"char", bichar}, {"strupper", biupper}, {"strlower", bilower}, {"strproper", biproper},
        {"strtrim", bitrim}, {"strltrim", biltrim}, {"strrtrim", birtrim}, {"stritrim", biitrim},
        {"strofreal", bistrofreal}, {"_strtoreal", bi_strtoreal}, {"fmtwidth", bifmtwidth},
    };
    for (auto& r : rows) {
        int row = m_findbuiltin(r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(cbilist[size_t(bis[row].slot)], r.fn) << r.name;
    }
}

TEST_F(Strings, SubstrPositionsAndLengths)
{
    const struct {
        double b, n;   // n = -9: the two-argument form
        const char* want;
    } rows[] = {
        {3, -9, "cdef"}, {-2, -9, "ef"}, {0, -9, ""}, {7, -9, ""}, {-6, -9, "abcdef"}, {-7, -9, ""},
        {2.9, -9, "bcdef"}, {-0.5, -9, ""},
        {2, 3, "bcd"}, {-3, 2, "de"}, {-3, 5, "def"}, {2, M, "bcdef"}, {2, 0, ""}, {2, -1, ""}, {-6, 2, "ab"},
        {1, 2147483648.0 * 4, "abcdef"},
    };
    for (auto& r : rows) {
        auto o = r.n == -9 ? call("substr", {str("abcdef"), s(r.b)}) : call("substr", {str("abcdef"), s(r.b), s(r.n)});
        ASSERT_EQ(o.rc, 0) << r.b << " " << r.n;
        EXPECT_EQ(o.s(), r.want) << r.b << " " << r.n;
    }
    // the three-argument form copies stored bytes, NULs included; the two-argument one stops at a NUL
    EXPECT_EQ(call("substr", {bytes(std::string("ab\0cd", 5)), s(2), s(3)}).s(), std::string("b\0c", 3));
    EXPECT_EQ(call("substr", {bytes(std::string("ab\0cd", 5)), s(2)}).s(), "b");
}

TEST_F(Strings, SubstrShapesAndRefusals)
{
    auto a = call("substr", {str("abc"), mat(1, 3, {1, 2, 3})});
    EXPECT_EQ(a.rows(), 1);
    EXPECT_EQ(a.cols(), 3);
    EXPECT_EQ(a.s(2), "c");
    auto b = call("substr", {strmat(2, 1, {"abc", "xyz"}), mat(1, 3, {1, 2, 3}), s(1)});
    EXPECT_EQ(b.rows(), 2);
    EXPECT_EQ(b.cols(), 3);
    EXPECT_EQ(b.s(4), "y");
    auto e = call("substr", {strmat(0, 0, {}), mat(0, 0)});
    EXPECT_EQ(e.rows(), 0);
    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {{strmat(0, 0, {}), s(1)}, 3200},
        {{s(1), s(1)}, 3254},
        {{str("a"), str("b")}, 3253},
        {{str("a"), view(1, 1, 1)}, 3103},
        {{strmat(1, 2, {"a", "b"}), mat(2, 1, {1, 1}), mat(1, 3, {1, 1, 1})}, 3200},
    };
    for (auto& r : bad) EXPECT_EQ(call("substr", r.args).rc, r.rc);
}

TEST_F(Strings, OverwritesInPlace)
{
    // _substr and bufsub change the object passed: a named one shows it
    lumo_matrix* s1 = strmat(1, 1, {"abcdef"});
    m_setname(s1, "s1");
    ++s1->cnt;
    auto a = call("_substr", {s1, str("XY"), s(5)});
    EXPECT_TRUE(a.isvoid());
    EXPECT_EQ(sel(s1, 0), "abcdXY");
    EXPECT_EQ(call("_substr", {s1, str("XY"), s(6)}).rc, 3300);
    EXPECT_EQ(call("_substr", {s1, str("XY"), s(0)}).rc, 3300);
    EXPECT_EQ(call("_substr", {s1, str(""), s(99)}).rc, 0);   // an empty t changes nothing
    EXPECT_EQ(call("_substr", {s1, strmat(1, 2, {"a", "b"}), s(1)}).rc, 3204);
    EXPECT_EQ(sel(s1, 0), "abcdXY");
    lumo_matrix* t1 = strmat(1, 1, {"abcdef"});
    ++t1->cnt;
    for (double p : {5.0, 0.0, 7.0, M}) EXPECT_EQ(call("bufsub", {t1, s(p), str("XYZ")}).rc, 0) << p;
    EXPECT_EQ(sel(t1, 0), "abcdXY");
    EXPECT_EQ(call("bufsub", {t1, s(1), mat(1, 1, {1})}).rc, 3254);
    mo_drop(s1);
    mo_drop(t1);
}

TEST_F(Strings, SearchLengthBytes)
{
    const struct {
        const char *h, *n;
        double pos, notpos;
    } rows[] = {
        {"", "", 0, 0}, {"abc", "", 1, 1}, {"abcabc", "ca", 3, 2}, {"ab", "abc", 0, 0},
        {"aab", "a", 1, 3}, {"aa", "a", 1, 0}, {"", "a", 0, 0},
    };
    for (auto& r : rows) {
        EXPECT_EQ(call("strpos", {str(r.h), str(r.n)}).d(), r.pos) << r.h << "/" << r.n;
        EXPECT_EQ(call("indexnot", {str(r.h), str(r.n)}).d(), r.notpos) << r.h << "/" << r.n;
    }
    EXPECT_EQ(call("strlen", {bytes(std::string("a\0b", 3))}).d(), 3);
    EXPECT_EQ(call("strreverse", {bytes(std::string("a\0bc", 4))}).s(), std::string("cb\0a", 4));
    auto a = call("ascii", {str("A\xff")});
    EXPECT_EQ(a.v(), (V{65, 255}));
    EXPECT_EQ(call("ascii", {str("")}).cols(), 0);
    EXPECT_EQ(call("ascii", {strmat(1, 2, {"a", "b"})}).rc, 3204);
    EXPECT_EQ(call("char", {mat(1, 4, {65, 66, -1, 67})}).s(), "AB");
    EXPECT_EQ(call("char", {mat(1, 4, {65.9, 0, 255, M})}).s(), std::string("A\0\xff", 3));
    EXPECT_EQ(call("char", {mat(1, 0)}).s(), "");
    EXPECT_EQ(call("char", {mat(2, 1, {65, 66})}).rc, 3202);
    EXPECT_EQ(call("char", {str("A")}).rc, 3253);
}

TEST_F(Strings, CaseAndTrims)
{
    const struct {
        const char* fn;
        const char *in, *want;
    } rows[] = {
        {"strupper", "ab\xe9z\tQ", "AB\xe9Z\tQ"}, {"strlower", "AB\xc9Z", "ab\xc9z"},
        {"strproper", "HELLO wORLD", "Hello World"}, {"strproper", "o'neil 3rd", "O'Neil 3Rd"},
        {"strtrim", "  ab ", "ab"}, {"strtrim", "   ", ""}, {"strtrim", "\tab\t", "\tab\t"},
        {"strltrim", "  ab ", "ab "}, {"strrtrim", "  ab ", "  ab"}, {"strltrim", "   ", ""},
        {"stritrim", "  a   b   ", "  a b   "}, {"stritrim", "    ", "    "},
    };
    for (auto& r : rows) {
        auto o = call(r.fn, {str(r.in)});
        ASSERT_EQ(o.rc, 0) << r.fn;
        EXPECT_EQ(o.s(), r.want) << r.fn << " of '" << r.in << "'";
    }
    // a named argument is left alone; a temporary is reused as the result
    lumo_matrix* named = strmat(1, 2, {"ab", " c "});
    m_setname(named, "nm");
    ++named->cnt;
    for (const char* fn : {"strupper", "strproper", "strtrim", "stritrim"}) {
        auto o = call(fn, {named});
        EXPECT_NE(o.r, named) << fn;
    }
    EXPECT_EQ(sel(named, 0), "ab");
    EXPECT_EQ(sel(named, 1), " c ");
    mo_drop(named);
    lumo_matrix* t = strmat(1, 2, {"ab", " c "});
    auto up = call("strupper", {t});
    EXPECT_EQ(up.r, t);
    EXPECT_EQ(up.s(0), "AB");
    lumo_matrix* t2 = strmat(1, 2, {"ab", " c "});
    auto tr = call("strtrim", {t2});
    EXPECT_EQ(tr.r, t2);
    EXPECT_EQ(tr.s(1), "c");
    EXPECT_EQ(call("strupper", {s(1)}).rc, 3254);
}

TEST_F(Strings, NumbersAndText)
{
    const struct {
        double x;
        const char* fmt;   // null: no format argument
        const char* want;
    } rows[] = {
        {1.5, nullptr, "1.5"}, {M, nullptr, "."}, {1.5, "%9.2f", "1.50"}, {1.5, "%-9.2f", "1.50     "},
        {1.5, "%s", ""}, {1.5, "%f", ""}, {1.5, "%~9.2f", ""}, {1234567, "%12.0fc", "1,234,567"},
    };
    for (auto& r : rows) {
        auto o = r.fmt ? call("strofreal", {s(r.x), str(r.fmt)}) : call("strofreal", {s(r.x)});
        ASSERT_EQ(o.rc, 0) << r.fmt;
        EXPECT_EQ(o.s(), r.want) << (r.fmt ? r.fmt : "");
    }
    {
        auto dpc = nexum_dpc;
        nexum_dpc = 1;
        EXPECT_EQ(call("strofreal", {s(1.5), str("%9.2f")}).s(), "1.50");
        EXPECT_EQ(nexum_dpc, 1);
        nexum_dpc = dpc;
    }
    auto sq = call("strofreal", {mat(2, 1, {1, 2}), strmat(1, 2, {"%9.1f", "%9.2f"})});
    EXPECT_EQ(sq.rows(), 2);
    EXPECT_EQ(sq.cols(), 2);
    EXPECT_EQ(sq.s(3), "2.00");
    EXPECT_EQ(call("strofreal", {str("1")}).rc, 3253);
    EXPECT_EQ(call("strofreal", {mat(1, 2), strmat(1, 3, {"a", "b", "c"})}).rc, 3200);

    lumo_matrix* r = strmat(1, 1, {"old"});
    ++r->cnt;
    auto o = call("_strtoreal", {strmat(1, 5, {" 1 ", "2", "x", "", ".a"}), r});
    EXPECT_EQ(o.d(), 2);
    ASSERT_EQ(r->eltype, lumo_real);
    EXPECT_EQ(values(r), (V{1, 2, M, M, nxmissing(1)}));
    EXPECT_EQ(call("_strtoreal", {r, r}).rc, 3254);
    lumo_matrix* same = strmat(1, 1, {"1"});
    ++same->cnt;
    EXPECT_EQ(call("_strtoreal", {same, same}).rc, 3002);
    mo_drop(r);
    mo_drop(same);

    auto w = call("fmtwidth", {strmat(1, 3, {"%9.2f", "%-12s", "abc"})});
    EXPECT_EQ(w.d(0), 9);
    EXPECT_EQ(w.d(1), 12);
    EXPECT_EQ(w.d(2), M);
}

TEST_F(Strings, AgainstPythonStr)
{
    for (auto& f : golden("substr")) {
        auto o = f[2] == "." ? call("substr", {bytes(unhex(f[0])), s(num(f[1])), s(M)})
                             : call("substr", {bytes(unhex(f[0])), s(num(f[1])), s(num(f[2]))});
        EXPECT_EQ(o.s(), unhex(f[3])) << f[0] << " " << f[1] << " " << f[2];
    }
    for (auto& f : golden("strpos")) EXPECT_EQ(call("strpos", {bytes(unhex(f[0])), bytes(unhex(f[1]))}).d(), num(f[2])) << f[0] << " " << f[1];
    for (const char* fn : {"strupper", "strlower", "strtrim", "strltrim", "strrtrim"})
        for (auto& f : golden(fn)) EXPECT_EQ(call(fn, {bytes(unhex(f[0]))}).s(), unhex(f[1])) << fn << " " << f[0];
}

}  // namespace

namespace {

using Subst = BuiltinTest;

TEST_F(Subst, EveryNameReachesItsHandler)
{
    const struct {
        const char* name;
        lumo_builtin_fn* fn;
    } rows[] = {
        {"subinstr", bisubinstr}, {"subinword", bisubinword}, {"strmatch", bistrmatch}, {"regexm", biregexm},
        {"regexr", biregexr}, {"regexs", biregexs}, {"tokens", bitokens},
    };
    for (auto& r : rows) {
        int row = m_findbuiltin(r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(cbilist[size_t(bis[row].slot)], r.fn) << r.name;
    }
}

TEST_F(Subst, Substitution)
{
    constexpr double none = -99;   // no count argument
    const struct {
        const char* fn;
        const char *s, *old, *nw;
        double cnt;
        const char* want;
    } rows[] = {
        {"subinstr", "aaa", "a", "b", 2, "bba"}, {"subinstr", "aaa", "a", "b", M, "bbb"},
        {"subinstr", "aaa", "a", "b", none, "bbb"}, {"subinstr", "aaa", "a", "b", 0, "aaa"},
        {"subinstr", "aaa", "a", "b", -3, "aaa"}, {"subinstr", "aaa", "a", "b", 1.9, "baa"},
        {"subinstr", "aaa", "a", "b", 2147483648.0, "aaa"}, {"subinstr", "aaa", "aa", "b", M, "ba"},
        {"subinstr", "aaa", "", "b", M, "aaa"}, {"subinstr", "abab", "ab", "", M, ""},
        {"subinword", "a a a", "a", "b", M, "b b b"}, {"subinword", "aa a", "a", "b", M, "aa b"},
        {"subinword", "a a a", "a", "b", 2, "b b a"}, {"subinword", "ab a", "a", "", M, "ab "},
        // after an empty replacement a word starts where the text written so far ends in a blank
        {"subinword", "a  a", " a", "", M, "a "}, {"subinword", " a a", " a", "", M, ""},
    };
    for (auto& r : rows) {
        auto o = r.cnt == none ? call(r.fn, {str(r.s), str(r.old), str(r.nw)})
                               : call(r.fn, {str(r.s), str(r.old), str(r.nw), s(r.cnt)});
        ASSERT_EQ(o.rc, 0) << r.fn;
        EXPECT_EQ(o.s(), r.want) << r.fn << "('" << r.s << "', '" << r.old << "', '" << r.nw << "', " << r.cnt << ")";
    }
    auto e = call("subinword", {s(1), str("a"), str("b")});
    EXPECT_EQ(e.rc, 3254);
    EXPECT_EQ(e.errid, "subinword()");
    EXPECT_EQ(call("subinstr", {str("a"), str("a"), str("b"), str("1")}).rc, 3253);
    EXPECT_EQ(call("subinstr", {strmat(1, 2, {"a", "b"}), str("a"), strmat(1, 3, {"a", "b", "c"})}).rc, 3200);
    auto sh = call("subinstr", {strmat(2, 1, {"ab", "ba"}), strmat(1, 2, {"a", "b"}), str("X")});
    EXPECT_EQ(sh.rows(), 2);
    EXPECT_EQ(sh.cols(), 2);
    EXPECT_EQ(sh.s(3), "Xa");
    for (auto& f : golden("subinstr")) {
        auto o = call("subinstr", {bytes(unhex(f[0])), bytes(unhex(f[1])), bytes(unhex(f[2])), s(num(f[3]))});
        EXPECT_EQ(o.s(), unhex(f[4])) << f[0] << " " << f[1] << " " << f[2] << " " << f[3];
    }
    for (auto& f : golden("subinword")) {
        auto o = call("subinword", {bytes(unhex(f[0])), bytes(unhex(f[1])), bytes(unhex(f[2])), s(M)});
        EXPECT_EQ(o.s(), unhex(f[4])) << f[0] << " " << f[1] << " " << f[2];
    }
}

TEST_F(Subst, WildcardsAndRegularExpressions)
{
    const struct {
        const char *s, *p;
        double want;
    } wild[] = {
        {"abc", "a*", 1}, {"abc", "a?c", 1}, {"abc", "a?", 0}, {"a*c", "a\\*c", 1}, {"abc", "a\\*c", 0},
        {"", "*", 1}, {"xyz", "*", 1}, {"ABC", "abc", 0}, {"a?c", "a\\?c", 1}, {"abc", "a\\?c", 0},
        {"a\\c", "a\\\\c", 1}, {"a\\c", "a\\c", 1}, {"a\\xc", "a\\x*", 1}, {"ab*", "*\\*", 1}, {"abc", "*\\*", 0},
        {"abcbcd", "a*bcd", 1}, {"abcbce", "a*bcd", 0},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac",
         "a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", 0},
    };
    for (auto& r : wild) EXPECT_EQ(call("strmatch", {str(r.s), str(r.p)}).d(), r.want) << r.s << " ~ " << r.p;

    auto m = call("regexm", {strmat(1, 2, {"abc", "xyz"}), str("b(c)")});
    EXPECT_EQ(m.v(), (V{1, 0}));
    EXPECT_EQ(call("regexm", {str("abc"), str("b(c)")}).d(), 1);
    const struct {
        double n;
        const char* want;
        bool msg;
    } subs[] = {{0, "bc", false}, {1, "c", false}, {1.7, "c", false}, {2, "", true}, {-1, "", true}, {11, "", true}};
    for (auto& r : subs) {
        auto o = call("regexs", {s(r.n)});
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(o.s(), r.want) << r.n;
        EXPECT_EQ(o.printed.find("invalid number, outside of allowed range") != std::string::npos, r.msg) << o.printed;
    }
    auto all = call("regexs", {});
    ASSERT_EQ(all.cols(), 2);
    EXPECT_EQ(all.s(0), "bc");
    EXPECT_EQ(all.s(1), "c");
    EXPECT_EQ(call("regexs", {str("1")}).rc, 3253);
    EXPECT_EQ(call("regexs", {mat(1, 2, {1, 2})}).rc, 3204);

    auto bad = call("regexm", {str("abc"), str("a(")});
    EXPECT_EQ(bad.rc, 0);
    EXPECT_EQ(bad.d(), 0);
    EXPECT_NE(bad.printed.find("regexp: "), std::string::npos);

    const struct {
        const char *s, *re, *t, *want;
    } reps[] = {{"abc", "c", "X", "abX"}, {"abc", "c", "", "ab"}, {"abc", "^", "X", "Xabc"},
                {"abc", "z", "X", "abc"}, {"abcbc", "b.", "\\1", "a\\1bc"}};
    for (auto& r : reps) EXPECT_EQ(call("regexr", {str(r.s), str(r.re), str(r.t)}).s(), r.want) << r.s << " " << r.re;
    // after a replacement there is no match to take subexpressions from
    auto after = call("regexs", {s(0)});
    EXPECT_EQ(after.s(), "");
    EXPECT_NE(unwrap(after.printed).find("executed prior to retrieving a subexpression"), std::string::npos) << after.printed;
}

TEST_F(Subst, Tokens)
{
    const struct {
        const char* s;
        const char* p;   // null: no parse characters
        std::vector<std::string> want;
    } rows[] = {
        {"a b  c", nullptr, {"a", "b", "c"}}, {"", nullptr, {}}, {"   ", nullptr, {}},
        {"a \"b c\" d", nullptr, {"a", "b c", "d"}}, {"a b,c", ",", {"a b", ",", "c"}},
        {"x `\"a \"in\" b\"' y", nullptr, {"x", "a \"in\" b", "y"}}, {"a \"open end", nullptr, {"a", "open end"}},
        {"a<=b", "<", {"a", "<=", "b"}}, {"\"\"", nullptr, {""}},
    };
    for (auto& r : rows) {
        auto o = r.p ? call("tokens", {str(r.s), str(r.p)}) : call("tokens", {str(r.s)});
        ASSERT_EQ(o.rc, 0) << r.s;
        EXPECT_EQ(o.rows(), 1);
        std::vector<std::string> got;
        for (int k = 0; k < o.cols(); ++k) got.push_back(o.s(k));
        EXPECT_EQ(got, r.want) << r.s;
    }
    EXPECT_EQ(call("tokens", {strmat(1, 2, {"a", "b"})}).rc, 3204);
    EXPECT_EQ(call("tokens", {str("a"), s(1)}).rc, 3254);
    for (auto& f : golden("tokens")) {
        auto o = call("tokens", {bytes(unhex(f[0]))});
        std::vector<std::string> want, got;
        if (f.size() > 1) {
            std::stringstream ss(f[1]);
            for (std::string h; ss >> h;) want.push_back(unhex(h));
        }
        for (int k = 0; k < o.cols(); ++k) got.push_back(o.s(k));
        EXPECT_EQ(got, want) << f[0];
    }
}

}  // namespace

namespace {

class Tokenget : public BuiltinTest {
protected:
    // One call over text from position pos: the token and the new position.
    std::pair<std::string, double> next(const std::string& text, double pos, const char* white,
                                        std::vector<const char*> pchars, std::vector<const char*> quotes, const char* stop,
                                        double mode)
    {
        lumo_matrix* p = mat(1, 1, {pos});
        ++p->cnt;
        lumo_matrix* pl = strmat(1, 0, {});
        if (!pchars.empty()) {
            mo_free(pl);
            pl = m_mkmat(m_tname, lumo_string_t, 1, pchars.size());
            for (size_t k = 0; k < pchars.size(); ++k) selreplace(sdata(pl), int64_t(k), pchars[k], int64_t(std::strlen(pchars[k])));
        }
        lumo_matrix* ql = m_mkmat(m_tname, lumo_string_t, 1, quotes.size());
        for (size_t k = 0; k < quotes.size(); ++k) selreplace(sdata(ql), int64_t(k), quotes[k], int64_t(std::strlen(quotes[k])));
        auto o = call("_tokenget", {bytes(text), p, str(white), pl, ql, str(stop), s(mode)});
        EXPECT_EQ(o.rc, 0);
        std::pair<std::string, double> out{o.r ? o.s() : "?", rdata(p)[0]};
        mo_drop(p);
        return out;
    }
};

TEST_F(Tokenget, WalksAText)
{
    using T = std::pair<std::string, double>;
    double pos = 0;
    std::vector<T> got;
    for (int k = 0; k < 4; ++k) {
        got.push_back(next("  abc+1", pos, " ", {"+"}, {}, " +", 1));
        pos = got.back().second;
    }
    EXPECT_EQ(got, (std::vector<T>{{"abc", 5}, {"+", 6}, {"1", 7}, {"", 7}}));
}

TEST_F(Tokenget, Rules)
{
    const struct {
        const char* text;
        double pos;
        const char* white;
        std::vector<const char*> pchars, quotes;
        const char* stop;
        double mode;
        const char* tok;
        double newpos;
    } rows[] = {
        {"abc def", 0, " ", {}, {}, "+", 1, "abc def", 7},
        {"(a(b)c)d", 0, " ", {}, {"()"}, "(", 1, "(a(b)c)", 7},
        {"<<a<<b>>c>>d", 0, " ", {}, {"<<>>"}, "<", 1, "<<a<<b>>c>>", 11},
        {"<<a<<b>>>c", 0, " ", {}, {"<<>>"}, "<", 1, "<<a<<b>>>", 9},
        {"'ab'c", 0, " ", {}, {"''"}, "'", 1, "'ab'", 4},
        {"  (ab", 0, " ", {}, {"()"}, "(", 1, "", 2},   // an open quote: nothing matches
        {"  (ab", 0, " ", {"("}, {"()"}, "(", 1, "(", 3},
        {"1.5e+03", 0, " ", {}, {}, "+.", 1, "1.5e+03", 7},
        {"1.5e+03", 0, " ", {}, {}, "+.", 3, "1.5e+03", 7},
        {"1.5e+03", 0, " ", {}, {}, "+.", 2, "1", 1},
        {"1.5e x", 0, " ", {}, {}, " ", 1, "1.5e", 4},
        {"-1.0x+3ff", 0, " ", {}, {}, " +", 2, "-1.0x+3ff", 9},
        {"-1.0x+3ff", 0, " ", {}, {}, " +", 3, "-1.0x+3ff", 9},
        {"2.0x+1", 0, " ", {}, {}, " +", 2, "2.0x", 4},
        {"ab", 5, " ", {}, {}, " ", 1, "", 2},
        {"ab", 5, "", {}, {}, " ", 1, "", 5},
        {"abc", -3, " ", {}, {}, " ", 1, "abc", 3},
        {"abcd", 2.7, " ", {}, {}, " ", 1, "cd", 4},
        {"a==b", 1, " ", {"=", "=="}, {}, "=", 1, "=", 2},
        {"a==b", 1, " ", {"=="}, {}, "=", 1, "==", 3},
        {"a=>>>", 1, " ", {"=>>>>>"}, {}, "=", 1, "=>>>", 5},   // a long element takes only the rest
        {" \t x", 0, " \t", {}, {}, " ", 1, "x", 4},
    };
    for (auto& r : rows) {
        auto got = next(r.text, r.pos, r.white, r.pchars, r.quotes, r.stop, r.mode);
        EXPECT_EQ(got.first, r.tok) << r.text << " mode " << r.mode;
        EXPECT_EQ(got.second, r.newpos) << r.text << " mode " << r.mode;
    }
}

TEST_F(Tokenget, Refusals)
{
    auto args = [&](int k, lumo_matrix* bad) {
        std::vector<lumo_matrix*> a{str("a"), s(0), str(" "), strmat(1, 0, {}), strmat(1, 0, {}), str(" "), s(1)};
        mo_free(a[size_t(k)]);
        a[size_t(k)] = bad;
        return a;
    };
    const struct {
        int k;
        lumo_matrix* bad;
        int rc;
    } rows[] = {
        {0, s(1), 3254}, {1, str("0"), 3253}, {2, strmat(1, 2, {"a", "b"}), 3204}, {3, strmat(2, 1, {"a", "b"}), 3202},
        {6, view(1, 1, 1), 3103}, {5, s(1), 3254},
    };
    for (auto& r : rows) EXPECT_EQ(call("_tokenget", args(r.k, r.bad)).rc, r.rc) << r.k;
}

}  // namespace

namespace {

using Printf = BuiltinTest;

TEST_F(Printf, EveryNameReachesItsHandler)
{
    const struct {
        const char* name;
        lumo_builtin_fn* fn;
    } rows[] = {
        {"printf", biprintf}, {"errprintf", bierrprintf}, {"sprintf", bisprintf},
        {"display", bidisplay}, {"displayas", bidisplayas}, {"displayflush", bidisplayflush},
    };
    for (auto& r : rows) {
        int row = m_findbuiltin(r.name);
        ASSERT_GE(row, 0) << r.name;
        EXPECT_EQ(cbilist[size_t(bis[row].slot)], r.fn) << r.name;
    }
}

TEST_F(Printf, Directives)
{
    const struct {
        const char* fmt;
        std::vector<BuiltinTest::literal> vals;
        const char* want;
    } rows[] = {
        {"%5.2f|%-5s|%~5s|100%%", {3.14159, "ab", "ab"}, " 3.14|ab   |  ab |100%"},
        {"%f|%9.2f|%g|%e", {1.5, 1.5, 1234567, 1.5}, "1.5|     1.50|1234567|1.5000e+00"},
        {"%5s|%1s|%~4s|%-1s", {"ab", "ab", "ab", "abc"}, "   ab|ab| ab |abc"},
        {"a\\qb\\\\c\\td", {}, "a\\qb\\c\td"},
        {"%12.0fc|%9.0g", {1234567, M}, "   1,234,567|        ."},
        {"{res}x%s", {"{txt}y"}, "{res}x{txt}y"},   // sprintf keeps markup as text
        {"%td |", {0.0}, "01jan1960 |"},
    };
    for (auto& r : rows) {
        std::vector<lumo_matrix*> args{str(r.fmt)};
        for (auto& v : r.vals) args.push_back(v.text ? str(v.s.c_str()) : s(v.v));
        auto o = call("sprintf", args);
        ASSERT_EQ(o.rc, 0) << r.fmt;
        EXPECT_EQ(o.s(), r.want) << r.fmt;
    }
    // the console reads markup in texts and values alike
    std::vector<lumo_matrix*> args{str("{res}x%s\n"), str("{txt}y")};
    EXPECT_EQ(call("printf", args).printed, "xy\n");
    auto p = call("printf", {str("%5.2f|%-5s|%~5s|100%%\n"), s(3.14159), str("ab"), str("ab")});
    EXPECT_EQ(p.printed, " 3.14|ab   |  ab |100%\n");
    EXPECT_TRUE(p.isvoid());
}

TEST_F(Printf, Refusals)
{
    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } rows[] = {
        {{str("%5.2s\n"), str("ab")}, 3302}, {{str("%f\n")}, 3001}, {{str("x\n"), s(1)}, 3001},
        {{str("%s\n"), s(1)}, 3254}, {{str("%f\n"), str("a")}, 3253}, {{str("%f\n"), mat(1, 2, {1, 2})}, 3204},
        {{str("%q")}, 3001}, {{str("%q"), s(1)}, 3302}, {{str("%~s"), str("a")}, 3302}, {{str("%9.2z"), s(1)}, 3302},
        {{str("%dx1"), s(1)}, 3302}, {{s(1)}, 3254}, {{strmat(1, 2, {"a", "b"})}, 3204},
    };
    for (auto& r : rows) {
        auto o = call("printf", r.args);
        EXPECT_EQ(o.rc, r.rc) << sel(r.args[0], 0);
        EXPECT_EQ(o.errid, "printf()");
    }
    // a result that would reach the macro length is refused
    std::string big(size_t(macrolen), 'x');
    EXPECT_EQ(call("sprintf", {str("%s"), str(big.c_str())}).rc, 3492);
    EXPECT_EQ(call("sprintf", {str("%s"), str(big.substr(1).c_str())}).rc, 0);
}

TEST_F(Printf, LevelsAndDisplay)
{
    const struct {
        lumo_matrix* level;
        int rc, lev;
    } rows[] = {
        {str("res"), 0, 0}, {str("te"), 3300, -1}, {str("txt"), 0, 1}, {s(2.9), 0, 1}, {str("err"), 0, 3},
        {str("inp"), 0, 4}, {s(0), 3300, -1}, {s(M), 3300, -1}, {s(4), 0, 4}, {s(1), 0, 0},
        {cx(1, 1, {1}, {0}), 3255, -1}, {mat(1, 2, {1, 1}), 3204, -1}, {view(1, 1, 1), 3103, -1},
    };
    for (auto& r : rows) {
        c_outlev = 2;
        auto o = call("displayas", {r.level});
        EXPECT_EQ(o.rc, r.rc);
        if (r.lev >= 0) { EXPECT_EQ(int(c_outlev), r.lev); }
    }
    c_outlev = 0;
    // errprintf leaves the error level in force for a following printf
    call("errprintf", {str("e\n")});
    EXPECT_EQ(int(c_outlev), 3);
    call("printf", {str("p\n")});
    EXPECT_EQ(int(c_outlev), 3);
    c_outlev = 0;

    EXPECT_EQ(call("display", {strmat(2, 1, {"{res}a", "b"})}).printed, "a\nb\n");
    EXPECT_EQ(call("display", {strmat(1, 1, {"{res}a"}), s(1)}).printed, "{res}a\n");
    EXPECT_EQ(call("display", {strmat(1, 1, {"{res}a"}), s(M)}).printed, "{res}a\n");
    EXPECT_EQ(call("display", {strmat(1, 2, {"a", "b"})}).rc, 3203);
    EXPECT_EQ(call("display", {str("a"), str("1")}).rc, 3253);
    auto f = call("displayflush", {});
    EXPECT_TRUE(f.isvoid());
}

TEST_F(Printf, FixedFormsAgainstCPrintf)
{
    for (auto& f : golden("printf")) {
        const std::string fmt = unhex(f[0]);
        auto o = call("sprintf", {str(fmt.c_str()), s(std::strtod(f[1].c_str(), nullptr))});
        EXPECT_EQ(o.s(), unhex(f[2])) << fmt << " " << f[1];
        auto r = call("strofreal", {s(std::strtod(f[1].c_str(), nullptr)), str(fmt.c_str())});
        std::string want = unhex(f[2]);
        want.erase(0, want.find_first_not_of(' '));
        EXPECT_EQ(r.s(), want) << fmt << " " << f[1];
    }
}

}  // namespace
