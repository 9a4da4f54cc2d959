// stats/tables/fexact.cpp: Fisher's exact test of r x c tables by the network algorithm of
// Mehta and Patel. Columns are allocated one stage at a time; partial tables that leave the
// same multiset of row totals meet in one node, which keeps the distinct values of the paths
// reaching it (merged within 100 machine epsilons, with their multiplicities). At each new
// node the longest and shortest paths to the end (fexact_paths.cpp) decide whether all its
// completions are as extreme as the observed table (added at once), none are (dropped), or
// the path must be carried into the next stage. Records come from pools of large blocks,
// capped by exact(#); keys are the sorted row totals packed into 64 bits.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/base/poll.h"
#include "engine/expr/expr.h"
#include "engine/interp/startup.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "stats/tables/tables_internal.h"

namespace {

constexpr uint64_t fe_empty = ~0ull;
constexpr size_t fe_buckets = 10007;
const double fe_eps = 100 * DBL_EPSILON;   // merge tolerance of past values

struct fe_stp {   // one past value of a node
    double past;
    uint64_t count;
    fe_stp* higher;   // greater values
    fe_stp* lower;    // the other unmerged values
};
struct fe_node {
    uint64_t key;
    fe_stp* root;
    fe_node* next;   // same bucket
};
struct fe_path {   // cached bounds of a daughter node
    uint64_t key;
    double longest, shortest;
    fe_path* next;
};

// A pool of fixed-size records handed out from zeroed blocks and never freed one by one; it
// holds at most `maxblocks` blocks.
template <class T>
class fe_mempool {
public:
    fe_mempool(size_t perblock, int maxblocks) : per_(perblock), max_(maxblocks) {}
    // A zeroed record, or null when the pool may not grow.
    T* take()
    {
        if (blocks_.empty() || used_ == per_) {
            if (static_cast<int>(blocks_.size()) >= max_) return nullptr;
            blocks_.push_back(std::make_unique<T[]>(per_));   // value-initialised: zeroed
            cur_ = blocks_.size() - 1;
            used_ = 0;
        }
        return &blocks_[cur_][used_++];
    }
    // Empties the pool, keeping (and zeroing) its first block.
    void clear()
    {
        if (blocks_.empty()) return;
        blocks_.resize(1);
        std::fill_n(blocks_[0].get(), per_, T{});
        cur_ = used_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t per_;
    int max_;
    size_t cur_ = 0, used_ = 0;
};

struct fe_generation {
    fe_mempool<fe_node> nodes;
    fe_mempool<fe_stp> stps;
    std::vector<fe_node*> table = std::vector<fe_node*>(fe_buckets, nullptr);
    size_t lo = fe_buckets, hi = 0;   // bucket range in use
    fe_generation(int maxblocks) : nodes(15000, maxblocks), stps(75000, maxblocks) {}
    void clear()
    {
        nodes.clear();
        stps.clear();
        std::fill(table.begin(), table.end(), nullptr);
        lo = fe_buckets;
        hi = 0;
    }
};

struct fe_net {
    int kmem;
    bool blog;
    int k1 = 0, kn = 0;   // enumeration log counter: units below a million, and millions
    fe_lnf lnf;
    fe_generation gen[2];
    fe_mempool<fe_path> paths;
    std::vector<fe_path*> pathtab = std::vector<fe_path*>(fe_buckets, nullptr);
    int mother = 1;
    uint64_t base[2] = {0, 0};
    int nrow = 0;
    // The stage in progress.
    double T = 0, K = 0, P = 0, E = 0;

    fe_net(int km, bool log, int m)
        : kmem(km), blog(log), lnf(m), gen{fe_generation(10 * km), fe_generation(10 * km)},
          paths(30000, 10 * km)
    {
    }

    int poolfull()
    {
        outlev_guard lev(3);
        char buf[64];
        std::snprintf(buf, sizeof buf, "{cmd:exact(%d)};\n", kmem);
        spoutvml("{p}\n");
        spoutvml("exceeded memory limits using\n");
        spoutvml(buf);
        spoutvml("try again with larger {it:#}; see\n");
        spoutvml("{cmd:help} {help tabulate} for details\n");
        spoutvml("{p_end}\n");
        return 910;
    }

    // Packs the ascending totals s[0..n-1] as sum s_i B^i; 1400 when it needs more than 64 bits.
    int feKey(const int* s, int n, uint64_t b, uint64_t* key)
    {
        uint64_t k = 0;
        for (int i = n - 1; i >= 0; --i) {
            const uint64_t x = s[i] > 0 ? static_cast<uint64_t>(s[i]) : 0;
            if (i < n - 1 && k > (fe_empty - 1 - x) / b) return overflow("integer overflow due to large row margin frequencies");
            k = (i < n - 1 ? k * b : 0) + x;
        }
        if (k == fe_empty) return overflow("integer overflow due to large row margin frequencies");
        *key = k;
        return 0;
    }
    static void feDekey(uint64_t key, int n, uint64_t b, int* s)
    {
        for (int i = 0; i < n - 1; ++i) {
            s[i] = static_cast<int>(key % b);
            key /= b;
        }
        s[n - 1] = static_cast<int>(key);
    }
    int overflow(const char* text)
    {
        outlev_guard lev(3);
        newline();
        spout21(text);
        newline();
        return 1400;
    }

