// engine/data/annex.cpp: variables kept in columns apart from the records until the records
// next move. Adding a variable past the record stride would otherwise move every record (and
// land them on fresh pages) at once; a column costs one pass over the new values.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/poll.h"
#include "engine/base/text.h"
#include "engine/data/data.h"

namespace {
std::vector<char*> columns;   // by variable number - 1; entries past nvar may be stale

void free_from(size_t first)
{
    for (size_t i = first; i < columns.size(); ++i) {
        std::free(columns[i]);
        columns[i] = nullptr;
    }
}
}  // namespace

bool annex_add(int t)
{
    const size_t v = static_cast<size_t>(nvar);   // index of the new variable
    if (annex_lo > nvar + 1) {
        // What is left from variables since removed goes; a new run starts here.
        if (annex_lo != 0x7fffffff) free_from(static_cast<size_t>(annex_lo - 1));
        annex_lo = 0x7fffffff;
    }
    if (columns.size() <= v) columns.resize(std::max<size_t>(v + 1, 64), nullptr);
    annexcol = columns.data();
    std::free(columns[v]);
    columns[v] = nullptr;
    // Untouched pages cost nothing: a column is sized for every record the area can hold.
    char* col = static_cast<char*>(big_alloc(static_cast<size_t>(maxobs) * static_cast<size_t>(bytlenc(t)) + 8));
    if (!col) return false;
    columns[v] = col;
    if (annex_lo == 0x7fffffff) annex_lo = nvar + 1;
    return true;
}

void annex_clear()
{
    if (annex_lo == 0x7fffffff) return;
    free_from(static_cast<size_t>(annex_lo - 1));
    annex_lo = 0x7fffffff;
}

void fold_annex_slow()
{
    if (annex_lo > nvar) {
        annex_clear();
        return;
    }
    const int first = annex_lo;
    annex_lo = 0x7fffffff;   // from here every variable is read at its record offset
    // Records in use: those of observations 1..nobs and of the spare observation nobs+1 (marks
    // of the variable-dropping code), all below mapdirty where the map is not the identity.
    const int64_t count = std::min<int64_t>(std::max<int64_t>(static_cast<int64_t>(nobs) + 1, mapdirty), maxobs);
    const int64_t used = mapi[first - 1];
    const int64_t need = mapi[nvar - 1] + bytlenc(typlist[nvar - 1]);
    if (need > recstride) spread_records(count, static_cast<size_t>(used), compactstride(need, syslrecl));
    for (int v = first; v <= nvar; ++v) {
        const size_t w = static_cast<size_t>(bytlenc(typlist[v - 1]));
        const char* col = columns[static_cast<size_t>(v - 1)];
        char* rec = xtraptr + mapi[v - 1];
        const int64_t s = recstride;
        switch (w) {
        case 1:
            for (int64_t k = 0; k < count; ++k) rec[k * s] = col[k];
            break;
        case 8:
            for (int64_t k = 0; k < count; ++k) std::memcpy(rec + k * s, col + 8 * k, 8);
            break;
        default:
            for (int64_t k = 0; k < count; ++k) std::memcpy(rec + k * s, col + static_cast<int64_t>(w) * k, w);
            break;
        }
    }
    free_from(static_cast<size_t>(first - 1));
}

int annex_retype(const unsigned char* ft, const unsigned char* tt)
{
    const int64_t count = std::min<int64_t>(std::max<int64_t>(static_cast<int64_t>(nobs) + 1, mapdirty), maxobs);
    std::vector<std::pair<int, char*>> made;
    auto drop_made = [&] {
        for (auto& m : made) std::free(m.second);
    };
    for (int v = annex_lo; v <= nvar; ++v) {
        const int f = ft[v - 1], t = tt[v - 1];
        if (f == t) continue;
        const int64_t fw = bytlenc(f), tw = bytlenc(t);
        char* col = static_cast<char*>(big_alloc(static_cast<size_t>(maxobs) * static_cast<size_t>(tw) + 8));
        if (!col) {
            drop_made();
            return 950;
        }
        made.emplace_back(v, col);
        const char* from = annexcol[v - 1];
        constexpr int64_t chunk = 65536;
        for (int64_t lo = 0; lo < count; lo += chunk) {
            if (poll_break_n(static_cast<int>(std::min(chunk, count - lo)))) {
                drop_made();
                return 1;
            }
            const int64_t hi = std::min(count, lo + chunk);
            if (isstrtype(f)) {
                // A strN value ends at its first NUL or at N; a wider slot is padded with NULs.
                const int64_t n = std::min(fw, tw);
                for (int64_t k = lo; k < hi; ++k) {
                    std::memcpy(col + k * tw, from + k * fw, static_cast<size_t>(n));
                    if (tw > n) std::memset(col + k * tw + n, 0, static_cast<size_t>(tw - n));
                }
            } else {
                for (int64_t k = lo; k < hi; ++k) nxput(static_cast<unsigned char>(t), col + k * tw, nxget(static_cast<unsigned char>(f), from + k * fw));
            }
        }
    }
    for (auto& m : made) {
        std::free(annexcol[m.first - 1]);
        annexcol[m.first - 1] = m.second;
    }
    return 0;
}

void annex_permute(int lo, int n)
{
    if (annex_lo > nvar || lo >= n) return;
    const size_t count = static_cast<size_t>(n - lo);
    for (int v = annex_lo; v <= nvar; ++v) {
        const size_t w = static_cast<size_t>(bytlenc(typlist[v - 1]));
        char* col = annexcol[v - 1];
        std::unique_ptr<char[]> tmp(new char[count * w]);
        for (size_t i = 0; i < count; ++i)
            std::memcpy(tmp.get() + i * w, col + static_cast<size_t>(mapj[lo + static_cast<int>(i)]) * w, w);
        std::memcpy(col + static_cast<size_t>(lo) * w, tmp.get(), count * w);
    }
}
