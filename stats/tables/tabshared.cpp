// stats/tables/tabshared.cpp: routines every table display shares: the weight of an
// observation, the distinct-value list, the display order, the stub header, number and
// string cells, and text broken into lines.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/poll.h"
#include "engine/base/textcols.h"
#include "engine/data/data.h"
#include "engine/expr/expr.h"
#include "engine/numerics/numerics.h"
#include "engine/output/output.h"
#include "engine/parse/parse.h"
#include "stats/tables/tables.h"
#include "stats/tables/tables_internal.h"

int sumwgt_rule(double w)
{
    if (w >= misval || w == 0) return -1;
    if (wgttype == 8) return 0;
    if (w < 0) return error(402);
    if (wgttype == 2 && w != nxfloor(w)) return error(401);
    return 0;
}

int sumgetwgt(double* w, int j)
{
    *w = xeq(&wepgm, j);
    return sumwgt_rule(*w);
}

used_obs::used_obs() : bp_(0)
{
    if (!weclause) {
        sblocks_ = ifclause && bp_.cond.ok();
        free_ = !ifclause || (sblocks_ && !bp_.cond.draws());
        return;
    }
    // With weights the if program runs in blocks only without draws: a refused weight stops
    // the scan before the next observation's draw.
    sblocks_ = !ifclause || (bp_.cond.ok() && !bp_.cond.draws());
    if (!bp_.value.variable(&wvar_)) wvar_ = 0;
    wblocks_ = sblocks_ && (wvar_ || (bp_.value.ok() && !bp_.value.draws()));
    free_ = sblocks_ && (wvar_ || bp_.value.cheap());
}

int used_obs::run(int j0, int n, bool* sel, double* w)
{
    if (wblocks_ && !wvar_) {
        // the weight where the if clause holds, as xeq would be called there
        bp_.run(j0, n, sel, w);
        return n;
    }
    if (!weclause || wblocks_) {
        if (!ifclause) std::fill(sel, sel + n, true);
        else if (sblocks_) bp_.cond.select_seq(j0, n, sel);
        else
            for (int i = 0; i < n; ++i) sel[i] = selobs(j0 + i);
        if (!weclause) std::fill(w, w + n, 1.0);
        return n;
    }
    // One observation at a time, the if program then the weight, as sumgetwgt goes.
    for (int i = 0; i < n; ++i) {
        const int j = j0 + i;
        sel[i] = selobs(j);
        if (!sel[i]) continue;
        w[i] = wvar_ ? xarith::fin(nexum_data(wvar_, j)) : xeq(&wepgm, j);
        if (!wgt_skipped(w[i]) && wgt_refused(w[i], wgttype)) return i + 1;
    }
    return n;
}

int tbuse(int missing, int j, double* w)
{
    if (!selobs(j)) return -1;
    if (!missing) {
        for (int k = 0; k < lnvar; ++k) {
            int v = varlist_vr[k];
            if (v < 1) continue;
            if (isstrtype(typlist[v - 1])) {
                if (*dtaptr(v, j) == '\0') return -1;
            } else if (nexum_data(v, j) >= misval) {
                return -1;
            }
        }
    }
    *w = 1;
    if (weclause) {
        *w = xeq(&wepgm, j);
        if (int rc = tbwgt_rule(*w)) return rc;
    }
    return poll_break() ? stopflag : 0;
}

int tbwgt_rule(double w)
{
    if (w >= misval || w == 0) return -1;
    if (w < 0) return error(402);
    if (wgttype == 2 && w != nxfloor(w)) return error(401);
    return 0;
}

// ---- the distinct-value list --------------------------------------------------------------------

struct tb_list::impl {
    // Numbers: open addressing over the bit patterns (-0 folded into 0, as they compare equal).
    std::vector<uint64_t> keys;
    std::vector<int32_t> slots;   // index + 1, 0 empty
    uint64_t mask = 0;
    std::unordered_map<std::string, int> strs;
    std::vector<std::string> strvals;
};

