// The anova and manova designs: cross products against one-hot designs made by numpy
// (testdata/make_anova_xprod.py), term numbers, term sets, and the exchange form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/estimation/estimation.h"
#include "engine/interp/interp.h"
#include "engine/interp/store.h"
#include "engine/interp/tokenizer.h"
#include "engine/parse/parse.h"
#include "stats/anova/anova_internal.h"
#include "tests/support/engine_fixture.h"

namespace {

using anova_ptr = std::unique_ptr<anova_struct, void (*)(anova_struct*)>;
using manova_ptr = std::unique_ptr<manova_struct, void (*)(manova_struct*)>;

struct Design : ::testing::Test {
    char line[1024];
    void SetUp() override
    {
        nxtest::fresh_store();
        fresh_dataset();
        const char* gens[] = {"set obs 40",
                              "generate double a = mod(_n, 3) + 1",
                              "generate double b = mod(7 * _n, 4)",
                              "generate double x = mod(5 * _n, 7) - 3",
                              "generate double y = mod(_n * _n, 11)",
                              "generate double z = mod(3 * _n, 5)",
                              "generate double w = mod(_n, 3) + 1"};
        for (const char* g : gens) ASSERT_EQ(nxtest::run_line(g), 0) << g;
    }
    void settext(const std::string& args)
    {
        std::snprintf(line, sizeof line, "%s", args.c_str());
        settok(line);
        resetparse();
    }
    anova_ptr anova_design(const std::string& args, anova_options* o, int* rc)
    {
        settext(args);
        anova_struct* d = nullptr;
        bool replay = false;
        *rc = dclestcmd();
        if (!*rc) *rc = anoprse(&d, o, &replay);
        return anova_ptr(d, qfree_anova_struct);
    }
    manova_ptr manova_design(const std::string& args, anova_options* o, int* rc)
    {
        settext(args);
        manova_struct* d = nullptr;
        bool replay = false;
        *rc = dclestcmd();
        if (!*rc) *rc = manoprse(&d, o, &replay);
        return manova_ptr(d, qfree_manova_struct);
    }
    // Parse, build, levels and renumbering; the cross products (n x n, n = p + 1 + ncols).
    std::vector<double> built(const std::string& args, int* n)
    {
        anova_options o;
        int rc = 0;
        std::vector<double> A(static_cast<size_t>(matsize) * matsize, 0.0);
        double N = 0;
        ano_design* d = nullptr;
        anova_ptr ad(nullptr, qfree_anova_struct);
        manova_ptr md(nullptr, qfree_manova_struct);
        if (args.find(" = ") != std::string::npos) {
            md = manova_design(args, &o, &rc);
            EXPECT_EQ(rc, 0) << args;
            if (rc) return {};
            EXPECT_EQ(manobuild(md.get(), A.data(), &N), 0);
            d = md.get();
        } else {
            ad = anova_design(args, &o, &rc);
            EXPECT_EQ(rc, 0) << args;
            if (rc) return {};
            EXPECT_EQ(anobuild(ad.get(), &o, A.data(), &N), 0);
            d = ad.get();
        }
        EXPECT_EQ(anonumb(d), 0);
        EXPECT_EQ(anormat(d, A.data()), 0);
        *n = d->ndeps() + 1 + d->ncols;
        std::vector<double> out(static_cast<size_t>(*n) * *n);
        for (int i = 0; i < *n; ++i)
            for (int k = 0; k < *n; ++k) out[static_cast<size_t>(i) * *n + k] = A[static_cast<size_t>(i) * matsize + k];
        return out;
    }
};

std::string testdata(const char* name)
{
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/testdata/" + name;
}

TEST_F(Design, CrossProductsEqualOneHotDesigns)
{
    std::ifstream in(testdata("anova_xprod.txt"));
    ASSERT_TRUE(in) << "missing golden file";
    std::string args;
    int cases = 0;
    while (std::getline(in, args)) {
        int n = 0;
        in >> n;
        std::vector<double> want(static_cast<size_t>(n) * n);
        for (double& v : want) in >> v;
        in.ignore(1, '\n');
        int got_n = 0;
        std::vector<double> got = built(args, &got_n);
        ASSERT_EQ(got_n, n) << args;
        const bool exact = args.find("aw=") == std::string::npos;
        for (int i = 0; i < n * n; ++i) {
            if (exact) ASSERT_EQ(got[i], want[i]) << args << " entry " << i / n << "," << i % n;
            else ASSERT_NEAR(got[i], want[i], 1e-12 * (1 + std::fabs(want[i]))) << args << " entry " << i;
        }
        ++cases;
    }
    EXPECT_EQ(cases, 8);
}

// Unweighted designs of factors only take their own pass; a frequency weight of one takes the
// general pass with the same arithmetic, so the cross products must agree bit for bit: factors
// of small whole numbers, levels found by search (negative and fractional), interactions,
// missing and extended missing values, an if clause, no constant, and several responses.
TEST_F(Design, FactorPassEqualsTheGeneralPass)
{
    const char* gens[] = {"generate double one = 1",
                          "generate double am = cond(mod(_n, 9) == 0, .a, a)",
                          "generate double ym = cond(mod(_n, 7) == 0, ., y / 3)",
                          "generate double h = a / 2 - 1"};
    for (const char* g : gens) ASSERT_EQ(nxtest::run_line(g), 0) << g;
    const char* designs[] = {"y a", "y a b a*b", "ym am b", "y h b", "y a b if z > 1",
                             "y a b, noconstant", "y z = a b a*b", "ym y = am h"};
    for (const char* dsg : designs) {
        // The weight goes before the if clause or the options.
        std::string plain = dsg, weighted = dsg;
        size_t at = weighted.find(" if ");
        if (at == std::string::npos) at = weighted.find(',');
        weighted.insert(at == std::string::npos ? weighted.size() : at, " [fw=one]");
        int n1 = 0, n2 = 0;
        const std::vector<double> a = built(plain, &n1), b = built(weighted, &n2);
        ASSERT_EQ(n1, n2) << dsg;
        ASSERT_FALSE(a.empty()) << dsg;
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << dsg;
    }
}

TEST_F(Design, TermNumbersFollowTheExchangeSort)
{
    struct {
        const char* args;
        std::vector<int> numbers;   // in list order
    } cases[] = {
        {"y a b a*b", {0, 1, 2}},
        {"y a*b a b", {2, 0, 1}},
        {"y a*b b*z a", {2, 1, 0}},
        {"y x*x, continuous(x)", {0}},
    };
    for (const auto& c : cases) {
        anova_options o;
        int rc = 0;
        auto d = anova_design(c.args, &o, &rc);
        ASSERT_EQ(rc, 0) << c.args;
        std::vector<int> got;
        for (int p = termnext(d.get(), -1); p >= 0; p = termnext(d.get(), p)) got.push_back(term_num(d.get(), p));
        EXPECT_EQ(got, c.numbers) << c.args;
    }
}

TEST_F(Design, CompTermClassifiesAgainstASet)
{
    anova_options o;
    int rc = 0;
    auto d = anova_design("y a b a*b a*x, continuous(x)", &o, &rc);
    ASSERT_EQ(rc, 0);
    std::unique_ptr<anova_tdf, void (*)(anova_tdf*)> t(alloc_anotdf(d.get()), qfree_anotdf);
    ASSERT_EQ(anosett(d.get(), termnext(d.get(), -1), t.get()), 0);
    std::vector<int> got;
    for (int p = termnext(d.get(), -1); p >= 0; p = termnext(d.get(), p)) got.push_back(compterm(d.get(), p, t.get()));
    EXPECT_EQ(got, (std::vector<int>{1, 0, 2, 0}));
}

TEST_F(Design, SetPositionsAndColumnLookup)
{
    // a has 3 levels, b is made 2-level: a at columns 2-4 (positions 1-3), b at 5-6 (4-5).
    ASSERT_EQ(nxtest::run_line("replace b = mod(_n, 2)"), 0);
    anova_options o;
    int rc = 0;
    auto d = anova_design("y a b", &o, &rc);
    ASSERT_EQ(rc, 0);
    std::vector<double> A(static_cast<size_t>(matsize) * matsize, 0.0);
    double N = 0;
    ASSERT_EQ(anobuild(d.get(), &o, A.data(), &N), 0);
    EXPECT_EQ(N, 40);
    ASSERT_EQ(anonumb(d.get()), 0);
    ASSERT_EQ(anormat(d.get(), A.data()), 0);
    std::unique_ptr<anova_tdf, void (*)(anova_tdf*)> t(alloc_anotdf(d.get()), qfree_anotdf);
    const int bpos = termnext(d.get(), termnext(d.get(), -1));
    ASSERT_EQ(anosett(d.get(), bpos, t.get()), 0);
    int nin = 0, ncont = 0, in[16], cont[16];
    ASSERT_EQ(anosettv(d.get(), t.get(), &nin, in, &ncont, cont), 0);
    EXPECT_EQ(std::vector<int>(in, in + nin), (std::vector<int>{4, 5}));
    EXPECT_EQ(ncont, 0);
    int tp = -1, cell = -1;
    EXPECT_EQ(findterm2(d.get(), 6, &tp, &cell), 6);
    EXPECT_EQ(tp, bpos);
    EXPECT_EQ(cell, 1);
    EXPECT_EQ(findterm2(d.get(), 1, &tp, &cell), 0);
    EXPECT_EQ(findterm2(d.get(), 7, &tp, &cell), 0);
}

TEST_F(Design, SampleSizeByWeightKind)
{
    // Observations 1 and 2 have w = 2 and 3.
    struct {
        const char* args;
        double N;
    } cases[] = {{"y a [fw=w] in 1/2", 5}, {"y a [aw=w] in 1/2", 2}, {"y a in 1/2", 2}};
    for (const auto& c : cases) {
        anova_options o;
        int rc = 0;
        auto d = anova_design(c.args, &o, &rc);
        ASSERT_EQ(rc, 0) << c.args;
        std::vector<double> A(static_cast<size_t>(matsize) * matsize, 0.0);
        double N = 0;
        ASSERT_EQ(anobuild(d.get(), &o, A.data(), &N), 0) << c.args;
        EXPECT_EQ(N, c.N) << c.args;
        EXPECT_EQ(A[static_cast<size_t>(matsize) + 1], c.N) << c.args;
    }
}

// ---- exchange form --------------------------------------------------------------------------------------

void rev(std::string& s, size_t at, int n) { std::reverse(s.begin() + at, s.begin() + at + n); }

// The vectors as a machine of the other byte order would write them.
void otherorder(usb_vectors* v, bool manova)
{
    v->R[4] = v->R[4] == 1 ? 2 : 1;
    std::string& mv = v->S[manova ? 0 : 1];
    for (size_t i = 0; i < mv.size(); i += 2) rev(mv, i, 2);
    std::string& t = v->S[manova ? 2 : 3];
    size_t pos = 0;
    for (;;) {
        int32_t len;
        std::memcpy(&len, t.data() + pos, 4);
        rev(t, pos, 4);
        if (len == 0) break;
        const int n = static_cast<unsigned char>(t[pos + 10]);
        int16_t m;
        std::memcpy(&m, t.data() + pos + 11, 2);
        rev(t, pos + 4, 4);
        rev(t, pos + 8, 2);
        rev(t, pos + 11, 2);
        for (int k = 0; k < n; ++k) rev(t, pos + 14 + 2 * k, 2);
        for (int c = 0; c < m; ++c) {
            const size_t cell = pos + 14 + 3 * n + c * (6 * n + 2);
            rev(t, cell, 2);
            for (int k = 0; k < n; ++k) {
                rev(t, cell + 2 + 6 * k, 2);
                rev(t, cell + 4 + 6 * k, 4);
            }
        }
        pos += len;
    }
    if (manova)
        for (size_t i = 0; i < v->S[3].size(); i += 2) rev(v->S[3], i, 2);
}

template <class D>
void expect_same(const D& a, const D& b)
{
    EXPECT_EQ(a.nmodvars, b.nmodvars);
    EXPECT_EQ(std::vector<int16_t>(a.modvars.begin(), a.modvars.begin() + a.nmodvars),
              std::vector<int16_t>(b.modvars.begin(), b.modvars.begin() + b.nmodvars));
    EXPECT_EQ(std::vector<uint8_t>(a.modclass.begin(), a.modclass.begin() + a.nmodvars),
              std::vector<uint8_t>(b.modclass.begin(), b.modclass.begin() + b.nmodvars));
    const int len = termstotallength(&a);
    ASSERT_EQ(len, termstotallength(&b));
    EXPECT_EQ(0, std::memcmp(a.terms.data(), b.terms.data(), static_cast<size_t>(len)));
    EXPECT_EQ(a.nterms, b.nterms);
    EXPECT_EQ(a.ncols, b.ncols);
    EXPECT_EQ(a.constant, b.constant);
    EXPECT_EQ(a.dev, b.dev);
    EXPECT_EQ(a.sstype, b.sstype);
    EXPECT_EQ(a.wscale, b.wscale);
    EXPECT_EQ(a.worksize, b.worksize);
}

TEST_F(Design, AnovaExchangeFormRoundTrips)
{
    anova_options o;
    int rc = 0;
    auto d = anova_design("y a b a*x, continuous(x)", &o, &rc);
    ASSERT_EQ(rc, 0);
    std::vector<double> A(static_cast<size_t>(matsize) * matsize, 0.0);
    double N = 0;
    ASSERT_EQ(anobuild(d.get(), &o, A.data(), &N), 0);
    ASSERT_EQ(anonumb(d.get()), 0);
    ASSERT_EQ(anormat(d.get(), A.data()), 0);
    void* block = dynsave_anova_struct(d.get(), d->ncols + d->constant);
    ASSERT_NE(block, nullptr);
    anova_ptr saved(malloc_and_load_anova_struct(), qfree_anova_struct);
    ASSERT_TRUE(saved);
    expect_same<ano_design>(*saved, *d);
    EXPECT_EQ(saved->depshift, d->depshift);
    EXPECT_STREQ(saved->depvarname, "y");

    usb_vectors v;
    ASSERT_EQ(get_usb_anova(block, &v), 0);
    ASSERT_EQ(v.R.size(), 20u);
    ASSERT_EQ(put_usb_anova("copy", v), 0);
    anova_ptr copy(malloc_and_load_anova_struct(dmfind0("copy", 5)), qfree_anova_struct);
    ASSERT_TRUE(copy);
    expect_same<ano_design>(*copy, *saved);
    EXPECT_EQ(copy->depshift, saved->depshift);
    EXPECT_EQ(copy->depvar, saved->depvar);

    usb_vectors swapped = v;
    otherorder(&swapped, false);
    ASSERT_NE(swapped.S[3], v.S[3]);
    ASSERT_EQ(put_usb_anova("swapped", swapped), 0);
    anova_ptr sw(malloc_and_load_anova_struct(dmfind0("swapped", 5)), qfree_anova_struct);
    ASSERT_TRUE(sw);
    expect_same<ano_design>(*sw, *saved);

    struct {
        int r;
        double value;
        int rc;
    } bad[] = {{0, 2, 610}, {0, 0, 459}, {4, 3, 459}, {1, 99, 459}, {5, -1, 459}};
    for (const auto& b : bad) {
        usb_vectors w = v;
        w.R[b.r] = b.value;
        EXPECT_EQ(put_usb_anova("bad", w), b.rc) << "R[" << b.r + 1 << "] = " << b.value;
    }
    usb_vectors w = v;
    w.S[0] = std::string(33, 'n');
    EXPECT_EQ(put_usb_anova("bad", w), 459);
    w.S[0] = std::string(32, 'n');
    EXPECT_EQ(put_usb_anova("bad", w), 0);
    w = v;
    w.S[3][0] ^= 0x40;   // the first record's length no longer adds up
    EXPECT_EQ(put_usb_anova("bad2", w), 459);
    w = v;
    w.S[2][0] = 7;       // a class other than 0 or 1
    EXPECT_EQ(put_usb_anova("bad2", w), 459);
    EXPECT_EQ(dmfind0("bad2", 5), nullptr);
}

TEST_F(Design, ManovaExchangeFormRoundTrips)
{
    anova_options o;
    int rc = 0;
    auto d = manova_design("y z = a b*a", &o, &rc);
    ASSERT_EQ(rc, 0);
    std::vector<double> A(static_cast<size_t>(matsize) * matsize, 0.0);
    double N = 0;
    ASSERT_EQ(manobuild(d.get(), A.data(), &N), 0);
    ASSERT_EQ(anonumb(d.get()), 0);
    ASSERT_EQ(anormat(d.get(), A.data()), 0);
    void* block = dynsave_manova_struct(d.get(), d->ncols + d->constant);
    ASSERT_NE(block, nullptr);
    usb_vectors v;
    ASSERT_EQ(get_usb_manova(block, &v), 0);
    ASSERT_EQ(v.R.size(), 25u);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(v.R[23 + i], d->depshift[i]);
    ASSERT_EQ(put_usb_manova("mcopy", v), 0);
    manova_ptr copy(malloc_and_load_manova_struct(dmfind0("mcopy", 5)), qfree_manova_struct);
    ASSERT_TRUE(copy);
    expect_same<ano_design>(*copy, *d);
    EXPECT_EQ(copy->depvars[1], d->depvars[1]);
    EXPECT_EQ(copy->nfitobs, 40);

    usb_vectors swapped = v;
    otherorder(&swapped, true);
    ASSERT_EQ(put_usb_manova("mswapped", swapped), 0);
    manova_ptr sw(malloc_and_load_manova_struct(dmfind0("mswapped", 5)), qfree_manova_struct);
    ASSERT_TRUE(sw);
    expect_same<ano_design>(*sw, *d);
    EXPECT_EQ(sw->depvars[0], d->depvars[0]);

    usb_vectors w = v;
    w.R.push_back(0);
    EXPECT_EQ(put_usb_manova("bad", w), 459);
    w = v;
    w.R[0] = 2;
    EXPECT_EQ(put_usb_manova("bad", w), 610);
    w.R[0] = 0;
    EXPECT_EQ(put_usb_manova("bad", w), 459);
}

}  // namespace
