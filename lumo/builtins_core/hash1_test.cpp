// lumo/builtins_core/hash1_test.cpp: hash1() against testdata/hash1.golden (an independent
// one-at-a-time hash over packed bytes), and its argument checks.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/codes.h"
#include "lumo/builtins_core/bitest.h"
#include "lumo/builtins_core/builtins_core.h"
#include "tests/support/engine_fixture.h"

namespace {

using Hash1 = BuiltinTest;

TEST_F(Hash1, AgainstGoldenValues)
{
    std::ifstream in(nxtest::testdata(__FILE__, "hash1.golden"));
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string kind, n, order, values, want;
        std::getline(f, kind, '\t');
        std::getline(f, n, '\t');
        std::getline(f, order, '\t');
        std::getline(f, values, '\t');
        std::getline(f, want, '\t');
        std::istringstream vs(values);
        std::vector<double> d;
        std::vector<std::string> t;
        std::string w;
        while (vs >> w) {
            if (kind == "s") t.push_back(w == "-" ? "" : w);
            else d.push_back(std::stod(w));
        }
        lumo_matrix* x = nullptr;
        if (kind == "r") {
            x = mat(1, int(d.size()), d);
        } else if (kind == "c") {
            std::vector<double> re, im;
            for (size_t k = 0; k < d.size(); k += 2) re.push_back(d[k]), im.push_back(d[k + 1]);
            x = cx(1, int(re.size()), re, im);
        } else {
            x = m_mkmat(m_tname, lumo_string_t, 1, uint64_t(t.size()));
            for (size_t k = 0; k < t.size(); ++k)
                if (!t[k].empty()) selreplace(sdata(x), int64_t(k), t[k].c_str(), int64_t(t[k].size()));
        }
        outcome o = call("hash1", {x, s(n == "." ? misval : std::stod(n)), s(std::stod(order))});
        ASSERT_EQ(o.rc, 0) << line;
        EXPECT_EQ(o.d(), std::stod(want)) << line;
        ++checked;
    }
    EXPECT_EQ(checked, 11);
}

TEST_F(Hash1, EdgesAndChecks)
{
    EXPECT_EQ(call("hash1", {str("abc")}).d(), 3977453404.0);
    EXPECT_EQ(call("hash1", {mat(0, 0)}).d(), 1);
    EXPECT_EQ(call("hash1", {str("")}).d(), 1);
    EXPECT_EQ(call("hash1", {str("abc"), s(1)}).d(), 1);
    EXPECT_EQ(call("hash1", {str("abc"), s(2.7)}).d(), call("hash1", {str("abc"), s(2)}).d());
    const struct {
        std::vector<lumo_matrix*> args;
        int rc;
    } bad[] = {
        {{str("abc"), s(0)}, 3300},
        {{str("abc"), s(-1)}, 3300},
        {{str("abc"), s(2147483648.0)}, 3300},
        {{str("abc"), s(5), s(3)}, 3300},
        {{str("abc"), mat(1, 2)}, 3204},
        {{str("abc"), str("a")}, 3253},
        {{m_mkmat(m_tname, lumo_struct, 1, 1), s(0)}, 3250},
    };
    for (auto& b : bad) EXPECT_EQ(call("hash1", b.args).rc, b.rc);
}

}  // namespace