tb_list::tb_list(int var, int capacity)
    : s_(new impl), var_(var), isstr_(isstrtype(typlist[var - 1])), capacity_(capacity)
{
    if (!isstr_) {
        size_t n = 16;
        while (n < static_cast<size_t>(capacity) * 2 + 2) n <<= 1;
        s_->keys.assign(n, 0);
        s_->slots.assign(n, 0);
        s_->mask = n - 1;
    }
}

tb_list::~tb_list() { delete s_; }

int too_many_values(int limit)
{
    errline(134, {"too many ", "values"});
    // The message names no number: say the limit that was met.
    errline(0, "(at most " + std::to_string(limit) + " distinct values)");
    return 134;
}

const char* tb_list::str(int k) const { return s_->strvals[static_cast<size_t>(k)].c_str(); }

int tb_list::addnum(double x, int j)
{
    if (x == 0) x = 0;   // -0
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    uint64_t h = (bits ^ (bits >> 29)) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    for (uint64_t s = h & s_->mask;; s = (s + 1) & s_->mask) {
        int32_t k = s_->slots[s];
        if (k == 0) {
            if (count() >= capacity_) return -too_many_values(capacity_);
            obs_.push_back(j);
            nums_.push_back(x);
            s_->keys[s] = bits;
            s_->slots[s] = count();
            return count() - 1;
        }
        if (s_->keys[s] == bits) return k - 1;
    }
}

int tb_list::addstr(const char* text, int j)
{
    auto it = s_->strs.find(text);
    if (it != s_->strs.end()) return it->second;
    if (count() >= capacity_) return -too_many_values(capacity_);
    obs_.push_back(j);
    nums_.push_back(0);
    s_->strvals.emplace_back(text);
    s_->strs.emplace(text, count() - 1);
    return count() - 1;
}

value_index::value_index(tb_list& list, int64_t obs, int spare, bool by_value) : list_(list)
{
    by_value_ = by_value && obs >= near_n;
    if (by_value_) {
        near_.assign(near_n + 1, 0);
        near_[skip] = spare + 1;
    }
    const size_t most = static_cast<size_t>(std::min<int64_t>(obs, list.capacity()));
    size_t n = 16;
    while (n < 4 * most) n <<= 1;
    keys_.assign(n, 0);
    slots_.assign(n, 0);
    mask_ = n - 1;
    shift_ = 64 - std::countr_zero(n);
}

int value_index::enter(double x, int j, int64_t near, uint64_t bits, uint64_t slot)
{
    const int k = list_.addnum(x, j);
    if (k < 0) return k;
    if (near >= 0) {
        near_[static_cast<size_t>(near)] = k + 1;
    } else {
        keys_[slot] = bits;
        slots_[slot] = k + 1;
    }
    return k;
}

int tbadd(tb_list& list, int j)
{
    if (list.isstr()) {
        char buf[nx_strmax + 2];
        return list.addstr(snexum_data(list.var(), j, buf), j);
    }
    return list.addnum(nexum_data(list.var(), j), j);
}

namespace {
bool valless(const tb_list& l, int a, int b)
{
    if (l.isstr()) return std::strcmp(l.str(a), l.str(b)) < 0;
    return l.num(a) < l.num(b);
}
}  // namespace

std::vector<int> tbsrt(const tb_list& list)
{
    std::vector<int> order(static_cast<size_t>(list.count()));
    for (int k = 0; k < list.count(); ++k) order[static_cast<size_t>(k)] = k;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return valless(list, a, b); });
    return order;
}

std::vector<int> tbsrtbycnt(const tb_list& list, const std::vector<double>& freq)
{
    std::vector<int> order = tbsrt(list);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return freq[static_cast<size_t>(a)] > freq[static_cast<size_t>(b)];
    });
    return order;
}

// ---- cells and headers --------------------------------------------------------------------------

int tabcomma(int a, double x)
{
    c_outlev = 0;
    sreforms(a == 11 ? "%13.0gc" : "%12.0gc", x);
    const char* t = outbuf;
    while (*t == ' ') ++t;
    if (static_cast<int>(std::strlen(t)) <= a) {
        std::string s(t);
        dupblnk(a - static_cast<int>(s.size()));
        return spout21(s.c_str());
    }
    return reforms(a == 11 ? "%11.0gc" : "%10.0gc", x);
}

