// stats/ml/exact_internal.h: the network store of the exact conditional enumeration of
// _exact_msa (this folder only): two alternating stages, each a hash table of bucket trees of
// nodes taken in blocks under a memory limit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One vector of partial sufficient statistics; its nv statistics follow it in its block.
struct ex_node {
    double freq;        // weight of the ways to reach it
    double key;         // sum of |t| plus the group count, rounded
    double* t;          // the statistics (behind the node)
    double c0, c1;      // events within the current group, over all groups (conditioning)
    ex_node* lesser;    // bucket tree: key not greater
    ex_node* greater;   // key greater
};
static_assert(sizeof(ex_node) == 56, "a node is 56 bytes before its statistics");

constexpr int ex_maxblocks = 8192;
constexpr int ex_nprimes = 76;
// Return code of a stage heap that ran out of block slots (reported as 909).
constexpr int ex_heap_exhausted = -909;

struct ex_stage {
    // heap
    std::vector<char*> blocks;      // taken blocks; blocks[cur] is being filled
    int cur = 0;                    // index of the current block
    int used = 0;                   // nodes used in the current block
    uint64_t bytes = 0;             // bytes of the taken blocks
    // hash table
    std::vector<ex_node*> nodes;    // bucket roots
    std::vector<int32_t> in;        // buckets in use, in order of first use
    int kp = 1;                     // index into the prime table
    int p = 0;                      // size
    int mxcol = 0;                  // collision limit (p / 10)
    long collisions = 0;
};

struct ex_store {
    int nv = 0;                     // statistics
    int ng = 0;                     // conditioning groups (0: none)
    size_t sz_node = 0;
    int blksz = 8192;
    uint64_t mem = 10485760;
    double eps = 0;
    int exp = 0;                    // binary exponent of eps
    int rc = 0;                     // code left by the recursive routines
    ex_stage st[2];
    // Raw memory behind the blocks: the first blocks one allocation each, later ones cut from
    // large slabs (huge pages, fewer faults and TLB misses); blocks given back are kept in
    // `spare` for reuse. Only `owned` is ever freed.
    std::vector<char*> owned, spare;
    char* slab_next = nullptr;
    int slab_left = 0;
    long raw_blocks = 0;
    char* take_block();

    ~ex_store();
    int init(int kp);               // both stages at prime index kp; 0 or 909
    int alloc_block(int s, int b);  // 0, 499 (after its message) or 909
    void free_heap(int s, int keep);   // frees the blocks above keep and empties the rest
    void free_all();
    int resize(int s, long needed);    // grows or clears the table; 0, 909 or ex_heap_exhausted
    long count(int s) const { return static_cast<long>(blksz) * st[s].cur + st[s].used; }
    ex_node* node(int s, const double* t, double c0, double c1, double key);
    uint32_t hash(const double* t, double c0, int s) const;
    double round_key(double key) const;
    // The node of these statistics in stage s, inserted when absent; null with rc set.
    ex_node* update(const double* t, double c0, double c1, double key, int s);
    // The matching node of the tree at root, or null with *last the node to hang a new one under.
    ex_node* find(ex_node* root, const double* t, double c0, double key, ex_node** last);
};

// The admissible table sizes, index 1..76 (index 0 holds 0).
const std::vector<int>& ex_primes();