    void logcount()
    {
        if (!blog) return;
        if (++k1 == 1000000) {
            k1 = 0;
            ++kn;
            char buf[80];
            std::snprintf(buf, sizeof buf, "{col 11}exceeding %dx10^6 enumerations\n", kn);
            outlev_guard lev(1);
            spoutvml(buf);
            spoutflush();
        }
    }

    // Adds a path of the given value and count to the daughter node of key.
    int feAdd(uint64_t key, uint64_t count, double value)
    {
        fe_generation& d = gen[1 - mother];
        const size_t bucket = key % fe_buckets;
        fe_node** link = &d.table[bucket];
        while (*link && (*link)->key != key) link = &(*link)->next;
        if (!*link) {
            fe_node* nd = d.nodes.take();
            fe_stp* st = nd ? d.stps.take() : nullptr;
            if (!st) return poolfull();
            *st = fe_stp{value, count, nullptr, nullptr};
            *nd = fe_node{key, st, nullptr};
            *link = nd;
            d.lo = std::min(d.lo, bucket);
            d.hi = std::max(d.hi, bucket);
            logcount();
            return 0;
        }
        fe_stp** at = &(*link)->root;
        while (*at) {
            fe_stp* x = *at;
            const double diff = x->past - value;
            const double rel = std::fabs(x->past) > DBL_EPSILON ? std::fabs(diff) / std::fabs(x->past) : std::fabs(diff);
            if (rel < fe_eps) {
                if (x->count > fe_empty - count) return overflow("integer overflow due to large frequencies");
                x->count += count;
                return 0;
            }
            at = x->past < value ? &x->higher : &x->lower;
        }
        fe_stp* st = d.stps.take();
        if (!st) return poolfull();
        *st = fe_stp{value, count, nullptr, nullptr};
        *at = st;
        logcount();
        return 0;
    }

    // One mother node's paths, extended by one allocation of the column.
    struct arcinfo {
        double arc, L, longest, shortest;
        bool sptest, last;
        uint64_t key;
    };

    int feTraverse(const fe_stp* r, const arcinfo& a)
    {
        while (r) {
            if (poll_break()) return 1;
            const double t = a.arc + r->past;
            if (T > a.longest + t) {
                P_add(nxexp(t + a.L - K) * static_cast<double>(r->count));
            } else if (a.last) {
                r = r->lower;   // nothing in higher can be extreme
                continue;
            } else if (!(a.sptest && T <= a.shortest + t)) {
                if (int rc = feAdd(a.key, r->count, t)) return rc;
            }
            if (int rc = feTraverse(r->higher, a)) return rc;
            r = r->lower;
        }
        return 0;
    }
    void P_add(double x)
    {
        const double prev = P;
        P = prev + x;
        accumerr(&E, P, prev, x);
    }

    int feNet(const int* s, int z, const int* h, int e, int D, double L0, double S, const fe_node* nd)
    {
        int t[fe_maxdim], st[fe_maxdim];
        const int r = nrow;
        auto finish = [&]() -> int {
            double arc = lnf(z), L = L0;
            for (int i = 0; i < r; ++i) {
                arc -= lnf(s[i] - t[i]);
                L -= lnf(t[i]);
            }
            arcinfo a{arc, L, L, L, true, e < 2, 0};
            if (e >= 2) {
                for (int i = 0; i < r; ++i) st[i] = t[i];
                std::sort(st, st + r);
                if (int rc = feKey(st, r, base[mother], &a.key)) return rc;
                const size_t bucket = a.key % fe_buckets;
                fe_path** link = &pathtab[bucket];
                while (*link && (*link)->key != a.key) link = &(*link)->next;
                if (*link) {
                    a.longest = (*link)->longest;
                    a.shortest = (*link)->shortest;
                } else {
                    a.longest = feLP(lnf, r, st, e, h, S);
                    if (stopflag) return stopflag;
                    a.shortest = e <= 3 ? feSP(lnf, r, st, e, h, S) : fe_bign;
                    if (stopflag) return stopflag;
                    fe_path* p = paths.take();
                    if (!p) return poolfull();
                    *p = fe_path{a.key, a.longest, a.shortest, nullptr};
                    *link = p;
                }
                a.sptest = e <= 3;
            }
            return feTraverse(nd->root, a);
        };
        auto rowstep = [&](auto& self, int i, int alloc, int kept) -> int {
            if (i == r) return finish();
            int lower = alloc + s[i] - z;
            if (lower < 0) lower = 0;
            const int upper = std::min(s[i], D - kept);
            if (static_cast<uint64_t>(upper) + 1 > base[1 - mother]) base[1 - mother] = static_cast<uint64_t>(upper) + 1;
            for (int x = lower; x <= upper; ++x) {
                t[i] = x;
                if (int rc = self(self, i + 1, alloc + s[i] - x, kept + x)) return rc;
            }
            return 0;
        };
        return rowstep(rowstep, 0, 0, 0);
    }

