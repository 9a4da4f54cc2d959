// The cluster measures and linkages against references made by scipy and R
// (testdata/make_cluster_reference.py), and the tree variables, failures and leftovers of
// _cluster and _clustermat on small cases worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/poll.h"
#include "engine/data/data.h"
#include "engine/data/testdata.h"
#include "engine/interp/interp.h"
#include "engine/interp/store.h"
#include "engine/matrix/matrix.h"
#include "engine/interp/tokenizer.h"
#include "engine/parse/parse.h"
#include "engine/parse/parse_state.h"
#include "stats/multivariate/cluster_internal.h"
#include "stats/multivariate/multivariate.h"
#include "tests/support/engine_fixture.h"

namespace {

using row = std::vector<std::string>;

std::vector<row> reference() { return nxtest::tsv_rows(nxtest::testdata(__FILE__, "cluster_reference.tsv")); }

double hex(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

struct dataset {
    int m = 0, n = 0;
    std::vector<double> v;   // row by row
};

std::map<std::string, dataset> datasets(const std::vector<row>& rows)
{
    std::map<std::string, dataset> out;
    for (const row& r : rows) {
        if (r[0] != "data") continue;
        dataset d;
        d.m = std::atoi(r[2].c_str());
        d.n = std::atoi(r[3].c_str());
        for (size_t k = 4; k < r.size(); ++k) d.v.push_back(hex(r[k]));
        out[r[1]] = d;
    }
    return out;
}

// The measure code and power of each option text the reference uses.
struct measure {
    int code;
    double power;
};
measure measure_of(const std::string& opt)
{
    static const std::map<std::string, measure> codes = {
        {"Kulczynski", {1, 0}}, {"Anderberg", {2, 0}}, {"Hamann", {3, 0}}, {"matching", {4, 0}},
        {"Jaccard", {5, 0}}, {"Russell", {6, 0}}, {"Dice", {7, 0}}, {"antiDice", {8, 0}},
        {"Rogers", {9, 0}}, {"Sneath", {10, 0}}, {"Ochiai", {11, 0}}, {"Yule", {12, 0}},
        {"Gower2", {13, 0}}, {"Pearson", {14, 0}}, {"correlation", {15, 0}}, {"angle", {16, 0}},
        {"L(1.5)", {17, 1.5}}, {"L(3)", {17, 3}}, {"Lpower(3)", {18, 3}}, {"Lpower(0.5)", {18, 0.5}},
        {"L1", {19, 1}}, {"L2", {20, 0}}, {"L2squared", {21, 0}}, {"Linfinity", {22, 0}},
        {"Canberra", {23, 0}}, {"Gower", {24, 0}},
    };
    auto it = codes.find(opt);
    return it == codes.end() ? measure{0, 0} : it->second;
}

bool close(double got, double want) { return std::fabs(got - want) <= 1e-12 * std::max(1.0, std::fabs(want)); }

struct Cluster : ::testing::Test {
    void SetUp() override
    {
        nxtest::fresh_store();
        fresh_dataset();
    }
    // Variables x1..xn of the dataset, rows 1..m.
    static void load(const dataset& d)
    {
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("quietly set obs " + std::to_string(d.m)), 0);
        for (int k = 1; k <= d.n; ++k) {
            ASSERT_EQ(nxtest::run_line("quietly generate double x" + std::to_string(k) + " = 0"), 0);
            for (int j = 1; j <= d.m; ++j) store(nvar, j, d.v[(j - 1) * d.n + (k - 1)]);
        }
    }
    static double val(const char* name, int j) { return nexum_data(sysfindvar(name), j); }
    static std::string xlist(const dataset& d) { return "x1-x" + std::to_string(d.n); }
};

TEST_F(Cluster, PairwiseMeasuresAgreeWithOracles)
{
    const auto rows = reference();
    const auto data = datasets(rows);
    int checked = 0;
    for (const row& r : rows) {
        if (r[0] != "pair") continue;
        const dataset& d = data.at(r[1]);
        load(d);
        const measure ms = measure_of(r[2]);
        ASSERT_NE(ms.code, 0) << r[2];
        std::vector<int32_t> vars(d.n);
        for (int k = 0; k < d.n; ++k) vars[k] = k + 1;
        int32_t* saved = varlist_vr;
        const int savedn = lnvar;
        varlist_vr = vars.data();
        lnvar = d.n;
        std::vector<int> obs(d.m);
        for (int j = 0; j < d.m; ++j) obs[j] = j + 1;
        std::vector<double> tri(1 + static_cast<size_t>(d.m) * (d.m - 1) / 2, -7.0);
        const int rc = compdistmat(ms.code, obs, d.m, tri.data(), ms.power);
        varlist_vr = saved;
        lnvar = savedn;
        ASSERT_EQ(rc, 0) << r[2];
        ASSERT_EQ(r.size() - 3, tri.size() - 1) << r[1] << " " << r[2];
        EXPECT_EQ(tri[0], -7.0) << "element 0 is not written";
        for (size_t k = 1; k < tri.size(); ++k)
            EXPECT_TRUE(close(tri[k], hex(r[k + 2]))) << r[1] << " " << r[2] << " element " << k << ": "
                                                       << tri[k] << " vs " << hex(r[k + 2]);
        ++checked;
    }
    EXPECT_GE(checked, 50);
}

TEST_F(Cluster, ComparisonMeasuresAgreeWithOracles)
{
    const auto rows = reference();
    const auto data = datasets(rows);
    int checked = 0;
    for (const row& r : rows) {
        if (r[0] != "comp") continue;
        const dataset& d = data.at(r[1]);
        load(d);
        std::string flags = r[3] == "-" ? "" : " " + r[3];
        const std::string cmd = "_cluster " + xlist(d) + ", computemeasures compare(" + r[4] + ") generate(s) " +
                                r[2] + flags;
        ASSERT_EQ(nxtest::run_line(cmd), 0) << cmd;
        ASSERT_EQ(static_cast<int>(r.size()) - 5, d.m);
        for (int j = 1; j <= d.m; ++j)
            EXPECT_TRUE(close(val("s", j), hex(r[4 + j]))) << cmd << " obs " << j << ": " << val("s", j);
        ++checked;
    }
    EXPECT_GE(checked, 90);
}

// Heights in merge order (by the step variable after a reversal, else ascending) and the
// cophenetic distances read from the tree, against hclust and cophenetic.
TEST_F(Cluster, LinkageHeightsAndCopheneticAgreeWithR)
{
    const auto rows = reference();
    const auto data = datasets(rows);
    int checked = 0;
    for (const row& r : rows) {
        if (r[0] != "link") continue;
        const dataset& d = data.at(r[1]);
        load(d);
        const std::string method = r[2] == "single" ? "single forcelinkclus" : r[2];
        const std::string cmd = "_cluster " + xlist(d) + ", " + method + " " + r[3] +
                                " idvar(id) ordvar(o) hgtvar(h) phtvar(p)";
        ASSERT_EQ(nxtest::run_line(cmd), 0) << cmd;
        const int m = d.m;
        std::vector<std::pair<double, double>> merges;   // (step or height, height)
        bool reversal = false;
        for (int j = 1; j < m; ++j) reversal |= val("p", j) < misval;
        for (int j = 1; j < m; ++j) merges.push_back({reversal ? val("p", j) : val("h", j), val("h", j)});
        EXPECT_EQ(val("h", m), misval);
        std::sort(merges.begin(), merges.end());
        const auto bar = std::find(r.begin(), r.end(), "|");
        ASSERT_EQ(bar - r.begin() - 4, m - 1) << cmd;
        for (int k = 0; k < m - 1; ++k)
            EXPECT_TRUE(close(merges[k].second, hex(r[4 + k]))) << cmd << " merge " << k + 1;
        if (*(bar + 1) != "-") {
            EXPECT_FALSE(reversal) << cmd;
            std::vector<int> pos(m + 1);
            for (int p = 1; p <= m; ++p) pos[static_cast<int>(val("o", p))] = p;
            auto c = bar + 1;
            for (int i = 2; i <= m; ++i)
                for (int j = 1; j < i; ++j, ++c) {
                    int a = std::min(pos[i], pos[j]), b = std::max(pos[i], pos[j]);
                    double h = -1;
                    for (int q = a; q < b; ++q) h = std::max(h, val("h", q));
                    EXPECT_TRUE(close(h, hex(*c))) << cmd << " cophenetic " << i << "," << j;
                }
        } else {
            EXPECT_TRUE(reversal) << cmd;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 14);
}

// The same trees from the stored matrix of the distances.
TEST_F(Cluster, ClustermatGivesTheSameTreeAsTheData)
{
    const auto data = datasets(reference());
    const dataset& d = data.at("tree");
    for (const char* method : {"average", "complete", "single", "median", "waverage", "centroid", "wards"}) {
        load(d);
        matrix_handle h;
        dynmattype = mt_user;
        ASSERT_EQ(makeusermat(&h, "D", mk_full, d.m, d.m), 0);
        for (int i = 0; i < d.m; ++i)
            for (int j = 0; j < d.m; ++j) {
                double s = 0;
                for (int k = 0; k < d.n; ++k) s += std::pow(d.v[i * d.n + k] - d.v[j * d.n + k], 2);
                matstel(&h, i, j, std::sqrt(s));
            }
        std::string opts = std::string(method) + " idvar(id) ordvar(o) hgtvar(h) phtvar(p)";
        const std::string force = std::string(method) == "single" ? " forcelinkclus" : "";
        ASSERT_EQ(nxtest::run_line("_cluster x1-x3, L2 " + opts + force), 0);
        for (const char* v : {"id", "o", "h", "p"})
            ASSERT_EQ(nxtest::run_line(std::string("rename ") + v + " " + v + "0"), 0);
        ASSERT_EQ(nxtest::run_line("_clustermat, dmatrix(D) " + opts), 0);
        for (int j = 1; j <= d.m; ++j) {
            EXPECT_EQ(val("o", j), val("o0", j)) << method;
            EXPECT_EQ(val("p", j), val("p0", j)) << method;
            EXPECT_TRUE(val("h", j) == val("h0", j) || close(val("h", j), val("h0", j))) << method;
        }
    }
}

// The agglomeration written plainly: every step scans every active pair, positions are found
// by walking the order and blocks move element by element.
void plain_clus(int method, int m, std::vector<double> d, std::vector<int>* ord, std::vector<double>* hgt,
                std::vector<double>* pht)
{
    auto at = [&](int i, int j) -> double& { return i > j ? d[tri(i, j)] : d[tri(j, i)]; };
    std::vector<double> size(m + 1, 1);
    ord->resize(m);
    hgt->assign(m, misval);
    pht->assign(m, misval);
    for (int p = 0; p < m; ++p) (*ord)[p] = p + 1;
    double prev = -misval;
    bool reversal = false;
    for (int s = 1; s < m; ++s) {
        double best = misval;
        int n = 0, h = 0;
        for (int k = 2; k <= m; ++k) {
            if (size[k] == 0) continue;
            for (int j = 1; j < k; ++j)
                if (size[j] != 0 && at(k, j) < best) {
                    best = at(k, j);
                    n = j;
                    h = k;
                }
        }
        ASSERT_NE(h, 0);
        if (best < prev) reversal = true;
        prev = best;
        int pn = 0, ph = 0;
        for (int p = 0; p < m; ++p) {
            if ((*ord)[p] == n) pn = p;
            if ((*ord)[p] == h) ph = p;
        }
        (*hgt)[ph] = best;
        (*pht)[ph] = s;
        const int e = pn + static_cast<int>(size[n]), sh = static_cast<int>(size[h]);
        if (e != ph) {
            std::vector<int> o(ord->begin() + ph, ord->begin() + ph + sh);
            std::vector<double> hh(hgt->begin() + ph, hgt->begin() + ph + sh), pp(pht->begin() + ph, pht->begin() + ph + sh);
            for (int p = ph - 1; p >= e; --p) {
                (*ord)[p + sh] = (*ord)[p];
                (*hgt)[p + sh] = (*hgt)[p];
                (*pht)[p + sh] = (*pht)[p];
            }
            for (int q = 0; q < sh; ++q) {
                (*ord)[e + q] = o[q];
                (*hgt)[e + q] = hh[q];
                (*pht)[e + q] = pp[q];
            }
        }
        const double sn = size[n], sz = size[h], an = sn / (sn + sz), ah = sz / (sn + sz);
        for (int x = 1; x <= m; ++x) {
            if (x == n || x == h) continue;
            double dn = at(n, x), dh = at(h, x), sx = size[x];
            switch (method) {
            case 1: dn = an * dn + ah * dh; break;
            case 2: dn = std::max(dn, dh); break;
            case 3: dn = std::min(dn, dh); break;
            case 4: dn = dn / 2 + dh / 2 - best / 4; break;
            case 5: dn = dn / 2 + dh / 2; break;
            case 6: dn = an * dn + ah * dh - an * ah * best; break;
            case 7: dn = ((sn + sx) * dn + (sz + sx) * dh - sx * best) / (sx + (sn + sz)); break;
            }
            at(n, x) = dn;
        }
        size[n] = sn + sz;
        size[h] = 0;
    }
    for (int p = 0; p + 1 < m; ++p) {
        (*hgt)[p] = (*hgt)[p + 1];
        (*pht)[p] = (*pht)[p + 1];
    }
    (*hgt)[m - 1] = misval;
    (*pht)[m - 1] = misval;
    if (!reversal) std::fill(pht->begin(), pht->end(), misval);
}

// Many ties (small whole values) exercise the choice among equal pairs and the row minima
// that the fast agglomeration keeps: it must merge exactly as the plain scan does.
TEST(Dotheclus, MergesAsThePlainScanDoesAmongTies)
{
    std::srand(71);
    for (int trial = 0; trial < 60; ++trial) {
        const int m = 2 + trial % 17;
        std::vector<double> d(1 + m * (m - 1) / 2);
        for (size_t k = 1; k < d.size(); ++k) d[k] = 1 + std::rand() % (trial % 3 == 0 ? 2 : 5);
        for (int method = 1; method <= 7; ++method) {
            std::vector<int> o1, o2;
            std::vector<double> h1, h2, p1, p2;
            std::vector<double> work = d;
            ASSERT_EQ(dotheclus(method, m, work.data(), &o1, &h1, &p1), 0);
            plain_clus(method, m, d, &o2, &h2, &p2);
            EXPECT_EQ(o1, o2) << "trial " << trial << " method " << method;
            EXPECT_EQ(h1, h2) << "trial " << trial << " method " << method;
            EXPECT_EQ(p1, p2) << "trial " << trial << " method " << method;
        }
    }
}

// Single linkage by pointers: the heights of scipy's single linkage, sorted.
TEST_F(Cluster, PointerSingleLinkageAgreesWithScipy)
{
    const auto rows = reference();
    const auto data = datasets(rows);
    int checked = 0;
    for (const row& r : rows) {
        if (r[0] != "slink") continue;
        const dataset& d = data.at(r[1]);
        load(d);
        const std::string cmd = "_cluster " + xlist(d) + ", single " + r[2] + " idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(l)";
        ASSERT_EQ(nxtest::run_line(cmd), 0) << cmd;
        std::vector<double> h, l;
        for (int j = 1; j < d.m; ++j) {
            h.push_back(val("h", j));
            l.push_back(val("l", j));
        }
        EXPECT_EQ(val("h", d.m), misval);
        EXPECT_EQ(val("l", d.m), misval);
        EXPECT_EQ(val("pi", d.m), d.m);
        EXPECT_EQ(val("o", d.m), d.m) << "the last position holds the last object";
        std::sort(h.begin(), h.end());
        std::sort(l.begin(), l.end());
        ASSERT_EQ(h.size() + 3, r.size()) << cmd;
        for (size_t k = 0; k < h.size(); ++k) {
            EXPECT_TRUE(close(h[k], hex(r[3 + k]))) << cmd << " height " << k << ": " << h[k];
            EXPECT_EQ(h[k], l[k]) << cmd << " the heights are the lambdas";
        }
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

// On the same data the pointer algorithm and the general single linkage give the same
// heights, for every measure.
TEST_F(Cluster, PointerSingleLinkageMatchesTheGeneralOne)
{
    const auto data = datasets(reference());
    struct {
        const char* data;
        const char* measure;
    } cases[] = {
        {"tree", "L2"},          {"tree", "L1"},          {"tree", "L(1.5)"},     {"tree", "Lpower(3)"},
        {"tree", "L2squared"},   {"tree", "Canberra"},    {"tree", "correlation"}, {"tree", "angle"},
        {"mixed", "Gower"},      {"binrand", "Kulczynski"}, {"binrand", "Anderberg"}, {"binrand", "Hamann"},
        {"binrand", "matching"}, {"binrand", "Jaccard"},  {"binrand", "Russell"},  {"binrand", "Dice"},
        {"binrand", "antiDice"}, {"binrand", "Rogers"},   {"binrand", "Sneath"},   {"binrand", "Ochiai"},
        {"binrand", "Yule"},     {"binrand", "Gower2"},   {"binrand", "Pearson"},  {"bin", "Yule"},
        {"bin", "Anderberg"},    {"bin", "Kulczynski"},   {"bin", "Gower2"},
    };
    for (const auto& c : cases) {
        const dataset& d = data.at(c.data);
        load(d);
        const std::string vl = xlist(d) + ", single " + c.measure;
        ASSERT_EQ(nxtest::run_line("_cluster " + vl + " idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(l)"), 0) << vl;
        ASSERT_EQ(nxtest::run_line("_cluster " + vl + " forcelinkclus idvar(id2) ordvar(o2) hgtvar(h2) phtvar(p2)"), 0)
            << vl;
        std::vector<double> a, b;
        for (int j = 1; j < d.m; ++j) {
            a.push_back(val("h", j));
            b.push_back(val("h2", j));
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_NEAR(a[k], b[k], 1e-12 * std::max(1.0, std::fabs(b[k]))) << vl << " height " << k;
    }
}

TEST_F(Cluster, PointerSingleLinkageByHand)
{
    ASSERT_EQ(nxtest::run_line("quietly set obs 4"), 0);
    ASSERT_EQ(nxtest::run_line("quietly generate x = cond(_n == 1, 0, cond(_n == 2, 5, cond(_n == 3, 1, 7)))"), 0);
    ASSERT_EQ(nxtest::run_line("_cluster x, single L1 idvar(id) ordvar(o) hgtvar(h) pivar(pi) lamvar(l)"), 0);
    const double pi[] = {3, 4, 4, 4}, l[] = {1, 2, 4, misval}, o[] = {1, 3, 2, 4}, h[] = {1, 4, 2, misval};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(val("id", j), j);
        EXPECT_EQ(val("pi", j), pi[j - 1]) << j;
        EXPECT_EQ(val("l", j), l[j - 1]) << j;
        EXPECT_EQ(val("o", j), o[j - 1]) << j;
        EXPECT_EQ(val("h", j), h[j - 1]) << j;
    }
    ASSERT_EQ(nxtest::run_line("quietly keep in 3"), 0);
    ASSERT_EQ(nxtest::run_line("_cluster x, single L1 idvar(id2) ordvar(o2) hgtvar(h2) pivar(pi2) lamvar(l2)"), 0);
    EXPECT_EQ(val("id2", 1), 1);
    EXPECT_EQ(val("pi2", 1), 1);
    EXPECT_EQ(val("o2", 1), 1);
    EXPECT_EQ(val("h2", 1), misval);
    EXPECT_EQ(val("l2", 1), misval);
}

// Worked by hand: single linkage on four objects, a reversal under centroid and median,
// equal dissimilarities, one object.
TEST_F(Cluster, TreeVariablesOfSmallMatrices)
{
    struct {
        int obs;
        const char* matrix;
        const char* method;
        std::vector<double> o, h, p;
    } cases[] = {
        {4, "(0,5,1,6\\5,0,4,2\\1,4,0,7\\6,2,7,0)", "single", {1, 3, 2, 4}, {1, 4, 2, misval},
         {misval, misval, misval, misval}},
        {3, "(0,1,1\\1,0,1\\1,1,0)", "centroid", {1, 2, 3}, {1, .75, misval}, {1, 2, misval}},
        {3, "(0,1,1\\1,0,1\\1,1,0)", "median", {1, 2, 3}, {1, .75, misval}, {1, 2, misval}},
        {4, "(0,3,3,3\\3,0,3,3\\3,3,0,3\\3,3,3,0)", "wards", {1, 2, 3, 4}, {3, 3, 3, misval},
         {misval, misval, misval, misval}},
        {4, "(0,3,3,3\\3,0,3,3\\3,3,0,3\\3,3,3,0)", "average", {1, 2, 3, 4}, {3, 3, 3, misval},
         {misval, misval, misval, misval}},
        {1, "(0)", "complete", {1}, {misval}, {misval}},
        // more rows than columns: only the first rows' lower triangle is read; the upper
        // triangle may hold missing values
        {4, "(0,.,.,.\\5,0,.,.\\1,4,0,.\\6,2,7,0\\9,9,9,9)", "single", {1, 3, 2, 4}, {1, 4, 2, misval},
         {misval, misval, misval, misval}},
    };
    for (const auto& c : cases) {
        fresh_dataset();
        nxtest::fresh_store();
        ASSERT_EQ(nxtest::run_line("quietly set obs " + std::to_string(c.obs)), 0);
        ASSERT_EQ(nxtest::run_line(std::string("matrix D = ") + c.matrix), 0);
        ASSERT_EQ(nxtest::run_line(std::string("_clustermat, ") + c.method +
                                   " dmatrix(D) idvar(id) ordvar(o) hgtvar(h) phtvar(p)"),
                  0)
            << c.matrix << " " << c.method;
        for (int j = 1; j <= c.obs; ++j) {
            EXPECT_EQ(val("id", j), j);
            EXPECT_EQ(val("o", j), c.o[j - 1]) << c.method << " " << j;
            EXPECT_EQ(val("h", j), c.h[j - 1]) << c.method << " " << j;
            EXPECT_EQ(val("p", j), c.p[j - 1]) << c.method << " " << j;
        }
        EXPECT_EQ(dmfind0("ClusterMatrix", 35), nullptr);
    }
}

// Unselected observations get missing in all four variables; rows count the selected ones.
TEST_F(Cluster, UnselectedObservationsAreSkipped)
{
    ASSERT_EQ(nxtest::run_line("quietly set obs 6"), 0);
    ASSERT_EQ(nxtest::run_line("quietly generate x = cond(_n == 2, 100, _n * _n)"), 0);
    ASSERT_EQ(nxtest::run_line("_cluster x if _n != 2 in 1/5, single forcelinkclus L1 "
                               "idvar(id) ordvar(o) hgtvar(h) phtvar(p)"),
              0);
    const double id[] = {1, misval, 2, 3, 4, misval}, o[] = {1, misval, 2, 3, 4, misval},
                 h[] = {8, misval, 7, 9, misval, misval};
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(val("id", j), id[j - 1]) << j;
        EXPECT_EQ(val("o", j), o[j - 1]) << j;
        EXPECT_EQ(val("h", j), h[j - 1]) << j;
        EXPECT_EQ(val("p", j), misval) << j;
    }
}

// A similarity run reports similarities: identical rows join at 1.
TEST_F(Cluster, SimilarityHeightsAreSimilarities)
{
    ASSERT_EQ(nxtest::run_line("quietly set obs 3"), 0);
    ASSERT_EQ(nxtest::run_line("quietly generate a = _n != 3"), 0);
    ASSERT_EQ(nxtest::run_line("quietly generate b = _n == 3"), 0);
    ASSERT_EQ(nxtest::run_line("quietly generate c = 1"), 0);
    ASSERT_EQ(nxtest::run_line("_cluster a b c, average Jaccard idvar(id) ordvar(o) hgtvar(h) phtvar(p)"), 0);
    // rows 1 and 2 are (1,0,1); row 3 (0,1,1) has Jaccard 1/3 with each of them
    EXPECT_EQ(val("o", 1), 1);
    EXPECT_EQ(val("h", 1), 1.0);
    EXPECT_TRUE(close(val("h", 2), 1.0 / 3));
    EXPECT_EQ(val("h", 3), misval);
}

// Failures leave no new variable and no triangle block.
TEST_F(Cluster, FailuresLeaveNothingBehind)
{
    struct {
        const char* setup;
        const char* cmd;
        int rc;
    } cases[] = {
        {"matrix D = (0,1,2\\1,0,3\\2,3,0\\1,1,1)", "_clustermat, single dmatrix(D)", 503},   // 3 rows selected of 4
        {"matrix D = (0,1,2,3,4\\1,0,3,4,5\\2,3,0,5,6\\3,4,5,0,7)", "_clustermat, single dmatrix(D)", 503},
        {"matrix D = (0,1,2,3\\1,0,3,4\\2,.,0,5\\3,4,5,0)", "_clustermat, single dmatrix(D)", 504},
        {"matrix D = (0,1,2,3\\1,0,3,4\\2,3,0,5\\3,4,5,0)", "_clustermat, single dmatrix(E)", 111},
        {"replace x = . in 2", "_cluster x in 1/2, single forcelinkclus L2", 459},
        {"", "_cluster x if x > 100, wards L2", 2000},
        {"", "_cluster x, wards L2 nosuch", 198},
        {"", "_cluster x, computemeasures compare(9) generate(s) L2", 198},
        {"", "_cluster x, computemeasures compare(0) generate(s) L2", 198},
        {"", "_cluster x y, computemeasures compare(1) generate(s) Gower", 9388},
        {"replace y = 1.5 in 1", "_cluster x y, computemeasures compare(1) generate(s) L2 propcompares", 198},
        {"", "_cluster x y, computemeasures compare(1) generate(s) L(0.5)", 198},
        {"", "_cluster x, single L2 idvar(id) ordvar(o) hgtvar(h) phtvar(p)", 198},   // pivar() required
        {"", "_cluster x if x > 9, single L2 idvar(id) ordvar(o) hgtvar(h) pivar(p) lamvar(l)", 2000},
        {"", "_cluster x, kmeans(2) L2", 198},   // generate() required
    };
    for (const auto& c : cases) {
        fresh_dataset();
        nxtest::fresh_store();
        ASSERT_EQ(nxtest::run_line("quietly set obs 4"), 0);
        ASSERT_EQ(nxtest::run_line("quietly generate x = _n"), 0);
        ASSERT_EQ(nxtest::run_line("quietly generate y = _n * _n"), 0);
        if (c.setup[0]) {
            ASSERT_EQ(nxtest::run_line(std::string("quietly ") + c.setup), 0) << c.setup;
        }
        std::string cmd = c.cmd;
        if (cmd.find("computemeasures") == std::string::npos && cmd.find("kmeans") == std::string::npos &&
            cmd.find("idvar") == std::string::npos) {
            cmd += " idvar(id) ordvar(o) hgtvar(h) phtvar(p)";
        }
        EXPECT_EQ(nxtest::run_line("capture " + cmd), 0);
        std::string out;
        EXPECT_EQ(nxtest::run_line(cmd, &out), c.rc) << cmd << "\n" << out;
        EXPECT_EQ(nvar, 2) << cmd;
        EXPECT_EQ(dmfind0("ClusterMatrix", 35), nullptr) << cmd;
    }
}

// The measure option: codes, powers, dissimilarity flags and refusals, read from options
// collected by the standard parser.
TEST_F(Cluster, MeasureOptions)
{
    struct {
        const char* line;   // varlist and options
        int rc;
        int code;
        double power;
        unsigned char dissim;
    } cases[] = {
        {"a, L(1)", 0, 19, 1, 1},        {"a, L(1.5)", 0, 17, 1.5, 1},    {"a, Lpower(2)", 0, 21, 2, 1},
        {"a, lpower(3)", 0, 18, 3, 1},   {"a, L(2)", 0, 20, 2, 1},        {"a, Lpower(1)", 0, 19, 1, 1},
        {"a, EUC", 0, 20, 0, 1},         {"a, euclid", 0, 20, 0, 1},      {"a b, ang", 0, 16, 0, 0},
        {"a b, angul", 0, 16, 0, 0},     {"a b, Hamman", 0, 3, 0, 0},     {"a b, Hamann", 0, 3, 0, 0},
        {"a b, Gower2", 0, 13, 0, 0},    {"a b, gower", 0, 24, 0, 1},     {"a, noJaccard L1", 0, 19, 0, 1},
        {"a, Canb", 0, 23, 0, 1},        {"a, max", 0, 22, 0, 1},         {"a b, Pearson", 0, 14, 0, 0},
        {"a b, corr", 0, 15, 0, 0},      {"a b, Kulc", 0, 1, 0, 0},       {"a, L1 absolute", 0, 19, 0, 1},
        {"a, L(0)", 198, 0, 0, 0},       {"a, L(-2)", 198, 0, 0, 0},      {"a, Lpower(0)", 198, 0, 0, 0},
        {"a, L2 L(2)", 198, 0, 0, 0},    {"a b, Jaccard L2", 198, 0, 0, 0}, {"a, Jaccard", 198, 0, 0, 0},
        {"a", 198, 0, 0, 0},             {"a, L2 Gower", 198, 0, 0, 0},   {"a, L1 Jaccard", 198, 0, 0, 0},
    };
    for (const auto& c : cases) {
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("quietly set obs 2"), 0);
        ASSERT_EQ(nxtest::run_line("quietly generate a = 1"), 0);
        ASSERT_EQ(nxtest::run_line("quietly generate b = 2"), 0);
        std::string text = c.line;
        settok(text.data());
        resetparse();
        opable = 0;
        ASSERT_EQ(parse(), 0) << c.line;
        int code = 0;
        double power = -1;
        unsigned char dissim = 9;
        EXPECT_EQ(prsedist(&code, &power, 1, 1, &dissim), c.rc) << c.line;
        if (c.rc) continue;
        EXPECT_EQ(code, c.code) << c.line;
        EXPECT_EQ(power, c.power) << c.line;
        EXPECT_EQ(dissim, c.dissim) << c.line;
    }
    // Not required: no measure is L2; without the two-variable check one variable will do.
    struct {
        const char* line;
        int code;
    } optional[] = {{"a", 20}, {"a, Jaccard", 5}};
    for (const auto& c : optional) {
        std::string text = c.line;
        settok(text.data());
        resetparse();
        opable = 0;
        ASSERT_EQ(parse(), 0) << c.line;
        int code = 0;
        double power = -1;
        unsigned char dissim = 9;
        EXPECT_EQ(prsedist(&code, &power, 0, 0, &dissim), 0) << c.line;
        EXPECT_EQ(code, c.code) << c.line;
    }
}

// Options prsedist leaves untaken fail the worker's option check.
TEST_F(Cluster, UntakenMeasureWordsFailTheOptionCheck)
{
    const char* cases[] = {"eu", "L2sq", "L1 absolute", "Jaccard(1)", "L(1 2)"};
    for (const char* opts : cases) {
        fresh_dataset();
        ASSERT_EQ(nxtest::run_line("quietly set obs 3"), 0);
        ASSERT_EQ(nxtest::run_line("quietly generate a = _n"), 0);
        ASSERT_EQ(nxtest::run_line("quietly generate b = _n * _n"), 0);
        std::string extra = std::string(opts) == "L1 absolute" ? "" : " L1";
        std::string out;
        EXPECT_EQ(nxtest::run_line(std::string("_cluster a b, wards ") + opts + extra +
                                       " idvar(i) ordvar(o) hgtvar(h) phtvar(p)",
                                   &out),
                  198)
            << opts;
        EXPECT_NE(out.find("option "), std::string::npos) << opts << "\n" << out;
        EXPECT_EQ(nvar, 2);
    }
}

}  // namespace