int tbreformstr(int var, int j, int width)
{
    char buf[nx_strmax + 2];
    std::string s;
    text_pad(s, snexum_data(var, j, buf), width);
    return spout21(s.c_str());
}

namespace {
// The piece starting at or after *pos (blanks skipped), at most width columns; false when the
// text has no more.
bool getnextpiece(const std::string& text, size_t* pos, size_t width, bool hardcut, std::string* out)
{
    size_t p = *pos;
    const size_t n = text.size();
    while (p < n && text[p] == ' ') ++p;
    if (p >= n) return false;
    const size_t fit = text_fit(text.data() + p, n - p, static_cast<int>(width));
    size_t stop;
    if (p + fit == n) {
        stop = n;
    } else if (text[p + fit] == ' ') {
        stop = p + fit;
    } else {
        size_t b = std::string::npos;
        for (size_t q = p + fit - 1; q > p && q < n; --q)
            if (text[q] == ' ') {
                b = q;
                break;
            }
        if (b != std::string::npos) {
            stop = b;
        } else if (hardcut) {
            // A character wider than the piece goes whole on a piece of its own.
            int cols;
            stop = p + (fit ? fit : text_char(text.data() + p, n - p, &cols));
        } else {
            stop = text.find(' ', p);
            if (stop == std::string::npos) stop = n;
        }
    }
    size_t last = stop;
    while (last > p && text[last - 1] == ' ') --last;
    *out = text.substr(p, last - p);
    *pos = stop;
    return true;
}
}  // namespace

std::string stringpiece(int n, int width, const char* text, int hardcut)
{
    std::string t = text ? text : "", piece;
    size_t pos = 0;
    if (width < 1) width = 1;
    for (int k = 1; getnextpiece(t, &pos, static_cast<size_t>(width), hardcut != 0, &piece); ++k)
        if (k == n) return piece;
    return "";
}

int nooflines(const char* text, int width)
{
    std::string t = text ? text : "", piece;
    size_t pos = 0;
    int k = 0;
    if (width < 1) width = 1;
    while (getnextpiece(t, &pos, static_cast<size_t>(width), true, &piece)) ++k;
    return k < 1 ? 1 : k;
}

int tabstub(const char* rowtext, int w, const char* coltext, int c)
{
    const int i = nooflines(rowtext, w - 1);
    const int jn = coltext && coltext[0] ? nooflines(coltext, c - 1) : 0;
    const int lines = std::max(i, jn + 1);
    c_outlev = 1;
    for (int l = 0; l < lines; ++l) {
        const int rowpiece = l - (lines - i) + 1;   // 1..i on the last i lines
        if (rowpiece >= 1) {
            std::string buf;
            text_pad(buf, stringpiece(rowpiece, w - 1, rowtext, 1), w - 1);
            buf += ' ';
            spout21(buf.c_str());
        } else {
            dupblnk(w);
        }
        spoutvmllev("{c |}");
        const int colpiece = l - (lines - 1 - jn) + 1;   // 1..jn on the lines above the last
        if (jn && colpiece >= 1 && l < lines - 1) {
            std::string p = stringpiece(colpiece, c - 1, coltext, 1);
            dupblnk((c - 1 - text_columns(p)) / 2 + 1);
            spout21(p.c_str());
        }
        if (l < lines - 1 && newline()) return 1;
    }
    return stopflag;
}

void movelblk(const void* source, void* destination, size_t n)
{
    const char* s = static_cast<const char*>(source);
    char* d = static_cast<char*>(destination);
    if (d <= s || d >= s + n) {
        std::memmove(d, s, n);
        return;
    }
    const size_t chunk = static_cast<size_t>(d - s);
    size_t left = n;
    while (left > 0) {
        size_t m = std::min(chunk, left);
        left -= m;
        std::memcpy(d + left, s + left, m);
    }
}