    void feNewgen()
    {
        gen[mother].clear();
        paths.clear();
        std::fill(pathtab.begin(), pathtab.end(), nullptr);
        mother = 1 - mother;
    }

    int f1xact(const int* table, int nr, int nc, double* p)
    {
        nrow = nr;
        std::vector<int> rt(static_cast<size_t>(nr)), ct(static_cast<size_t>(nc));
        for (int i = 0; i < nr; ++i)
            if ((rt[static_cast<size_t>(i)] = table[i * fe_stride + nc]) == 0) return 2001;
        for (int j = 0; j < nc; ++j)
            if ((ct[static_cast<size_t>(j)] = table[nr * fe_stride + j]) == 0) return 2001;
        std::sort(rt.begin(), rt.end());
        std::sort(ct.begin(), ct.end());
        base[0] = base[1] = static_cast<uint64_t>(rt.back()) + 1;
        mother = 1;
        uint64_t key;
        if (int rc = feKey(rt.data(), nr, base[1], &key)) return rc;
        if (int rc = feAdd(key, 1, 0.0)) return rc;
        const int N = table[nr * fe_stride + nc];
        double S = 0;
        T = std::sqrt(DBL_EPSILON);
        for (int j = 0; j < nc; ++j) {
            T += lnf(ct[static_cast<size_t>(j)]);
            S += lnf(ct[static_cast<size_t>(j)]);
        }
        for (int i = 0; i < nr; ++i)
            for (int j = 0; j < nc; ++j) T -= lnf(table[i * fe_stride + j]);
        K = nxlgma(N + 1.0);
        for (int i = 0; i < nr; ++i) K -= lnf(rt[static_cast<size_t>(i)]);
        int remaining = N;
        P = E = 0;
        char buf[96];
        if (blog) {
            outlev_guard lev(1);
            newline();
            spoutvml("{text}Enumerating sample-space combinations:\n");
            std::snprintf(buf, sizeof buf, "{text}stage %d:{col 11}enumerations = %d\n", nc, 1);
            spoutvml(buf);
            spoutflush();
        }
        std::vector<int> s(static_cast<size_t>(nr));
        for (int k = nc; k >= 2; --k) {
            const int col = nc - k;   // columns in ascending order of total
            const int z = ct[static_cast<size_t>(col)];
            remaining -= z;
            const double L0 = lnf(remaining);
            S -= lnf(z);
            const uint64_t J = base[mother];
            feNewgen();
            base[1 - mother] = 0;
            if (blog) {
                k1 = kn = 0;
                std::snprintf(buf, sizeof buf, "{text}stage %d:", k - 1);
                outlev_guard lev(1);
                spoutvml(buf);
                spoutflush();
            }
            const int* h = ct.data() + col + 1;
            const int e = k - 1;
            const fe_generation& m = gen[mother];
            for (size_t b = m.lo; b <= m.hi && b < fe_buckets; ++b)
                for (const fe_node* nd = m.table[b]; nd; nd = nd->next) {
                    if (poll_break()) return 1;
                    feDekey(nd->key, nr, J, s.data());
                    if (int rc = feNet(s.data(), z, h, e, remaining, L0, S, nd)) return rc;
                }
            if (blog) {
                if (kn < 1) std::snprintf(buf, sizeof buf, "{col 11}enumerations = %d\n", k1);
                else std::snprintf(buf, sizeof buf, "{col 11}enumerations = %dx10^6 + %d\n", kn, k1);
                outlev_guard lev(1);
                spoutvml(buf);
                spoutflush();
            }
        }
        *p = P + E;
        return stopflag;
    }
};

}  // namespace

int fexact(int* table, int nr, int nc, int kmem, int nolog, double* p)
{
    if (std::max(nr, nc) > fe_maxdim) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "exceeded the maximum dimension, %d, for Fisher's exact test", fe_maxdim);
        outlev_guard lev(3);
        newline();
        spout21(buf);
        newline();
        return 149;
    }
    if (nc < nr) {   // rows become the smaller dimension
        std::vector<int> t(table, table + (nr + 1) * fe_stride);
        for (int i = 0; i <= nr; ++i)
            for (int j = 0; j <= nc; ++j) table[j * fe_stride + i] = t[static_cast<size_t>(i * fe_stride + j)];
        std::swap(nr, nc);
    }
    int m = 0;
    for (int i = 0; i < nr; ++i) m = std::max(m, table[i * fe_stride + nc]);
    for (int j = 0; j < nc; ++j) m = std::max(m, table[nr * fe_stride + j]);
    int rc;
    double pv = 0;
    try {
        auto net = std::make_unique<fe_net>(kmem, nolog == 0, m + 1);
        search_event_now();
        rc = stopflag ? stopflag : net->f1xact(table, nr, nc, &pv);
    } catch (const std::bad_alloc&) {
        rc = error(909);
    }
    if (stopflag) return stopflag;
    if (rc == 0) {
        *p = pv;
        usresult[8] = pv;
    }
    return rc;
}
