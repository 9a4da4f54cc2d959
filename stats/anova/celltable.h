// stats/anova/celltable.h: the cells of one term found by their levels: the design build
// adds each new cell as the data meet it, prediction reloads a saved term's cells, and both
// keep the first column seen for a tuple of levels.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// The float tuple of a cell, as bit patterns (-0 folded into 0: they compare equal as floats).
struct cell_key {
    std::array<uint32_t, 8> v{};
    bool operator==(const cell_key& o) const { return v == o.v; }
};
// The cells met so far of one term: open addressing over the key's n words, first-seen
// column numbers kept.
class cell_table {
public:
    explicit cell_table(int n = 1) : n_(n) { grow(64); }
    // The column of the key, or -1 when it is new.
    int find(const cell_key& k) const
    {
        for (size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
            if (cols_[i] < 0) return -1;
            if (same(keys_[i], k)) return cols_[i];
        }
    }
    void insert(const cell_key& k, int col)
    {
        if (2 * (used_ + 1) > cols_.size()) grow(2 * cols_.size());
        put(k, col);
        ++used_;
    }

private:
    size_t hash(const cell_key& k) const
    {
        // Float bit patterns of small integers end in zeros: every bit is mixed down.
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (int i = 0; i < n_; ++i) {
            h += k.v[i];
            h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
            h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
            h ^= h >> 31;
        }
        return static_cast<size_t>(h);
    }
    bool same(const cell_key& a, const cell_key& b) const
    {
        for (int i = 0; i < n_; ++i)
            if (a.v[i] != b.v[i]) return false;
        return true;
    }
    void put(const cell_key& k, int col)
    {
        size_t i = hash(k) & mask_;
        while (cols_[i] >= 0) i = (i + 1) & mask_;
        keys_[i] = k;
        cols_[i] = col;
    }
    void grow(size_t cap)
    {
        std::vector<cell_key> oldk = std::move(keys_);
        std::vector<int> oldc = std::move(cols_);
        keys_.assign(cap, cell_key{});
        cols_.assign(cap, -1);
        mask_ = cap - 1;
        for (size_t i = 0; i < oldc.size(); ++i)
            if (oldc[i] >= 0) put(oldk[i], oldc[i]);
    }
    int n_;
    size_t used_ = 0, mask_ = 0;
    std::vector<cell_key> keys_;
    std::vector<int> cols_;
};
inline uint32_t fbits(float f)
{
    if (f == 0.0f) f = 0.0f;
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

